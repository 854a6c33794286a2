#!/bin/bash
# scripts/include_cycles.py over small trees: each case a tree of files with their includes, and
# the cycles the script is to name (none: it passes).
#   tests/scripts/include_cycles_test.sh
source "$(dirname "$0")/../lib/check.sh"
script=$(cd "$(dirname "$0")/../.." && pwd)/scripts/include_cycles.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# expect_cycles DESCRIPTION EXPECTED FILE:INCLUDE,INCLUDE...: a tree of those files, each
# including those names, checked against the expected output (the cycles named, one a line).
expect_cycles() {
    local description=$1 expected=$2 spec file includes
    shift 2
    rm -rf "$work/src" && mkdir "$work/src"
    for spec in "$@"; do
        file=$work/src/${spec%%:*} includes=${spec#*:}
        mkdir -p "$(dirname "$file")"
        : >"$file"
        [ -n "$includes" ] && printf '#include "%s"\n' ${includes//,/ } >>"$file"
    done
    local output status
    output=$("$script" "$work/src") && status=0 || status=$?
    if [ -z "$expected" ]; then
        check "$description" test "$status:$output" = "0:"
    else
        check "$description" test "$status:$output" = "1:$expected"
    fi
}

expect_cycles "a platform's application and form may include each other" "" \
    x/application.hpp: x/application.cpp:x/application.hpp,x/form.hpp \
    x/form.hpp:x/application.hpp x/form.cpp:x/form.hpp,x/application.hpp
expect_cycles "a header and its source make one component" "" \
    x/menu.hpp:core/keys.hpp x/menu.cpp:x/menu.hpp core/keys.hpp: core/keys.cpp:core/keys.hpp
expect_cycles "a generated header, not in the tree, is no component" "" x/about.cpp:x/about_generated.h
expect_cycles "a cycle through sources is named" "include cycle: x/menu -> x/status -> x/menu" \
    x/menu.cpp:x/status.hpp x/status.hpp: x/status.cpp:x/menu.hpp x/menu.hpp:
expect_cycles "a header named beside the including file counts" "include cycle: x/menu -> x/status -> x/menu" \
    x/menu.hpp:status.hpp x/status.hpp:menu.hpp
expect_cycles "a longer cycle through the application and its form is named, and only it" \
    "include cycle: x/application -> x/form -> x/menu -> x/application" \
    x/application.cpp:x/form.hpp x/form.cpp:x/application.hpp,x/menu.hpp x/menu.cpp:x/application.hpp \
    x/application.hpp: x/form.hpp: x/menu.hpp:
expect_cycles "an application and a form of different folders are no exception" \
    "include cycle: w/application -> x/form -> w/application" \
    w/application.cpp:x/form.hpp x/form.cpp:w/application.hpp w/application.hpp: x/form.hpp:
expect_cycles "each cycle is named once" "include cycle: a/b -> a/c -> a/b
include cycle: a/b -> a/d -> a/b" \
    a/b.cpp:a/c.hpp,a/d.hpp a/c.cpp:a/b.hpp a/d.cpp:a/b.hpp a/b.hpp: a/c.hpp: a/d.hpp:
finish

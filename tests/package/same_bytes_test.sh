#!/bin/bash
# Builds of the same sources in two folders give the same bytes: each pair of files named, and of
# two Debian packages that differ, the members that do.
#   tests/package/same_bytes_test.sh FIRST SECOND [FIRST SECOND]...
source "$(dirname "$0")/../lib/check.sh"
while (($# >= 2)); do
    first=$1 second=$2
    shift 2
    if cmp -s "$first" "$second"; then
        pass "$(basename "$first") is the same from both folders"
        continue
    fi
    fail "$(basename "$first") differs between $first and $second"
    if [[ $first == *.deb ]]; then
        unpacked=$(mktemp -d)
        dpkg-deb -R "$first" "$unpacked/first" && dpkg-deb -R "$second" "$unpacked/second" &&
            diff -r "$unpacked/first" "$unpacked/second" | sed 's/^/#   /'
        rm -rf "$unpacked"
    fi
done
finish

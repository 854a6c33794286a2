#pragma once

// A registry value as the registry holds it, for the tests that look at what was written.

#include <windows.h>

#include "win32/unique_handle.hpp"

#include <optional>
#include <vector>

namespace velmora::win32 {

struct StoredValue {
    DWORD type;
    std::vector<BYTE> bytes;
    bool operator==(const StoredValue&) const = default;
};

// The value's type and every byte of it, with no terminating zero added; none when the key or the
// value is not there.
inline std::optional<StoredValue> StoredValueOf(HKEY root, const wchar_t* key, const wchar_t* name) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, key, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
        return std::nullopt;
    const KeyHandle open(opened);
    StoredValue value{REG_NONE, {}};
    DWORD size = 0;
    if (RegQueryValueExW(opened, name, nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    value.bytes.resize(size);
    if (RegQueryValueExW(opened, name, nullptr, &value.type, value.bytes.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    value.bytes.resize(size);
    return value;
}

} // namespace velmora::win32

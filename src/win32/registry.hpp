#pragma once

#include <windows.h>

#include "platform/platform.hpp"
#include "win32/unique_handle.hpp"

#include <string>

namespace velmora::win32 {

// A registry object over keys of HKEY_CURRENT_USER, opened with the access it was made with; the
// open key is closed when another is opened or the object goes.
class Registry final : public platform::Registry {
public:
    explicit Registry(REGSAM access) : m_access(access) {}

    bool OpenKey(std::string_view key, bool canCreate) override;
    bool WriteString(std::string_view name, std::string_view value) override;
    // "Failed to set data for 'NAME'", whatever the system said: the text users know.
    std::string WriteFailureText() const override;
    bool DeleteValue(std::string_view name) override;

private:
    REGSAM m_access;
    KeyHandle m_key;
    std::string m_writeFailure;
};

} // namespace velmora::win32

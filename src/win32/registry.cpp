/*
 * Opens keys under HKEY_CURRENT_USER and writes or deletes their values, turning UTF-8 names and
 * text into UTF-16 for each system call. OpenKey has to succeed first: writing and deleting work
 * on the key it leaves in m_key and fail without one. A failed write leaves its message for
 * WriteFailureText.
 */
#include "win32/registry.hpp"

#include "win32/text.hpp"

#include <string>

namespace velmora::win32 {

bool Registry::OpenKey(std::string_view key, bool canCreate) {
    const std::wstring path = Widen(key);
    HKEY opened = nullptr;
    const LSTATUS status = canCreate
                               ? RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr,
                                                 REG_OPTION_NON_VOLATILE, m_access, nullptr, &opened, nullptr)
                               : RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, m_access, &opened);
    // A failed open replaces m_key too, so the key held before is closed and later writes fail
    // rather than land in it.
    m_key = KeyHandle(status == ERROR_SUCCESS ? opened : nullptr);
    return status == ERROR_SUCCESS;
}

bool Registry::WriteString(std::string_view name, std::string_view value) {
    const std::wstring text = Widen(value);
    // With its terminating zero, as readers of REG_SZ values expect.
    if (m_key && RegSetValueExW(m_key.get(), Widen(name).c_str(), 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(text.c_str()),
                                static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS)
        return true;
    // Kept until the next failed write; a successful one does not clear it.
    m_writeFailure = "Failed to set data for '" + std::string(name) + "'";
    return false;
}

std::string Registry::WriteFailureText() const {
    return m_writeFailure;
}

bool Registry::DeleteValue(std::string_view name) {
    // A value that does not exist gives false as well.
    return m_key && RegDeleteValueW(m_key.get(), Widen(name).c_str()) == ERROR_SUCCESS;
}

} // namespace velmora::win32

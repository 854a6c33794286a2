// The registry object of the layer, in the test's own process: the bytes a written string leaves.

#include "win32/registry.hpp"

#include "win32/text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::win32 {
namespace {

// A key of the test's own under HKEY_CURRENT_USER, removed with everything in it.
class ScratchKey {
public:
    ScratchKey() : m_path("Software\\velmora3-test-registry-" + std::to_string(GetCurrentProcessId())) {}
    ~ScratchKey() { RegDeleteTreeW(HKEY_CURRENT_USER, Widen(m_path).c_str()); }
    ScratchKey(const ScratchKey&) = delete;
    ScratchKey& operator=(const ScratchKey&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

struct StoredValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
};

// The value as the registry holds it: its type and every byte, with no terminating zero added.
StoredValue Stored(const std::string& key, const wchar_t* name) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Widen(key).c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
        return {};
    const KeyHandle open(opened);
    StoredValue value;
    DWORD size = 0;
    if (RegQueryValueExW(opened, name, nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS)
        return {};
    value.bytes.resize(size);
    if (RegQueryValueExW(opened, name, nullptr, &value.type, value.bytes.data(), &size) != ERROR_SUCCESS)
        return {};
    value.bytes.resize(size);
    return value;
}

std::vector<BYTE> WithTerminatingZero(const std::wstring& text) {
    const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    return {bytes, bytes + (text.size() + 1) * sizeof(wchar_t)};
}

// A REG_SZ value's size counts its terminating zero: a reader that takes the size as the text's
// (RegQueryValueExW, a C runtime's reader) otherwise gets no zero. (The system adds a zero that the
// size left out but that lies in memory after the text, so only an empty text shows the size that
// was given.)
TEST(RegistryTest, StringIsWrittenAsRegSzWithItsTerminatingZero) {
    const ScratchKey key;
    Registry registry(KEY_ALL_ACCESS);
    ASSERT_TRUE(registry.OpenKey(key.Path(), true));
    const struct {
        const char* name;
        std::string text;
        std::wstring stored;
    } cases[] = {
        {"empty", "", L""},
        {"quoted", "\"C:\\Users\\Jörg\\Programs\\velmora3.exe\"",
         L"\"C:\\Users\\J\u00f6rg\\Programs\\velmora3.exe\""},
    };
    for (const auto& [name, text, stored] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(registry.WriteString(name, text));
        const StoredValue value = Stored(key.Path(), Widen(name).c_str());
        EXPECT_EQ(value.type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(value.bytes, WithTerminatingZero(stored)) << value.bytes.size() << " bytes";
    }
}

} // namespace
} // namespace velmora::win32

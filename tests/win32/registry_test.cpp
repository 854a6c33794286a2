// The registry object of the layer, in the test's own process: the bytes a written string leaves.

#include "win32/registry.hpp"

#include "stored_value.hpp"

#include "win32/text.hpp"

#include <gtest/gtest.h>

#include <optional>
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
        const std::optional<StoredValue> value =
            StoredValueOf(HKEY_CURRENT_USER, Widen(key.Path()).c_str(), Widen(name).c_str());
        ASSERT_TRUE(value);
        EXPECT_EQ(value->type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(value->bytes, WithTerminatingZero(stored)) << value->bytes.size() << " bytes";
    }
}

} // namespace
} // namespace velmora::win32

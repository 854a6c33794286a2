// The one-copy place of the layer, claimed in the test's own process: the same file under any letter
// case, beyond ASCII too, is one place. (The program names its own file as the file system spells it,
// so the exe's own start cannot show a fold that misses a letter.)

#include "win32/instance_guard.hpp"

#include "win32/unique_handle.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace velmora::win32 {
namespace {

// A message-only window, which takes the hand-over's WM_COPYDATA.
WindowHandle MessageWindow() {
    return WindowHandle(
        CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
}

// A folder of the test's own, so that no other copy's place is in the way.
std::wstring Folder(std::wstring_view name) {
    return L"C:\\velmora3-test-" + std::to_wstring(GetCurrentProcessId()) + L"\\" + std::wstring(name);
}

TEST(InstanceGuardTest, PathsThatDifferInLetterCaseAloneAreOnePlaceAndOthersAreNot) {
    const struct {
        const char* name;
        std::wstring held;
        std::wstring claimed;
        bool samePlace;
    } cases[] = {
        {"ASCII", Folder(L"Uhr\\velmora3.exe"), Folder(L"UHR\\VELMORA3.EXE"), true},
        {"Latin-1", Folder(L"\u00c4rger\\velmora3.exe"), Folder(L"\u00e4rger\\velmora3.exe"), true},
        {"Greek and Cyrillic", Folder(L"\u03a9\u0414\\velmora3.exe"), Folder(L"\u03c9\u0434\\velmora3.exe"),
         true},
        {"another letter", Folder(L"\u00c4\\velmora3.exe"), Folder(L"A\\velmora3.exe"), false},
    };
    for (const auto& [name, held, claimed, samePlace] : cases) {
        SCOPED_TRACE(name);
        const WindowHandle first = MessageWindow();
        const WindowHandle second = MessageWindow();
        ASSERT_TRUE(first && second);
        const std::unique_ptr<platform::InstanceGuard> holding = ClaimInstance(held, first.get());
        ASSERT_NE(holding, nullptr);
        // Null: the place is held, and its holder has taken the call.
        EXPECT_EQ(ClaimInstance(claimed, second.get()) == nullptr, samePlace);
    }
}

} // namespace
} // namespace velmora::win32

// The tray icon's tip as the shell is given it: read by a taskbar of the test's own, in place of
// Wine's shell, which this ends (so this file comes after the ones that need it).

#include "driver.hpp"
#include "own_taskbar.hpp"

#include "program/maker.h"
#include "win32/window_class.hpp"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <set>
#include <string>

namespace velmora::win32 {
namespace {

// The tip's room in the first version of the tray record, its terminating zero included.
constexpr std::size_t FirstVersionTipBytes = 64;

// When the system started, from the time now and the system's count since then, moved by so many
// milliseconds, as the user's short date and time of day without seconds write it.
std::wstring StartText(LONGLONG shiftMs) {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER at{};
    at.LowPart = now.dwLowDateTime;
    at.HighPart = now.dwHighDateTime;
    // In tenths of a microsecond.
    at.QuadPart -= (static_cast<LONGLONG>(GetTickCount64()) - shiftMs) * 10000;
    const FILETIME started{at.LowPart, at.HighPart};
    SYSTEMTIME universal{}, local{};
    if (!FileTimeToSystemTime(&started, &universal) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local))
        throw SystemFailure("the start's local time");
    wchar_t date[80], time[80];
    if (!GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &local, nullptr, date, 80, nullptr) ||
        !GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, TIME_NOSECONDS, &local, nullptr, time, 80))
        throw SystemFailure("formatting the start");
    return std::wstring(date) + L" " + time;
}

std::size_t AnsiBytes(const std::wstring& text) {
    return static_cast<std::size_t>(WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                                        nullptr, 0, nullptr, nullptr));
}

TEST(TrayTipTest, IsTheNameAndUnderItWhenTheSystemStartedWithinTheFirstRecordsRoom) {
    const InstalledCopy installed(L"tip");
    EndShell();
    const OwnTaskbar taskbar;
    const Process program(installed.Exe());
    ASSERT_TRUE(program.WaitUntilStarted());
    const HWND main = program.Window(FormWindowClass);
    ASSERT_NE(main, nullptr);

    std::optional<std::wstring> tip;
    ASSERT_TRUE(WaitFor([&] { return (tip = taskbar.Tip(main, TrayIconId)).has_value(); })) << "no tip";
    const std::wstring name = L"" VELMORA_NAME "\nUp since ";
    ASSERT_EQ(Utf8(tip->substr(0, name.size())), Utf8(name));
    // The program reckons the start as the test does, a second either way.
    const std::set<std::wstring> starts{StartText(-1000), StartText(0), StartText(1000)};
    EXPECT_EQ(starts.count(tip->substr(name.size())), 1u)
        << Utf8(*tip) << "; the start is " << Utf8(StartText(0));
    EXPECT_LT(AnsiBytes(*tip), FirstVersionTipBytes);
}

} // namespace
} // namespace velmora::win32

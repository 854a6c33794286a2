// The autostart entry: the Run value every first copy writes, and a write the registry refuses.

#include "driver.hpp"

#include "win32/window_class.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace velmora::win32 {
namespace {

TEST(AutostartTest, FirstCopyWritesItsQuotedPathAndASecondCopyWritesNothing) {
    const InstalledCopy installed(L"autostart with spaces");
    const Process first(installed.Exe());
    ASSERT_TRUE(first.WaitUntilStarted());
    EXPECT_EQ(RunValue(), L"\"" + installed.Exe() + L"\"");

    // Removed while the first copy still runs, so a value found at the end could only come from
    // the second.
    DeleteRunValue();
    const Process second(installed.Exe());
    ASSERT_TRUE(second.WaitForExit());
    EXPECT_EQ(second.ExitCode(), 0u);
    EXPECT_EQ(RunValue(), std::nullopt);
}

// While it lives, nobody may set values under the Run key. (Wine keeps a key's security only as long
// as its server runs; it is given back all the same.)
class RunKeyRefusesWrites {
public:
    RunKeyRefusesWrites() {
        HKEY key = nullptr;
        // Rights to read and replace the key's access list, enough for this class and no more.
        if (RegOpenKeyExW(HKEY_CURRENT_USER, RunKey, 0, READ_CONTROL | WRITE_DAC, &key) != ERROR_SUCCESS)
            throw SystemFailure("RegOpenKeyExW");
        // Owned from here on, so a throw further down still closes the key.
        m_key = KeyHandle(key);
        DWORD size = 0;
        // With no buffer the call fails and reports the size needed, so its result is not looked
        // at.
        RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, nullptr, &size);
        m_saved.resize(size);
        if (RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, m_saved.data(), &size) != ERROR_SUCCESS)
            throw SystemFailure("RegGetKeySecurity");

        BYTE everyone[SECURITY_MAX_SID_SIZE];
        DWORD sidSize = sizeof everyone;
        // An ACL has to start on a DWORD boundary, which a plain byte array does not promise.
        alignas(DWORD) BYTE aclBuffer[256];
        auto* acl = reinterpret_cast<ACL*>(aclBuffer);
        SECURITY_DESCRIPTOR refusing;
        // The denying entry must come before the allowing one. Windows reads the list in order and
        // a right is settled by the first entry that names it, so KEY_SET_VALUE is refused while
        // the other rights stay granted to everyone.
        if (!CreateWellKnownSid(WinWorldSid, nullptr, everyone, &sidSize) ||
            !InitializeAcl(acl, sizeof aclBuffer, ACL_REVISION) ||
            !AddAccessDeniedAce(acl, ACL_REVISION, KEY_SET_VALUE, everyone) ||
            !AddAccessAllowedAce(acl, ACL_REVISION, KEY_ALL_ACCESS, everyone) ||
            !InitializeSecurityDescriptor(&refusing, SECURITY_DESCRIPTOR_REVISION) ||
            !SetSecurityDescriptorDacl(&refusing, TRUE, acl, FALSE) ||
            RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &refusing) != ERROR_SUCCESS)
            throw SystemFailure("denying the Run key's values");
    }
    // Works although the list has changed, because a handle keeps the rights it was given when
    // opened.
    ~RunKeyRefusesWrites() { RegSetKeySecurity(m_key.get(), DACL_SECURITY_INFORMATION, m_saved.data()); }
    RunKeyRefusesWrites(const RunKeyRefusesWrites&) = delete;
    RunKeyRefusesWrites& operator=(const RunKeyRefusesWrites&) = delete;

private:
    KeyHandle m_key;
    std::vector<BYTE> m_saved;
};

// Tries a real write, since the access list may be stored without being enforced. A refusal can
// come at the open, which asks for KEY_SET_VALUE, or at the write; both give false.
bool CanWriteRunKey() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, RunKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return false;
    const KeyHandle open(key);
    const wchar_t value[] = L"probe";
    // The size counts bytes with the terminator: six wide characters, 12 bytes.
    const bool written = RegSetValueExW(key, L"velmora3-test-probe", 0, REG_SZ,
                                        reinterpret_cast<const BYTE*>(value), sizeof value) == ERROR_SUCCESS;
    RegDeleteValueW(key, L"velmora3-test-probe");
    return written;
}

TEST(AutostartTest, RefusedWriteIsReportedAndTheReadoutComesUpInItsCorner) {
    const InstalledCopy installed(L"refused");
    // Must stand before the process, which writes its value while starting. Being declared earlier
    // it is also destroyed later, so the key opens up again after the Process object has gone.
    const RunKeyRefusesWrites refusing;
    // Ends the test if the refusal has no effect, as the box awaited below would then not come.
    ASSERT_FALSE(CanWriteRunKey());
    const Process program(installed.Exe());

    const HWND box = program.AwaitShown(DialogWindowClass);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(WindowText(box), L"Vemora Mini 3");
    EXPECT_EQ(MessageBoxText(box), L"Failed to set data for 'mVk_vlmr3'");
    // The box holds up the start, so the main window is awaited after OK.
    ASSERT_TRUE(PressOk(box));

    // The start went on without the icon's say: the readout is shown, where it belongs.
    const HWND main = program.AwaitShown(FormWindowClass, L"FormMain");
    ASSERT_NE(main, nullptr);
    // Polled, because the readout may still be on its way to the corner when it first becomes
    // visible.
    EXPECT_TRUE(WaitFor([&] { return IsDocked(main); }))
        << "at " << WindowPosition(main).x << "," << WindowPosition(main).y << " size " << WindowSize(main).cx
        << "x" << WindowSize(main).cy;
}

} // namespace
} // namespace velmora::win32

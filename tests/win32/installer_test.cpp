// The installed program as the installer leaves it, and nothing of it once it is uninstalled:
// tests/package/msi_test.sh runs these around its install and its uninstall, naming the product in
// VELMORA3_PRODUCT_CODE, and an installer that has to refuse in VELMORA3_REFUSED_MSI; without them
// they are skipped.
#include "driver.hpp"

#include "program/maker.h"
#include "win32/window_class.hpp"

#include <msi.h>
#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace velmora::win32 {
namespace {

std::wstring ProductCode() {
    const wchar_t* code = _wgetenv(L"VELMORA3_PRODUCT_CODE");
    return code ? code : L"";
}

std::wstring Expanded(const wchar_t* path) {
    wchar_t expanded[MAX_PATH];
    return ExpandEnvironmentStringsW(path, expanded, MAX_PATH) ? expanded : L"";
}

std::wstring StartMenuShortcut() {
    return Expanded(L"%APPDATA%\\Microsoft\\Windows\\Start Menu\\Programs\\" VELMORA_NAME ".lnk");
}

// As Windows Installer names a folder: with a backslash at its end.
std::wstring InstalledFolder() {
    return Expanded(L"%LOCALAPPDATA%\\Programs\\velmora3\\");
}

std::wstring InstalledExe() {
    return InstalledFolder() + L"velmora3.exe";
}

// What a shortcut starts, where, and the icon it shows.
struct Shortcut {
    std::wstring target;
    std::wstring folder;
    std::wstring icon;
    int iconIndex = -1;
};

struct Release {
    void operator()(IUnknown* object) const { object->Release(); }
};

Shortcut ReadShortcut(const std::wstring& path) {
    IShellLinkW* created = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&created))))
        throw SystemFailure("CoCreateInstance");
    const std::unique_ptr<IShellLinkW, Release> link(created);
    IPersistFile* persisted = nullptr;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persisted))))
        throw SystemFailure("QueryInterface");
    const std::unique_ptr<IPersistFile, Release> file(persisted);
    if (FAILED(file->Load(path.c_str(), STGM_READ)))
        throw std::runtime_error("no shortcut at " + Utf8(path));
    wchar_t target[MAX_PATH] = L"";
    wchar_t folder[MAX_PATH] = L"";
    wchar_t icon[MAX_PATH] = L"";
    Shortcut read;
    link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH);
    link->GetWorkingDirectory(folder, MAX_PATH);
    link->GetIconLocation(icon, MAX_PATH, &read.iconIndex);
    read.target = target;
    read.folder = folder;
    read.icon = icon;
    return read;
}

std::wstring ProductInfo(const wchar_t* property) {
    wchar_t value[MAX_PATH];
    DWORD size = MAX_PATH;
    return MsiGetProductInfoW(ProductCode().c_str(), property, value, &size) == ERROR_SUCCESS ? value : L"";
}

// Whether the file holds an icon the shell can show.
bool HoldsAnIcon(const std::wstring& file) {
    return ExtractIconExW(file.c_str(), -1, nullptr, nullptr, 0) > 0;
}

class ProductTest : public testing::Test {
protected:
    void SetUp() override {
        if (ProductCode().empty())
            GTEST_SKIP() << "VELMORA3_PRODUCT_CODE is not set: tests/package/msi_test.sh runs these";
        // Shortcuts are read through COM.
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)));
        m_com = true;
    }
    void TearDown() override {
        if (m_com)
            CoUninitialize();
    }

private:
    bool m_com = false;
};
class InstalledTest : public ProductTest {};
class UninstalledTest : public ProductTest {};

// A registry value's type, then its bytes as UTF-16 text, each zero shown as \0.
std::string Described(const StoredValue& value) {
    std::wstring text(value.bytes.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), value.bytes.data(), text.size() * sizeof(wchar_t));
    std::string shown = "type " + std::to_string(value.type) + " ";
    for (const wchar_t c : text)
        shown += c == L'\0' ? std::string("\\0") : Utf8(std::wstring(1, c));
    return shown + " (" + std::to_string(value.bytes.size()) + " bytes)";
}

// The installer's own autostart value, byte for byte the one the installed program writes at its
// start (msi_test.sh runs this first, while the value is the installer's).
TEST_F(InstalledTest, AutostartValueIsTheOneTheInstalledProgramWrites) {
    const std::optional<StoredValue> installed = StoredRunValue();
    ASSERT_TRUE(installed) << "the installer wrote no autostart value";
    DeleteRunValue();
    const Process started(InstalledExe());
    ASSERT_TRUE(started.WaitUntilStarted());
    const std::optional<StoredValue> written = StoredRunValue();
    ASSERT_TRUE(written) << "the program wrote no autostart value";
    EXPECT_TRUE(*installed == *written)
        << "installed " << Described(*installed) << ", written " << Described(*written);
}

TEST_F(InstalledTest, StartMenuShortcutStartsTheInstalledProgramInItsFolder) {
    // Wine's shell does not start it dependably (ShellExecuteEx refuses a shortcut here, and
    // start.exe starts it in some sessions and not in others): what it names is started here.
    const Shortcut shortcut = ReadShortcut(StartMenuShortcut());
    EXPECT_EQ(UpperCase(shortcut.target), UpperCase(InstalledExe()));
    EXPECT_EQ(UpperCase(shortcut.folder), UpperCase(InstalledFolder()));
    // The program writes its autostart value at every start: this start's is the shortcut's.
    DeleteRunValue();
    const Process started(shortcut.target);
    ASSERT_TRUE(started.WaitUntilStarted());
    EXPECT_EQ(RunValue(), L"\"" + InstalledExe() + L"\"");
}

// The icon file Windows Installer keeps for the product, which msi_test.sh compares with ours.
TEST_F(InstalledTest, StartMenuShortcutShowsTheProductsIcon) {
    const Shortcut shortcut = ReadShortcut(StartMenuShortcut());
    EXPECT_EQ(UpperCase(shortcut.icon), UpperCase(ProductInfo(INSTALLPROPERTY_PRODUCTICON)));
    EXPECT_EQ(shortcut.iconIndex, 0);
    EXPECT_TRUE(HoldsAnIcon(shortcut.icon)) << Utf8(shortcut.icon);
}

TEST_F(InstalledTest, InstalledAppsEntryNamesTheProgramItsVersionPublisherAndIcon) {
    EXPECT_EQ(ProductInfo(INSTALLPROPERTY_INSTALLEDPRODUCTNAME), L"" VELMORA_NAME);
    EXPECT_EQ(ProductInfo(INSTALLPROPERTY_VERSIONSTRING), L"" VELMORA_VERSION);
    EXPECT_EQ(ProductInfo(INSTALLPROPERTY_PUBLISHER), L"" VELMORA_MAKER);
    EXPECT_TRUE(HoldsAnIcon(ProductInfo(INSTALLPROPERTY_PRODUCTICON)));
}

// As the Restart Manager asks a running program to end when an installer has to replace or remove
// its files (Wine has none: the test asks): it ends as on Exit.
TEST_F(InstalledTest, RunningProgramEndsWhenTheRestartManagerAsks) {
    const Process program(InstalledExe());
    ASSERT_TRUE(program.WaitUntilStarted());
    const HWND main = program.Window(FormWindowClass);
    ASSERT_TRUE(WaitFor([&] { return TrayIconExists(main); }));

    EXPECT_TRUE(EndSession(program, ENDSESSION_CLOSEAPP));

    ASSERT_TRUE(program.WaitForExit());
    EXPECT_EQ(program.ExitCode(), 0u);
    EXPECT_FALSE(TrayIconExists(main));
}

TEST_F(UninstalledTest, LeavesNoInstalledAppsEntry) {
    EXPECT_EQ(MsiQueryProductStateW(ProductCode().c_str()), INSTALLSTATE_UNKNOWN);
}

// An installer that has to refuse (beside a newer version, on an older Windows), started as a user
// starts it, with its basic window: it says why in a box and ends with the installer's failure.
// What it must say is in VELMORA3_REFUSAL; that it changed nothing, msi_test.sh checks.
TEST(RefusedInstallTest, SaysWhyAndEndsWithTheInstallersFailure) {
    const wchar_t* installer = _wgetenv(L"VELMORA3_REFUSED_MSI");
    const wchar_t* reason = _wgetenv(L"VELMORA3_REFUSAL");
    if (!installer || !reason)
        GTEST_SKIP() << "VELMORA3_REFUSED_MSI is not set: tests/package/msi_test.sh runs this";
    wchar_t system[MAX_PATH];
    ASSERT_NE(GetSystemDirectoryW(system, MAX_PATH), 0u);
    const Process msiexec(std::wstring(system) + L"\\msiexec.exe",
                          std::wstring(L" /i \"") + installer + L"\" /qb");

    const HWND box = msiexec.AwaitShown(DialogWindowClass);
    ASSERT_NE(box, nullptr) << "no box; exit code " << msiexec.ExitCode();
    EXPECT_EQ(MessageBoxText(box), reason);
    ASSERT_TRUE(PressOk(box));
    ASSERT_TRUE(msiexec.WaitForExit());
    EXPECT_EQ(msiexec.ExitCode(), static_cast<DWORD>(ERROR_INSTALL_FAILURE));
}

} // namespace
} // namespace velmora::win32

/*
 * Runs the whole program on the fake platform and looks at what it leaves under the Run key of the
 * fake registry, a map from key to value name to data. The cases cover a normal start, a second
 * copy and a refused write, with the error box that follows. DeleteUserValue is then called
 * directly with the value or the key missing. Registry objects are counted to show that each is
 * released, on failure too.
 */
#include "fake_platform.hpp"
#include "program/mvk_registre.hpp"
#include "program/velmora3.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

constexpr const char* RunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

TEST(AutostartTest, EveryStartWritesTheCommandForTheExecutable) {
    fake::FakeApplication app;
    // An outdated command is already there, so the test fails if the program only writes when the
    // value is missing.
    app.registry[RunKey]["mVk_vlmr3"] = "<C:\\Old place\\velmora3.exe>";
    EXPECT_EQ(velmora3(app), 0);
    EXPECT_EQ(app.registry[RunKey]["mVk_vlmr3"], "<C:\\Tools\\velmora3.exe>");
    // A single entry means that the registry was opened just once during the start.
    EXPECT_EQ(app.registryAccess, std::vector<std::uint32_t>{0xF003F});
    EXPECT_EQ(app.registriesOpen, 0) << "the registry object is released";
}

TEST(AutostartTest, FirstStartCreatesTheRunKey) {
    fake::FakeApplication app;
    EXPECT_EQ(velmora3(app), 0);
    EXPECT_EQ(app.registry[RunKey].size(), 1u);
}

TEST(AutostartTest, SecondCopyWritesNothing) {
    fake::FakeApplication app;
    app.anotherCopyRuns = true;
    EXPECT_EQ(velmora3(app), 0);
    EXPECT_TRUE(app.registry.empty());
    // The copy leaves before it even opens the registry, not merely before it writes.
    EXPECT_TRUE(app.registryAccess.empty());
}

TEST(AutostartTest, RefusedWriteCutsCreationShortAndTheLoopShowsTheReadout) {
    fake::FakeApplication app;
    app.registryWriteFailure = "Failed to set data for 'mVk_vlmr3'";
    // The checks on the window sit in a callback, which would pass unnoticed if the loop never
    // ran. This flag proves that it did.
    bool ran = false;
    app.whileRunning = [&] {
        ran = true;
        fake::FakeForm& window = *app.Main();
        // A normal start leaves the window hidden. Here the failed write ends creation before
        // that, so the loop shows the main form, already docked and with its tray icon, since
        // those steps come before the write.
        EXPECT_TRUE(window.visible);
        EXPECT_EQ(window.left, 800 - window.width) << "at its docked place";
        EXPECT_EQ(window.top, 570 - window.height);
        EXPECT_TRUE(app.iconShown) << "the tray icon is in place";
    };
    EXPECT_EQ(velmora3(app), 0);
    EXPECT_TRUE(ran);
    EXPECT_EQ(app.errorBoxes, std::vector<std::string>{"Failed to set data for 'mVk_vlmr3'"});
    EXPECT_TRUE(app.taskbarButtonRemoved);
    EXPECT_EQ(app.registriesOpen, 0) << "released although the write failed";
}

TEST(AutostartTest, ErrorBoxSaysWhatTheRegistryToldOfTheFailure) {
    struct Case {
        const char* told;
        const char* box;
    };
    // The two messages differ in their last character: a quote sorts before the full stop and gets
    // none, a letter sorts after it and gets one.
    for (const Case c :
         {Case{"Failed to set data for 'mVk_vlmr3'", "Failed to set data for 'mVk_vlmr3'"},
          Case{"Could not write /home/u/.config/autostart/mVk_vlmr3.desktop: No space left on device",
               "Could not write /home/u/.config/autostart/mVk_vlmr3.desktop: No space left on device."}}) {
        fake::FakeApplication app;
        app.registryWriteFailure = c.told;
        EXPECT_EQ(velmora3(app), 0);
        EXPECT_EQ(app.errorBoxes, std::vector<std::string>{c.box});
    }
}

TEST(AutostartTest, DeleteIsSilentWhateverIsMissing) {
    struct Case {
        const char* name;
        bool keyExists;
        bool valueExists;
    };
    for (const Case c : {Case{"value present", true, true}, Case{"value already gone", true, false},
                         Case{"key missing", false, false}}) {
        fake::FakeApplication app;
        // Adding a neighbouring value also creates the key. It must survive, which shows that only
        // the named value is deleted.
        if (c.keyExists)
            app.registry[RunKey]["other"] = "kept";
        if (c.valueExists)
            app.registry[RunKey]["mVk_vlmr3"] = "<x>";
        EXPECT_NO_THROW(DeleteUserValue(app, RunKey, "mVk_vlmr3")) << c.name;
        // Counted before the key is looked up with [], which would create a missing key and hide
        // the failure. In the last case the key did not exist, so the call itself has to create
        // it.
        ASSERT_EQ(app.registry.count(RunKey), 1u) << c.name << ": the key exists afterwards";
        EXPECT_EQ(app.registry[RunKey].count("mVk_vlmr3"), 0u) << c.name;
        EXPECT_EQ(app.registry[RunKey].count("other"), c.keyExists ? 1u : 0u) << c.name;
        EXPECT_EQ(app.registriesOpen, 0) << c.name;
    }
}

} // namespace
} // namespace velmora

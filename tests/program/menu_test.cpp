/*
 * Drives the tray menu and the about box through the fake platform, then checks the windows,
 * registry, error boxes and termination that result. The fixture performs the start steps by hand,
 * leaving the main window as form 0 and the about box as form 1. Menu items are picked by caption,
 * and their handlers have run by the time Choose returns. What happens while the box is open is
 * scripted in whileModal, which runs inside the modal call.
 */
#include "fake_platform.hpp"
#include "program/f_about.hpp"
#include "program/maker.h"
#include "program/velmora3.hpp"
#include "program/vlmr3_unit.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

constexpr const char* RunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// The maker's page, spelt out.
constexpr const char* TheMakersPage = "http://" VELMORA_HOST "/morvisk_product.php?product=vlmr";

// The program as the start sequence leaves it, with the user at the controls.
class MenuTest : public testing::Test {
protected:
    // The box has to be created second, because aboutWindow() takes the form at index 1.
    MenuTest() {
        form.FormCreate();
        form.AboutBox.emplace(app);
    }

    fake::FakeForm& window() { return *app.Main(); }
    fake::FakeForm& aboutWindow() { return *app.FormAt(1); }
    fake::FakeMenu& menu() { return *app.menu; }
    // Looking up a missing key creates it empty, so this answers false after the registry was
    // cleared.
    bool autostartWritten() { return app.registry[RunKey].count("mVk_vlmr3") == 1; }

    // Declared before the form, so it is destroyed after the form that refers to it.
    fake::FakeApplication app;
    TFormMain form{app};
};

TEST_F(MenuTest, ItemsAreTheFourCommandsWithTheDefaultAndTheShortcut) {
    const std::vector<platform::MenuItemDesign>& items = menu().items;
    // The separator counts as an item, which makes five. The check stops the test before the
    // indexing below could run past either array.
    ASSERT_EQ(items.size(), 5u);
    const char* captions[] = {"Show/Hide", "About", "-", "Disable", "Exit"};
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].caption, captions[i]);
    EXPECT_TRUE(items[0].isDefault);
    EXPECT_EQ(std::count_if(items.begin(), items.end(), [](const auto& item) { return item.isDefault; }), 1);
    // 32883 is 32768 + 115, the Alt flag plus the virtual key code of F4.
    EXPECT_EQ(items[4].shortcut, 32883) << "Alt+F4";
    EXPECT_EQ(window().popupMenu, &menu()) << "and it is the readout's context menu";
}

// The window and the program's own Hidden flag are checked together, as they must stay opposites.
TEST_F(MenuTest, ShowHideToggles) {
    menu().Choose(app, "Show/Hide");
    EXPECT_TRUE(window().visible);
    EXPECT_FALSE(form.Hidden);
    menu().Choose(app, "Show/Hide");
    EXPECT_FALSE(window().visible);
    EXPECT_TRUE(form.Hidden);
}

TEST_F(MenuTest, ExitEndsTheProgramAndKeepsTheEntry) {
    menu().Choose(app, "Exit");
    EXPECT_TRUE(app.Terminated());
    EXPECT_TRUE(autostartWritten());
    EXPECT_FALSE(app.iconShown);
}

TEST_F(MenuTest, DisableDeletesTheEntryBeforeItEndsTheProgram) {
    // Starts as true so that the test also fails if the close handler never runs.
    bool entryAtClose = true;
    app.iconShown = true;
    // FormClose removes the icon: what the registry holds then is what Disable left before closing.
    const auto closing = window().events.onClose;
    // The original handler is copied first and called last, so the registry is sampled before the
    // normal closing goes ahead. The captured locals are still alive, since Choose runs the
    // handler before it returns.
    window().events.onClose = [&] {
        entryAtClose = autostartWritten();
        closing();
    };
    menu().Choose(app, "Disable");
    EXPECT_FALSE(entryAtClose);
    EXPECT_TRUE(app.Terminated());
    EXPECT_TRUE(app.errorBoxes.empty());
}

TEST_F(MenuTest, DisableWhenTheEntryIsAlreadyGoneIsSilent) {
    // Removes the whole key, not just the value, so Disable meets a registry without either.
    app.registry.clear();
    menu().Choose(app, "Disable");
    EXPECT_TRUE(app.Terminated());
    EXPECT_TRUE(app.errorBoxes.empty());
}

TEST_F(MenuTest, AboutShowsTheBoxModallyAndTheReadoutKeepsItsVisibility) {
    // Shows the readout first, so that its staying visible after the box closes means something.
    form.Toggle();
    menu().Choose(app, "About");
    EXPECT_EQ(aboutWindow().modalRuns, 1);
    EXPECT_FALSE(aboutWindow().visible) << "hidden again, not destroyed";
    EXPECT_TRUE(window().visible);
}

TEST_F(MenuTest, AboutAgainWhileTheBoxIsOpenIsRefused) {
    // The second About arrives inside the first modal run. The refusal must come before RunModal,
    // which is why modalRuns stays 1; a second run would call this hook again.
    aboutWindow().whileModal = [&] {
        menu().Choose(app, "About");
        aboutWindow().EndModal(platform::mrOk);
    };
    menu().Choose(app, "About");
    EXPECT_EQ(aboutWindow().modalRuns, 1);
    EXPECT_EQ(app.errorBoxes, std::vector<std::string>{"Cannot make a visible window modal."});
}

TEST_F(MenuTest, TrayKeepsWorkingWhileTheBoxIsOpen) {
    for (const char* command : {"Exit", "Disable"}) {
        // Each command gets its own application, because termination and the registry contents
        // would carry over to the next.
        fake::FakeApplication local;
        TFormMain main(local);
        main.FormCreate();
        main.AboutBox.emplace(local);
        // Runs while About's handler is still being carried out, so the inner Choose drains the
        // posted queue from within the outer one. The double click takes the other route, through
        // the window procedure.
        local.FormAt(1)->whileModal = [&] {
            local.Main()->Send({1025, 100, platform::WmLButtonDblClk});
            EXPECT_TRUE(local.Main()->visible) << command << ": Show/Hide works from the tray";
            local.menu->Choose(local, command);
        };
        local.menu->Choose(local, "About");
        EXPECT_TRUE(local.Terminated()) << command;
        EXPECT_EQ(local.registry[RunKey].count("mVk_vlmr3"), std::string(command) == "Exit" ? 1u : 0u)
            << command;
    }
}

TEST(AboutBoxTest, FormDescriptionAndTexts) {
    fake::FakeApplication app;
    TAboutBox about(app);
    // No main window is created here, so the box itself is form 0.
    const fake::FakeForm& window = *app.FormAt(0);
    EXPECT_EQ(window.design.caption, "About");
    EXPECT_EQ(window.design.border, platform::BorderStyle::ToolWindow);
    EXPECT_EQ(window.design.position, platform::FormPosition::ScreenCenter);
    EXPECT_EQ(window.width, 302);
    EXPECT_EQ(window.height, 147);
    EXPECT_FALSE(window.visible);

    std::vector<std::string> captions;
    for (const std::unique_ptr<fake::FakeLabel>& label : window.labels)
        captions.push_back(label->caption);
    ASSERT_EQ(captions.size(), 5u);
    EXPECT_EQ(captions[0], "Product Name: Velmora");
    EXPECT_EQ(captions[1], "Version: 3");
    EXPECT_TRUE(captions[2].starts_with("Copyright"));
    EXPECT_EQ(captions[3], std::string("Url: ") + TheMakersPage) << "set at creation";
    EXPECT_TRUE(captions[4].starts_with("Author: "));

    const platform::LabelDesign& url = window.labels[3]->design;
    EXPECT_TRUE(url.font.underline);
    EXPECT_TRUE(url.wordWrap);
    EXPECT_TRUE(url.handCursor);
    ASSERT_EQ(window.buttons.size(), 1u);
    EXPECT_EQ(window.buttons[0].caption, "OK");
    EXPECT_TRUE(window.buttons[0].isDefault);
    EXPECT_EQ(window.buttons[0].modalResult, platform::mrOk);
    ASSERT_EQ(window.pictures.size(), 1u);
    EXPECT_EQ(window.pictures[0].width, 65);
    EXPECT_EQ(window.pictures[0].height, 57);
}

TEST(AboutBoxTest, ClickingTheAddressOpensItAndLeavesTheBoxOpen) {
    fake::FakeApplication app;
    TAboutBox about(app);
    fake::FakeForm& window = *app.FormAt(0);
    // Visibility is checked inside the hook, because ShowModal hides the box again on its way out.
    window.whileModal = [&] {
        platform::Dispatch(app, window.labels[3]->onClick);
        EXPECT_TRUE(window.visible);
        window.EndModal(platform::mrOk);
    };
    window.ShowModal();
    EXPECT_EQ(app.opened, std::vector<std::string>{TheMakersPage});
}

TEST(AboutBoxTest, StartSequenceCreatesTheBoxAfterTheMainWindowAndKeepsItHidden) {
    fake::FakeApplication app;
    // The checks sit in the loop hook to see the forms while the program runs. A failed ASSERT
    // leaves only the lambda, which keeps FormAt(1) from being reached with too few forms;
    // velmora3 still carries on to its return.
    app.whileRunning = [&] {
        ASSERT_EQ(app.Forms().size(), 2u);
        EXPECT_EQ(app.FormAt(0), app.Main());
        EXPECT_EQ(app.FormAt(1)->design.caption, "About");
        EXPECT_FALSE(app.FormAt(1)->visible);
    };
    EXPECT_EQ(velmora3(app), 0);
}

} // namespace
} // namespace velmora

/*
 * Tests how the main form lives with its tray icon, on a fake application that records icon calls,
 * menu popups and messages passed on. Most tests call FormCreate themselves and send window
 * messages by hand; the start tests run velmora3 whole and act from the whileRunning callback.
 * Flags on the fake refuse the icon, take it late or lose it, and the TaskbarCreated message then
 * has the form add it again. The rule behind most expectations is that the readout may be hidden
 * only while an icon can bring it back.
 */
#include "fake_platform.hpp"
#include "program/velmora3.hpp"
#include "program/vlmr3_unit.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace velmora {
namespace {

using platform::Message;

// Equals WM_USER + 1. The creation test checks that the icon is registered with this number as its
// callback, so the messages sent by hand below arrive as the icon's own would.
constexpr std::uint32_t TrayMessage = 1025;

class TrayTest : public testing::Test {
protected:
    // FormCreate has already added the icon when a test body starts, so iconCalls holds one entry
    // and a later addition or removal is entry 1.
    TrayTest() { form.FormCreate(); }

    fake::FakeForm& window() { return *app.Main(); }

    // Declared before the form, which is built on it: members are destroyed in reverse order, so
    // the application outlives the form.
    fake::FakeApplication app;
    TFormMain form{app};
};

TEST_F(TrayTest, CreationAddsTheIconAndClosingRemovesTheSameOne) {
    ASSERT_EQ(app.iconCalls.size(), 1u);
    const fake::FakeApplication::IconCall& added = app.iconCalls[0];
    EXPECT_EQ(added.action, platform::NotifyAction::Add);
    EXPECT_EQ(added.data.window, &window());
    EXPECT_EQ(added.data.id, 100u);
    // The sum 1 + 2 + 4: NIF_MESSAGE, NIF_ICON and NIF_TIP, so callback, icon and tip are all
    // marked as filled in.
    EXPECT_EQ(added.data.flags, 7u);
    EXPECT_EQ(added.data.callbackMessage, TrayMessage);
    EXPECT_TRUE(added.data.tip.starts_with("Velmora Mini 3\nUp since ")) << added.data.tip;

    window().Close();
    ASSERT_EQ(app.iconCalls.size(), 2u);
    EXPECT_EQ(app.iconCalls[1].action, platform::NotifyAction::Delete);
    EXPECT_EQ(app.iconCalls[1].data.window, &window());
    EXPECT_EQ(app.iconCalls[1].data.id, 100u);
    EXPECT_FALSE(app.iconShown);
}

TEST(TrayTipTest, NamesTheProgramAndUnderItWhenTheSystemStartedTheSameAtEveryAddition) {
    using namespace std::chrono;
    fake::FakeApplication app;
    // Up for a day, an hour, a minute and a second.
    app.tickCount = 90061000;
    TFormMain form{app};
    form.FormCreate();
    // Read after FormCreate, so it can be slightly later than the clock the tip was made from; the
    // comparison below allows two seconds for that and for rounding.
    const long long now = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    ASSERT_EQ(app.iconCalls.size(), 1u);
    const std::string tip = app.iconCalls[0].data.tip;
    const std::string prefix = "Velmora Mini 3\nUp since @";
    ASSERT_TRUE(tip.starts_with(prefix)) << tip;
    // What follows the @ is read as seconds since the Unix epoch. 90061000 ms of uptime are 90061
    // s, so the start lies that far before now.
    EXPECT_LE(std::llabs(std::stoll(tip.substr(prefix.size())) - (now - 90061)), 2) << tip;

    // The moment does not move with the count: a new taskbar gets the same tip later on.
    app.tickCount += 3600000;
    app.Main()->Send({fake::FakeApplication::TaskbarCreated, 0, 0});
    ASSERT_EQ(app.iconCalls.size(), 2u);
    // The count has grown by an hour while the real clock has hardly moved. A tip worked out anew
    // would name a start 93661 s ago instead of 90061, so equality means the first moment was
    // kept.
    EXPECT_EQ(app.iconCalls[1].data.tip, tip);
}

// One message sent to the window, the state it meets and what must follow. A message can be acted
// on and passed on as well: in the table only the minimise commands are kept back.
struct DispatchCase {
    const char* name;
    Message message;
    bool hiddenBefore;
    bool hiddenAfter;
    bool opensMenu;
    bool passedOn;
};

void PrintTo(const DispatchCase& c, std::ostream* os) {
    *os << c.name;
}

// Takes the parameter through WithParamInterface, because TrayTest already brings testing::Test;
// TestWithParam would add it as a base a second time.
class WndProcTest : public TrayTest, public testing::WithParamInterface<DispatchCase> {};

TEST_P(WndProcTest, DispatchesAsTheTrayAndTheSystemMeanIt) {
    const DispatchCase& c = GetParam();
    // The form is hidden after creation, so a case that begins shown needs one Toggle first.
    if (!c.hiddenBefore)
        form.Toggle();

    window().Send(c.message);

    // The form's own flag and the window's real visibility are checked separately, since they have
    // to change together.
    EXPECT_EQ(form.Hidden, c.hiddenAfter);
    EXPECT_EQ(window().visible, !c.hiddenAfter);
    EXPECT_EQ(app.menu->popups.size(), c.opensMenu ? 1u : 0u);
    if (c.opensMenu) {
        EXPECT_EQ(app.menu->popups[0], app.cursor);
    }
    // Asserted rather than expected, because the lines below index the first entry.
    ASSERT_EQ(window().passedOn.size(), c.passedOn ? 1u : 0u);
    if (c.passedOn) {
        EXPECT_EQ(window().passedOn[0].msg, c.message.msg);
        EXPECT_EQ(window().passedOn[0].lParam, c.message.lParam);
    }
}

// Windows uses the low four bits of a system command itself, so they have to be masked before
// comparing: 0xF022 & 0xFFF0 is 0xF020 and hides, while 0xF060 stays different and passes on. The
// case names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Messages, WndProcTest,
    testing::Values(
        DispatchCase{
            "DoubleClickShows", {TrayMessage, 100, platform::WmLButtonDblClk}, true, false, false, true},
        DispatchCase{
            "DoubleClickHides", {TrayMessage, 100, platform::WmLButtonDblClk}, false, true, false, true},
        DispatchCase{
            "IconIdIsNotLookedAt", {TrayMessage, 7, platform::WmLButtonDblClk}, true, false, false, true},
        DispatchCase{
            "RightPressOpensMenu", {TrayMessage, 100, platform::WmRButtonDown}, true, true, true, true},
        DispatchCase{
            "RightReleaseDoesNothing", {TrayMessage, 100, platform::WmRButtonUp}, true, true, false, true},
        DispatchCase{
            "SingleClickDoesNothing", {TrayMessage, 100, platform::WmLButtonDown}, true, true, false, true},
        DispatchCase{
            "LeftReleaseDoesNothing", {TrayMessage, 100, platform::WmLButtonUp}, false, false, false, true},
        DispatchCase{"MoveDoesNothing", {TrayMessage, 100, platform::WmMouseMove}, false, false, false, true},
        DispatchCase{"MinimiseHides", {platform::WmSysCommand, 0xF020, 0}, false, true, false, false},
        DispatchCase{
            "MinimiseWithLowBitsHides", {platform::WmSysCommand, 0xF022, 0}, false, true, false, false},
        DispatchCase{
            "MinimiseWhileHiddenStaysHidden", {platform::WmSysCommand, 0xF020, 0}, true, true, false, false},
        DispatchCase{
            "OtherSystemCommandPassesOn", {platform::WmSysCommand, 0xF060, 0}, false, false, false, true},
        DispatchCase{"OtherMessagePassesOn", {0x000F, 0, 0}, false, false, false, true}),
    [](const testing::TestParamInfo<DispatchCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(TrayTest, MinimiseThenDoubleClickShowsAgain) {
    form.Toggle();
    // Minimising hides the readout instead of leaving a minimised window, which is why a single
    // double click is enough to show it again.
    window().Send({platform::WmSysCommand, 0xF020, 0});
    ASSERT_TRUE(form.Hidden);
    window().Send({TrayMessage, 100, platform::WmLButtonDblClk});
    EXPECT_FALSE(form.Hidden);
    EXPECT_TRUE(window().visible);
}

TEST_F(TrayTest, NewTaskbarBringsTheIconBack) {
    app.iconShown = false; // the shell restarted without it
    window().Send({fake::FakeApplication::TaskbarCreated, 0, 0});
    EXPECT_TRUE(app.iconShown);
    ASSERT_EQ(app.iconCalls.size(), 2u);
    EXPECT_EQ(app.iconCalls[1].action, platform::NotifyAction::Add);
    EXPECT_EQ(app.iconCalls[1].data.id, 100u);
    // The message is acted on and still handed on.
    EXPECT_EQ(window().passedOn.size(), 1u);
}

TEST_F(TrayTest, AnIconLostWithTheShellKeepsTheReadoutUpUntilANewTaskbarTakesIt) {
    form.Toggle();
    app.iconShown = false; // the shell ended, and the icon with it
    // Both the double click and the minimise command would hide the readout here. With no icon
    // left to bring it back, neither may take effect.
    window().Send({TrayMessage, 100, platform::WmLButtonDblClk});
    window().Send({platform::WmSysCommand, platform::ScMinimize, 0});
    EXPECT_TRUE(window().visible);
    EXPECT_FALSE(form.Hidden);

    window().Send({fake::FakeApplication::TaskbarCreated, 0, 0});
    window().Send({TrayMessage, 100, platform::WmLButtonDblClk});
    EXPECT_FALSE(window().visible);
    EXPECT_TRUE(form.Hidden);
}

TEST_F(TrayTest, ToggleInsideASlideTakesEffectAtOnce) {
    window().left = 188;
    window().top = 114;
    std::vector<bool> visibleAfterToggle;
    // The pump count runs on from whatever creation used, so the callback is set relative to it
    // and fires on the tenth pump of the slide.
    const int pumpsBefore = app.pumps;
    app.onPump = [&](int pump) {
        if (pump == pumpsBefore + 10) {
            // Sent from inside Posunokno, so the form handles the toggle while its own slide is
            // still on the stack.
            window().Send({TrayMessage, 100, platform::WmLButtonDblClk});
            visibleAfterToggle.push_back(window().visible);
        }
    };
    form.Posunokno();
    // Exactly one entry shows that the slide lasted at least ten pumps and that the window was
    // visible as soon as Send returned.
    EXPECT_EQ(visibleAfterToggle, std::vector<bool>{true});
    EXPECT_EQ(window().left, 800 - window().width) << "the slide went on with the shown window";
    EXPECT_TRUE(window().visible);
}

TEST(TrayStartTest, WithoutANotificationAreaTheReadoutIsShownAndStaysUntilOneAppears) {
    fake::FakeApplication app;
    app.trayRefuses = true;
    app.whileRunning = [&] {
        fake::FakeForm& window = *app.Main();
        EXPECT_TRUE(window.visible) << "the readout keeps the program in reach";
        // Menu, minimise and double click are the three ways to hide it, and each must be refused
        // while no icon is in place.
        app.menu->Choose(app, "Show/Hide");
        window.Send({platform::WmSysCommand, platform::ScMinimize, 0});
        window.Send({TrayMessage, 100, platform::WmLButtonDblClk});
        EXPECT_TRUE(window.visible) << "hidden, it could not be reached again";

        app.trayRefuses = false;
        window.Send({fake::FakeApplication::TaskbarCreated, 0, 0});
        EXPECT_TRUE(app.iconShown);
        EXPECT_TRUE(window.visible);
        app.menu->Choose(app, "Show/Hide");
        EXPECT_FALSE(window.visible) << "with the icon in place it hides";
    };
    EXPECT_EQ(velmora3(app), 0);
    EXPECT_TRUE(app.errorBoxes.empty());
    EXPECT_TRUE(app.taskbarButtonRemoved);
}

TEST(TrayStartTest, CreationCutShortAddsNoIconEvenWhenATaskbarComes) {
    fake::FakeApplication app;
    // Without a taskbar, creation stops early. The message sent later must not make up for the
    // icon that creation did not add.
    app.taskbar.reset();
    app.whileRunning = [&] { app.Main()->Send({fake::FakeApplication::TaskbarCreated, 0, 0}); };
    EXPECT_EQ(velmora3(app), 0);
    EXPECT_TRUE(app.iconCalls.empty());
}

// A hidden readout whose icon is in no notification area shows itself, so that the program stays in
// reach: where trays come and go after ten seconds of it, elsewhere at the next tick.
struct ReachCase {
    const char* name;
    bool comesAndGoes;
    int ticksHidden; // ticks it stays hidden with its icon out of every tray
};

void PrintTo(const ReachCase& c, std::ostream* os) {
    *os << c.name;
}

class IconReachTest : public testing::TestWithParam<ReachCase> {
protected:
    IconReachTest() {
        app.taskbarComesAndGoes = GetParam().comesAndGoes;
        form.FormCreate();
        app.Tick();
    }

    // Ticks until the readout shows itself; how many it stayed hidden.
    int TicksUntilShown() {
        // The loop also counts the tick that shows the readout, hence the minus one: shown on the
        // tenth tick gives 9, on the first 0. A readout that was visible from the start gives -1,
        // and one still hidden after 30 ticks gives 29.
        int ticks = 0;
        for (; ticks < 30 && !app.Main()->visible; ++ticks)
            app.Tick();
        return ticks - 1;
    }

    fake::FakeApplication app;
    TFormMain form{app};
};

TEST_P(IconReachTest, AnIconLostWhileHiddenShowsTheReadoutUnlessItIsBackInTime) {
    ASSERT_TRUE(form.Hidden);
    app.trayRefuses = true; // the tray went, and its host tells the program
    app.Main()->Send({fake::FakeApplication::TaskbarCreated, 0, 0});
    EXPECT_EQ(TicksUntilShown(), GetParam().ticksHidden);
    EXPECT_FALSE(form.Hidden);

    app.trayRefuses = false;
    app.Main()->Send({fake::FakeApplication::TaskbarCreated, 0, 0});
    form.Toggle();
    ASSERT_TRUE(form.Hidden) << "back in a tray, the icon lets it hide";
    // Only where trays come and go is there time for one to return. With 9 the loop runs eight
    // ticks, the tray comes back, and twenty more ticks, twice the limit, show that the wait was
    // called off.
    if (GetParam().ticksHidden > 1) {
        app.trayRefuses = true;
        app.Main()->Send({fake::FakeApplication::TaskbarCreated, 0, 0});
        for (int tick = 1; tick < GetParam().ticksHidden; ++tick)
            app.Tick();
        app.trayRefuses = false;
        app.Main()->Send({fake::FakeApplication::TaskbarCreated, 0, 0});
        for (int tick = 0; tick < 20; ++tick)
            app.Tick();
        EXPECT_TRUE(form.Hidden) << "a tray back in time takes the icon, and the readout stays hidden";
    }
}

TEST_P(IconReachTest, AnIconATrayNeverTakesShowsTheReadout) {
    app.trayTakesLate = true;
    app.iconShown = false;
    app.Main()->Send({fake::FakeApplication::TaskbarCreated, 0, 0});
    EXPECT_EQ(TicksUntilShown(), GetParam().ticksHidden);
    form.Toggle();
    EXPECT_FALSE(form.Hidden) << "nor can it be hidden while no tray holds the icon";
    // The tray takes the icon at last and no message says so, so Toggle has to find out for itself
    // that hiding is allowed again.
    app.iconShown = true;
    form.Toggle();
    EXPECT_TRUE(form.Hidden);
}

INSTANTIATE_TEST_SUITE_P(Platforms, IconReachTest,
                         testing::Values(ReachCase{"TraysComeAndGo", true, 9},
                                         ReachCase{"TraysStay", false, 0}),
                         [](const testing::TestParamInfo<ReachCase>& caseInfo) {
                             return std::string(caseInfo.param.name);
                         });

TEST(TrayStartTest, WhereTraysComeLateTheReadoutWaitsHiddenForOne) {
    fake::FakeApplication app;
    // This flag makes the difference from the start without a notification area above, where the
    // same refusal shows the readout at once.
    app.taskbarComesAndGoes = true;
    app.trayRefuses = true;
    bool ran = false;
    app.whileRunning = [&] {
        ran = true;
        fake::FakeForm& window = *app.Main();
        for (int tick = 0; tick < 9; ++tick)
            app.Tick();
        EXPECT_FALSE(window.visible) << "nine seconds without a tray";
        app.Tick();
        EXPECT_TRUE(window.visible) << "ten seconds: the readout keeps the program in reach";
    };
    EXPECT_EQ(velmora3(app), 0);
    // The checks sit in the callback; without this one, a run that never got there would pass with
    // none of them made.
    EXPECT_TRUE(ran);
    EXPECT_TRUE(app.errorBoxes.empty());
}

} // namespace
} // namespace velmora

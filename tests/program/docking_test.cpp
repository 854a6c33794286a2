#include "fake_platform.hpp"
#include "program/velmora3.hpp"
#include "program/vlmr3_unit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace velmora {
namespace {

constexpr Rect Screen{0, 0, 800, 600};
constexpr TaskbarPosition BottomBar{
    TaskbarEdge::Bottom, {0, 570, 800, 600}, {0, 570, 800, 600}, Screen, {0, 0, 800, 570}};
constexpr TaskbarPosition TopBar{
    TaskbarEdge::Top, {0, 0, 800, 30}, {0, 0, 800, 30}, Screen, {0, 30, 800, 600}};

// The main form right after loading: at its design position, sized to the label by hand, as the
// start of FormCreate leaves it.
class DockingTest : public testing::Test {
protected:
    // Runs after both members are built. Main() is already set by then, because building the form
    // object creates the main window.
    DockingTest() {
        window().width = 63;
        window().height = 18;
        window().label->caption = "123456789"; // 63 pixels wide in the fake's font
    }

    fake::FakeForm& window() { return *app.Main(); }
    Point position() { return {window().left, window().top}; }

    fake::FakeApplication app;
    // Has to follow the application, which it is built on: members are built in this order and
    // destroyed in reverse.
    TFormMain form{app};
};

// From 188, 114 to 737, 552 is 549 across and 438 down. Both axes move for 438 steps, then x alone
// for the other 111, which makes 549 pumps. The trail holds the position at each pump, so entry 0
// is already one step on.
TEST_F(DockingTest, SlidesDiagonallyThenStraightWithAPumpAfterEveryStep) {
    form.Posunokno();

    EXPECT_EQ(position(), (Point{737, 552}));
    ASSERT_EQ(app.pumps, 549);
    EXPECT_EQ(app.trail[0], (Point{189, 115}));
    EXPECT_EQ(app.trail[437], (Point{626, 552})) << "438 diagonal steps";
    EXPECT_EQ(app.trail[438], (Point{627, 552})) << "then straight along x";
    EXPECT_EQ(app.trail[548], (Point{737, 552}));
}

// The target equals the current position, so the distance is 0 and the loop body never runs.
TEST_F(DockingTest, AlreadyInPlaceMeansNoStepAndNoPump) {
    form.Posunokno();
    const int pumps = app.pumps;
    form.Posunokno();
    EXPECT_EQ(app.pumps, pumps);
}

// Pumping messages can let a timer tick in, and that tick starts a slide of its own inside the
// first. The nested one must finish at the new taskbar. The outer one then carries on to the
// target it worked out at its start, from wherever the window now is.
TEST_F(DockingTest, TickInsidePumpSlidesOnItsOwnThenOuterSlideEndsAtItsOwnTarget) {
    std::vector<Point> afterNestedTick;
    app.onPump = [&](int pump) {
        // Pumps of the nested slide come through here too. Acting on one exact number lets a
        // single tick in and stops the nesting from going deeper.
        if (pump != 100)
            return;
        app.taskbar = TopBar; // the taskbar moved to the top meanwhile
        app.Tick();
        afterNestedTick.push_back(position());
    };
    form.Posunokno();

    ASSERT_EQ(afterNestedTick.size(), 1u);
    // Uses the current width, since a tick also rewrites the label and may resize the window.
    EXPECT_EQ(afterNestedTick[0], (Point{800 - window().width, 30}))
        << "the nested tick completes its own slide";
    EXPECT_EQ(position(), (Point{737, 552})) << "the outer slide keeps its own target";
    // And it goes on from where the nested slide left the window, never jumping back.
    for (std::size_t i = 1; i < app.trail.size(); ++i) {
        ASSERT_LE(SlideSteps(app.trail[i - 1], app.trail[i]), 1) << "a jump after pump " << i;
    }
}

// The window can never reach x = 737. The slide ends because its number of steps is fixed at the
// start by the longer distance; waiting for arrival would loop for ever.
TEST_F(DockingTest, SlideEndsWhenTheWindowManagerKeepsTheWindowShort) {
    window().maxLeft = 700;
    form.Posunokno();
    EXPECT_EQ(position(), (Point{700, 552}));
    EXPECT_EQ(app.pumps, 549) << "no more steps than the longer distance";
}

TEST_F(DockingTest, SlideEndsWhenTheWindowManagerPutsTheWindowBackAtEveryPump) {
    app.onPump = [&](int pump) {
        window().left = std::min(window().left, 700);
        // Turns an endless slide into a failed test instead of a hung one.
        if (pump > 10000)
            throw std::runtime_error("the slide never ends");
    };
    ASSERT_NO_THROW(form.Posunokno());
    EXPECT_EQ(position(), (Point{700, 552}));
    EXPECT_EQ(app.pumps, 549) << "no more steps than the longer distance";
}

// Pump 500 lies past the 438 diagonal steps, when y is already final. Were the reported position
// taken as the new start, the window would have to climb down again from 300 and need extra steps.
TEST_F(DockingTest, SlideGoesOnFromItsOwnStepWhenTheWindowManagerTellsOfAnOldPlaceLate) {
    app.onPump = [&](int pump) {
        if (pump == 500) // in the straight run along x, a report of where the window was long before
            window().top = 300;
    };
    form.Posunokno();
    EXPECT_EQ(position(), (Point{737, 552}));
    EXPECT_EQ(app.pumps, 549);
}

TEST_F(DockingTest, EdgeOutsideTheFourMovesNothing) {
    app.taskbar = TaskbarPosition{static_cast<TaskbarEdge>(4), BottomBar.rect, BottomBar.frame, Screen,
                                  BottomBar.workArea};
    form.Posunokno();
    EXPECT_EQ(position(), (Point{188, 114}));
    EXPECT_EQ(app.pumps, 0);
}

struct FailureCase {
    const char* name;
    // Chooses between the two ways to fail: no taskbar at all, or one that refuses the query. Both
    // must follow the same rules for reporting and differ only in the text.
    bool noTaskbar;
    const char* boxText;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

// Docked once already, as after a normal start.
class DockingFailureTest : public DockingTest, public testing::WithParamInterface<FailureCase> {
protected:
    // One good tick first, so that the count of failures starts from zero and the window has a
    // docked place to keep.
    DockingFailureTest() { app.Tick(); }

    void Fail() {
        if (GetParam().noTaskbar)
            app.taskbar.reset();
        else
            app.taskbarQueryRefused = true;
    }
    void Recover() {
        app.taskbar = BottomBar;
        app.taskbarQueryRefused = false;
    }
    // Worked out afresh at each call, because the window's width can change with the readout.
    Point docked() { return {800 - window().width, 570 - window().height}; }
};

// Failures are counted in a row. The first two are silent, the third opens the box and later ones
// stay silent until a success, which starts the count again and allows a new report.
TEST_P(DockingFailureTest, ALastingFailureIsReportedOnceAfterThreeTicksAndTheWindowStaysWhereItWas) {
    Fail();
    app.tickCount = 5000; // the readout still counts meanwhile
    app.Tick();
    app.Tick();
    EXPECT_TRUE(app.errorBoxes.empty()) << "a taskbar gone for two ticks may be restarting";
    app.Tick();
    ASSERT_EQ(app.errorBoxes.size(), 1u);
    EXPECT_EQ(app.errorBoxes[0], GetParam().boxText);
    for (int i = 0; i < 5; ++i)
        app.Tick();
    EXPECT_EQ(app.errorBoxes.size(), 1u) << "then not again while it lasts";
    EXPECT_EQ(position(), docked());
    EXPECT_EQ(window().label->caption, "0/00:00:05");

    Recover();
    // Without this move the window would still be in its docked place, and the check below would
    // pass even if the tick did nothing.
    window().left = 300; // moved meanwhile
    app.Tick();
    EXPECT_EQ(position(), docked()) << "a later tick docks once the taskbar is back";

    Fail();
    for (int i = 0; i < 3; ++i)
        app.Tick();
    EXPECT_EQ(app.errorBoxes.size(), 2u) << "a failure after a success is reported again";
}

// Ten failed ticks in all, but never more than two together, so a count that a success did not
// reset would report in the second round.
TEST_P(DockingFailureTest, ATaskbarBackWithinTwoTicksIsNoFailure) {
    for (int round = 0; round < 5; ++round) {
        Fail();
        app.Tick();
        app.Tick();
        Recover();
        app.Tick();
    }
    EXPECT_TRUE(app.errorBoxes.empty());
    EXPECT_EQ(position(), docked());
}

// Ticks go on while the box is open. Inside it one success clears the count and six failures
// follow, twice what a report needs, yet no second box may open on top of the first.
TEST_P(DockingFailureTest, AFailureWhileItsBoxIsOpenBringsNoSecondBox) {
    // The box's own loop goes on ticking: the taskbar comes back, docking works, then it goes again.
    app.whileErrorBox = [&](const std::string&) {
        Recover();
        app.Tick();
        Fail();
        for (int i = 0; i < 6; ++i)
            app.Tick();
    };
    Fail();
    for (int i = 0; i < 3; ++i)
        app.Tick();
    EXPECT_EQ(app.mostErrorBoxesOpen, 1);
    EXPECT_EQ(app.errorBoxes.size(), 1u);

    // With the callback gone, three more failed ticks follow the answer. The failures seen while
    // the box was open count as reported, so they bring nothing new.
    app.whileErrorBox = nullptr;
    for (int i = 0; i < 3; ++i)
        app.Tick();
    EXPECT_EQ(app.errorBoxes.size(), 1u) << "answered, the same lasting failure is not reported again";
}

INSTANTIATE_TEST_SUITE_P(
    Failures, DockingFailureTest,
    testing::Values(FailureCase{"NoTaskbar", true, "There is no taskbar."},
                    FailureCase{"QueryRefused", false, "The taskbar would not say where it is."}),
    [](const testing::TestParamInfo<FailureCase>& caseInfo) { return std::string(caseInfo.param.name); });

// At creation a missing taskbar is reported at once, not after three ticks. Creation stops there,
// with the window sized to its label but not moved, and the later step that removes the taskbar
// button is not reached.
TEST(DockingStartTest, CreationCutShortWhenThereIsNoTaskbar) {
    fake::FakeApplication app;
    app.taskbar.reset();
    bool ran = false;
    app.whileRunning = [&] {
        ran = true;
        fake::FakeForm& window = *app.Main();
        EXPECT_TRUE(window.visible) << "the loop shows the main form";
        EXPECT_EQ(window.left, 188);
        EXPECT_EQ(window.top, 114);
        EXPECT_EQ(window.width, window.label->Width() + 2);
        EXPECT_EQ(window.height, window.label->Height() + 2);
        // The failure already reported at creation is the same one that this tick meets, so it
        // opens no second box.
        app.Tick();
        EXPECT_EQ(app.errorBoxes.size(), 1u) << "still the same failure";

        app.taskbar = BottomBar;
        app.Tick();
        EXPECT_EQ(window.left, 800 - window.width);
        EXPECT_EQ(window.top, 570 - window.height);
    };

    EXPECT_EQ(velmora3(app), 0);
    EXPECT_TRUE(ran);
    ASSERT_EQ(app.errorBoxes.size(), 1u);
    EXPECT_EQ(app.errorBoxes[0], "There is no taskbar.") << "reported at once at creation";
    EXPECT_FALSE(app.taskbarButtonRemoved);
}

// Compare the cut-short start: when creation runs to its end, the window is docked but left
// hidden.
TEST(DockingStartTest, NormalStartDocksTheHiddenWindowBeforeTheLoop) {
    fake::FakeApplication app;
    app.whileRunning = [&] {
        fake::FakeForm& window = *app.Main();
        EXPECT_FALSE(window.visible);
        EXPECT_EQ(window.left, 800 - window.width);
        EXPECT_EQ(window.top, 570 - window.height);
    };
    EXPECT_EQ(velmora3(app), 0);
    EXPECT_TRUE(app.errorBoxes.empty());
}

// Where panels come and go (Linux): a panel is looked for at creation and at every tick, and one
// that comes, or comes back, within ten seconds is no failure at all.
class LateTaskbarTest : public testing::Test {
protected:
    // Switches on the patient rule. Without it a missing taskbar is reported at once at creation,
    // or after three failed ticks.
    LateTaskbarTest() { app.taskbarComesAndGoes = true; }

    bool autostartWritten() { return app.registry[std::string(platform::RunKey)].count("mVk_vlmr3") == 1; }

    fake::FakeApplication app;
};

// Neither the panel nor its tray is there at the start. Creation must still reach its last steps,
// the taskbar button and the autostart value, and leave docking and the icon for later.
TEST_F(LateTaskbarTest, APanelThatComesAfterTheStartIsNoFailureAndCreationRunsToItsEnd) {
    app.taskbar.reset();
    app.trayRefuses = true;
    bool ran = false;
    app.whileRunning = [&] {
        ran = true;
        fake::FakeForm& window = *app.Main();
        EXPECT_FALSE(window.visible) << "waiting, hidden, for the panel and its tray";
        EXPECT_TRUE(app.taskbarButtonRemoved);
        EXPECT_TRUE(autostartWritten());
        // Nine ticks keep the wait just inside the ten seconds.
        for (int tick = 1; tick <= 9; ++tick)
            app.Tick();
        app.taskbar = BottomBar;
        app.trayRefuses = false;
        // This message announces the new taskbar and makes the program offer its icon again;
        // docking is left to the tick that follows.
        window.Send({fake::FakeApplication::TaskbarCreated, 0, 0});
        app.Tick();
        EXPECT_EQ(window.left, 800 - window.width);
        EXPECT_EQ(window.top, 570 - window.height);
        EXPECT_TRUE(app.iconShown);
        // Runs well past the ten-second limit, to show that the wait really ended and does not
        // bring the window up later.
        for (int tick = 0; tick < 20; ++tick)
            app.Tick();
        EXPECT_FALSE(window.visible) << "the icon is in its tray: the readout stays hidden";
    };
    EXPECT_EQ(velmora3(app), 0);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(app.errorBoxes.empty());
}

TEST_F(LateTaskbarTest, NoPanelTenSecondsAfterTheStartIsReportedOnceAndTheBoxGoesWhenOneComes) {
    app.taskbar.reset();
    // Kept outside the callback, so that a second box opened by one of these ticks would carry on
    // the count instead of starting its own five, and the recursion ends.
    int ticksInBox = 0;
    bool withdrawnWhenDocked = false;
    app.whileErrorBox = [&](const std::string& text) {
        // The box's own loop goes on ticking.
        for (; ticksInBox < 5; ++ticksInBox)
            app.Tick();
        EXPECT_FALSE(app.Withdrawn(text));
        // The panel comes back while the box is still open. The tick that docks the window must
        // also withdraw the box, as its text no longer holds.
        app.taskbar = BottomBar;
        app.Tick();
        withdrawnWhenDocked = app.Withdrawn(text);
    };
    app.whileRunning = [&] {
        for (int tick = 1; tick <= 9; ++tick)
            app.Tick();
        EXPECT_TRUE(app.errorBoxes.empty()) << "nine seconds after the start";
        // Creation made the first attempt, so this tenth tick is the eleventh, ten one-second
        // steps after it.
        app.Tick();
        EXPECT_EQ(app.errorBoxes.size(), 1u) << "ten seconds after the start";
    };
    EXPECT_EQ(velmora3(app), 0);
    ASSERT_EQ(app.errorBoxes.size(), 1u) << "once, not once a tick while its box is open";
    EXPECT_EQ(app.errorBoxes[0], "There is no taskbar.");
    EXPECT_TRUE(withdrawnWhenDocked) << "the box goes once the panel is back";
}

// Ten failed ticks span only nine seconds from first to last, so each round stays within the
// limit, and the good tick that ends it starts the count again. The eleventh failure in a row
// completes the ten seconds and is reported.
TEST_F(LateTaskbarTest, APanelBackWithinTenSecondsIsNoFailure) {
    // Set inside the loop and only compared with null after the program has returned, never
    // followed there.
    fake::FakeForm* window = nullptr;
    app.whileRunning = [&] {
        window = app.Main();
        for (int round = 0; round < 3; ++round) {
            app.taskbar.reset();
            for (int tick = 0; tick < 10; ++tick)
                app.Tick();
            app.taskbar = TopBar;
            app.Tick();
        }
        EXPECT_TRUE(app.errorBoxes.empty());
        EXPECT_EQ(window->top, 30) << "docked beside the panel that came back";
        app.taskbar.reset();
        for (int tick = 0; tick < 11; ++tick)
            app.Tick();
        EXPECT_EQ(app.errorBoxes.size(), 1u) << "gone for eleven attempts: ten seconds";
    };
    EXPECT_EQ(velmora3(app), 0);
    EXPECT_NE(window, nullptr) << "the loop ran";
}

} // namespace
} // namespace velmora

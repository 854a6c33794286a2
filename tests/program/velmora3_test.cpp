/*
 * Runs the complete start sequence, velmora3, against a fake application and checks what it leaves
 * behind on each way out. The normal path creates the hidden main form, enters the loop and
 * returns 0, while a second copy returns 0 without looping. Load failures leave as exceptions. The
 * form exists only during the call, so its checks sit in whileRunning, which the fake calls from
 * its loop.
 */
#include "fake_platform.hpp"
#include "program/velmora3.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(StartSequenceTest, FirstCopyRunsHiddenWithoutTaskbarButton) {
    fake::FakeApplication app;
    // Set inside the callback, so that a loop that was not entered fails the test instead of
    // skipping its checks.
    bool ran = false;
    app.whileRunning = [&] {
        ran = true;
        ASSERT_NE(app.Main(), nullptr);
        EXPECT_FALSE(app.Main()->visible);
        EXPECT_EQ(app.Main()->shows, 0) << "the loop starts without showing it";
        // Until the first tick the label shows its design caption and the window fits it.
        EXPECT_EQ(app.Main()->label->caption, "0/00:00:00");
        // The design caption has ten characters, and the window is 2 larger than the label in each
        // direction.
        EXPECT_EQ(app.Main()->width, 10 * fake::FakeLabel::CharWidth + 2);
        EXPECT_EQ(app.Main()->height, fake::FakeLabel::LineHeight + 2);
    };

    EXPECT_EQ(velmora3(app), 0);

    EXPECT_TRUE(ran);
    EXPECT_EQ(app.title, "Vemora Mini 3");
    EXPECT_TRUE(app.instanceClaimed);
    EXPECT_TRUE(app.taskbarButtonRemoved);
    EXPECT_TRUE(app.errorBoxes.empty());
}

TEST(StartSequenceTest, MainFormIsTheBorderlessStayOnTopStrip) {
    fake::FakeApplication app;
    app.whileRunning = [&] {
        const platform::FormDesign& design = app.Main()->design;
        EXPECT_EQ(design.border, platform::BorderStyle::Borderless);
        EXPECT_TRUE(design.stayOnTop);
        EXPECT_EQ(design.caption, "FormMain");
        EXPECT_EQ(design.left, 188);
        EXPECT_EQ(design.top, 114);
        // An ASSERT in a lambda ends the callback alone; here it keeps front() from being called
        // on an empty list.
        ASSERT_EQ(app.timers.size(), 1u);
        EXPECT_EQ(app.timers.front()->intervalMs, 1000u);
    };
    EXPECT_EQ(velmora3(app), 0);
}

TEST(StartSequenceTest, SecondCopyEndsBeforeCreationAndBeforeAnyTick) {
    fake::FakeApplication app;
    app.anotherCopyRuns = true;

    EXPECT_EQ(velmora3(app), 0);

    EXPECT_EQ(app.loops, 0) << "a second copy must not enter the message loop";

    EXPECT_EQ(app.ticks, 0);
    EXPECT_FALSE(app.taskbarButtonRemoved);
    EXPECT_TRUE(app.errorBoxes.empty());
    EXPECT_TRUE(app.timers.empty()) << "the timer goes with the form";
}

TEST(StartSequenceTest, LoadFailureLeavesTheStartSequence) {
    fake::FakeApplication app;
    app.timerFailure = "Not enough timers available";

    // Caught by hand rather than with EXPECT_THROW, so that the message can be checked too.
    try {
        velmora3(app);
        FAIL() << "the load failure was swallowed";
    } catch (const platform::Error& error) {
        EXPECT_STREQ(error.what(), "Not enough timers available");
    }
    EXPECT_TRUE(app.errorBoxes.empty()) << "the platform's entry reports it, not the error box";
    EXPECT_EQ(app.loops, 0) << "a failed load must not enter the message loop";
}

TEST(StartSequenceTest, AFailedAboutBoxLeavesNoIconAndNothingPostedForTheFormThatWent) {
    fake::FakeApplication app;
    // Lets the main form succeed and a form created after it fail, so the icon is already up when
    // the exception leaves velmora3.
    app.laterFormFailure = "Error creating window";
    bool ranPosted = false;
    // Something the program posts while it is created (a menu's command, say).
    app.onPump = [&](int pump) {
        // Posts once, during creation; the work is still queued when the form is destroyed, and
        // its destruction has to drop it.
        if (pump == 1)
            app.Post([&] { ranPosted = true; });
    };
    try {
        velmora3(app);
        FAIL() << "the failure was swallowed";
    } catch (const platform::Error& error) {
        EXPECT_STREQ(error.what(), "Error creating window");
    }
    ASSERT_FALSE(app.iconCalls.empty());
    // The last call counts: whatever was added before, the icon has to end up removed.
    EXPECT_EQ(app.iconCalls.back().action, platform::NotifyAction::Delete);
    EXPECT_FALSE(app.iconShown) << "a click on it would reach the form that went";
    // The platform's box for the failure runs a loop of its own.
    app.RunPosted();
    EXPECT_FALSE(ranPosted) << "posted for the form that went";
}

TEST(StartSequenceTest, CloseRequestEndsTheLoopWithExitCodeZero) {
    fake::FakeApplication app;
    app.whileRunning = [&] {
        app.Tick();
        app.Main()->Close();
    };
    EXPECT_EQ(velmora3(app), 0);
    EXPECT_TRUE(app.Terminated());
}

} // namespace
} // namespace velmora

/*
 * Tests the main form on its own, created without the start sequence around it. The fake's
 * tickCount stands for the uptime in milliseconds; Tick makes the form write it into the label and
 * fit the window to the text. Toggle and Minimise change visibility, and Hidden has to stay the
 * opposite of the window's visible.
 */
#include "fake_platform.hpp"
#include "program/vlmr3_unit.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// In milliseconds, the unit of tickCount.
constexpr std::uint64_t Day = 86400 * 1000;

class FormMainTest : public testing::Test {
protected:
    FormMainTest() { form.FormCreate(); }

    fake::FakeForm& window() { return *app.Main(); }

    fake::FakeApplication app;
    TFormMain form{app};
};

TEST_F(FormMainTest, CreationLeavesTheWindowHidden) {
    EXPECT_TRUE(form.Hidden);
    EXPECT_FALSE(window().visible);
}

TEST_F(FormMainTest, TickWritesTheUptimeAndFitsTheWindowToTheLabel) {
    // One day, 7384 seconds and 999 ms: the fraction is cut off, not rounded, so the seconds read
    // 04.
    app.tickCount = Day + (2 * 3600 + 3 * 60 + 4) * 1000 + 999;
    app.Tick();
    EXPECT_EQ(window().label->caption, "1/02:03:04");
    EXPECT_EQ(window().width, window().label->Width() + 2);
    EXPECT_EQ(window().height, window().label->Height() + 2);
}

TEST_F(FormMainTest, WindowGrowsWhenTheDayCountGainsADigit) {
    // One second short of ten days, the widest text with a one-digit day count.
    app.tickCount = 10 * Day - 1000;
    app.Tick();
    EXPECT_EQ(window().label->caption, "9/23:59:59");
    const int nineDaysWidth = window().width;

    app.tickCount = 10 * Day;
    app.Tick();
    EXPECT_EQ(window().label->caption, "10/00:00:00");
    EXPECT_EQ(window().width, nineDaysWidth + fake::FakeLabel::CharWidth);
}

TEST_F(FormMainTest, ReadoutKeepsCountingWhileHiddenAndPastThe32BitWrap) {
    // 4294968296 ms are 4294968 whole seconds: 49 days leave 61368, which is 17:02:48. A 32-bit
    // count would have wrapped to 0/00:00:01.
    app.tickCount = 0x100000000u + 1000;
    app.Tick();
    EXPECT_TRUE(form.Hidden);
    EXPECT_EQ(window().label->caption, "49/17:02:48");
}

TEST_F(FormMainTest, ToggleAndMinimiseKeepHiddenInStepWithTheWindow) {
    enum Action { Toggle, Minimise };
    struct Step {
        Action action;
        bool hiddenAfter;
    };
    // Minimising a hidden form leaves it hidden, so the next Toggle shows it rather than hiding it
    // again.
    const Step steps[] = {{Toggle, false}, {Toggle, true},   {Minimise, true},
                          {Toggle, false}, {Minimise, true}, {Toggle, false}};
    for (const Step& step : steps) {
        if (step.action == Toggle)
            form.Toggle();
        else
            form.Minimise();
        EXPECT_EQ(form.Hidden, step.hiddenAfter);
        EXPECT_EQ(window().visible, !step.hiddenAfter);
    }
    // The first, fourth and sixth steps show the window; the others must not show it even for a
    // moment.
    EXPECT_EQ(window().shows, 3);
}

TEST_F(FormMainTest, AboutBeforeTheBoxExistsIsReportedAndChangesNothing) {
    app.menu->Choose(app, "About");
    EXPECT_EQ(app.errorBoxes.size(), 1u);
    // The main form is still the single one: the command does not create the missing box.
    EXPECT_EQ(app.Forms().size(), 1u);
    EXPECT_FALSE(app.Terminated());
}

} // namespace
} // namespace velmora

// The rules every platform's application and form objects share, through the fake that uses them.

#include "fake_platform.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace velmora {
namespace {

// Every form here asks to stay on top, which gives the modal test a state to see taken away and
// given back. The small size keeps the centring sums easy to follow.
constexpr platform::FormDesign Design{.caption = "Form",
                                      .left = 0,
                                      .top = 0,
                                      .clientWidth = 10,
                                      .clientHeight = 10,
                                      .colour = platform::Colour::Window,
                                      .border = platform::BorderStyle::ToolWindow,
                                      .position = platform::FormPosition::Designed,
                                      .stayOnTop = true};

class ApplicationBaseTest : public testing::Test {
protected:
    // The fixture owns the form and the caller gets a reference. It stays good while the vector
    // grows, since only the pointers move, but not once the form's entry is erased. The cast
    // relies on the fake application making only FakeForm objects.
    fake::FakeForm& Create(std::function<void()> onClose = {}) {
        forms.push_back(app.CreateForm(Design, {.onClose = std::move(onClose), .windowProc = {}}));
        return static_cast<fake::FakeForm&>(*forms.back());
    }

    fake::FakeApplication app;
    // Declared after the application so that the forms are destroyed first, while the application
    // that lists them still exists.
    std::vector<std::unique_ptr<platform::Form>> forms;
};

TEST_F(ApplicationBaseTest, MainFormIsTheFirstCreatedAndNoLaterOneTakesItsPlace) {
    fake::FakeForm& first = Create();
    fake::FakeForm& second = Create();
    EXPECT_EQ(app.Main(), &first);
    EXPECT_EQ(app.Forms(), (std::vector<platform::FormBase*>{&first, &second}));

    // Destroys the first form, so the reference to it must not be used from here on. The
    // application drops it from its list, and the main form stays null even when another form is
    // created later.
    forms.erase(forms.begin());
    EXPECT_EQ(app.Main(), nullptr);
    EXPECT_EQ(app.Forms(), std::vector<platform::FormBase*>{&second});
    Create();
    EXPECT_EQ(app.Main(), nullptr);
}

// Closing has three outcomes, by the form's role: the main form ends the loop, the form in a modal
// run cancels that run, and another form just hides. The shared list shows that onClose ran once
// for each, in the order of closing.
TEST_F(ApplicationBaseTest, ClosingRunsOnCloseThenEndsTheLoopCancelsTheModalRunOrHides) {
    std::vector<std::string> closed;
    fake::FakeForm& main = Create([&] { closed.push_back("main"); });
    fake::FakeForm& modal = Create([&] { closed.push_back("modal"); });
    fake::FakeForm& other = Create([&] { closed.push_back("other"); });
    other.Show();
    modal.whileModal = [&] {
        other.Close();
        EXPECT_FALSE(other.visible) << "any other form hides";
        EXPECT_FALSE(app.Terminated());
        modal.Close();
        EXPECT_TRUE(modal.visible) << "the modal form stays up until its run ends";
    };

    EXPECT_EQ(modal.ShowModal(), platform::mrCancel);
    EXPECT_FALSE(modal.visible);
    EXPECT_FALSE(app.Terminated());
    main.Close();
    EXPECT_TRUE(app.Terminated());
    EXPECT_EQ(closed, (std::vector<std::string>{"other", "modal", "main"}));
}

TEST_F(ApplicationBaseTest, ModalRunReturnsItsResultAndStartsWithoutTheLastOne) {
    fake::FakeForm& main = Create();
    fake::FakeForm& box = Create();
    box.whileModal = [&] { box.EndModal(platform::mrOk); };
    EXPECT_EQ(box.ShowModal(), platform::mrOk);
    // The run before ended with mrOk and this one sets no result, so a value left over from it
    // would come back here as mrOk instead of mrCancel.
    box.whileModal = [&] { EXPECT_EQ(app.ModalForm(), &box); };
    EXPECT_EQ(box.ShowModal(), platform::mrCancel) << "a run with no result is cancelled";
    EXPECT_EQ(app.ModalForm(), nullptr);
    EXPECT_FALSE(main.visible);
}

// Two nested runs show that giving the band back is tied to the outermost one. If the end of the
// inner run restored it, the main form could cover the outer form, which is still modal.
TEST_F(ApplicationBaseTest, OtherFormsLeaveTheBandUntilTheOutermostModalRunEnds) {
    fake::FakeForm& main = Create();
    fake::FakeForm& outer = Create();
    fake::FakeForm& inner = Create();
    inner.whileModal = [&] {
        EXPECT_EQ(app.ModalForm(), &inner);
        EXPECT_EQ(outer.keptOnTop, false);
    };
    outer.whileModal = [&] {
        EXPECT_EQ(main.keptOnTop, false);
        EXPECT_EQ(inner.keptOnTop, false);
        inner.ShowModal();
        EXPECT_EQ(app.ModalForm(), &outer) << "the outer run goes on";
        // Checked after the inner run has returned: the main form must still be out of the band.
        EXPECT_EQ(main.keptOnTop, false);
    };
    outer.ShowModal();
    EXPECT_EQ(app.ModalForm(), nullptr);
    for (const fake::FakeForm* form : {&main, &outer, &inner})
        EXPECT_EQ(form->keptOnTop, true);
}

TEST_F(ApplicationBaseTest, ACentredFormGoesToTheMiddleOfThePrimaryScreenWhenFirstShownOnly) {
    // The screen does not start at 0, 0, so a sum that forgets its origin fails. It is 800 by 600,
    // which puts a form of 10 by 10 at 100 + 395 = 495 and 50 + 295 = 345.
    app.screen = {100, 50, 900, 650};
    platform::FormDesign centredDesign = Design;
    centredDesign.position = platform::FormPosition::ScreenCenter;
    forms.push_back(app.CreateForm(centredDesign, {}));
    auto& centred = static_cast<fake::FakeForm&>(*forms.back());
    fake::FakeForm& designed = Create();
    designed.SetLeft(20);

    centred.whileModal = [&] {
        EXPECT_EQ(centred.left, 100 + (800 - 10) / 2);
        EXPECT_EQ(centred.top, 50 + (600 - 10) / 2);
        // Moved while shown, so that the second show can tell a form left in place from one
        // centred again.
        centred.SetLeft(7);
        centred.SetTop(8);
    };
    centred.ShowModal();
    designed.Show();
    EXPECT_EQ(designed.left, 20) << "a designed form stays where it was put";
    EXPECT_EQ(designed.top, 0);
    centred.Show();
    EXPECT_EQ(centred.left, 7) << "after the first show, where it was";
    EXPECT_EQ(centred.top, 8);
}

// Handlers are posted from inside a dispatched one, which must finish first: 0 is recorded before
// any of them runs. The exception of the second is caught and shown in a box, and the third still
// runs.
TEST_F(ApplicationBaseTest, PostedHandlersRunInTurnAfterTheCurrentOneAndAFailureStopsOnlyItself) {
    std::vector<int> ran;
    platform::Dispatch(app, [&] {
        app.Post([&] { ran.push_back(1); });
        app.Post([&] { throw platform::Error("second failed"); });
        app.Post([&] { ran.push_back(3); });
        ran.push_back(0);
    });
    EXPECT_EQ(ran, std::vector<int>{0});
    app.RunPosted();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 3}));
    // The box text has gained a full stop that the thrown message did not have.
    EXPECT_EQ(app.errorBoxes, std::vector<std::string>{"second failed."});
}

TEST_F(ApplicationBaseTest, MainFormShowsAtTheStartOfTheLoopUnlessTheProgramSaidNot) {
    // Each pass takes a new application, so neither the main form nor the setting carries over.
    // The setting has to be made before Run, which reads it when the loop starts.
    for (const bool show : {true, false}) {
        fake::FakeApplication local;
        const std::unique_ptr<platform::Form> main = local.CreateForm(Design, {});
        local.SetShowMainForm(show);
        local.Run();
        EXPECT_EQ(local.Main()->visible, show);
    }
}

} // namespace
} // namespace velmora

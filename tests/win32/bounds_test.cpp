// What other programs send the program costs it bounded time and memory: a flood of tray messages,
// and hand-overs of any size.

#include "driver.hpp"

#include "win32/window_class.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace velmora::win32 {
namespace {

class BoundsTest : public StartedProgramTest {
protected:
    // Hands bytes over as a second copy does; true when the program answered as it should.
    bool HandOver(std::size_t bytes, UINT wait = Patience) const {
        std::vector<char> arguments(bytes, 'x');
        COPYDATASTRUCT handOver{0, static_cast<DWORD>(bytes), arguments.data()};
        DWORD_PTR answer = 0;
        return SendMessageTimeoutW(program->Window(ApplicationWindowClass), WM_COPYDATA, 0,
                                   reinterpret_cast<LPARAM>(&handOver), SMTO_ABORTIFHUNG, wait, &answer) &&
               answer == TRUE;
    }
};

// More than the program may keep of what passed through it.
constexpr SIZE_T Slack = 16 << 20;

TEST_F(BoundsTest, TrayMessageFloodIsHandledToItsLastMessageAndKeepsNothing) {
    // Ten thousand of the icon's messages at once, as a pointer moving and clicking over it sends
    // them; the last, a double click, shows the readout once all before it have been handled.
    const SIZE_T before = program->CommittedBytes();
    constexpr int Messages = 10000;
    constexpr LPARAM Passing[] = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONUP};
    for (int i = 0; i < Messages - 1; ++i) {
        ASSERT_TRUE(PostMessageW(main, TrayCallback, TrayIconId, Passing[i % std::size(Passing)]));
    }
    ASSERT_TRUE(PostMessageW(main, TrayCallback, TrayIconId, WM_LBUTTONDBLCLK));

    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }));
    EXPECT_TRUE(Send(main, TrayCallback, TrayIconId, WM_LBUTTONDBLCLK));
    EXPECT_FALSE(IsWindowVisible(main)) << "the readout follows the clicks after the flood";
    EXPECT_TRUE(TrayIconExists(main));
    EXPECT_LT(program->CommittedBytes(), before + Slack);
}

TEST_F(BoundsTest, HandOversAreTakenWithoutBeingKept) {
    // A hundred megabytes in all, in pieces Wine carries.
    const SIZE_T before = program->CommittedBytes();
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(HandOver(std::size_t{1} << 20)) << "hand-over " << i;
    }
    EXPECT_LT(program->CommittedBytes(), before + Slack);
}

TEST_F(BoundsTest, HandOverLargerThanTheSystemCarriesLeavesTheProgramRunning) {
    // Wine fails to hand the window a message this large and drops it; its sender waits for an answer
    // that never comes, and the program's wait for messages fails once. (Wine then keeps twice the
    // message's size in any receiving process, a bare window's too: the memory is not the program's
    // to bound.)
    HandOver(std::size_t{100} << 20, 5000);

    ASSERT_TRUE(Send(main, TrayCallback, TrayIconId, WM_LBUTTONDBLCLK)) << "the program has gone";
    EXPECT_TRUE(IsWindowVisible(main)) << "the program goes on answering";
    EXPECT_TRUE(HandOver(std::size_t{1} << 20));
}

} // namespace
} // namespace velmora::win32

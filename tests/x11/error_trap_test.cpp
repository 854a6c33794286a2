// The X error trap against an X server of the test's own (Xvfb, on a display it chooses), with a
// second client whose windows go at the test's word.

// Before Xlib, whose macros (None, Bool, Success) would stand in googletest's way.
#include <gtest/gtest.h>

#include "x11/error_trap.hpp"

#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace velmora::x11 {
namespace {

// Xvfb, stopped by its PID at the end.
class XServer {
public:
    XServer() {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            // It ends with the test, however the test ends, and writes its display's number to the
            // one end it is given.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            dup2(ends[1], 3);
            execlp("Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "320x240x24",
                   nullptr);
            _exit(127);
        }
        close(ends[1]);
        pollfd ready{ends[0], POLLIN, 0};
        char digit = 0;
        while (m_pid > 0 && poll(&ready, 1, 10000) == 1 && read(ends[0], &digit, 1) == 1 && digit != '\n')
            m_name += digit;
        close(ends[0]);
        if (!m_name.empty())
            m_name.insert(0, ":");
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    // Empty when it did not start.
    const std::string& name() const { return m_name; }

private:
    pid_t m_pid = -1;
    std::string m_name;
};

// An error the handler in place before the traps got.
struct Handled {
    Display* display;
    unsigned long serial;
    int code;
};

class ErrorTrapTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_server.name().empty()) << "Xvfb did not start";
        m_display = XOpenDisplay(m_server.name().c_str());
        m_other = XOpenDisplay(m_server.name().c_str());
        ASSERT_TRUE(m_display && m_other);
        handled.clear();
        m_previous = XSetErrorHandler(&ErrorTrapTest::Record);
        m_kept = XCreateSimpleWindow(m_other, DefaultRootWindow(m_other), 0, 0, 10, 10, 0, 0, 0);
        m_gone = XCreateSimpleWindow(m_other, DefaultRootWindow(m_other), 0, 0, 10, 10, 0, 0, 0);
        XDestroyWindow(m_other, m_gone);
        XSync(m_other, False);
    }
    void TearDown() override {
        // Xlib's own handler, put back, would end the test at an error still on its way.
        for (Display* display : {m_display, m_other})
            if (display)
                XSync(display, False);
        XSetErrorHandler(m_previous);
        if (m_other)
            XCloseDisplay(m_other);
        if (m_display)
            XCloseDisplay(m_display);
    }

    static int Record(Display* display, XErrorEvent* error) {
        handled.push_back({display, error->serial, error->error_code});
        return 0;
    }
    // Asks to hear of another client's window's changes, as the program does of docks and trays.
    void Watch(Window window) const { XSelectInput(m_display, window, StructureNotifyMask); }
    unsigned long LastRequest() const { return NextRequest(m_display) - 1; }

    static inline std::vector<Handled> handled;
    XServer m_server;
    Display* m_display = nullptr;
    Display* m_other = nullptr;
    XErrorHandler m_previous = nullptr;
    Window m_kept = None; // the other client's, there
    Window m_gone = None; // the other client's, destroyed
};

TEST_F(ErrorTrapTest, TellsWhetherItsRequestsFailedAndWithWhichError) {
    ErrorTrap trap(m_display);
    Watch(m_kept);
    EXPECT_EQ(trap.Error(), Success);
    EXPECT_FALSE(trap.Failed());
    Watch(m_gone);
    EXPECT_EQ(trap.Error(), BadWindow);
    // The first failure is the one told of, not a later one of another kind.
    XDeleteProperty(m_display, m_kept, static_cast<Atom>(0x1FFFFFFF));
    XSync(m_display, False);
    EXPECT_EQ(trap.Error(), BadWindow);
    EXPECT_TRUE(handled.empty());
}

TEST_F(ErrorTrapTest, TakesItsRequestsErrorsToTheEndOfItsScopeAndPutsTheHandlerBack) {
    {
        // Never asked: its end waits for the server all the same.
        ErrorTrap trap(m_display);
        Watch(m_gone);
    }
    XSync(m_display, False);
    EXPECT_TRUE(handled.empty());
    Watch(m_gone);
    XSync(m_display, False);
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].serial, LastRequest() - 1); // the sync's own request came after it
    EXPECT_EQ(handled[0].code, BadWindow);
}

TEST_F(ErrorTrapTest, LeavesTheErrorOfARequestMadeBeforeItToTheHandlerInPlace) {
    Watch(m_gone);
    const unsigned long before = LastRequest();
    // Its error is still on its way when the trap is set.
    ASSERT_LT(LastKnownRequestProcessed(m_display), before);
    {
        ErrorTrap trap(m_display);
        Watch(m_kept);
        EXPECT_EQ(trap.Error(), Success);
    }
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].serial, before);
    EXPECT_EQ(handled[0].display, m_display);
}

TEST_F(ErrorTrapTest, LeavesAnotherDisplaysErrorsToTheHandlerInPlace) {
    ErrorTrap trap(m_display);
    XSelectInput(m_other, m_gone, StructureNotifyMask);
    XSync(m_other, False);
    Watch(m_kept);
    EXPECT_EQ(trap.Error(), Success);
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].display, m_other);
}

TEST_F(ErrorTrapTest, NestedTrapsEachTakeTheErrorsOfTheirOwnRequests) {
    ErrorTrap outer(m_display);
    Watch(m_gone);
    {
        ErrorTrap inner(m_display);
        Watch(m_kept);
        EXPECT_EQ(inner.Error(), Success);
    }
    EXPECT_EQ(outer.Error(), BadWindow);
    {
        ErrorTrap inner(m_display);
        Watch(m_gone);
        EXPECT_EQ(inner.Error(), BadWindow);
    }
    EXPECT_TRUE(handled.empty());
}

} // namespace
} // namespace velmora::x11

// The X error trap on a real server: the box, the window manager query and the harness ask about
// windows another client may destroy at any moment, and must learn of each request alone whether
// it failed, while every other error goes where it went before.
#include <gtest/gtest.h>

#include <memory>

#include "x_session.h"
// Xlib after GoogleTest: its macros (None, Bool, Status) would rename GoogleTest's own names.
#include "platform/x11/x_props.h"

namespace {

int gHandled = 0;

int CountError(Display*, XErrorEvent*) {
    ++gHandled;
    return 0;
}

class XErrorTrapTest : public ::testing::Test {
protected:
    void SetUp() override {
        session_ = std::make_unique<e2e::XSession>(false);
        ASSERT_TRUE(session_->Ready()) << session_->Failure();
        display_ = session_->Connection();
        gHandled = 0;
        previous_ = XSetErrorHandler(CountError);
    }

    void TearDown() override {
        if (display_ != nullptr) XSetErrorHandler(previous_);
    }

    Window Root() { return DefaultRootWindow(display_); }

    Window LiveWindow() { return XCreateSimpleWindow(display_, Root(), 0, 0, 8, 8, 0, 0, 0); }

    // A window made and destroyed again: its id names nothing any more.
    Window GoneWindow() {
        Window window = LiveWindow();
        XDestroyWindow(display_, window);
        XSync(display_, False);
        return window;
    }

    std::unique_ptr<e2e::XSession> session_;
    Display* display_ = nullptr;
    XErrorHandler previous_ = nullptr;
};

TEST_F(XErrorTrapTest, EachTrapAnswersForItsOwnRequestsOnly) {
    const Window gone = GoneWindow();
    const Window live = LiveWindow();
    const Window otherGone = GoneWindow();
    // A window that vanished says nothing of those asked about after it, either way round.
    const struct {
        Window window;
        bool exists;
    } cases[] = {{live, true},  {gone, false},      {live, true}, {Root(), true},
                 {gone, false}, {otherGone, false}, {live, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(WindowExists(display_, c.window), c.exists) << "window " << c.window;
    }
    {
        XErrorTrap trap(display_);
        XMapWindow(display_, gone);
        EXPECT_TRUE(trap.Caught());
    }
    XErrorTrap clean(display_);
    XMapWindow(display_, live);
    EXPECT_FALSE(clean.Caught());
    EXPECT_EQ(gHandled, 0) << "a trapped error reached the handler in place";
}

TEST_F(XErrorTrapTest, ErrorsBeforeAfterAndOnOtherConnectionsGoToTheHandlerInPlace) {
    const Window gone = GoneWindow();
    Display* other = XOpenDisplay(session_->DisplayName().c_str());
    ASSERT_NE(other, nullptr);
    // Not yet answered when the trap is set.
    XMapWindow(display_, gone);
    {
        XErrorTrap trap(display_);
        EXPECT_EQ(gHandled, 1) << "the error of a request made before the trap";
        XMapWindow(other, gone);
        XSync(other, False);
        EXPECT_EQ(gHandled, 2) << "the error of another connection";
        EXPECT_FALSE(trap.Caught());
    }
    XMapWindow(display_, gone);
    XSync(display_, False);
    EXPECT_EQ(gHandled, 3) << "the error of a request made after the trap";
    XCloseDisplay(other);
}

}  // namespace

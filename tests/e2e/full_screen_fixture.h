// A fixture that starts the program under test (PEN_PROGRAM) full screen with the built pictures,
// and the points and areas the tests of every program aim at.
#pragma once

#include <vector>

#include "program_test.h"
#include "tool_bar_place.h"

namespace screen {

using e2e::Image;
using e2e::Rect;
using e2e::Rgb;

inline bool NotBlack(Rgb c) {
    return !e2e::IsBlack(c);
}

inline bool IsBright(Rgb c) {
    return e2e::IsBright(c, 200);
}

struct Point {
    int x;
    int y;
};

// A triangle well inside the screen and away from the tool bar.
constexpr Point kA{300, 200};
constexpr Point kB{520, 460};
constexpr Point kC{200, 420};

inline Rect Around(Point p, int radius) {
    return {p.x - radius, p.y - radius, 2 * radius + 1, 2 * radius + 1};
}

inline Point Between(Point p, Point q) {
    return {(p.x + q.x) / 2, (p.y + q.y) / 2};
}

class FullScreenTest : public e2e::ProgramTest {
protected:
    // Starts the program with the built pictures and waits for its first full-screen frame.
    void Start(bool withWindowManager = true) {
        StartSession(withWindowManager);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NO_FATAL_FAILURE(LaunchProgram({PEN_PROGRAM, PEN_BIN_DIR, {}, {}}));
        ASSERT_NO_FATAL_FAILURE(WaitForFullScreen());
    }

    void LaunchProgram(const e2e::LaunchOptions& options) {
        program_ = &Launch(options);
        window_ = Session().WaitForMainWindow(program_->Pid());
        ASSERT_NE(window_, e2e::kNoWindow) << "the program opened no window";
    }

    // Full screen and drawn there: from then on input lands where the tests aim.
    void WaitForFullScreen() {
        ASSERT_TRUE(Session().WaitFor("full screen", [this] { return CoversScreen(); }))
            << "window at " << Session().Geometry(window_);
        ASSERT_TRUE(Session().WaitForPixels(window_, ToolBar(), NotBlack, 100))
            << "no tool bar drawn";
    }

    bool CoversScreen() { return Session().Geometry(window_) == Session().Screen(); }

    Rect ToolBar() { return e2e::ToolBarIn(Session().ScreenHeight()); }

    // Everything on screen but the tool bar.
    std::vector<Rect> Canvas() {
        int w = Session().ScreenWidth();
        int h = Session().ScreenHeight();
        return {{0, 0, w, h - 32}, {64, h - 32, w - 64, 32}};
    }

    void ClickAt(Point p) { Session().Click(window_, p.x, p.y); }

    static Point Centre() { return {(kA.x + kB.x + kC.x) / 3, (kA.y + kB.y + kC.y) / 3}; }

    Image Shot() { return Session().Capture(window_); }

    e2e::Program* program_ = nullptr;
    e2e::Window window_ = e2e::kNoWindow;
};

}  // namespace screen

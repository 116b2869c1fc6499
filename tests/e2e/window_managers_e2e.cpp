// pen-plain under the window managers of the desktops people run, and without one: its class and
// icon on the window, full screen at start, F11 out and back in three times, the manager's own
// full-screen changes, and the "Error" box, which must leave other programs their keyboard. Each
// case prints what it saw.
#include <X11/keysym.h>

#include <chrono>
#include <iostream>
#include <sstream>
#include <thread>

#include "error_box_fixture.h"
#include "process.h"
#include "window_manager_matrix.h"

namespace {

using namespace plain;

using e2e::ManagerCase;

// A press on the program's window while a box is open, where the full-screen editor would show a
// node if the press ever reached it.
constexpr Point kStrayPress{20, 20};

class WindowManagerTest : public ErrorBoxFixture,
                          public ::testing::WithParamInterface<ManagerCase> {
protected:
    void SetUp() override {
        const ManagerCase& manager = GetParam();
        if (!manager.command.empty() && e2e::OnPath(manager.command[0]) == manager.command[0]) {
            GTEST_SKIP() << manager.name << " is not installed";
        }
        e2e::WindowManager spec{manager.name, manager.command, true};
        session_ = std::make_unique<e2e::XSession>(manager.command.empty() ? nullptr : &spec);
        ASSERT_TRUE(session_->Ready()) << session_->Failure();
    }

    void TearDown() override {
        std::cout << "[" << GetParam().name << "] " << seen_.str() << std::endl;
        ErrorBoxFixture::TearDown();
    }

    // The window's place once it has stopped moving: the same over a quarter of a second.
    Rect Settled() {
        Rect last = Session().Geometry(window_);
        auto since = std::chrono::steady_clock::now();
        Session().WaitFor("the window to settle", [&] {
            Rect now = Session().Geometry(window_);
            if (now != last) {
                last = now;
                since = std::chrono::steady_clock::now();
            }
            return std::chrono::steady_clock::now() - since > std::chrono::milliseconds(250);
        });
        return last;
    }

    // F11 as the person presses it at the window they look at: a manager that has not focused
    // the window yet (it is taken on twice at start) is shown where the keys are to go.
    void PressF11() {
        e2e::Window focus = Session().FocusedWindow();
        if (focus != window_ && focus != e2e::kPointerRoot) {
            Session().Focus(window_);
        }
        Session().Key(window_, XK_F11);
    }

    // Gives window the focus and waits until the manager has settled on it, asking again while
    // the manager still hands it elsewhere (a press made just before may arrive late).
    ::testing::AssertionResult FocusOn(e2e::Window window) {
        auto asked = std::chrono::steady_clock::now() - std::chrono::seconds(1);
        return Session().WaitFor(
            "the focus to stay",
            [&] {
                if (Session().FocusedWindow() == window) {
                    return true;
                }
                if (std::chrono::steady_clock::now() - asked > std::chrono::milliseconds(250)) {
                    Session().Focus(window);
                    asked = std::chrono::steady_clock::now();
                }
                return false;
            },
            5.0);
    }

    ::testing::AssertionResult Windowed(Rect* place) {
        auto left =
            Session().WaitFor("the window to leave full screen", [&] { return !CoversScreen(); });
        if (left) {
            *place = Settled();
        }
        return left;
    }

    ::testing::AssertionResult FullScreen() {
        return Session().WaitFor("full screen", [&] { return CoversScreen(); });
    }

    // Where a windowed window may be: its own place under a stacking manager, anywhere on
    // screen under a tiling one.
    void ExpectPlace(const Rect& place, const Rect& expected) {
        Rect screen = Session().Screen();
        EXPECT_TRUE(place.x >= 0 && place.y >= 0 && place.x + place.width <= screen.width &&
                    place.y + place.height <= screen.height)
            << place << " is off screen";
        if (!GetParam().tiling) {
            EXPECT_EQ(place, expected);
        }
    }

    std::ostringstream seen_;
};

TEST_P(WindowManagerTest, FullScreenF11AndTheErrorBox) {
    ASSERT_NO_FATAL_FAILURE(LaunchProgram({PEN_PROGRAM, PEN_BIN_DIR, {}, {}}));
    ASSERT_NO_FATAL_FAILURE(WaitForFullScreen());
    // What task bars and window lists read: the program's class and its icon.
    EXPECT_EQ(Session().ClassOf(window_),
              (std::vector<std::string>{PEN_PROGRAM_NAME, PEN_WINDOW_CLASS}));
    if (std::string(GetParam().name) == "openbox") {
        // The class as the manager read it when it took the window on, which is when managers
        // match their rules and task bars against it.
        EXPECT_EQ(Session().Text(window_, "_OB_APP_CLASS"), PEN_WINDOW_CLASS);
    }
    std::vector<int> iconSides;
    for (const e2e::WindowIcon& icon : Session().IconsOf(window_)) iconSides.push_back(icon.width);
    EXPECT_EQ(iconSides, (std::vector<int>{16, 32, 48}));

    Rect first;
    seen_ << "F11 windowed at";
    for (int trip = 0; trip < 3; ++trip) {
        PressF11();
        Rect place;
        ASSERT_TRUE(Windowed(&place)) << "trip " << trip;
        seen_ << " " << place;
        if (trip == 0) {
            first = place;
            if (!GetParam().tiling) {
                EXPECT_EQ(place.width, 640);
                EXPECT_EQ(place.height, 480);
            }
        }
        ExpectPlace(place, first);
        PressF11();
        ASSERT_TRUE(FullScreen()) << "trip " << trip;
    }

    if (!GetParam().command.empty()) {
        // The manager leaves full screen itself; the next F11 goes back to it, the one after
        // that out again to the same place. And the other way round.
        Rect place;
        Session().RequestFullScreen(window_, false);
        ASSERT_TRUE(Windowed(&place));
        ExpectPlace(place, first);
        PressF11();
        ASSERT_TRUE(FullScreen()) << "F11 after the manager left full screen";
        PressF11();
        ASSERT_TRUE(Windowed(&place));
        ExpectPlace(place, first);
        Session().RequestFullScreen(window_, true);
        ASSERT_TRUE(FullScreen());
        PressF11();
        ASSERT_TRUE(Windowed(&place)) << "F11 after the manager went full screen";
        ExpectPlace(place, first);
        PressF11();
        ASSERT_TRUE(FullScreen());
        seen_ << "; the manager's own full screen followed";
    }

    program_->Kill();
    ASSERT_NO_FATAL_FAILURE(LaunchProgram({PEN_PROGRAM, PEN_BIN_DIR, {{"white.bmp", ""}}, {}}));
    for (Dismissal how : {Dismissal::Return, Dismissal::ClickOk}) {
        e2e::Window box = WaitForBox();
        ASSERT_NE(box, e2e::kNoWindow);
        bool free = Session().CanGrabKeyboard();
        EXPECT_TRUE(free) << "another program cannot take the keyboard while the box is up";
        // Input aimed at the program's own window: a press, and with its window focused a tool
        // key and Esc. None of it may reach the editor, now or later.
        Session().Click(window_, kStrayPress.x, kStrayPress.y);
        if (FocusOn(window_)) {
            Session().Key(window_, XK_v);
            Session().Key(window_, XK_Escape);
        } else {
            seen_ << " (the manager kept the focus on the box)";
        }
        FocusOn(box);
        Dismiss(box, how);
        ASSERT_TRUE(Session().WaitFor("the box to go", [&] { return Session().Destroyed(box); }));
        seen_ << (how == Dismissal::Return ? "; keyboard during the box: " : ", ")
              << (free ? "free" : "held");
    }
    ASSERT_NO_FATAL_FAILURE(WaitForFullScreen());
    EXPECT_TRUE(Session().TopLevelsNamed("Error").empty()) << "a third box";
    // A compositing manager may still show the screen as it was before full screen for a
    // moment; a node placed by the press would stay.
    EXPECT_TRUE(Session().WaitForNoPixels(window_, Around(kStrayPress, 8), NotBlack, 10.0))
        << "a press made while the box was open reached the editor";
    // Still the pen tool, and still running.
    ASSERT_NO_FATAL_FAILURE(DrawTriangle());
    seen_ << "; nothing typed or pressed during the box reached the editor";

    Session().Key(window_, XK_Escape);
    e2e::ExitStatus status;
    ASSERT_TRUE(program_->WaitForExit(e2e::kDefaultDeadline, &status));
    EXPECT_TRUE(status.exited && status.code == 0) << status;
}

INSTANTIATE_TEST_SUITE_P(Managers, WindowManagerTest, ::testing::ValuesIn(e2e::ManagerMatrix()),
                         [](const ::testing::TestParamInfo<ManagerCase>& info) {
                             return info.param.name;
                         });

}  // namespace

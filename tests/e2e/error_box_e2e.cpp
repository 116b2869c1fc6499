// The tool icons and the "Error" box that a damaged picture brings up, seen on a real X server.
#include <X11/keysym.h>

#include "pen_plain_fixture.h"

namespace {

using namespace plain;

bool IsOpaqueWhite(Rgb c) {
    return e2e::IsBright(c, 240);
}

// Transparent parts of a mask: black, or grey under the highlight of the current tool.
bool IsDark(Rgb c) {
    return c.r <= 160 && c.g <= 160 && c.b <= 160;
}

class ToolIconTest : public PenPlainTest {};

TEST_F(ToolIconTest, TheBuiltPicturesShowBothIconsAndKeepThePathColours) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Image bar = Session().Capture(window_, ToolBar());
    for (const Rect& icon : {Rect{0, 0, 32, 32}, Rect{32, 0, 32, 32}}) {
        EXPECT_GT(bar.Count(icon, IsOpaqueWhite), 30) << "icon at x " << icon.x;
        EXPECT_GT(bar.Count(icon, IsDark), 30) << "icon at x " << icon.x;
    }
    ASSERT_NO_FATAL_FAILURE(DrawTriangle());
    EXPECT_GT(Shot().Count(Around(Centre(), 20), IsFill), 1200);
}

TEST_F(ToolIconTest, WithoutPicturesTheProgramStartsWithoutABoxAndPlainIcons) {
    StartSession(true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NO_FATAL_FAILURE(LaunchProgram({PEN_PROGRAM, "", {}, {}}));
    // The boxes would come before full screen, so none can come any more.
    ASSERT_NO_FATAL_FAILURE(WaitForFullScreen());
    EXPECT_TRUE(Session().TopLevelsNamed("Error").empty());
    EXPECT_GE(Session().Capture(window_, ToolBar()).Count(IsOpaqueWhite), 64 * 32 - 64);
    ASSERT_NO_FATAL_FAILURE(DrawTriangle());
}

enum class Dismissal { ClickOk, Return, KeypadEnter, Escape, CloseRequest };

struct BoxCase {
    const char* name;
    bool withWindowManager;
    Dismissal first;
    Dismissal second;
};

void PrintTo(const BoxCase& c, std::ostream* out) {
    *out << c.name;
}

class ErrorBoxTest : public PenPlainTest, public ::testing::WithParamInterface<BoxCase> {
protected:
    // Waits for a mapped "Error" box of the program and checks how it is made.
    e2e::Window WaitForBox() {
        e2e::Window box = e2e::kNoWindow;
        Session().WaitFor("an Error box", [&] {
            for (e2e::Window candidate : Session().TopLevelsNamed("Error")) {
                if (Session().IsMapped(candidate) &&
                    Session().PidOf(candidate) == program_->Pid()) {
                    box = candidate;
                    return true;
                }
            }
            return false;
        });
        if (box != e2e::kNoWindow) {
            Session().WatchDestruction(box);
            EXPECT_EQ(Session().TransientFor(box), window_);
            EXPECT_NE(Session().ChildNamed(box, "text"), e2e::kNoWindow);
            EXPECT_NE(Session().ChildNamed(box, "OK"), e2e::kNoWindow);
        }
        return box;
    }

    void Dismiss(e2e::Window box, Dismissal how) {
        switch (how) {
            case Dismissal::ClickOk: {
                e2e::Window ok = Session().ChildNamed(box, "OK");
                Rect area = Session().Geometry(ok);
                Session().Click(ok, area.width / 2, area.height / 2);
                break;
            }
            case Dismissal::Return:
                Session().Key(box, XK_Return);
                break;
            case Dismissal::KeypadEnter:
                Session().Key(box, XK_KP_Enter);
                break;
            case Dismissal::Escape:
                Session().Key(box, XK_Escape);
                break;
            case Dismissal::CloseRequest:
                Session().RequestClose(box);
                break;
        }
    }
};

// A press on the program's window while a box is open, where the full-screen editor would show
// a node if the press ever reached it.
constexpr Point kStrayPress{20, 20};

TEST_P(ErrorBoxTest, AnEmptyColourPictureBringsUpTwoModalBoxesInTurn) {
    StartSession(GetParam().withWindowManager);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NO_FATAL_FAILURE(LaunchProgram({PEN_PROGRAM, PEN_BIN_DIR, {{"white.bmp", ""}}, {}}));

    for (Dismissal how : {GetParam().first, GetParam().second}) {
        e2e::Window box = WaitForBox();
        ASSERT_NE(box, e2e::kNoWindow);
        Session().Click(window_, kStrayPress.x, kStrayPress.y);
        Dismiss(box, how);
        ASSERT_TRUE(Session().WaitFor("the box to go", [&] { return Session().Destroyed(box); }));
    }

    ASSERT_NO_FATAL_FAILURE(WaitForFullScreen());
    EXPECT_TRUE(Session().TopLevelsNamed("Error").empty()) << "a third box";
    // The keyboard is back with the program: its window under a manager, else the pointer's.
    EXPECT_EQ(Session().FocusedWindow(),
              GetParam().withWindowManager ? window_ : e2e::kPointerRoot);
    EXPECT_EQ(Shot().Count(Around(kStrayPress, 8), NotBlack), 0)
        << "a press made while the box was open reached the editor";
    ASSERT_NO_FATAL_FAILURE(DrawTriangle());
    EXPECT_EQ(Shot().Count(Around(kStrayPress, 8), NotBlack), 0);

    Session().Key(window_, XK_Escape);
    e2e::ExitStatus status;
    ASSERT_TRUE(program_->WaitForExit(e2e::kDefaultDeadline, &status));
    EXPECT_TRUE(status.exited && status.code == 0) << status;
}

INSTANTIATE_TEST_SUITE_P(
    Dismissals, ErrorBoxTest,
    ::testing::Values(
        BoxCase{"OkThenReturn", true, Dismissal::ClickOk, Dismissal::Return},
        BoxCase{"KeypadEnterThenEscape", true, Dismissal::KeypadEnter, Dismissal::Escape},
        BoxCase{"CloseThenOk", true, Dismissal::CloseRequest, Dismissal::ClickOk},
        BoxCase{"NoManagerOkThenReturn", false, Dismissal::ClickOk, Dismissal::Return},
        BoxCase{"NoManagerEscapeThenClose", false, Dismissal::Escape, Dismissal::CloseRequest}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

}  // namespace

// The tool icons and the "Error" box that a damaged picture brings up, seen on a real X server.
#include <X11/keysym.h>

#include <fstream>

#include "error_box_fixture.h"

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

struct BoxCase {
    const char* name;
    bool withWindowManager;
    Dismissal first;
    Dismissal second;
};

void PrintTo(const BoxCase& c, std::ostream* out) {
    *out << c.name;
}

class ErrorBoxTest : public ErrorBoxFixture, public ::testing::WithParamInterface<BoxCase> {};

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

// Where no font can be opened through Xft the box still shows its text, in the core font.
TEST_F(ErrorBoxFixture, WithoutXftFontsTheBoxFallsBackToTheCoreFont) {
    StartSession(true);
    ASSERT_FALSE(HasFatalFailure());
    std::string noFonts = Session().MakeTempFolder() + "/no-fonts.conf";
    std::ofstream(noFonts) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    expectCoreFont_ = true;
    ASSERT_NO_FATAL_FAILURE(LaunchProgram(
        {PEN_PROGRAM, PEN_BIN_DIR, {{"white.bmp", ""}}, {}, {{"FONTCONFIG_FILE", noFonts}}}));
    for (int i = 0; i < 2; ++i) {
        e2e::Window box = WaitForBox();
        ASSERT_NE(box, e2e::kNoWindow);
        Dismiss(box, Dismissal::Return);
        ASSERT_TRUE(Session().WaitFor("the box to go", [&] { return Session().Destroyed(box); }));
    }
    ASSERT_NO_FATAL_FAILURE(WaitForFullScreen());
}

// The box's text follows the desktop's resolution for text, and the box grows with it.
TEST_F(ErrorBoxFixture, TheTextScalesWithXftDpi) {
    StartSession(true);
    ASSERT_FALSE(HasFatalFailure());
    Rect sizes[2];
    for (int i = 0; i < 2; ++i) {
        Session().SetResources(i == 0 ? "" : "Xft.dpi:\t192\n");
        ASSERT_NO_FATAL_FAILURE(LaunchProgram({PEN_PROGRAM, PEN_BIN_DIR, {{"white.bmp", ""}}, {}}));
        e2e::Window box = WaitForBox();
        ASSERT_NE(box, e2e::kNoWindow);
        sizes[i] = Session().Geometry(Session().ChildNamed(box, "text"));
        program_->Kill();
    }
    EXPECT_GE(sizes[1].height, 2 * sizes[0].height - 2) << sizes[0] << " at 96 dpi";
    EXPECT_GE(sizes[1].width, 2 * sizes[0].width - 8) << sizes[0] << " at 96 dpi";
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

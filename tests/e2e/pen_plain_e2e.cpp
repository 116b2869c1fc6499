// pen-plain driven as a user would: on a private X server, through real input, judged by what
// the window shows.
#include <X11/keysym.h>

#include <sstream>
#include <string>

#include "pen_plain_fixture.h"
#include "process.h"

namespace {

using namespace plain;

class PenPlainScreenTest : public PenPlainTest, public ::testing::WithParamInterface<bool> {};

// Full screen must cover the screen whether or not a window manager carries it out.
TEST_P(PenPlainScreenTest, CoversTheScreen) {
    Start(GetParam());
}

INSTANTIATE_TEST_SUITE_P(WindowManager, PenPlainScreenTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Openbox" : "NoManager";
                         });

// Without a manager the program covers the screen before it draws anything: no frame at the size
// the window is created with, nor one drawn for that size in the window already grown (the
// picture in a corner of the screen for a moment). Each is a frame drawn for nobody at start-up.
TEST_F(PenPlainTest, WithoutAManagerEveryFrameIsDrawnAtTheScreensSize) {
    StartSession(false);
    const std::string log = Session().MakeTempFolder() + "/frames";
    e2e::LaunchOptions options{PEN_PROGRAM, PEN_BIN_DIR, {}, {}};
    options.environment = {{"LD_PRELOAD", PEN_FRAME_LOG_LIBRARY},
                           {"PEN_FRAME_LOG", log},
                           // The sanitizer's runtime refuses a library loaded before it.
                           {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
    ASSERT_NO_FATAL_FAILURE(LaunchProgram(options));
    ASSERT_NO_FATAL_FAILURE(WaitForFullScreen());
    // Window size, then viewport.
    const std::string screen = "1024 768 1024 768";
    std::istringstream frames(e2e::ReadWholeFile(log));
    int count = 0;
    for (std::string frame; std::getline(frames, frame); ++count) {
        ASSERT_EQ(frame, screen) << "frame " << count;
    }
    EXPECT_GT(count, 0);
}

TEST_F(PenPlainTest, ThreeClicksDrawAFilledTriangleWithItsAnchorMarks) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(DrawTriangle());
    Image shot = Shot();
    EXPECT_GT(shot.Count(Around(Centre(), 20), IsFill), 1200);
    EXPECT_GT(shot.Count(Around(Between(kA, kB), 2), IsOutline), 0);
    // The last node is selected: its anchor square is opaque and nearly white.
    EXPECT_GE(shot.Count(Around(kC, 2), IsBright), 20);
    // The others are unselected: a half-white square, still far brighter than the fill.
    for (Point p : {kA, kB}) {
        EXPECT_GE(shot.Count(Around(p, 2), [](Rgb c) { return c.g >= 110 && c.b >= 100; }), 20)
            << "no anchor mark at " << p.x << "," << p.y;
    }
    // Outside the path nothing is drawn.
    EXPECT_EQ(shot.Count({600, 100, 200, 200}, NotBlack), 0);
}

struct ToolCase {
    const char* name;
    int iconX;        // where on the tool bar to press
    bool placesNode;  // whether a press on the canvas then leaves a mark
};

void PrintTo(const ToolCase& c, std::ostream* out) {
    *out << c.name;
}

class PenPlainToolBarTest : public PenPlainTest, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(PenPlainToolBarTest, APressOnAnIconSwitchesTheTool) {
    ASSERT_NO_FATAL_FAILURE(Start());
    int iconY = e2e::IconY(Session().ScreenHeight());
    // Via the other tool first, so that the press under test really changes something.
    Session().Click(window_, e2e::IconX(!GetParam().placesNode), iconY);
    Session().Click(window_, GetParam().iconX, iconY);
    const Point target{700, 300};
    ClickAt(target);
    if (GetParam().placesNode) {
        EXPECT_TRUE(Session().WaitForPixels(window_, Around(target, 2), IsBright, 20));
    } else {
        // A later pen press proves the earlier one has been handled by then.
        Session().Key(window_, XK_p);
        const Point witness{800, 300};
        ClickAt(witness);
        ASSERT_TRUE(Session().WaitForPixels(window_, Around(witness, 2), IsBright, 20));
        EXPECT_EQ(Shot().Count(Around(target, 10), NotBlack), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Icons, PenPlainToolBarTest,
    ::testing::Values(ToolCase{"Arrow", 40, false}, ToolCase{"ArrowLeftEdge", 32, false},
                      ToolCase{"Pen", 10, true}, ToolCase{"PenRightEdge", 31, true}),
    [](const ::testing::TestParamInfo<ToolCase>& info) { return info.param.name; });

struct DeleteCase {
    const char* name;
    unsigned long toolKey;
    unsigned long deleteKey;
    bool removes;
};

void PrintTo(const DeleteCase& c, std::ostream* out) {
    *out << c.name;
}

class PenPlainDeleteTest : public PenPlainTest, public ::testing::WithParamInterface<DeleteCase> {};

// A corner of the band that the test drags, out of the triangle's reach.
constexpr Rect kBandOnly{540, 160, 40, 40};

TEST_P(PenPlainDeleteTest, ABandOverThePathAndDeleteRemoveIt) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(DrawTriangle());
    Session().Key(window_, XK_v);
    Session().Drag(window_, 150, 150, 600, 520);
    Session().Key(window_, GetParam().toolKey);
    Session().Key(window_, GetParam().deleteKey);
    if (GetParam().removes) {
        for (const Rect& part : Canvas()) {
            EXPECT_TRUE(Session().WaitForNoPixels(window_, part, NotBlack));
        }
    } else {
        // Input is handled in order: a frame without the band and with the path opened by c
        // comes after the delete key. Both in one frame, as the band hides the outline.
        Session().Key(window_, XK_c);
        ASSERT_TRUE(Session().WaitFor("the band gone and the path open", [this] {
            Image shot = Shot();
            return shot.Count(kBandOnly, NotBlack) == 0 &&
                   shot.Count(Around(Between(kC, kA), 2), IsOutline) == 0;
        }));
        EXPECT_GT(Shot().Count(Around(Centre(), 20), IsFill), 1200);
        EXPECT_GE(Shot().Count(Around(kC, 2), IsBright), 20);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, PenPlainDeleteTest,
                         ::testing::Values(DeleteCase{"Delete", XK_v, XK_Delete, true},
                                           DeleteCase{"Backspace", XK_v, XK_BackSpace, true},
                                           DeleteCase{"DeleteWithPen", XK_p, XK_Delete, false}),
                         [](const ::testing::TestParamInfo<DeleteCase>& info) {
                             return info.param.name;
                         });

TEST_F(PenPlainTest, CTogglesTheClosingSegmentOfTheOutline) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(DrawTriangle());
    const Rect closing = Around(Between(kC, kA), 2);
    const Rect open = Around(Between(kA, kB), 2);
    EXPECT_GT(Shot().Count(closing, IsOutline), 0) << "a new path is closed";
    for (bool closed : {false, true}) {
        Session().Key(window_, XK_c);
        if (closed) {
            EXPECT_TRUE(Session().WaitForPixels(window_, closing, IsOutline));
        } else {
            EXPECT_TRUE(Session().WaitForNoPixels(window_, closing, IsOutline));
            // The open path is still filled up to the chord between its ends.
            EXPECT_GT(Shot().Count(Around(Centre(), 20), IsFill), 1200);
        }
        EXPECT_GT(Shot().Count(open, IsOutline), 0);
    }
}

TEST_F(PenPlainTest, F11LeavesAndReentersFullScreenToTheSameWindow) {
    ASSERT_NO_FATAL_FAILURE(Start());
    auto windowed = [this] {
        Rect frame = Session().FrameGeometry(window_);
        Rect client = Session().Geometry(window_);
        return client.width == 640 && client.height == 480 && frame.x == 100 && frame.y == 100;
    };
    Session().Key(window_, XK_F11);
    ASSERT_TRUE(Session().WaitFor("the start window", windowed))
        << "window at " << Session().Geometry(window_) << ", frame at "
        << Session().FrameGeometry(window_);
    const Rect first = Session().Geometry(window_);

    Session().Key(window_, XK_F11);
    ASSERT_TRUE(Session().WaitFor("full screen", [this] { return CoversScreen(); }))
        << "window at " << Session().Geometry(window_);
    Session().Key(window_, XK_F11);
    EXPECT_TRUE(Session().WaitFor("the same window again",
                                  [&] { return Session().Geometry(window_) == first; }))
        << "window at " << Session().Geometry(window_) << ", first at " << first;
}

TEST_F(PenPlainTest, EscEndsTheProgramWithStatusZero) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(DrawTriangle());
    Session().Key(window_, XK_Escape);
    e2e::ExitStatus status;
    ASSERT_TRUE(program_->WaitForExit(e2e::kDefaultDeadline, &status));
    EXPECT_TRUE(status.exited) << status;
    EXPECT_EQ(status.code, 0);
}

}  // namespace

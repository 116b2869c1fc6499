/*
 * Checks the program's outer layer against a recorder that takes the place of OpenGL and GLUT:
 * start-up, the full-screen switch, keys, resizing and the callbacks. The tests drive the
 * application directly or through the callbacks the recorder has stored, then compare its fields
 * and the logged calls with what is expected. The recorder also holds the window's place, frame
 * and kind of manager, so a test sets these before the step that reads them. The log grows until
 * it is cleared, which is why several tests clear it just before the step they judge.
 */
#include "shell/shell.h"

#include <GL/freeglut.h>

#include <vector>

#include "app_fixture.h"

namespace {

using Shell = AppTest;

// Takes just the first argCount entries, so a comparison checks the number of arguments as well as
// their values; a call without any gives an empty vector.
std::vector<double> Args(const rec::Call& c) {
    return std::vector<double>(c.args.begin(), c.args.begin() + c.argCount);
}

// Compares the whole log in order, so an added, dropped or moved start-up call fails here even if
// the resulting state would be the same.
TEST_F(Shell, StartUpOpensTheWindowSetsTheGlStateAndGoesFullScreen) {
    // Empties the log first, because the checks below find calls by their index from the beginning
    // of start-up.
    Gl().Reset();
    StartAppLogged();
    // Indices used further down: 0 to 3 open the window, 4 announces it, 5 to 18 set the GL state,
    // 19 to 24 query GLUT and 25 enters full screen.
    const std::vector<const char*> expected = {"glutInitDisplayMode",
                                               "glutInitWindowSize",
                                               "glutInitWindowPosition",
                                               "glutCreateWindow",
                                               "AnnounceWindow",
                                               "glEnable",
                                               "glEnable",
                                               "glEnable",
                                               "glEnable",
                                               "glLineWidth",
                                               "glDepthFunc",
                                               "glClearDepth",
                                               "glShadeModel",
                                               "glBlendFunc",
                                               "glClearColor",
                                               "glMatrixMode",
                                               "glLoadIdentity",
                                               "glMatrixMode",
                                               "glLoadIdentity",
                                               "glutGet",
                                               "glutGet",
                                               "glutGet",
                                               "glutGet",
                                               "glutGet",
                                               "glutGet",
                                               "glutFullScreen"};
    std::vector<const char*> got;
    for (const rec::Call& c : Gl().calls) got.push_back(c.name);
    // Must stop the test on a mismatch: the loop below indexes both lists, and later lines read
    // fixed positions of the log.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_STREQ(got[i], expected[i]) << "call " << i;

    EXPECT_EQ(Args(Gl().calls[0]), (std::vector<double>{18}));
    EXPECT_EQ(Args(Gl().calls[1]), (std::vector<double>{640, 480}));
    EXPECT_EQ(Args(Gl().calls[2]), (std::vector<double>{100, 100}));
    EXPECT_EQ(Args(Gl().calls[3]), (std::vector<double>{0})) << "empty title";
    // One entry for each call from glEnable at index 5 to the last glLoadIdentity at 18, hence the
    // offset of 5 in the loop. An empty entry is a call without arguments.
    const std::vector<std::vector<double>> state = {{GL_TEXTURE_2D},
                                                    {GL_BLEND},
                                                    {GL_DEPTH_TEST},
                                                    {GL_LINE_SMOOTH},
                                                    {1.0},
                                                    {GL_LEQUAL},
                                                    {1.0},
                                                    {GL_SMOOTH},
                                                    {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
                                                    {0, 0, 0, 0},
                                                    {GL_PROJECTION},
                                                    {},
                                                    {GL_MODELVIEW},
                                                    {}};
    for (size_t i = 0; i < state.size(); ++i) EXPECT_EQ(Args(Gl().calls[5 + i]), state[i]);

    EXPECT_TRUE(App().fullScreen);
    EXPECT_EQ(App().nodeCount, 0);
    EXPECT_TRUE(App().closed);
    EXPECT_FALSE(App().buttonDown);
    EXPECT_EQ(App().tool, Tool::Pen);
    EXPECT_EQ(App().penIcon, 0u) << "no pictures in the folder";
}

TEST_F(Shell, TheApplicationStartsZeroed) {
    // Fields that start-up leaves alone read as zero until their first write.
    EXPECT_EQ(App().mouseX, 0);
    EXPECT_EQ(App().dragY, 0);
    EXPECT_EQ(App().nodes[0].anchorX, 0.0f);
    // The last node is read as well as the first, so the zeroing has to reach the far end of the
    // array.
    EXPECT_EQ(App().nodes[kMaxNodes - 1].selected, 0.0f);
}

// The calls that change the window, in order.
std::vector<std::string> WindowCalls() {
    // Sequence keeps only the calls named here, so drawing and queries in between do not disturb
    // the comparison.
    return rec::Gl().Sequence({"glutFullScreen", "glutLeaveFullScreen", "glutReshapeWindow",
                               "glutPositionWindow", "CoverScreenByHand"});
}

// One argument list per call of that name, oldest first, so back() is the latest call.
std::vector<std::vector<double>> WindowCallArgs(const char* name) {
    std::vector<std::vector<double>> result;
    for (const rec::Call& c : rec::Gl().CallsNamed(name)) result.push_back(Args(c));
    return result;
}

// The manager keeps the windowed place itself: no move on the way in (it would be taken as the
// place to come back to) and nothing but leaving on the way out (a move is read as the frame's
// corner by some managers, as the client's by others).
TEST_F(Shell, UnderAFullScreenManagerF11OnlyEntersAndLeaves) {
    EXPECT_TRUE(App().managerFullScreen);
    // The first press leaves full screen, since start-up has already entered it.
    App().SpecialKey(GLUT_KEY_F11, 5, 5);
    EXPECT_FALSE(App().fullScreen);
    EXPECT_EQ(WindowCalls(), (std::vector<std::string>{"glutLeaveFullScreen"}));

    // Moves the window while it is windowed; the next press has to record this place before it
    // goes full screen. The saved place is the frame's corner, one pixel left of the 301 set here.
    Gl().windowX = 301;
    Gl().ClearLog();
    App().SpecialKey(GLUT_KEY_F11, 0, 0);
    EXPECT_TRUE(App().fullScreen);
    EXPECT_EQ(WindowCalls(), (std::vector<std::string>{"glutFullScreen"}));
    EXPECT_EQ(App().savedX, 300) << "recorded all the same";
}

// Without a manager (or with one that leaves full screen to GLUT) the program places the window
// itself: over the whole screen, and back to the recorded frame corner and size.
TEST_F(Shell, WithoutAFullScreenManagerF11PlacesTheWindowItself) {
    struct Case {
        int border, header;  // the frame GLUT reports; none without a manager
        int savedX, savedY;  // frame corner of the window at (101, 120)
    };
    // The saved corner is the window's place less the frame: 101 - 1 = 100 and 120 - 19 = 101.
    // Without a frame it stays (101, 120).
    for (const Case& c : {Case{0, 0, 101, 120}, Case{1, 19, 100, 101}}) {
        Gl().Reset();
        // The manager and frame are set after Reset and before the start, because start-up itself
        // covers the screen and records the corner checked below.
        Gl().managerFullScreen = false;
        Gl().borderWidth = c.border;
        Gl().headerHeight = c.header;
        StartAppLogged();
        EXPECT_EQ(WindowCalls(), (std::vector<std::string>{"CoverScreenByHand"}));
        EXPECT_EQ(App().savedX, c.savedX);
        EXPECT_EQ(App().savedY, c.savedY);
        EXPECT_EQ(App().savedWidth, 640);
        EXPECT_EQ(App().savedHeight, 480);

        Gl().ClearLog();
        App().SpecialKey(GLUT_KEY_F11, 5, 5);
        EXPECT_FALSE(App().fullScreen);
        // The size is restored before the position; the order is part of the check.
        EXPECT_EQ(WindowCalls(),
                  (std::vector<std::string>{"glutReshapeWindow", "glutPositionWindow"}));
        EXPECT_EQ(WindowCallArgs("glutReshapeWindow"),
                  (std::vector<std::vector<double>>{{640, 480}}));
        EXPECT_EQ(WindowCallArgs("glutPositionWindow"),
                  (std::vector<std::vector<double>>{{double(c.savedX), double(c.savedY)}}));

        // Moved and resized while windowed, then back to full screen and out again.
        Gl().windowX = 301 + c.border;
        // With the framed case the window lies at (302, 239), and taking off 1 and 19 gives (301,
        // 220), so both cases expect the same corner below.
        Gl().windowY = 220 + c.header;
        Gl().windowWidth = 500;
        Gl().windowHeight = 400;
        App().SpecialKey(GLUT_KEY_F11, 0, 0);
        // The press before this one enters full screen and records the new place; this one
        // restores it. The log still holds the earlier restore, so the checks read the last entry.
        App().SpecialKey(GLUT_KEY_F11, 0, 0);
        EXPECT_EQ(WindowCallArgs("glutPositionWindow").back(), (std::vector<double>{301, 220}));
        EXPECT_EQ(WindowCallArgs("glutReshapeWindow").back(), (std::vector<double>{500, 400}));
    }
}

TEST_F(Shell, OtherSpecialKeysDoNothing) {
    for (int key : {GLUT_KEY_F1, GLUT_KEY_F10, GLUT_KEY_F12, GLUT_KEY_LEFT, GLUT_KEY_UP,
                    GLUT_KEY_HOME, 111, 112, 114, 116}) {
        App().SpecialKey(key, 0, 0);
        EXPECT_TRUE(App().fullScreen) << key;
    }
    // Neither a window call nor a drawing call may come from any of these keys.
    EXPECT_TRUE(Gl().calls.empty());
}

TEST_F(Shell, KeysActOnTheirExactCodesOnly) {
    PlaceNodes({{100, 100}, {200, 100}});  // the second stays selected
    // The same key toggles the path between closed and open, so two presses bring back the
    // starting state.
    App().Keyboard('c', 0, 0);
    EXPECT_FALSE(App().closed);
    App().Keyboard('c', 0, 0);
    EXPECT_TRUE(App().closed);

    const PenApp before = App();
    // Includes the capitals C, P and V, which must not act like their small letters. 8 and 127
    // delete only with the select tool, so here they leave even the selected node alone.
    for (int key : {67, 80, 86, 3, 0, 120, 255, 8, 127}) {
        App().Keyboard(static_cast<unsigned char>(key), 0, 0);  // Delete with the pen: nothing
        EXPECT_EQ(App().closed, before.closed) << key;
        EXPECT_EQ(App().tool, Tool::Pen) << key;
        EXPECT_EQ(App().nodeCount, 2) << key;
    }
    App().Keyboard('v', 0, 0);
    EXPECT_EQ(App().tool, Tool::Select);
    // A second press keeps the select tool: the key chooses a tool and does not toggle it.
    App().Keyboard('v', 0, 0);
    EXPECT_EQ(App().tool, Tool::Select);
    App().Keyboard(127, 0, 0);
    EXPECT_EQ(App().nodeCount, 1);
    // The deletion took the selected second node and left the first, unselected one, so it is
    // marked by hand to give Backspace something to delete.
    App().nodes[0].selected = 1.0f;
    App().Keyboard(8, 0, 0);
    EXPECT_EQ(App().nodeCount, 0);
    App().Keyboard('p', 0, 0);
    EXPECT_EQ(App().tool, Tool::Pen);
    EXPECT_TRUE(Gl().calls.empty()) << "key handlers draw nothing";
}

TEST_F(Shell, EscExitsWithStatusZero) {
    PlaceNodes({{1, 2}});
    App().buttonDown = true;
    // The exit happens in a child process, so the test program itself goes on. The node and the
    // held button show that Esc does not wait for a stroke to end.
    EXPECT_EXIT(App().Keyboard(27, 0, 0), testing::ExitedWithCode(0), "");
}

TEST_F(Shell, ReshapeSetsTheProjectionAndDrawsAtOnce) {
    App().Reshape(800, 300);
    EXPECT_EQ(App().windowWidth, 800);
    EXPECT_EQ(App().windowHeight, 300);
    EXPECT_EQ(Args(Gl().CallsNamed("glViewport")[0]), (std::vector<double>{0, 0, 800, 300}));
    // Bottom is 300 and top is 0, so y grows downward and drawing shares the mouse's window
    // coordinates.
    EXPECT_EQ(Args(Gl().CallsNamed("glOrtho")[0]), (std::vector<double>{0, 800, 300, 0, 0, 1}));
    EXPECT_EQ(
        Gl().Sequence({"glMatrixMode", "glOrtho", "glutSwapBuffers"}),
        (std::vector<std::string>{"glMatrixMode", "glOrtho", "glMatrixMode", "glutSwapBuffers"}));
    // The tool bar follows the new bottom edge in that very frame.
    const auto translates = Gl().CallsNamed("glTranslatef");
    // 300 - 32 = 268, the top of the 32-pixel tool bar. The new height must be stored before the
    // frame is drawn, or the bar would appear at the old place for one frame.
    EXPECT_EQ(Args(translates[0]), (std::vector<double>{0, 268, 0}));
}

TEST_F(Shell, TheEventLoopRegistersEveryCallbackAndForwardsToTheApplication) {
    // RunPenProgram sets up an application of its own, so the fixture's is freed first; App()
    // means the new one from there on.
    delete gApp;
    Gl().Reset();
    int argc = 1;
    char name[] = "pen";
    char* argv[] = {name, nullptr};
    // Returns here because glutMainLoop is only recorded; the test then plays the loop by calling
    // the stored callbacks itself.
    RunPenProgram(&argc, argv);
    EXPECT_EQ(
        Gl().Sequence({"PrepareGlutStart", "glutInit", "GlutStarted", "glutCreateWindow",
                       "glutDisplayFunc", "glutReshapeFunc", "glutMouseFunc", "glutKeyboardFunc",
                       "glutSpecialFunc", "glutPassiveMotionFunc", "glutMotionFunc",
                       "glutTimerFunc", "glutMainLoop"}),
        (std::vector<std::string>{"PrepareGlutStart", "glutInit", "GlutStarted", "glutCreateWindow",
                                  "glutDisplayFunc", "glutReshapeFunc", "glutMouseFunc",
                                  "glutKeyboardFunc", "glutSpecialFunc", "glutPassiveMotionFunc",
                                  "glutMotionFunc", "glutTimerFunc", "glutMainLoop"}));
    EXPECT_EQ(Gl().timerMs, 5u);
    EXPECT_EQ(Gl().timerValue, 0);
    // Both kinds of motion reach one function, so the callback alone does not tell a drag from a
    // plain move.
    EXPECT_EQ(Gl().passiveMotionFunc, Gl().motionFunc);
    // Plays the size event that GLUT sends for a newly opened window, before any mouse event
    // arrives.
    Gl().reshapeFunc(640, 480);

    // Only the left button reaches the editor; its release goes to MouseRelease.
    Gl().mouseFunc(GLUT_RIGHT_BUTTON, GLUT_DOWN, 50, 60);
    Gl().mouseFunc(GLUT_MIDDLE_BUTTON, GLUT_UP, 50, 60);
    // Still 0 after events at x 50: other buttons do not even update the stored mouse position.
    EXPECT_EQ(App().mouseX, 0);
    EXPECT_FALSE(App().buttonDown);
    Gl().mouseFunc(GLUT_LEFT_BUTTON, GLUT_DOWN, 50, 60);
    EXPECT_TRUE(App().buttonDown);
    Gl().motionFunc(70, 60);
    Gl().mouseFunc(GLUT_LEFT_BUTTON, GLUT_UP, 70, 60);
    // The release commits the node pressed at 50, and its out handle stays where the drag ended,
    // at 70.
    EXPECT_EQ(App().nodeCount, 1);
    EXPECT_EQ(App().nodes[0].outX, 70);
    Gl().passiveMotionFunc(9, 8);
    EXPECT_EQ(App().mouseY, 8);
    Gl().keyboardFunc('c', 0, 0);
    EXPECT_FALSE(App().closed);
    Gl().specialFunc(GLUT_KEY_F11, 0, 0);
    EXPECT_FALSE(App().fullScreen);

    // Every tick draws one frame and re-arms the timer with the value it got.
    Gl().ClearLog();
    Gl().timerFunc(0);
    EXPECT_EQ(Gl().Count("glutSwapBuffers"), 1);
    // The timer fires once per registration, so without re-arming the animation would stop after
    // one frame.
    EXPECT_EQ(Gl().timerValue, 0);
    EXPECT_EQ(Gl().timerMs, 5u);
    Gl().displayFunc();
    EXPECT_EQ(Gl().Count("glutSwapBuffers"), 2);
}

}  // namespace

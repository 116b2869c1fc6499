// A window manager that died leaves the root naming its check window: the program starts all the
// same, as it would without a manager, full screen and silent, whether the window was gone before
// the program started or goes while the program reads it.
#include <X11/keysym.h>

#include "pen_plain_fixture.h"

namespace {

using namespace plain;

class StaleManagerTest : public PenPlainTest {
protected:
    // Full screen without a manager's help, drawing, and ended by Esc with status 0; the
    // teardown checks that nothing reached the console.
    void ExpectRunsAsWithoutManager(const e2e::LaunchOptions& options) {
        ASSERT_NO_FATAL_FAILURE(LaunchProgram(options));
        ASSERT_NO_FATAL_FAILURE(WaitForFullScreen());
        ASSERT_NO_FATAL_FAILURE(DrawTriangle());
        Session().Key(window_, XK_Escape);
        e2e::ExitStatus status;
        ASSERT_TRUE(program_->WaitForExit(e2e::kDefaultDeadline, &status));
        EXPECT_TRUE(status.exited && status.code == 0) << status;
    }
};

TEST_F(StaleManagerTest, StartsAfterTheManagerWasKilled) {
    StartSession(true);
    ASSERT_TRUE(Session().KillWindowManager());
    e2e::Window stale = Session().CheckWindow();
    ASSERT_NE(stale, e2e::kNoWindow) << "the killed manager's check is not on the root";
    ASSERT_NO_FATAL_FAILURE(ExpectRunsAsWithoutManager({PEN_PROGRAM, PEN_BIN_DIR, {}, {}}));
    // Once cleared, the next program finds no check at all.
    EXPECT_EQ(Session().CheckWindow(), e2e::kNoWindow);
    ASSERT_NO_FATAL_FAILURE(ExpectRunsAsWithoutManager({PEN_PROGRAM, PEN_BIN_DIR, {}, {}}));
}

// The reads of the check window in the order a program makes them: GLUT's as it starts, and the
// full-screen query's once the window is made.
class CheckWindowGoesTest : public StaleManagerTest, public ::testing::WithParamInterface<int> {};

TEST_P(CheckWindowGoesTest, WhileTheProgramReadsIt) {
    StartSession(false);
    Session().PublishCheckWindow();
    e2e::LaunchOptions options{PEN_PROGRAM, PEN_BIN_DIR, {}, {}};
    options.environment = {{"LD_PRELOAD", PEN_CHECK_WINDOW_THIEF},
                           {"PEN_TAKE_CHECK_AT", std::to_string(GetParam())},
                           // The sanitizer's runtime refuses a library loaded before it.
                           {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
    ASSERT_NO_FATAL_FAILURE(ExpectRunsAsWithoutManager(options));
}

std::string ReadName(const ::testing::TestParamInfo<int>& info) {
    const char* const names[] = {"", "Glut", "FullScreenQuery"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Reads, CheckWindowGoesTest, ::testing::Values(1, 2), ReadName);

}  // namespace

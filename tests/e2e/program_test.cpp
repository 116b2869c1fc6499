/*
 * Holds a test's X session and its programs, and at teardown saves the screen of a failed test,
 * ends the programs and checks that their output is empty.
 */
#include "program_test.h"

#include <algorithm>

namespace e2e {

void ProgramTest::StartSession(bool withWindowManager) {
    session_ = std::make_unique<XSession>(withWindowManager);
    ASSERT_TRUE(session_->Ready()) << session_->Failure();
}

Program& ProgramTest::Launch(const LaunchOptions& options) {
    programs_.push_back(std::make_unique<Program>(*session_, options));
    // The program sits behind a unique_ptr, so this reference survives later launches that make
    // programs_ grow.
    Program& program = *programs_.back();
    EXPECT_TRUE(program.Started()) << "cannot start " << options.program;
    return program;
}

void ProgramTest::TearDown() {
    // Comes before the kills, while the programs' windows can still be on the screen.
    if (session_ != nullptr && session_->Ready() && HasFailure()) {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name() + ".ppm";
        // Names of parameterized tests contain slashes, which would read as folders.
        std::replace(name.begin(), name.end(), '/', '_');
        session_->Capture(session_->Root()).SavePpm(name);
    }
    for (auto& program : programs_) {
        program->Kill();
        EXPECT_EQ(program->Stdout(), "") << "the program wrote to stdout";
        EXPECT_EQ(program->Stderr(), "") << "the program wrote to stderr";
    }
    // Programs go before the session whose display they use.
    programs_.clear();
    session_.reset();
}

}  // namespace e2e

// The base of the end-to-end tests: owns the session and the programs, checks at teardown that no
// program wrote anything to stdout or stderr, and saves the screen as a PPM into the test's
// working folder when a test failed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "program.h"
#include "x_session.h"

namespace e2e {

class ProgramTest : public ::testing::Test {
protected:
    void TearDown() override;

    // Starts the session; the test fails at once when it cannot.
    void StartSession(bool withWindowManager);
    // Launches a program, kept until teardown. Wait for its window with WaitForMainWindow.
    Program& Launch(const LaunchOptions& options);
    XSession& Session() { return *session_; }

    std::unique_ptr<XSession> session_;
    std::vector<std::unique_ptr<Program>> programs_;
};

}  // namespace e2e

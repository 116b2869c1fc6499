// A program under test, started on a test's X server in a fresh temporary folder with the
// pictures and files it is to find there.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "process.h"

namespace e2e {

class XServer;

// What a launched program finds in its working folder.
struct LaunchOptions {
    std::string program;
    // Folder holding white.bmp, pen.bmp and arrow.bmp to copy in; empty for no pictures.
    std::string picturesFrom;
    // Files written after the copy (name, contents), e.g. an empty white.bmp.
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> arguments;
    // Environment variables set for the program (name, value).
    std::vector<std::pair<std::string, std::string>> environment = {};
};

// Runs on the server's display, stdin from /dev/null, stdout and stderr into files. Killed (with
// its process group) and cleaned up on destruction.
class Program {
public:
    Program(XServer& server, const LaunchOptions& options);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    const std::string& WorkingFolder() const { return workFolder_; }

    // Still running (not yet reaped).
    bool Running();
    // Waits up to seconds for the exit; false if it is still running then.
    ::testing::AssertionResult WaitForExit(double seconds, ExitStatus* status);
    void Kill();

    std::string Stdout() const;
    std::string Stderr() const;

private:
    std::string folder_;
    std::string workFolder_;
    pid_t pid_ = -1;
    bool reaped_ = false;
    ExitStatus status_;
};

}  // namespace e2e

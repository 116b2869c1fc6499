// Child processes of the end-to-end harness: started detached with a chosen environment and
// folder, reaped against a deadline, stopped politely and then firmly.
#pragma once

#include <sys/types.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

// Exit of a process: exited with code, or ended by signal.
struct ExitStatus {
    bool exited = false;
    int code = -1;
    int signal = 0;
};

std::ostream& operator<<(std::ostream& out, const ExitStatus& status);

// The status waitpid reported.
ExitStatus DecodeExitStatus(int rawStatus);

// This process's environment with each (name, value) of overrides set, replacing what was there.
std::vector<std::string> EnvironmentWith(
    const std::vector<std::pair<std::string, std::string>>& overrides);

// The path of a program found on PATH, or name itself.
std::string OnPath(const std::string& name);

// Starts argv[0] (a path) detached in its own session and process group, in folder unless it is
// empty. stdin reads /dev/null; stdout and stderr go to the given files, or to /dev/null for an
// empty path, so no test runner waits on the child's pipes. keepFd stays open in the child.
// Gives the pid, or -1.
pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> environment,
            const std::string& folder, const std::string& stdoutPath = "",
            const std::string& stderrPath = "", int keepFd = -1);

// Waits up to seconds for pid to end and reaps it; false if it still runs then. A pid that is
// not (or no longer) a child counts as reaped.
bool ReapWithin(pid_t pid, double seconds, int* rawStatus);

// SIGTERM, and SIGKILL if that has not ended it within a few seconds; reaped either way.
void StopProcess(pid_t pid);

// SIGKILL to the process group pid leads, then reaps pid.
void KillGroup(pid_t pid);

// The whole of a file, or "" if it cannot be read.
std::string ReadWholeFile(const std::string& path);

}  // namespace e2e

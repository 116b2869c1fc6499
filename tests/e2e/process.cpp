/*
 * Starts child processes with fork and execve and collects them by polling waitpid. Spawn hands
 * out a pid, which ReapWithin later reaps against a deadline; StopProcess and KillGroup signal
 * first and then depend on it. The raw status it fills in becomes readable through
 * DecodeExitStatus.
 */
#include "process.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "deadline.h"

extern char** environ;

namespace e2e {

namespace {

// How long a signalled process is given to go.
constexpr double kStopSeconds = 5.0;

// The pointers lead into the strings' own buffers, so the vector passed in must outlive the result
// and stay unchanged. The closing nullptr is the end mark that execve needs.
std::vector<char*> PointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// The descriptor itself closes at exec; the copies that dup2 puts on 1 and 2 do not inherit
// O_CLOEXEC and stay open.
int OpenOutput(const std::string& path) {
    return path.empty() ? open("/dev/null", O_WRONLY | O_CLOEXEC)
                        : open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const ExitStatus& status) {
    if (status.exited) {
        return out << "exit status " << status.code;
    }
    return out << "signal " << status.signal;
}

ExitStatus DecodeExitStatus(int rawStatus) {
    ExitStatus status;
    status.exited = WIFEXITED(rawStatus);
    // WEXITSTATUS has a meaning only after a normal exit. A program ending with exit(3) gives code
    // 3 and signal 0; one ended by SIGKILL gives code -1 and signal 9.
    status.code = WIFEXITED(rawStatus) ? WEXITSTATUS(rawStatus) : -1;
    status.signal = WIFSIGNALED(rawStatus) ? WTERMSIG(rawStatus) : 0;
    return status;
}

std::vector<std::string> EnvironmentWith(
    const std::vector<std::pair<std::string, std::string>>& overrides) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string text = *entry;
        bool replaced = false;
        for (const auto& [name, value] : overrides) {
            // The "=" is part of the comparison, so an override of PEN does not remove PEN_LOG=1.
            if (text.compare(0, name.size() + 1, name + "=") == 0) {
                replaced = true;
            }
        }
        if (!replaced) {
            result.push_back(text);
        }
    }
    for (const auto& [name, value] : overrides) {
        result.push_back(name + "=" + value);
    }
    return result;
}

std::string OnPath(const std::string& name) {
    const char* path = getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        std::filesystem::path candidate = std::filesystem::path(dir) / name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
    }
    return name;
}

pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> environment,
            const std::string& folder, const std::string& stdoutPath, const std::string& stderrPath,
            int keepFd) {
    std::vector<char*> args = PointersTo(argv);
    std::vector<char*> env = PointersTo(environment);
    // Everything the child needs is prepared here: after fork it only makes system calls.
    int nullIn = open("/dev/null", O_RDONLY | O_CLOEXEC);
    int out = OpenOutput(stdoutPath);
    int err = OpenOutput(stderrPath);
    pid_t pid = fork();
    if (pid == 0) {
        // Makes the child the leader of a new process group whose id is its pid, which is what
        // KillGroup addresses with -pid.
        setsid();
        dup2(nullIn, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (keepFd >= 0) {
            // Clears close-on-exec in the child's descriptor table; the parent's descriptor keeps
            // its flag.
            fcntl(keepFd, F_SETFD, 0);
        }
        if (!folder.empty() && chdir(folder.c_str()) != 0) {
            _exit(126);
        }
        execve(args[0], args.data(), env.data());
        // Reached when execve failed. Spawn has still returned a valid pid by then, so the caller
        // learns of it as exit status 127, or 126 for the folder.
        _exit(127);
    }
    close(nullIn);
    close(out);
    close(err);
    return pid;
}

bool ReapWithin(pid_t pid, double seconds, int* rawStatus) {
    auto start = Clock::now();
    while (true) {
        pid_t done = waitpid(pid, rawStatus, WNOHANG);
        if (done == pid || (done < 0 && errno == ECHILD)) {
            return true;
        }
        // Checked after waitpid, so that a limit of 0 seconds still polls once; Program::Running
        // uses that.
        if (SecondsSince(start) >= seconds) {
            return false;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

void StopProcess(pid_t pid) {
    // kill takes 0 as the caller's own group and -1 as every process it may signal, so the -1 of a
    // failed Spawn must not get through.
    if (pid <= 0) {
        return;
    }
    kill(pid, SIGTERM);
    int raw = 0;
    if (!ReapWithin(pid, kStopSeconds, &raw)) {
        kill(pid, SIGKILL);
        ReapWithin(pid, kStopSeconds, &raw);
    }
}

void KillGroup(pid_t pid) {
    if (pid <= 0) {
        return;
    }
    kill(-pid, SIGKILL);
    int raw = 0;
    ReapWithin(pid, kStopSeconds, &raw);
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

}  // namespace e2e

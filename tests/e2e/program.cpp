/*
 * Prepares a folder, starts a program in it and follows that program to its end. The constructor
 * puts pictures and files in place before it calls Spawn, so the program finds them from its first
 * moment. Afterwards pid_ and reaped_ carry the state: Running reaps and stores the status,
 * WaitForExit polls Running, and Kill does nothing once the program is reaped.
 */
#include "program.h"

#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "deadline.h"
#include "x_server.h"

namespace e2e {

namespace {

namespace fs = std::filesystem;

const char* const kPictureNames[] = {"white.bmp", "pen.bmp", "arrow.bmp"};

}  // namespace

Program::Program(XServer& server, const LaunchOptions& options) {
    folder_ = server.MakeTempFolder();
    // stdout and stderr are written one level up, in folder_, so they do not appear among the
    // files the program sees.
    workFolder_ = folder_ + "/work";
    std::error_code error;
    fs::create_directory(workFolder_, error);
    if (!options.picturesFrom.empty()) {
        for (const char* name : kPictureNames) {
            // With an error_code the copy does not throw; a picture that cannot be copied is left
            // out and the launch goes on.
            fs::copy_file(fs::path(options.picturesFrom) / name, fs::path(workFolder_) / name,
                          fs::copy_options::overwrite_existing, error);
        }
    }
    for (const auto& [name, contents] : options.files) {
        std::ofstream(fs::path(workFolder_) / name, std::ios::binary) << contents;
    }
    std::vector<std::string> argv = {options.program};
    argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());
    // In a sanitizer build the GL driver's own allocations, still held when the program ends
    // with exit(0), would be reported as leaks on stderr; the memory checks stay on.
    // A test's own sanitizer options come on top.
    const char* asanOptions = getenv("ASAN_OPTIONS");
    std::string sanitizer = asanOptions != nullptr ? asanOptions : "";
    std::vector<std::pair<std::string, std::string>> environment;
    for (const auto& [name, value] : options.environment) {
        // Merged into one string, because EnvironmentWith appends an entry for each override and a
        // second ASAN_OPTIONS would stand beside the first.
        if (name == "ASAN_OPTIONS") {
            sanitizer += ":" + value;
        } else {
            environment.emplace_back(name, value);
        }
    }
    // With "a=1" inherited and "b=0" from the test the result is "a=1:b=0:detect_leaks=0". With
    // nothing inherited the string starts with a colon, which the next line removes.
    sanitizer += ":detect_leaks=0";
    if (sanitizer[0] == ':') sanitizer.erase(0, 1);
    environment.insert(environment.end(),
                       {{"DISPLAY", server.DisplayName()}, {"ASAN_OPTIONS", sanitizer}});
    // A positive pid shows that fork worked, not that the program could be executed; that failure
    // appears later as exit status 127.
    pid_ = Spawn(argv, EnvironmentWith(environment), workFolder_, folder_ + "/stdout",
                 folder_ + "/stderr", -1);
}

Program::~Program() {
    Kill();
}

bool Program::Running() {
    if (pid_ <= 0 || reaped_) {
        return false;
    }
    int raw = 0;
    // A child can be reaped just once, so the status is kept here for later calls of WaitForExit.
    if (ReapWithin(pid_, 0.0, &raw)) {
        reaped_ = true;
        status_ = DecodeExitStatus(raw);
        return false;
    }
    return true;
}

::testing::AssertionResult Program::WaitForExit(double seconds, ExitStatus* status) {
    auto start = Clock::now();
    while (Running()) {
        if (SecondsSince(start) >= seconds) {
            return ::testing::AssertionFailure()
                   << "the program still runs after " << seconds << " s";
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    // Running is also false for a pid that was never valid, which ends the loop at once; reaped_
    // tells the two cases apart.
    if (!reaped_) {
        return ::testing::AssertionFailure() << "the program never started";
    }
    *status = status_;
    return ::testing::AssertionSuccess();
}

void Program::Kill() {
    if (pid_ > 0 && !reaped_) {
        // The program leads its own process group; anything it started goes with it.
        KillGroup(pid_);
        // The system may reuse the pid from here on. The flag keeps the destructor from signalling
        // it again after TearDown has called Kill.
        reaped_ = true;
        status_.exited = false;
        status_.signal = SIGKILL;
    }
}

std::string Program::Stdout() const {
    return ReadWholeFile(folder_ + "/stdout");
}

std::string Program::Stderr() const {
    return ReadWholeFile(folder_ + "/stderr");
}

}  // namespace e2e

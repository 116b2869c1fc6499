// pen-startup-bench: how long a program takes from exec to its first buffer swap, beside the bare
// freeglut programs that open the same window, under each window manager of the end-to-end matrix
// and without one, each on its own private Xvfb.
//   pen-startup-bench --program PATH [--program PATH...] --bare PATH [--bare-frame PATH]
//                     --shim PATH --pictures DIR [--runs N] [--screen WxH] [--at-screen]
//                     [--verbose] [MANAGER...]
// --bare is the bare program that only clears, --bare-frame the one that draws a frame like the
// programs' first (startup_bare.cpp). The programs and the bare ones take turns, the order
// rotating from run to run, each started in a fresh folder holding the pictures, with the shim
// (from first_swap.cpp) loaded to take the time of the first swap and end the process there;
// with --at-screen, of the first swaps at the screen's size by the window's and by the GL
// viewport's measure, from the same starts. One start of each is made first and not counted.
// Prints a row per manager (with --at-screen, one per measure): the median milliseconds of each
// bare program, and of each program with its ratio to the last bare one (several programs compare
// builds side by side). Exits with 1 when a start did not swap.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "process.h"
#include "timing.h"
#include "window_manager_matrix.h"
#include "x_session.h"

namespace {

namespace fs = std::filesystem;

constexpr double kStartDeadline = 30.0;
// Lets the manager finish with the last window before the next start.
constexpr auto kPause = std::chrono::milliseconds(300);

struct Options {
    std::vector<std::string> programs;
    std::string bare;
    std::string bareFrame;
    std::string shim;
    std::string pictures;
    int runs = 7;
    int width = 1920;
    int height = 1080;
    bool verbose = false;
    bool atScreen = false;
    std::vector<std::string> managers;
};

// What --at-screen times, from each start: the first swap, the first whose window has the
// screen's size and the first whose GL viewport has it (first_swap.cpp).
const char* const kScreenMeasures[] = {"first", "window", "viewport"};
constexpr size_t kScreenMeasureCount = 3;

// Milliseconds from just before the exec to the end of the swaps the shim times (one, or with
// --at-screen the three above); empty on failure.
std::vector<double> TimeStart(e2e::XSession& session, const Options& options,
                              const std::string& path) {
    std::string folder = session.MakeTempFolder();
    for (const char* name : {"white.bmp", "pen.bmp", "arrow.bmp"}) {
        std::error_code error;
        fs::copy_file(fs::path(options.pictures) / name, fs::path(folder) / name, error);
    }
    std::string swapFile = folder + "/first-swap";
    std::vector<std::string> environment =
        e2e::EnvironmentWith({{"DISPLAY", session.DisplayName()},
                              {"LD_PRELOAD", options.shim},
                              {"PEN_FIRST_SWAP_FILE", swapFile},
                              {"PEN_FIRST_SWAP_AT_SCREEN", options.atScreen ? "1" : "0"}});
    double start = Now();
    pid_t pid = e2e::Spawn({path}, environment, folder);
    int raw = 0;
    if (pid <= 0 || !e2e::ReapWithin(pid, kStartDeadline, &raw)) {
        e2e::KillGroup(pid);
        return {};
    }
    std::this_thread::sleep_for(kPause);
    std::vector<double> ms;
    std::istringstream swapped(e2e::ReadWholeFile(swapFile));
    for (double seconds = 0; swapped >> seconds;) ms.push_back((seconds - start) * 1000.0);
    if (ms.size() != (options.atScreen ? kScreenMeasureCount : 1)) return {};
    return ms;
}

// A row: the median milliseconds of each bare program, then of each program with its ratio to
// the last bare one.
void PrintRow(const std::string& label, const std::vector<std::vector<double>>& times,
              size_t bareCount) {
    std::printf("%-10s", label.c_str());
    for (size_t side = 0; side < bareCount; ++side) std::printf(" %8.1f", Median(times[side]));
    const double floor = Median(times[bareCount - 1]);
    for (size_t side = bareCount; side < times.size(); ++side) {
        double ms = Median(times[side]);
        std::printf(" %10.1f %6.2f", ms, ms / floor);
    }
    std::printf("\n");
}

// False when a start failed or the server did not come up; a manager not installed is left out.
bool Measure(const e2e::ManagerCase& manager, const Options& options) {
    if (!manager.command.empty() && e2e::OnPath(manager.command[0]) == manager.command[0]) {
        std::printf("%-10s not installed\n", manager.name);
        return true;
    }
    e2e::WindowManager spec{manager.name, manager.command, true};
    e2e::XSession session(manager.command.empty() ? nullptr : &spec, options.width, options.height);
    if (!session.Ready()) {
        std::printf("%-10s %s\n", manager.name, session.Failure().c_str());
        return false;
    }
    // The bare programs first, then the programs.
    std::vector<std::string> sides = {options.bare};
    if (!options.bareFrame.empty()) sides.push_back(options.bareFrame);
    const size_t bareCount = sides.size();
    sides.insert(sides.end(), options.programs.begin(), options.programs.end());
    for (const std::string& path : sides) {
        if (TimeStart(session, options, path).empty()) {
            std::printf("%-10s %s did not swap\n", manager.name, path.c_str());
            return false;
        }
    }
    const size_t measures = options.atScreen ? kScreenMeasureCount : 1;
    // times[measure][side]: the milliseconds of every counted start.
    std::vector<std::vector<std::vector<double>>> times(
        measures, std::vector<std::vector<double>>(sides.size()));
    for (int run = 0; run < options.runs; ++run) {
        // Each takes every place in the order in turn, which keeps a drift of the machine out of
        // the ratios.
        for (size_t turn = 0; turn < sides.size(); ++turn) {
            size_t side = (turn + run) % sides.size();
            std::vector<double> ms = TimeStart(session, options, sides[side]);
            if (ms.empty()) {
                std::printf("%-10s %s did not swap\n", manager.name, sides[side].c_str());
                return false;
            }
            for (size_t m = 0; m < measures; ++m) times[m][side].push_back(ms[m]);
            if (options.verbose) {
                std::printf("# %s %s", manager.name, sides[side].c_str());
                for (double each : ms) std::printf(" %.1f", each);
                std::printf("\n");
            }
        }
    }
    for (size_t m = 0; m < measures; ++m) {
        std::string label = manager.name;
        if (options.atScreen) label += std::string("/") + kScreenMeasures[m];
        PrintRow(label, times[m], bareCount);
    }
    std::fflush(stdout);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--program") {
            options.programs.push_back(value());
        } else if (arg == "--bare") {
            options.bare = value();
        } else if (arg == "--bare-frame") {
            options.bareFrame = value();
        } else if (arg == "--shim") {
            options.shim = value();
        } else if (arg == "--pictures") {
            options.pictures = value();
        } else if (arg == "--runs") {
            options.runs = std::atoi(value().c_str());
        } else if (arg == "--screen") {
            std::sscanf(value().c_str(), "%dx%d", &options.width, &options.height);
        } else if (arg == "--at-screen") {
            options.atScreen = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else {
            options.managers.push_back(arg);
        }
    }
    if (options.programs.empty() || options.bare.empty() || options.shim.empty() ||
        options.pictures.empty() || options.runs < 1) {
        std::fprintf(stderr,
                     "usage: %s --program PATH [--program PATH...] --bare PATH [--bare-frame PATH] "
                     "--shim PATH --pictures DIR [--runs N] [--screen WxH] [--at-screen] "
                     "[--verbose] [MANAGER...]\n",
                     argv[0]);
        return 2;
    }
    // The programs start in folders of their own.
    for (std::string* path : {&options.bare, &options.shim, &options.pictures}) {
        *path = fs::absolute(*path).string();
    }
    std::printf("%-10s %8s", "manager", "bare_ms");
    if (!options.bareFrame.empty()) {
        options.bareFrame = fs::absolute(options.bareFrame).string();
        std::printf(" %8s", "frame_ms");
    }
    for (std::string& path : options.programs) {
        path = fs::absolute(path).string();
        std::printf(" %10s %6s", "program_ms", "ratio");
    }
    std::printf("\n");
    bool measured = true;
    for (const e2e::ManagerCase& manager : e2e::ManagerMatrix()) {
        bool chosen = options.managers.empty();
        for (const std::string& name : options.managers) chosen = chosen || name == manager.name;
        if (chosen) measured = Measure(manager, options) && measured;
    }
    return measured ? 0 : 1;
}

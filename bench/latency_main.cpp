// pen-latency-bench: how long from a pointer move until the screen shows it, for pen-plain beside
// a bare freeglut program drawing a square at the pointer on the same redraw timer (the floor,
// latency_floor.cpp), each full screen on a private Xvfb of its own.
//   pen-latency-bench --program PATH --floor PATH --clock-shim PATH --pictures DIR
//                     [--nodes N]... [--moves N] [--rounds N] [MANAGER...]
// The program gets a path of N nodes laid through the X server as the scenes of the other
// benchmarks lay it (scene_layout.h), then a press at the window centre: the pen tool pulling out
// the new node's handle. A move is an XTest motion to one of two spots in turn, made at a random
// moment of the frame; its latency lasts until the X server's pixels about the new spot differ
// from what they were just before it (read with XGetImage on the root). The floor gets the same
// moves. The two take turns by rounds, the one not measured stopped (SIGSTOP) so that it takes
// nothing from the other. The shim (swap_clock.cpp) stamps each side's swaps: the frame time is
// the median time between them while the moves are made, and the next move waits for two frames
// after the last was seen, so that no frame of the old spot is still on its way.
// Prints a row per manager and node count: the program's median and 95th percentile and frame
// time, the floor's, the ratio of the medians and the program's median in its own frames.
#include "process.h"
#include "scene_layout.h"
#include "swap_clock.h"
#include "timing.h"
#include "window_manager_matrix.h"
#include "x_session.h"
// Xlib after the harness: its macros collide with GoogleTest's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double kShowDeadline = 10.0;
// Half the side of the square read about the new spot: a few pixels, inside both the handle's
// mark and the floor's square.
constexpr int kProbeHalfSide = 3;
// The two spots the pointer goes between, from the window centre where the handle is pulled out
// of the new node: neither on the other's mirrored handle, nor on the path.
constexpr int kSpotOffset = 70;
constexpr useconds_t kPollMicroseconds = 100;

struct Options {
    std::string program;
    std::string floor;
    std::string shim;
    std::string pictures;
    std::vector<int> nodes;
    int moves = 10;
    int rounds = 3;
    std::vector<std::string> managers;
};

struct Point {
    int x = 0;
    int y = 0;
};

// One side: a process on its own server, driven and watched through a connection of our own.
class Side {
public:
    Side(const e2e::ManagerCase& manager, const Options& options, const std::string& path)
        : spec_{manager.name, manager.command, true},
          session_(manager.command.empty() ? nullptr : &spec_, kScreenWidth, kScreenHeight) {
        if (!session_.Ready()) {
            failure_ = session_.Failure();
            return;
        }
        const std::string folder = session_.MakeTempFolder();
        for (const char* name : {"white.bmp", "pen.bmp", "arrow.bmp"}) {
            std::error_code error;
            fs::copy_file(fs::path(options.pictures) / name, fs::path(folder) / name, error);
        }
        if (!MapClock(folder + "/swaps")) return;
        pid_ = e2e::Spawn({path},
                          e2e::EnvironmentWith({{"DISPLAY", session_.DisplayName()},
                                                {"LD_PRELOAD", options.shim},
                                                {"PEN_SWAP_CLOCK", folder + "/swaps"}}),
                          folder);
        x_ = XOpenDisplay(session_.DisplayName().c_str());
        if (pid_ <= 0 || x_ == nullptr) {
            failure_ = "cannot start " + path;
            return;
        }
        window_ = session_.WaitForMainWindow(pid_);
        if (window_ == e2e::kNoWindow || !session_.WaitFor("the window to cover the screen", [&] {
                return session_.Geometry(window_) == session_.Screen();
            })) {
            failure_ = path + " did not cover the screen";
        }
    }
    ~Side() {
        if (pid_ > 0) e2e::KillGroup(pid_);
        if (x_ != nullptr) XCloseDisplay(x_);
        if (clock_ != nullptr) munmap(clock_, sizeof(SwapClock));
    }
    Side(const Side&) = delete;
    Side& operator=(const Side&) = delete;

    const std::string& Failure() const { return failure_; }
    uint64_t Swaps() const { return clock_->count.load(std::memory_order_acquire); }

    void Pause() { kill(pid_, SIGSTOP); }
    // Until the side has drawn two frames since it went on.
    bool Resume() {
        kill(pid_, SIGCONT);
        return WaitForSwaps(Swaps() + 2);
    }

    void Move(Point to) {
        XTestFakeMotionEvent(x_, DefaultScreen(x_), to.x, to.y, CurrentTime);
        XFlush(x_);
    }
    // Until what was sent so far has reached the side and two frames have been drawn after it.
    bool Settle() {
        XSync(x_, False);
        return WaitForSwaps(Swaps() + 2);
    }

    // The path of count nodes and the press that starts the dragged node. Each step waits until
    // the server has it: a manager's grab for click-to-focus replays a press, and a motion sent
    // meanwhile would reach the program before it.
    bool LayPath(int count) {
        for (int i = 0; i < count; ++i) {
            const NodeStroke stroke = NodeStrokeAt(i, count, kScreenWidth, kScreenHeight);
            session_.MoveTo(window_, stroke.pressX, stroke.pressY);
            session_.Press();
            session_.MoveTo(window_, stroke.handleX, stroke.handleY);
            session_.Release();
        }
        const Point centre = Centre();
        session_.MoveTo(window_, centre.x, centre.y);
        session_.Press();
        return Settle();
    }

    // Seconds from the move to the first change of the screen's pixels about to; negative when
    // nothing changed within the deadline.
    double TimeMove(Point to) {
        const std::vector<char> before = Probe(to);
        const double start = Now();
        Move(to);
        for (;;) {
            if (Probe(to) != before) return Now() - start;
            if (Now() - start > kShowDeadline) return -1.0;
            usleep(kPollMicroseconds);
        }
    }

    // The median time between the swaps made since swap first, in seconds.
    double FrameTime(uint64_t first) const {
        std::vector<double> gaps;
        const uint64_t last = Swaps();
        for (uint64_t n = std::max<uint64_t>(
                 first + 1, last > kSwapClockSlots ? last - kSwapClockSlots + 1 : 1);
             n < last; ++n) {
            gaps.push_back(clock_->seconds[n % kSwapClockSlots] -
                           clock_->seconds[(n - 1) % kSwapClockSlots]);
        }
        return gaps.empty() ? 0.0 : Median(gaps);
    }

    static Point Centre() { return {kScreenWidth / 2, kScreenHeight / 2}; }
    // 0 and 1 in turn, from round to round too: a move to where the pointer is shows nothing.
    int NextSpot() { return spot_ ^= 1; }

private:
    static constexpr int kScreenWidth = 1024;
    static constexpr int kScreenHeight = 768;

    bool MapClock(const std::string& path) {
        const int file = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        if (file < 0 || ftruncate(file, sizeof(SwapClock)) != 0) {
            failure_ = "cannot make " + path;
            if (file >= 0) close(file);
            return false;
        }
        void* shared =
            mmap(nullptr, sizeof(SwapClock), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
        close(file);
        if (shared == MAP_FAILED) {
            failure_ = "cannot map " + path;
            return false;
        }
        clock_ = static_cast<SwapClock*>(shared);
        return true;
    }

    bool WaitForSwaps(uint64_t count) {
        const double deadline = Now() + kShowDeadline;
        while (Swaps() < count) {
            if (Now() > deadline) return false;
            usleep(kPollMicroseconds);
        }
        return true;
    }

    // The screen's pixels about at, as the server holds them.
    std::vector<char> Probe(Point at) {
        const unsigned side = 2 * kProbeHalfSide + 1;
        XImage* shot = XGetImage(x_, DefaultRootWindow(x_), at.x - kProbeHalfSide,
                                 at.y - kProbeHalfSide, side, side, AllPlanes, ZPixmap);
        if (shot == nullptr) return {};
        std::vector<char> pixels(shot->data,
                                 shot->data + static_cast<size_t>(shot->bytes_per_line) * side);
        XDestroyImage(shot);
        return pixels;
    }

    e2e::WindowManager spec_;
    e2e::XSession session_;
    std::string failure_;
    pid_t pid_ = -1;
    e2e::Window window_ = e2e::kNoWindow;
    Display* x_ = nullptr;
    SwapClock* clock_ = nullptr;
    int spot_ = 1;
};

struct Sample {
    std::vector<double> latencies;
    std::vector<double> frameTimes;
};

// moves moves of side between the two spots, each at a random moment of a frame.
bool MeasureRound(Side& side, int moves, std::mt19937& random, Sample* sample) {
    const Point centre = Side::Centre();
    const Point spots[2] = {{centre.x + kSpotOffset, centre.y - kSpotOffset},
                            {centre.x - kSpotOffset, centre.y - kSpotOffset}};
    if (!side.Resume()) return false;
    const uint64_t firstSwap = side.Swaps();
    // The last eight gaps between swaps: the one across the pause is the median's to set aside.
    const double frame = side.FrameTime(firstSwap > 8 ? firstSwap - 8 : 0);
    for (int i = 0; i < moves; ++i) {
        usleep(static_cast<useconds_t>(std::uniform_real_distribution<double>(0, frame)(random) *
                                       1e6));
        const double latency = side.TimeMove(spots[side.NextSpot()]);
        if (latency < 0 || !side.Settle()) return false;
        sample->latencies.push_back(latency);
    }
    sample->frameTimes.push_back(side.FrameTime(firstSwap));
    side.Pause();
    return true;
}

// False when the case could not be measured (the row says why).
bool Measure(const e2e::ManagerCase& manager, const Options& options, int nodes) {
    const std::string label = std::string(manager.name) + " " + std::to_string(nodes);
    Side program(manager, options, options.program);
    Side floor(manager, options, options.floor);
    for (const Side* side : {&program, &floor}) {
        if (!side->Failure().empty()) {
            std::printf("%-14s %s\n", label.c_str(), side->Failure().c_str());
            return false;
        }
    }
    floor.Pause();
    if (!program.LayPath(nodes)) {
        std::printf("%-14s the program drew no frame after its path\n", label.c_str());
        return false;
    }
    program.Pause();
    if (!floor.Resume() || !floor.LayPath(0)) {
        std::printf("%-14s the floor drew no frame\n", label.c_str());
        return false;
    }
    floor.Pause();
    std::mt19937 random(static_cast<unsigned>(nodes) + 1);
    Sample programSample, floorSample;
    for (int round = 0; round < options.rounds; ++round) {
        // Which goes first alternates, so that a drift of the machine falls on both alike.
        const bool programFirst = round % 2 == 0;
        Side& first = programFirst ? program : floor;
        Side& second = programFirst ? floor : program;
        Sample& firstSample = programFirst ? programSample : floorSample;
        Sample& secondSample = programFirst ? floorSample : programSample;
        if (!MeasureRound(first, options.moves, random, &firstSample) ||
            !MeasureRound(second, options.moves, random, &secondSample)) {
            std::printf("%-14s a move was not shown within %.0f s\n", label.c_str(), kShowDeadline);
            return false;
        }
    }
    const double ms = 1e3;
    const double median = Median(programSample.latencies) * ms;
    const double frame = Median(programSample.frameTimes) * ms;
    const double floorMedian = Median(floorSample.latencies) * ms;
    std::printf("%-14s %9.1f %8.1f %9.1f %9.1f %8.1f %9.1f %7.2f %8.2f\n", label.c_str(), median,
                Quantile(programSample.latencies, 0.95) * ms, frame, floorMedian,
                Quantile(floorSample.latencies, 0.95) * ms, Median(floorSample.frameTimes) * ms,
                median / floorMedian, median / frame);
    std::fflush(stdout);
    return true;
}

void PrintUsage(const char* self) {
    std::printf(
        "usage: %s --program PATH --floor PATH --clock-shim PATH --pictures DIR [--nodes N]...\n"
        "          [--moves N] [--rounds N] [MANAGER...]\n"
        "Milliseconds from an XTest move to the first change of the screen's pixels at the new\n"
        "spot, for the program dragging a new node's handle beside the floor program, each on\n"
        "its own Xvfb under each MANAGER (default: none and openbox). Columns: median and 95th\n"
        "percentile of the program and its frame time, the same of the floor, the ratio of the\n"
        "medians and the program's median over its frame time.\n",
        self);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--help" || arg == "-h") {
            PrintUsage(argv[0]);
            return 0;
        } else if (arg == "--program") {
            options.program = value();
        } else if (arg == "--floor") {
            options.floor = value();
        } else if (arg == "--clock-shim") {
            options.shim = value();
        } else if (arg == "--pictures") {
            options.pictures = value();
        } else if (arg == "--nodes") {
            options.nodes.push_back(std::atoi(value().c_str()));
        } else if (arg == "--moves") {
            options.moves = std::atoi(value().c_str());
        } else if (arg == "--rounds") {
            options.rounds = std::atoi(value().c_str());
        } else {
            options.managers.push_back(arg);
        }
    }
    if (options.program.empty() || options.floor.empty() || options.shim.empty() ||
        options.pictures.empty() || options.moves < 1 || options.rounds < 1) {
        PrintUsage(argv[0]);
        return 2;
    }
    if (options.nodes.empty()) options.nodes = {3, 2000};
    if (options.managers.empty()) options.managers = {"none", "openbox"};
    // The programs start in folders of their own.
    for (std::string* path : {&options.program, &options.floor, &options.shim, &options.pictures}) {
        *path = fs::absolute(*path).string();
    }
    std::printf("%-14s %9s %8s %9s %9s %8s %9s %7s %8s\n", "manager nodes", "median_ms", "p95_ms",
                "frame_ms", "floor_ms", "fl_p95", "fl_frame", "ratio", "frames");
    bool measured = true;
    for (const std::string& name : options.managers) {
        bool known = false;
        for (const e2e::ManagerCase& manager : e2e::ManagerMatrix()) {
            if (name != manager.name) continue;
            known = true;
            for (int nodes : options.nodes) measured = Measure(manager, options, nodes) && measured;
        }
        if (!known) {
            std::printf("%-14s not a manager of the matrix\n", name.c_str());
            measured = false;
        }
    }
    return measured ? 0 : 1;
}

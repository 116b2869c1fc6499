// Soak: each program under a long, seeded stream of random real input on a private X server with
// a window manager. Afterwards it must still run and draw, have said nothing on stderr (where the
// sanitizers of an instrumented build report) and hold no more memory than after its warm-up.
//
//   PEN_SOAK_SEED    the seed (default 1); a failure names it, so the same run can be replayed
//   PEN_SOAK_EVENTS  random input events per program (default 1500)
//   PEN_SOAK_FILL    1: fill every program to capacity with quick clicks during the warm-up;
//                    otherwise those that hold more than 1024 nodes get 1024 of them
// tests/e2e/soak.sh runs long ones.
#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "program_list.h"
#include "program_test.h"
#include "random_input.h"
#include "tool_bar_place.h"

namespace {

using e2e::Rect;
using e2e::Rgb;
using e2e::Window;
using Clock = std::chrono::steady_clock;

constexpr uint64_t kDefaultSeed = 1;
constexpr long kDefaultEvents = 1500;
// Paths this long fill within seconds of clicking; longer ones only when asked for.
constexpr int kQuickFillCapacity = 1024;
// Clicks beyond capacity, so that the path is full whatever it held before.
constexpr int kFillSurplus = 40;
// A checkpoint (alive, silent, drawing) follows every this many events, or every hundredth of
// the run in long ones: each waits for two frames, and those of a long path take seconds.
constexpr long kCheckpointEvery = 200;
constexpr long kCheckpointsPerRun = 100;
// Frames of a full path take a while in an instrumented build with a software renderer.
constexpr double kFrameDeadline = 60.0;
// Resident size is read on an emptied path, as the lowest of a few samples over this time: the
// allocator hands freed pages back to the system only every so often (see kAsanOptions).
constexpr double kSettleSeconds = 3.0;
// Resident growth allowed from the baseline to the end: the sanitizer's allocator keeps part of
// what the driver's threads free in caches that vary with the frames drawn, so its bound is the
// loose one, and the normal build's, far above what a run grows, is the sharp one.
constexpr long kRssGrowthLimitKb = 8 * 1024;
constexpr long kInstrumentedRssGrowthLimitKb = 48 * 1024;
// Freed memory the sanitizer holds back to catch late uses: small enough to fill during the
// warm-up, so that the memory compared afterwards is the program's and not the quarantine's;
// and freed pages handed back often, so that the resident size settles within seconds.
constexpr const char* kAsanOptions =
    "quarantine_size_mb=16:allocator_release_to_os_interval_ms=500:halt_on_error=1";
constexpr const char* kUbsanOptions = "print_stacktrace=1:halt_on_error=1";
constexpr size_t kTrailLength = 40;

long EnvNumber(const char* name, long fallback) {
    const char* text = getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    return std::strtol(text, nullptr, 10);
}

struct Memory {
    long rssKb = -1;
    long peakKb = -1;
};

Memory ReadMemory(pid_t pid) {
    Memory memory;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") status >> memory.rssKb;
        if (key == "VmHWM:") status >> memory.peakKb;
    }
    return memory;
}

bool Instrumented(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("libasan") != std::string::npos) return true;
    }
    return false;
}

// Sets a variable for the programs launched while it lives; what the caller's environment
// already says comes last and so wins.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        const char* old = getenv(name);
        if (old != nullptr) {
            hadOld_ = true;
            old_ = old;
        }
        std::string combined = hadOld_ && !old_.empty() ? value + ":" + old_ : value;
        setenv(name, combined.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (hadOld_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    bool hadOld_ = false;
    std::string old_;
};

// The icons' masks let the canvas under them show through. The tool's highlight, white at half
// strength over all of its icon, lifts every channel there to half white or more, whatever lies
// beneath; the other icon shows the dark canvas, or the path's translucent colours, through its
// mask.
bool IsLit(Rgb c) {
    return c.r >= 115 && c.g >= 115 && c.b >= 115;
}
bool IsUnlit(Rgb c) {
    return !IsLit(c);
}
constexpr int kUnlitMaskPixels = 30;

class SoakTest : public e2e::ProgramTest, public ::testing::WithParamInterface<PenProgramEntry> {
protected:
    void SetUp() override {
        seed_ = static_cast<uint64_t>(EnvNumber("PEN_SOAK_SEED", kDefaultSeed));
        events_ = EnvNumber("PEN_SOAK_EVENTS", kDefaultEvents);
        fillToCapacity_ = EnvNumber("PEN_SOAK_FILL", 0) > 0;
        input_ = soak::RandomInput(seed_);
    }

    void Start() {
        StartSession(true);
        ASSERT_FALSE(HasFatalFailure());
        ScopedEnvironment asan("ASAN_OPTIONS", kAsanOptions);
        ScopedEnvironment ubsan("UBSAN_OPTIONS", kUbsanOptions);
        program_ = &Launch({std::string(PEN_BIN_DIR) + "/" + GetParam().name, PEN_BIN_DIR, {}, {}});
        started_ = Clock::now();
        window_ = Session().WaitForMainWindow(program_->Pid());
        ASSERT_NE(window_, e2e::kNoWindow) << "no window";
        ASSERT_TRUE(Session().WaitFor("full screen", [this] { return CoversScreen(); }));
        fullScreen_ = true;
        client_ = Session().Geometry(window_);
    }

    bool CoversScreen() { return Session().Geometry(window_) == Session().Screen(); }
    double Seconds() const {
        return std::chrono::duration<double>(Clock::now() - started_).count();
    }

    // What a failure needs to be replayed and understood.
    std::string Replay() const {
        std::ostringstream out;
        out << "replay: PEN_SOAK_SEED=" << seed_ << " PEN_SOAK_EVENTS=" << events_
            << " PEN_SOAK_FILL=" << (fillToCapacity_ ? 1 : 0) << " --gtest_filter='*/"
            << TestNameOf(GetParam().name) << "'; last events:";
        for (const std::string& line : trail_) out << "\n  " << line;
        return out.str();
    }

    void Note(const std::string& what) {
        std::ostringstream line;
        line << "#" << sent_ << " " << what;
        trail_.push_back(line.str());
        if (trail_.size() > kTrailLength) trail_.pop_front();
    }

    // --- Input, in window coordinates unless said otherwise; every call is one event.

    void MoveTo(int x, int y, const char* what) {
        ClampToScreen(&x, &y);
        Session().MoveTo(window_, x, y);
        pointerX_ = client_.x + x;
        pointerY_ = client_.y + y;
        ++sent_;
        Note(std::string(what) + " to " + std::to_string(x) + "," + std::to_string(y));
    }

    void Press(int button, const char* where) {
        Session().Press(button);
        ++sent_;
        held_ = button;
        Note("press " + std::to_string(button) + " " + where);
    }

    void Release() {
        Session().Release(held_);
        ++sent_;
        Note("release " + std::to_string(held_));
        held_ = 0;
    }

    bool Inside(int x, int y) const {
        return x >= 0 && y >= 0 && x < client_.width && y < client_.height;
    }

    // Positions handed to XTest must lie on the screen, or the pointer never gets there.
    void ClampToScreen(int* x, int* y) {
        *x = std::min(std::max(*x, -client_.x), Session().ScreenWidth() - 1 - client_.x);
        *y = std::min(std::max(*y, -client_.y), Session().ScreenHeight() - 1 - client_.y);
    }

    void Tap(unsigned long keysym, const std::vector<unsigned long>& modifiers,
             const std::string& name) {
        // The harness brings a pointer outside the window to its middle first.
        if (!Inside(pointerX_ - client_.x, pointerY_ - client_.y)) {
            pointerX_ = client_.x + client_.width / 2;
            pointerY_ = client_.y + client_.height / 2;
        }
        Session().Key(window_, keysym, modifiers);
        ++sent_;
        Note("key " + name);
    }

    void SendKey(const soak::KeyChoice& key) {
        Tap(key.keysym, key.modifiers, key.name);
        if (key.keysym == XK_F11 && key.modifiers.empty()) {
            ASSERT_NO_FATAL_FAILURE(AfterF11());
        }
    }

    // F11 flips between full screen and the window it left; the window manager carries it out
    // in its own time, and input must wait for the new geometry.
    void AfterF11() {
        fullScreen_ = !fullScreen_;
        auto settled = [this] {
            Rect now = Session().Geometry(window_);
            if (fullScreen_) return now == Session().Screen();
            if (windowed_.width == 0) return now.width == 640 && now.height == 480;
            return now == windowed_;
        };
        // The program sees the key only between frames, and those of a full path are slow.
        ASSERT_TRUE(
            Session().WaitFor(fullScreen_ ? "full screen" : "the window", settled, kFrameDeadline))
            << "window at " << Session().Geometry(window_) << ", windowed before at " << windowed_
            << "\n"
            << Replay();
        client_ = Session().Geometry(window_);
        if (!fullScreen_) windowed_ = client_;
    }

    // A window manager focuses what is clicked, the bare screen included, in its own time; keys
    // have to be brought back by a press on the window, and that press is sent whether or not
    // the focus has gone yet, so that the events stay the same from run to run.
    void RefocusAfterOutsidePress() {
        pressedOutside_ = false;
        int x = 0;
        int y = 0;
        input_.ToolBarPoint(client_, &x, &y);
        MoveTo(x, y, "refocus");
        Press(1, "refocus");
        Release();
        ASSERT_TRUE(Session().WaitFor("the focus back on the window", [this] {
            return Session().FocusedWindow() == window_;
        })) << Replay();
    }

    // One random step: an event or a short run of them.
    void Step() {
        soak::Scene scene;
        scene.client = client_;
        scene.screenWidth = Session().ScreenWidth();
        scene.screenHeight = Session().ScreenHeight();
        scene.fullScreen = fullScreen_;
        scene.held = held_;
        scene.pointerX = pointerX_;
        scene.pointerY = pointerY_;
        scene.frame = [this] { return Session().FrameGeometry(window_); };
        for (const soak::InputEvent& event : input_.Step(scene)) {
            switch (event.kind) {
                case soak::InputEvent::Kind::Move:
                    MoveTo(event.x, event.y, event.what);
                    break;
                case soak::InputEvent::Kind::Press:
                    Press(event.button, event.what);
                    if (event.outside) pressedOutside_ = true;
                    break;
                case soak::InputEvent::Kind::Release:
                    Release();
                    break;
                case soak::InputEvent::Kind::Key:
                    ASSERT_NO_FATAL_FAILURE(SendKey(*event.key));
                    break;
            }
        }
    }

    // --- Checks.

    // The highlight lies over exactly the icon of the tool: proof that frames are still being
    // drawn from the current state.
    ::testing::AssertionResult ShowsTool(bool pen) {
        const Rect bar = e2e::ToolBarIn(client_.height);
        const Rect penIcon{0, 0, 32, 32};
        const Rect arrowIcon{32, 0, 32, 32};
        int on = 0;
        int off = 0;
        auto shown = [&] {
            e2e::Image image = Session().Capture(window_, bar);
            on = image.Count(pen ? penIcon : arrowIcon, IsUnlit);
            off = image.Count(pen ? arrowIcon : penIcon, IsUnlit);
            return on == 0 && off >= kUnlitMaskPixels;
        };
        auto result = Session().WaitFor(
            std::string("the highlight on the ") + (pen ? "pen" : "arrow"), shown, kFrameDeadline);
        if (!result) {
            result << " (dark pixels in the tool's icon " << on << ", in the other " << off << ")";
            if (!program_->Running()) result << "; the program has ended:\n" << program_->Stderr();
        }
        return result;
    }

    void Checkpoint(const char* when) {
        ASSERT_TRUE(program_->Running())
            << "the program ended by " << when << ", after event " << sent_ << "; stderr:\n"
            << program_->Stderr() << "\n"
            << Replay();
        ASSERT_EQ(program_->Stderr(), "") << Replay();
        client_ = Session().Geometry(window_);
        // Both ways round, in a random order, so that neither tool is favoured afterwards.
        bool penFirst = input_.Draw().Percent(50);
        for (bool pen : {penFirst, !penFirst}) {
            Tap(pen ? XK_p : XK_v, {}, pen ? "p (checkpoint)" : "v (checkpoint)");
            ASSERT_TRUE(ShowsTool(pen)) << "at " << when << "\n" << Replay();
        }
    }

    // Random steps until that many of their events have been sent, then the button let go,
    // with checkpoints on the way.
    void RunRandom(long until) {
        const long interval = std::max(kCheckpointEvery, events_ / kCheckpointsPerRun);
        long nextCheckpoint = randomSent_ + interval;
        while (randomSent_ < until || held_ != 0) {
            const long before = sent_;
            if (randomSent_ >= until) {
                Release();
            } else {
                ASSERT_NO_FATAL_FAILURE(Step());
            }
            if (held_ == 0 && pressedOutside_) {
                ASSERT_NO_FATAL_FAILURE(RefocusAfterOutsidePress());
            }
            randomSent_ += sent_ - before;
            if (held_ == 0 && randomSent_ >= nextCheckpoint) {
                ASSERT_NO_FATAL_FAILURE(Checkpoint("a checkpoint"));
                nextCheckpoint = randomSent_ + interval;
            }
        }
    }

    // The resident size of a program drawing an empty path (see ClearVisiblePath).
    Memory SettledMemory() {
        Memory lowest = ReadMemory(program_->Pid());
        const auto start = Clock::now();
        while (std::chrono::duration<double>(Clock::now() - start).count() < kSettleSeconds) {
            usleep(250 * 1000);
            Memory now = ReadMemory(program_->Pid());
            lowest.rssKb = std::min(lowest.rssKb, now.rssKb);
            lowest.peakKb = std::max(lowest.peakKb, now.peakKb);
        }
        return lowest;
    }

    void Band(int x0, int y0, int x1, int y1) {
        MoveTo(x0, y0, "band");
        Press(1, "band");
        for (int i = 1; i <= 4; ++i) {
            MoveTo(x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4, "band");
        }
        Release();
    }

    // Deletes every node whose anchor is on screen. What the GL driver holds follows what the
    // frames draw, so memory is compared on an emptied path, full screen both times. A band
    // that starts on a node moves the selection instead; the second band, from the other
    // corner, takes what the first left.
    void ClearVisiblePath() {
        if (!fullScreen_) {
            Tap(XK_F11, {}, "F11 (clear)");
            ASSERT_NO_FATAL_FAILURE(AfterF11());
        }
        Tap(XK_v, {}, "v (clear)");
        ASSERT_TRUE(ShowsTool(false)) << Replay();
        int w = client_.width;
        int h = client_.height;
        Band(0, 0, w - 1, h - 1);
        Tap(XK_Delete, {}, "Delete (clear)");
        Band(w - 1, 0, 0, h - 1);
        Tap(XK_Delete, {}, "Delete (clear)");
        Tap(XK_p, {}, "p (clear)");
        ASSERT_TRUE(ShowsTool(true)) << Replay();
    }

    void ClickAnywhere(int clicks) {
        for (int i = 0; i < clicks; ++i) {
            MoveTo(input_.Draw().Between(70, client_.width - 1),
                   input_.Draw().Below(client_.height - 40), "fill");
            Press(1, "fill");
            Release();
            ++fillClicks_;
        }
    }

    // Quick pen clicks all over the canvas until the path is full, and then some: the heaviest
    // frames there are, and the random input after it meets a full path (presses that place
    // nothing, deletions that make room).
    void Fill() {
        Tap(XK_p, {}, "p (fill)");
        ASSERT_TRUE(ShowsTool(true)) << Replay();
        const int capacity = GetParam().capacity;
        ClickAnywhere((fillToCapacity_ ? capacity : std::min(capacity, kQuickFillCapacity)) +
                      kFillSurplus);
        // A deletion on the full path, and the room it makes filled again.
        Tap(XK_v, {}, "v (fill)");
        const int x = input_.Draw().Between(70, client_.width / 2);
        const int y = input_.Draw().Below(client_.height / 2);
        const int width = input_.Draw().Between(20, 300);
        const int height = input_.Draw().Between(20, 300);
        Band(x, y, x + width, y + height);
        Tap(input_.Draw().Percent(50) ? XK_Delete : XK_BackSpace, {}, "delete (fill)");
        Tap(XK_p, {}, "p (fill)");
        ASSERT_TRUE(ShowsTool(true)) << Replay();
        ClickAnywhere(kFillSurplus);
    }

    void FlipWindowTwice() {
        for (int i = 0; i < 2; ++i) {
            Tap(XK_F11, {}, "F11 (warm-up)");
            ASSERT_NO_FATAL_FAILURE(AfterF11());
        }
    }

    soak::RandomInput input_{0};
    uint64_t seed_ = 0;
    long events_ = 0;
    bool fillToCapacity_ = false;
    int fillClicks_ = 0;
    e2e::Program* program_ = nullptr;
    Window window_ = e2e::kNoWindow;
    Clock::time_point started_;
    bool fullScreen_ = true;
    Rect client_;
    Rect windowed_;
    // The button held down, or 0.
    int held_ = 0;
    bool pressedOutside_ = false;
    // Where the pointer is, in screen coordinates: the harness waits for every move.
    int pointerX_ = 0;
    int pointerY_ = 0;
    // Every event sent, and those of them sent by random steps.
    long sent_ = 0;
    long randomSent_ = 0;
    std::deque<std::string> trail_;
};

TEST_P(SoakTest, RandomInputLeavesItRunningDrawingAndFlat) {
    SCOPED_TRACE("PEN_SOAK_SEED=" + std::to_string(seed_) +
                 " PEN_SOAK_EVENTS=" + std::to_string(events_));
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Checkpoint("the start"));
    // The warm-up takes the program through its heaviest frames (the filled path, in both
    // window sizes), so that what the driver and the allocator keep from them is in the
    // baseline.
    ASSERT_NO_FATAL_FAILURE(RunRandom(events_ / 4));
    ASSERT_NO_FATAL_FAILURE(Fill());
    ASSERT_NO_FATAL_FAILURE(FlipWindowTwice());
    ASSERT_NO_FATAL_FAILURE(RunRandom(events_ / 2));
    ASSERT_NO_FATAL_FAILURE(ClearVisiblePath());
    const Memory baseline = SettledMemory();
    const long baselineAt = sent_;
    ASSERT_NO_FATAL_FAILURE(RunRandom(events_));
    ASSERT_NO_FATAL_FAILURE(ClearVisiblePath());
    const Memory end = SettledMemory();
    ASSERT_NO_FATAL_FAILURE(Checkpoint("the end"));

    // One line for tests/e2e/soak.sh to pick up: start is the baseline after the warm-up.
    std::ostringstream figures;
    figures << GetParam().name << ": seed=" << seed_ << " events=" << sent_
            << " random=" << randomSent_ << " fill=" << fillClicks_
            << " seconds=" << static_cast<long>(Seconds()) << " baseline_event=" << baselineAt
            << " rss_start_kb=" << baseline.rssKb << " rss_end_kb=" << end.rssKb
            << " hwm_start_kb=" << baseline.peakKb << " hwm_end_kb=" << end.peakKb;
    std::cout << "soak " << figures.str() << std::endl;
    RecordProperty("figures", figures.str());
    const long limit =
        Instrumented(program_->Pid()) ? kInstrumentedRssGrowthLimitKb : kRssGrowthLimitKb;
    EXPECT_LT(end.rssKb - baseline.rssKb, limit) << figures.str() << "\n" << Replay();

    Tap(XK_Escape, {}, "Escape");
    e2e::ExitStatus status;
    ASSERT_TRUE(program_->WaitForExit(e2e::kDefaultDeadline, &status)) << Replay();
    EXPECT_TRUE(status.exited && status.code == 0) << status << "\n" << Replay();
    EXPECT_EQ(program_->Stderr(), "") << Replay();
}

INSTANTIATE_TEST_SUITE_P(Programs, SoakTest, ::testing::ValuesIn(kPenPrograms),
                         [](const ::testing::TestParamInfo<PenProgramEntry>& info) {
                             return TestNameOf(info.param.name);
                         });

}  // namespace

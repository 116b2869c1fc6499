// Makes the README's pictures: each program on its own private X server with openbox, one sample
// path drawn through XTest, and the screen saved as a PPM (a second one a few seconds later for
// the programs whose picture moves).
//   pen-make-pictures OUT_FOLDER     writes OUT_FOLDER/NAME.ppm and OUT_FOLDER/NAME-later.ppm
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>

#include "pen_programs.h"
#include "program.h"
#include "tool_bar_place.h"
#include "x_session.h"

namespace {

using e2e::Image;
using e2e::Rect;
using e2e::Window;
using Milliseconds = std::chrono::milliseconds;

// Small enough for a README, large enough to read: the programs go full screen.
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
const Rect kToolBar = e2e::ToolBarIn(kScreenHeight);

// One pen stroke: press on the anchor, drag out the outgoing handle, release.
struct Stroke {
    int x;
    int y;
    int handleX;
    int handleY;
};

// A closed loop of five nodes going round clockwise, each handle pulled along the way round, so
// every segment bends; well away from the tool bar at the lower left.
constexpr Stroke kSamplePath[] = {
    {260, 140, 340, 100}, {540, 150, 620, 220}, {590, 390, 520, 460},
    {340, 440, 250, 420}, {200, 300, 190, 220},
};
// The node that ends up selected, moved a little by a select drag so that lagging displays show
// their lag.
constexpr int kPickedNode = 2;
constexpr int kMoveX = -30;
constexpr int kMoveY = -20;
// Where pen-rays gathers its rays: beside the path, towards the empty upper right.
constexpr int kRaysPointerX = 720;
constexpr int kRaysPointerY = 90;
// Empty space for the press that clears the selection before the pick.
constexpr int kEmptyX = 700;
constexpr int kEmptyY = 540;

// How far past the sample's anchors and handles the trembling copy of pen-jitter may reach in
// its later picture: visibly shaken, still the same shape.
constexpr int kScatterReach = 30;
// Inside the sample path however the displays move it: where the fill colour is read.
constexpr int kInsideX = 400;
constexpr int kInsideY = 290;

bool NotBlack(e2e::Rgb c) {
    return !e2e::IsBlack(c);
}

bool SameColour(e2e::Rgb p, e2e::Rgb q) {
    return p.r == q.r && p.g == q.g && p.b == q.b;
}

bool SamePixels(const Image& a, const Image& b) {
    return std::equal(a.pixels.begin(), a.pixels.end(), b.pixels.begin(), b.pixels.end(),
                      SameColour);
}

// The sample's anchors and handles (the incoming ones mirror the outgoing ones), before the nudge
// of the picked node, which stays inside.
Rect SampleBounds() {
    int x0 = kScreenWidth, y0 = kScreenHeight, x1 = 0, y1 = 0;
    for (const Stroke& s : kSamplePath) {
        for (int x : {s.x, s.handleX, 2 * s.x - s.handleX}) {
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
        }
        for (int y : {s.y, s.handleY, 2 * s.y - s.handleY}) {
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// How far the farthest drawn pixel lies outside bounds, the tool bar left out.
int ReachBeyond(const Image& shot, const Rect& bounds) {
    int reach = 0;
    for (int y = 0; y < shot.area.height; ++y) {
        for (int x = 0; x < shot.area.width; ++x) {
            bool onToolBar = x < kToolBar.width && y >= kToolBar.y;
            if (onToolBar || !NotBlack(shot.At(x, y))) {
                continue;
            }
            int dx = std::max({bounds.x - x, x - (bounds.x + bounds.width - 1), 0});
            int dy = std::max({bounds.y - y, y - (bounds.y + bounds.height - 1), 0});
            reach = std::max({reach, dx, dy});
        }
    }
    return reach;
}

bool Scattered(const Image& shot) {
    return ReachBeyond(shot, SampleBounds()) > kScatterReach;
}

// The displays count their animations in frames, not in time, so each picture waits for what it
// is to show rather than for a fixed time, which would give another picture on every machine.
using PictureTest = bool (*)(const Image& shot);

struct Subject {
    const char* name;
    PictureTest first;
    // Null for a program whose picture stands still.
    PictureTest later;
    // Least time between the two pictures.
    Milliseconds laterAfter;
};

bool Anything(const Image&) {
    return true;
}

bool BlueInside(const Image& shot) {
    return shot.At(kInsideX, kInsideY).b >= 80;
}

bool WarmInside(const Image& shot) {
    e2e::Rgb c = shot.At(kInsideX, kInsideY);
    return c.r >= 60 && c.b <= 25;
}

bool CoolInside(const Image& shot) {
    e2e::Rgb c = shot.At(kInsideX, kInsideY);
    return c.b >= 60 && c.r <= 45;
}

// Every program of the build has its picture. Those whose display moves wait for what theirs are
// to show, and have a second: pen-jitter settled blue on the path, then shaken loose; pen-cycle
// warm, then a few steps on and cool; pen-echo trailing the last edits, then settled. Any other
// program's one picture is taken at once.
constexpr Subject kMovingSubjects[] = {
    {"pen-jitter", BlueInside, Scattered, Milliseconds(0)},
    {"pen-cycle", WarmInside, CoolInside, Milliseconds(2000)},
    {"pen-echo", Anything, Anything, Milliseconds(2500)},
};

Subject SubjectOf(const char* program) {
    for (const Subject& subject : kMovingSubjects) {
        if (std::string(subject.name) == program) return subject;
    }
    return Subject{program, Anything, nullptr, Milliseconds(0)};
}
constexpr double kPictureDeadline = 60.0;

// Taps key and waits until the tool bar no longer (or again) looks like bar: the program takes
// its events in order, so by then it has handled everything sent before the key.
bool ChooseTool(e2e::XSession& session, Window window, unsigned long key, const Image& bar,
                bool same, std::string* failure) {
    session.Key(window, key);
    auto chosen = session.WaitFor("the tool to change", [&] {
        return SamePixels(session.Capture(window, bar.area), bar) == same;
    });
    if (!chosen) {
        *failure = chosen.message();
    }
    return chosen;
}

// Draws the sample path, picks and nudges one node with the select tool, puts the pointer in
// place and returns to the pen tool, waiting until the program has seen all of it.
bool DrawSample(e2e::XSession& session, Window window, const Subject& subject,
                std::string* failure) {
    const Image penBar = session.Capture(window, kToolBar);
    for (const Stroke& s : kSamplePath) {
        session.Drag(window, s.x, s.y, s.handleX, s.handleY);
    }
    // Until the program shows the select tool, the pen tool's bar cannot tell when it is back.
    if (!ChooseTool(session, window, XK_v, penBar, false, failure)) {
        return false;
    }
    session.Click(window, kEmptyX, kEmptyY);
    const Stroke& picked = kSamplePath[kPickedNode];
    session.Drag(window, picked.x, picked.y, picked.x + kMoveX, picked.y + kMoveY, 6);
    if (std::string(subject.name) == "pen-rays") {
        session.MoveTo(window, kRaysPointerX, kRaysPointerY);
    } else {
        session.MoveTo(window, kEmptyX, kEmptyY);
    }
    return ChooseTool(session, window, XK_p, penBar, true, failure);
}

// Waits for a screen that passes test and saves it as path.
bool SavePicture(e2e::XSession& session, Window window, PictureTest test, const std::string& path,
                 std::string* failure) {
    Image shot;
    auto shown = session.WaitFor(
        "the picture of " + path,
        [&] {
            shot = session.Capture(window);
            return test(shot);
        },
        kPictureDeadline);
    if (!shown) {
        *failure = shown.message();
        return false;
    }
    if (!shot.SavePpm(path)) {
        *failure = "cannot write " + path;
        return false;
    }
    return true;
}

bool MakePictures(const Subject& subject, const std::string& outFolder, std::string* failure) {
    e2e::XSession session(true, kScreenWidth, kScreenHeight);
    if (!session.Ready()) {
        *failure = session.Failure();
        return false;
    }
    e2e::LaunchOptions options;
    options.program = std::string(PEN_BIN_DIR) + "/" + subject.name;
    options.picturesFrom = PEN_BIN_DIR;
    e2e::Program program(session, options);
    Window window = session.WaitForMainWindow(program.Pid());
    if (window == e2e::kNoWindow) {
        *failure = "no window";
        return false;
    }
    auto fullScreen = session.WaitFor("full screen",
                                      [&] { return session.Geometry(window) == session.Screen(); });
    auto toolBar = session.WaitForPixels(window, kToolBar, NotBlack, 100);
    if (!fullScreen || !toolBar) {
        *failure = !fullScreen ? fullScreen.message() : toolBar.message();
        return false;
    }
    if (!DrawSample(session, window, subject, failure)) {
        return false;
    }
    const std::string base = outFolder + "/" + subject.name;
    if (!SavePicture(session, window, subject.first, base + ".ppm", failure)) {
        return false;
    }
    if (subject.later == nullptr) {
        return true;
    }
    std::this_thread::sleep_for(subject.laterAfter);
    return SavePicture(session, window, subject.later, base + "-later.ppm", failure);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: pen-make-pictures OUT_FOLDER\n";
        return 2;
    }
    for (const PenProgramEntry& entry : kPenPrograms) {
        const Subject subject = SubjectOf(entry.name);
        std::string failure;
        if (!MakePictures(subject, argv[1], &failure)) {
            std::cerr << subject.name << ": " << failure << "\n";
            return 1;
        }
    }
    return 0;
}

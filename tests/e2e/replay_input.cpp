// Replays a short input script on a program under a private X server with openbox and saves
// the settled screen, so that another build of the program can be compared with this one pixel
// by pixel for the same input (the browser tests do).
//   pen-replay-input PROGRAM OUT.ppm < SCRIPT
// SCRIPT has one step a line: "drag X0 Y0 X1 Y1", "click X Y", "move X Y" or "key KEYSYM" (an
// X keysym name such as v, p, c), in the coordinates of the 800 by 600 full-screen window.
#include <algorithm>
#include <chrono>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "program.h"
#include "tool_bar_place.h"
#include "x_session.h"

// After the harness: Xlib's macros (None, Bool) would break GoogleTest's headers.
#include <X11/Xlib.h>

namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

bool SamePixels(const e2e::Image& a, const e2e::Image& b) {
    return std::equal(
        a.pixels.begin(), a.pixels.end(), b.pixels.begin(), b.pixels.end(),
        [](e2e::Rgb p, e2e::Rgb q) { return p.r == q.r && p.g == q.g && p.b == q.b; });
}

bool Replay(e2e::XSession& session, e2e::Window window, std::istream& script,
            std::string* failure) {
    std::string line;
    while (std::getline(script, line)) {
        std::istringstream words(line);
        std::string step;
        if (!(words >> step)) continue;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        std::string key;
        if (step == "drag" && words >> x0 >> y0 >> x1 >> y1) {
            session.Drag(window, x0, y0, x1, y1);
        } else if (step == "click" && words >> x0 >> y0) {
            session.Click(window, x0, y0);
        } else if (step == "move" && words >> x0 >> y0) {
            session.MoveTo(window, x0, y0);
        } else if (step == "key" && words >> key && XStringToKeysym(key.c_str()) != NoSymbol) {
            session.Key(window, XStringToKeysym(key.c_str()));
        } else {
            *failure = "cannot read the step '" + line + "'";
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: pen-replay-input PROGRAM OUT.ppm < SCRIPT\n";
        return 2;
    }
    e2e::XSession session(true, kScreenWidth, kScreenHeight);
    if (!session.Ready()) {
        std::cerr << session.Failure() << "\n";
        return 1;
    }
    e2e::LaunchOptions options;
    options.program = argv[1];
    options.picturesFrom = PEN_BIN_DIR;
    e2e::Program program(session, options);
    e2e::Window window = session.WaitForMainWindow(program.Pid());
    if (window == e2e::kNoWindow) {
        std::cerr << "no window\n";
        return 1;
    }
    const e2e::Rect toolBar = e2e::ToolBarIn(kScreenHeight);
    auto ready = session.WaitFor("full screen with its tool bar", [&] {
        return session.Geometry(window) == session.Screen() &&
               session.Capture(window, toolBar).Count([](e2e::Rgb c) { return !e2e::IsBlack(c); }) >
                   100;
    });
    std::string failure;
    if (!ready) {
        std::cerr << ready.message() << "\n";
        return 1;
    }
    if (!Replay(session, window, std::cin, &failure)) {
        std::cerr << failure << "\n";
        return 1;
    }
    // The program handles its input in order and then draws the same frame again and again.
    e2e::Image last = session.Capture(window);
    int same = 0;
    auto settled = session.WaitFor("a settled frame", [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        e2e::Image shot = session.Capture(window);
        same = SamePixels(shot, last) ? same + 1 : 0;
        last = shot;
        return same >= 3;
    });
    if (!settled) {
        std::cerr << settled.message() << "\n";
        return 1;
    }
    if (!last.SavePpm(argv[2])) {
        std::cerr << "cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}

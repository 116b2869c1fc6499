// The window managers of the desktops people run, and none: the end-to-end matrix and the
// start-up benchmark run the programs under each.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace e2e {

struct ManagerCase {
    const char* name;
    // The manager's command line; empty for none.
    std::vector<std::string> command;
    // A tiling manager sizes the window itself: only toggling and staying on screen hold there.
    bool tiling;
};

inline void PrintTo(const ManagerCase& c, std::ostream* out) {
    *out << c.name;
}

inline const std::vector<ManagerCase>& ManagerMatrix() {
    static const std::vector<ManagerCase> matrix = {
        {"none", {}, false},
        {"openbox", {"openbox", "--sm-disable"}, false},
        {"xfwm4", {"xfwm4", "--compositor=off"}, false},
        {"metacity", {"metacity", "--replace"}, false},
        {"mutter", {"mutter", "--x11", "--replace"}, false},
        {"kwin_x11", {"kwin_x11", "--replace"}, false},
        {"fluxbox", {"fluxbox"}, false},
        {"icewm", {"icewm"}, false},
        {"i3", {"i3", "-c", "/dev/null"}, true},
    };
    return matrix;
}

}  // namespace e2e

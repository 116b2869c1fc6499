// The soak's random input: a seeded stream of steps (pointer moves, presses, drags, releases and
// keys) chosen for where the window and the pointer are. It only chooses; the soak sends.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "rect.h"

namespace soak {

// The standard engines give the same numbers everywhere, unlike the standard distributions.
class Dice {
public:
    explicit Dice(uint64_t seed) : engine_(seed) {}
    // 0 .. n - 1.
    int Below(int n) { return n <= 1 ? 0 : static_cast<int>(engine_() % static_cast<uint64_t>(n)); }
    // lo .. hi inclusive.
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
    bool Percent(int p) { return Below(100) < p; }
    // An index drawn by the weights.
    int Pick(const std::vector<int>& weights);

private:
    std::mt19937_64 engine_;
};

struct KeyChoice {
    const char* name;
    unsigned long keysym;
    std::vector<unsigned long> modifiers;
    int weight;
};

// Where things are when a step is chosen. Positions are screen coordinates.
struct Scene {
    e2e::Rect client;  // the window's inside
    int screenWidth = 0;
    int screenHeight = 0;
    bool fullScreen = true;
    int held = 0;  // the button held down, or 0
    int pointerX = 0;
    int pointerY = 0;
    // The window's outermost frame; asked only when a step needs it.
    std::function<e2e::Rect()> frame;
};

// One event to send. Positions are window coordinates.
struct InputEvent {
    enum class Kind { Move, Press, Release, Key };
    Kind kind = Kind::Move;
    int x = 0;
    int y = 0;
    int button = 0;                  // Press
    const KeyChoice* key = nullptr;  // Key
    bool outside = false;            // a press off the window, which takes the focus away
    const char* what = "";           // for the trail of recent events
};

class RandomInput {
public:
    explicit RandomInput(uint64_t seed) : dice_(seed) {}

    // Every key the stream may send: everything but Esc, which ends the program, and the chords
    // of the window manager (Alt and Super ones, Print), which would take the window or the
    // keyboard away.
    static const std::vector<KeyChoice>& Keys();

    // One step: an event or a short run of them. With no button held it starts from rest; with
    // one held it drags, lets go or presses a key.
    std::vector<InputEvent> Step(const Scene& scene);

    // A point of the canvas, now and then at the tool bar's edges, on either side of them.
    void CanvasPoint(const e2e::Rect& client, int* x, int* y);
    // A point for a quick pen click, clear of the tool bar.
    void FillPoint(const e2e::Rect& client, int* x, int* y);
    // A point on the tool bar's icons.
    void ToolBarPoint(const e2e::Rect& client, int* x, int* y);
    // A screen point clear of the window and its frame, in window coordinates; false while the
    // window covers the screen.
    bool OutsidePoint(const Scene& scene, int* x, int* y);
    const KeyChoice& Key(bool duringDrag);

    // For the soak's own choices (fill clicks, bands, the order of checks).
    Dice& Draw() { return dice_; }

private:
    void StepFromRest(const Scene& scene, std::vector<InputEvent>* events);
    void StepHeld(const Scene& scene, std::vector<InputEvent>* events);

    Dice dice_;
};

}  // namespace soak

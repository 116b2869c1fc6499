/*
 * Turns dice rolls into short sequences of pointer, button and key events. Step looks at the
 * button the scene reports as held and goes to StepFromRest or StepHeld, each of which picks an
 * action by weight and appends its events. Positions are relative to the client area, so they can
 * be negative or lie beyond its size. Nothing is sent from here: pointer and button state are read
 * from the Scene, which has to be current at each call.
 */
#include "random_input.h"

#include <X11/keysym.h>

#include "tool_bar_place.h"

namespace soak {

namespace {

InputEvent Move(int x, int y, const char* what) {
    InputEvent event;
    event.x = x;
    event.y = y;
    event.what = what;
    return event;
}

InputEvent Press(int button, const char* where, bool outside = false) {
    InputEvent event;
    event.kind = InputEvent::Kind::Press;
    event.button = button;
    event.outside = outside;
    event.what = where;
    return event;
}

InputEvent Release() {
    InputEvent event;
    event.kind = InputEvent::Kind::Release;
    return event;
}

// The event stores the address of key, so key has to outlive it; the entries of Keys() do, as that
// table is static.
InputEvent KeyEvent(const KeyChoice& key) {
    InputEvent event;
    event.kind = InputEvent::Kind::Key;
    event.key = &key;
    return event;
}

}  // namespace

// Gives an index with a chance in proportion to its weight. For {40, 30, 15} the total is 85; a
// roll of 50 is not below 40, becomes 10, and is below 30, so the result is 1. A weight of 0 is
// passed over.
int Dice::Pick(const std::vector<int>& weights) {
    int total = 0;
    for (int w : weights) total += w;
    int roll = Below(total);
    for (size_t i = 0; i < weights.size(); ++i) {
        if (roll < weights[i]) return static_cast<int>(i);
        roll -= weights[i];
    }
    return 0;
}

const std::vector<KeyChoice>& RandomInput::Keys() {
    // The weights add up to 46, so plain c comes up in 6 of 46 picks. Escape is absent: it ends
    // pen-plain, and a run of random input would stop there.
    static const std::vector<KeyChoice> keys = {
        {"c", XK_c, {}, 6},
        {"p", XK_p, {}, 6},
        {"v", XK_v, {}, 6},
        {"BackSpace", XK_BackSpace, {}, 4},
        {"Delete", XK_Delete, {}, 4},
        {"F11", XK_F11, {}, 1},
        {"C", XK_c, {XK_Shift_L}, 1},
        {"P", XK_p, {XK_Shift_L}, 1},
        {"V", XK_v, {XK_Shift_L}, 1},
        {"Ctrl+c", XK_c, {XK_Control_L}, 1},
        {"Ctrl+v", XK_v, {XK_Control_L}, 1},
        {"Shift+Delete", XK_Delete, {XK_Shift_L}, 1},
        {"a", XK_a, {}, 1},
        {"x", XK_x, {}, 1},
        {"1", XK_1, {}, 1},
        {"space", XK_space, {}, 1},
        {"Return", XK_Return, {}, 1},
        {"Tab", XK_Tab, {}, 1},
        {"F1", XK_F1, {}, 1},
        {"F10", XK_F10, {}, 1},
        {"F12", XK_F12, {}, 1},
        {"Left", XK_Left, {}, 1},
        {"Up", XK_Up, {}, 1},
        {"Home", XK_Home, {}, 1},
        {"KP_Delete", XK_KP_Delete, {}, 1},
    };
    return keys;
}

void RandomInput::CanvasPoint(const e2e::Rect& client, int* x, int* y) {
    // About one point in ten goes to a narrow band, at column 0 or around x 60 to 68 and some 30
    // to 34 rows above the bottom, where the tool bar and the canvas meet. The other points stay
    // above the last 33 rows, so the client must be taller than that.
    if (dice_.Percent(10)) {
        *x = dice_.Percent(25) ? 0 : dice_.Between(60, 68);
        *y = client.height - dice_.Between(30, 34);
        return;
    }
    *x = dice_.Below(client.width);
    *y = dice_.Below(client.height - 33);
}

// Stays right of and above the band that CanvasPoint aims at near the tool bar. The client has to
// be wider than 70 and taller than 40.
void RandomInput::FillPoint(const e2e::Rect& client, int* x, int* y) {
    *x = dice_.Between(70, client.width - 1);
    *y = dice_.Below(client.height - 40);
}

void RandomInput::ToolBarPoint(const e2e::Rect& client, int* x, int* y) {
    // The bar's top row belongs to the canvas.
    *x = dice_.Below(kToolBarWidth);
    *y = client.height - dice_.Between(1, kToolIconSize - 1);
}

bool RandomInput::OutsidePoint(const Scene& scene, int* x, int* y) {
    if (scene.fullScreen) return false;
    const e2e::Rect frame = scene.frame();
    // Rolls screen points until one misses the frame, widened by 2 pixels on each side: a frame at
    // x 100 and 640 wide rules out 98 to 741. After 20 misses, as with a frame that nearly fills
    // the screen, it gives false and leaves x and y untouched.
    for (int attempt = 0; attempt < 20; ++attempt) {
        int rx = dice_.Below(scene.screenWidth);
        int ry = dice_.Below(scene.screenHeight);
        bool onFrame = rx >= frame.x - 2 && ry >= frame.y - 2 && rx < frame.x + frame.width + 2 &&
                       ry < frame.y + frame.height + 2;
        if (!onFrame) {
            *x = rx - scene.client.x;
            *y = ry - scene.client.y;
            return true;
        }
    }
    return false;
}

const KeyChoice& RandomInput::Key(bool duringDrag) {
    std::vector<int> weights;
    for (const KeyChoice& key : Keys()) {
        int w = key.weight;
        // Tool changes under a held button are the case a drag is least ready for.
        if (duringDrag && (key.keysym == XK_p || key.keysym == XK_v)) w *= 3;
        // A window manager moving the window under a held button would take the grab.
        if (duringDrag && key.keysym == XK_F11) w = 0;
        // A key with weight 0 is still added, since the index that Pick returns is used directly
        // on Keys().
        weights.push_back(w);
    }
    return Keys()[dice_.Pick(weights)];
}

std::vector<InputEvent> RandomInput::Step(const Scene& scene) {
    std::vector<InputEvent> events;
    if (scene.held == 0) {
        StepFromRest(scene, &events);
    } else {
        StepHeld(scene, &events);
    }
    // Can be empty, when the step called for a point outside the window and OutsidePoint found
    // none.
    return events;
}

void RandomInput::StepFromRest(const Scene& scene, std::vector<InputEvent>* events) {
    const e2e::Rect& client = scene.client;
    int x = 0;
    int y = 0;
    // The weights add up to 93, and their positions are the case numbers; the last, 22 for a key,
    // is handled by default. A new weight needs its case at the same position.
    switch (dice_.Pick({25, 6, 25, 6, 5, 4, 22})) {
        case 0:
            x = dice_.Below(client.width);
            y = dice_.Below(client.height);
            events->push_back(Move(x, y, "move"));
            break;
        case 1:
            if (OutsidePoint(scene, &x, &y)) events->push_back(Move(x, y, "move outside"));
            break;
        case 2:
            CanvasPoint(client, &x, &y);
            events->push_back(Move(x, y, "move"));
            // No release follows, so the button stays down after this step and a later one can
            // drag, press keys or let go.
            events->push_back(Press(1, "on the canvas"));
            break;
        case 3:
            ToolBarPoint(client, &x, &y);
            events->push_back(Move(x, y, "move"));
            events->push_back(Press(1, "on the tool bar"));
            break;
        case 4:
            if (OutsidePoint(scene, &x, &y)) {
                events->push_back(Move(x, y, "move outside"));
                events->push_back(Press(1, "outside", true));
                if (dice_.Percent(50)) events->push_back(Release());
            }
            break;
        case 5: {
            // Buttons the programs ignore: middle, right and the wheel, whose presses come
            // with their own release.
            x = dice_.Below(client.width);
            y = dice_.Below(client.height);
            events->push_back(Move(x, y, "move"));
            const int button = dice_.Between(2, 5);
            events->push_back(Press(button, "(other button)"));
            if (button >= 4 || dice_.Percent(50)) events->push_back(Release());
            break;
        }
        default:
            events->push_back(KeyEvent(Key(false)));
            break;
    }
}

void RandomInput::StepHeld(const Scene& scene, std::vector<InputEvent>* events) {
    const e2e::Rect& client = scene.client;
    // Release has 30 of 85, so a button stays held for about three steps on average.
    switch (dice_.Pick({40, 30, 15})) {
        case 0: {
            // A drag, now and then beyond the window's edges (the grab follows).
            int tx = dice_.Between(-40, client.width + 40);
            int ty = dice_.Between(-40, client.height + 40);
            int steps = dice_.Between(1, 4);
            // The scene's pointer is in screen coordinates; subtracting the client's origin brings
            // it into those of Move.
            int fromX = scene.pointerX - client.x;
            int fromY = scene.pointerY - client.y;
            // Multiplying before dividing keeps the whole-number steps even, and the last one
            // lands exactly on the target: from 10 to 110 in 4 steps gives 35, 60, 85 and 110.
            for (int i = 1; i <= steps; ++i) {
                events->push_back(Move(fromX + (tx - fromX) * i / steps,
                                       fromY + (ty - fromY) * i / steps, "drag"));
            }
            break;
        }
        case 1:
            events->push_back(Release());
            break;
        default:
            events->push_back(KeyEvent(Key(true)));
            break;
    }
}

}  // namespace soak

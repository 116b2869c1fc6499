// The modal "Error" box on X11, in plain Xlib.
//
// The box lives on a connection of its own, opened on the display of the current GL context, so
// that freeglut's event queue is left alone: nothing is read from or taken out of it. Modality
// comes from an input-only shield laid over the program's window (its presses and motion reach
// the box instead of the editor, while the window manager's own decorations keep working) and a
// keyboard grab. Windows: the top-level carries the caption, its child named kTextWindowName shows
// the text and its child named kButtonWindowName is the button.
#include "platform/message_box.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "platform/x_props.h"

namespace {

// Shows a modal box and returns once the user has dismissed it or waiting for events has failed.
// ShowMessageBox silences Xlib's error handlers, opens a connection and hands it to ModalBox,
// whose Run keeps a fixed order: find the owner window, create the box centred on it, lay the
// shields, map, loop, clean up. Handle turns events into state flags, and done_ ends the loop. The
// order counts: Create needs the owner for placement and hints, and Close returns the focus
// FindOwner recorded. Close, not a destructor, releases the X resources.
const char kTextWindowName[] = "text";
const char kButtonWindowName[] = "OK";
const char kButtonLabel[] = "OK";
const char kResourceName[] = "pen-message-box";
const char kResourceClass[] = "PenMessageBox";

const int kPadding = 16;
// Button sizes are outer ones and include the one-pixel border on each side, so the window inside
// it measures 78 by 24.
const int kButtonWidth = 80;
const int kButtonHeight = 26;
const int kMinBoxWidth = 220;
// How long the box keeps trying to take the keyboard when another client holds it.
const int kGrabRetryMs = 2000;
// Pause between two tries at the keyboard; with kGrabRetryMs this gives about 2000 / 20 = 100
// tries.
const int kPollMs = 20;

// Ignoring errors lets a request fail harmlessly when its window vanishes in the meantime; Xlib's
// default handler would end the process. The calls that return a status still report the failure
// to their caller.
int QuietErrorHandler(Display*, XErrorEvent*) {
    return 0;
}

// Xlib's default handler prints before it ends the process; the process ends all the same.
int QuietIoErrorHandler(Display*) {
    // _exit skips the atexit handlers and static destructors, which might otherwise use the broken
    // connection.
    _exit(1);
}

// Restores the process-wide Xlib handlers on every way out.
class QuietErrors {
public:
    // Xlib keeps one handler pair for the whole process, so while this object lives the program's
    // own connection is covered as well.
    QuietErrors()
        : previous_(XSetErrorHandler(QuietErrorHandler)),
          previousIo_(XSetIOErrorHandler(QuietIoErrorHandler)) {}
    ~QuietErrors() {
        XSetErrorHandler(previous_);
        XSetIOErrorHandler(previousIo_);
    }
    // A copy would restore the handlers a second time, perhaps over ones installed since.
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    XErrorHandler previous_;
    XIOErrorHandler previousIo_;
};

struct Atoms {
    Atom wmProtocols;
    Atom wmDeleteWindow;
    Atom netWmName;
    Atom utf8String;
    Atom netWmPid;
    Atom netWmWindowType;
    Atom netWmWindowTypeDialog;
    Atom netWmState;
    Atom netWmStateModal;
    Atom motifWmHints;
};

// Asks for all the atoms in one round trip. The names stand in the order of the fields of Atoms,
// because the result is filled in by position: a new atom needs the same place in both, and an
// entry in the return below.
Atoms InternAtoms(Display* display) {
    const char* names[] = {"WM_PROTOCOLS",
                           "WM_DELETE_WINDOW",
                           "_NET_WM_NAME",
                           "UTF8_STRING",
                           "_NET_WM_PID",
                           "_NET_WM_WINDOW_TYPE",
                           "_NET_WM_WINDOW_TYPE_DIALOG",
                           "_NET_WM_STATE",
                           "_NET_WM_STATE_MODAL",
                           "_MOTIF_WM_HINTS"};
    const int kCount = sizeof names / sizeof names[0];
    Atom atoms[kCount] = {};
    // False creates an atom the server does not know yet, so a missing window manager does not
    // leave gaps in the array.
    XInternAtoms(display, const_cast<char**>(names), kCount, False, atoms);
    return Atoms{atoms[0], atoms[1], atoms[2], atoms[3], atoms[4],
                 atoms[5], atoms[6], atoms[7], atoms[8], atoms[9]};
}

// IsViewable means that the window and its ancestors are all mapped, which X also demands of a
// window that is to take the focus. A window that has been destroyed makes the attribute call fail
// and counts as not shown.
bool IsShown(Display* display, Window window) {
    XWindowAttributes attributes;
    return window != None && XGetWindowAttributes(display, window, &attributes) &&
           attributes.map_state == IsViewable;
}

// The lines of the text; a trailing newline ends the last line rather than starting an empty one.
std::vector<std::string> SplitLines(const char* text) {
    std::vector<std::string> lines;
    std::string line;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (*c != '\r') {
            // Carriage returns are dropped wherever they stand, so "a\r\nb" gives the lines "a"
            // and "b".
            line.push_back(*c);
        }
    }
    // Empty text still yields one empty line, which keeps the text window's height above zero.
    // "a\n" gives just "a", while "a\n\nb" keeps its empty middle line.
    if (!line.empty() || lines.empty()) {
        lines.push_back(line);
    }
    return lines;
}

// A font for measuring and drawing: the server's built-in "fixed", else whatever font the
// default GC carries. Null only when the server answers neither; the box then guesses metrics.
struct BoxFont {
    XFontStruct* info = nullptr;
    // Tells CloseFont whether the font was opened here or only its metrics were queried.
    bool loaded = false;

    int Ascent() const { return info != nullptr ? info->ascent : 10; }
    int LineHeight() const { return info != nullptr ? info->ascent + info->descent : 13; }
    int Width(const std::string& s) const {
        // The guess is 6 pixels a byte, so "OK" counts as 12 wide.
        if (info == nullptr) {
            return 6 * static_cast<int>(s.size());
        }
        return XTextWidth(info, s.c_str(), static_cast<int>(s.size()));
    }
};

BoxFont OpenFont(Display* display, GC gc) {
    BoxFont font;
    font.info = XLoadQueryFont(display, "fixed");
    if (font.info != nullptr) {
        font.loaded = true;
        // The GC has to draw with the same font that Width measures, or the text would not fit the
        // layout.
        XSetFont(display, gc, font.info->fid);
    } else {
        // XQueryFont accepts a GC's id in place of a font's and describes the font that GC holds,
        // so the GC needs no change here.
        font.info = XQueryFont(display, XGContextFromGC(gc));
    }
    return font;
}

void CloseFont(Display* display, BoxFont& font) {
    if (font.info == nullptr) {
        return;
    }
    if (font.loaded) {
        XFreeFont(display, font.info);
    } else {
        // Only the metrics are freed, since the font belongs to the server's default GC; the null
        // says there is no list of names to free.
        XFreeFontInfo(nullptr, font.info, 1);
    }
    font.info = nullptr;
}

unsigned long NamedPixel(Display* display, const char* name, unsigned long fallback) {
    XColor exact;
    XColor screen;
    Colormap colormap = DefaultColormap(display, DefaultScreen(display));
    // The pixel comes from the colour the screen can really show, not from the exact definition in
    // the colour database.
    if (XAllocNamedColor(display, colormap, name, &screen, &exact)) {
        return screen.pixel;
    }
    return fallback;
}

// Sets both the old WM_NAME and the UTF-8 _NET_WM_NAME, so that window managers of either kind
// find a title. The length leaves out the terminating zero, as the property is counted in bytes.
void SetNames(Display* display, Window window, const Atoms& atoms, const char* name) {
    XStoreName(display, window, name);
    XChangeProperty(display, window, atoms.netWmName, atoms.utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(name),
                    static_cast<int>(std::strlen(name)));
}

class ModalBox {
public:
    ModalBox(Display* display, const char* caption, const char* text)
        : display_(display),
          atoms_(InternAtoms(display)),
          root_(DefaultRootWindow(display)),
          lines_(SplitLines(text)),
          caption_(caption) {}

    void Run() {
        FindOwner();
        Create();
        RaiseShields();
        XMapRaised(display_, box_);
        XFlush(display_);
        Loop();
        Close();
    }

private:
    // The owner is the program's window holding the focus, else the main window (right after
    // start-up the focus may not have reached the program yet).
    void FindOwner() {
        managed_ = WindowManagerRunning(display_);
        // Window ids are valid across the whole server, so the drawable of the program's
        // connection can be used on this one.
        mainWindow_ = static_cast<Window>(glXGetCurrentDrawable());
        mainTopLevel_ = mainWindow_ != None ? TopLevelOf(display_, mainWindow_, managed_) : None;
        XGetInputFocus(display_, &previousFocus_, &previousRevert_);
        Window focusTopLevel = None;
        // None and PointerRoot are special focus values, not windows, and have no top-level to
        // look up.
        if (previousFocus_ != None && previousFocus_ != PointerRoot) {
            focusTopLevel = TopLevelOf(display_, previousFocus_, managed_);
        }
        focusIsOwn_ = IsOwnWindow(display_, focusTopLevel, mainTopLevel_);
        owner_ = focusIsOwn_ ? focusTopLevel : mainTopLevel_;
    }

    // Measures first, then builds the windows from the sizes. With the guessed metrics, one line
    // of 20 characters is 120 wide: 120 + 32 is below the minimum, so the box is 220 wide, and 16
    // + 13 + 16 + 26 + 16 = 87 high. The button then starts at (70, 45). The box stays unmapped
    // until Run maps it, after the hints are in place.
    void Create() {
        int screen = DefaultScreen(display_);
        unsigned long black = BlackPixel(display_, screen);
        unsigned long white = WhitePixel(display_, screen);
        face_ = NamedPixel(display_, "gray85", white);
        pressedFace_ = NamedPixel(display_, "gray65", black);

        gc_ = XCreateGC(display_, root_, 0, nullptr);
        XSetForeground(display_, gc_, black);
        font_ = OpenFont(display_, gc_);

        int textWidth = 0;
        for (const std::string& line : lines_) {
            textWidth = std::max(textWidth, font_.Width(line));
        }
        int textHeight = font_.LineHeight() * static_cast<int>(lines_.size());
        int width = std::max(kMinBoxWidth, textWidth + 2 * kPadding);
        int height = kPadding + textHeight + kPadding + kButtonHeight + kPadding;
        int x = 0;
        int y = 0;
        PlaceCentred(width, height, &x, &y);

        XSetWindowAttributes attributes;
        attributes.background_pixel = face_;
        attributes.border_pixel = black;
        // KeyPressMask brings the keys to the box, StructureNotifyMask the MapNotify that starts
        // the keyboard grab.
        attributes.event_mask = KeyPressMask | StructureNotifyMask;
        box_ =
            XCreateWindow(display_, root_, x, y, width, height, 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWBackPixel | CWBorderPixel | CWEventMask, &attributes);

        attributes.event_mask = ExposureMask;
        // X refuses a window of width zero, which empty text would otherwise ask for. The children
        // reuse the attributes set above; just the event mask changes.
        text_ = XCreateWindow(display_, box_, kPadding, kPadding, textWidth > 0 ? textWidth : 1,
                              textHeight, 0, CopyFromParent, InputOutput, CopyFromParent,
                              CWBackPixel | CWEventMask, &attributes);
        attributes.event_mask =
            ExposureMask | ButtonPressMask | ButtonReleaseMask | EnterWindowMask | LeaveWindowMask;
        button_ = XCreateWindow(display_, box_, (width - kButtonWidth) / 2,
                                height - kPadding - kButtonHeight, kButtonWidth - 2,
                                kButtonHeight - 2, 1, CopyFromParent, InputOutput, CopyFromParent,
                                CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
        SetNames(display_, text_, atoms_, kTextWindowName);
        SetNames(display_, button_, atoms_, kButtonWindowName);
        XMapWindow(display_, text_);
        XMapWindow(display_, button_);

        DescribeToWindowManager(x, y, width, height);
    }

    // Centres the box on the owner, or on the screen when the owner is not shown or cannot be
    // located. An owner of 800 by 600 at (100, 50) puts a box of 220 by 87 at (100 + 290, 50 +
    // 256) = (390, 306). A box larger than the area sticks out on both sides, so the result may be
    // negative.
    void PlaceCentred(int width, int height, int* x, int* y) {
        int areaX = 0;
        int areaY = 0;
        int areaWidth = DisplayWidth(display_, DefaultScreen(display_));
        int areaHeight = DisplayHeight(display_, DefaultScreen(display_));
        XWindowAttributes attributes;
        Window child = None;
        if (IsShown(display_, owner_) && XGetWindowAttributes(display_, owner_, &attributes) &&
            XTranslateCoordinates(display_, owner_, root_, 0, 0, &areaX, &areaY, &child)) {
            areaWidth = attributes.width;
            areaHeight = attributes.height;
        }
        *x = areaX + (areaWidth - width) / 2;
        *y = areaY + (areaHeight - height) / 2;
    }

    // Runs before the box is mapped, because a window manager reads these properties when it first
    // handles the window. Properties of format 32 are passed to Xlib as arrays of long, even where
    // long has 64 bits, hence the types of motifHints and pid.
    void DescribeToWindowManager(int x, int y, int width, int height) {
        SetNames(display_, box_, atoms_, caption_);

        char* resourceName = const_cast<char*>(kResourceName);
        char* resourceClass = const_cast<char*>(kResourceClass);
        XClassHint classHint{resourceName, resourceClass};
        XSetClassHint(display_, box_, &classHint);

        XSizeHints sizeHints;
        std::memset(&sizeHints, 0, sizeof sizeHints);
        sizeHints.flags = USPosition | PPosition | PMinSize | PMaxSize | PWinGravity;
        sizeHints.x = x;
        sizeHints.y = y;
        // Equal minimum and maximum sizes make the box unresizable under managers that honour the
        // hints.
        sizeHints.min_width = sizeHints.max_width = width;
        sizeHints.min_height = sizeHints.max_height = height;
        sizeHints.win_gravity = NorthWestGravity;
        XSetWMNormalHints(display_, box_, &sizeHints);

        XWMHints wmHints;
        std::memset(&wmHints, 0, sizeof wmHints);
        wmHints.flags = InputHint | StateHint;
        wmHints.input = True;
        wmHints.initial_state = NormalState;
        XSetWMHints(display_, box_, &wmHints);

        if (owner_ != None) {
            XSetTransientForHint(display_, box_, owner_);
        }
        // With this protocol the close button arrives as a ClientMessage that Handle turns into
        // done_. Without it a manager commonly cuts the client's connection, and
        // QuietIoErrorHandler would then end the whole program.
        Atom protocols[] = {atoms_.wmDeleteWindow};
        XSetWMProtocols(display_, box_, protocols, 1);
        XChangeProperty(display_, box_, atoms_.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&atoms_.netWmWindowTypeDialog), 1);
        // Setting the state property directly works only before mapping; afterwards a change has
        // to be requested from the window manager.
        XChangeProperty(display_, box_, atoms_.netWmState, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&atoms_.netWmStateModal), 1);
        // A box that could be minimised or resized would leave the program blocked behind
        // nothing visible: offer only moving and closing.
        enum : unsigned long { kFunctions = 1, kDecorations = 2 };
        enum : unsigned long { kMove = 4, kClose = 32 };
        enum : unsigned long { kBorder = 2, kTitle = 8, kMenu = 16 };
        // The first field says which of the following ones count: 1 | 2 = 3 makes both the
        // functions (4 | 32 = 36) and the decorations (2 | 8 | 16 = 26) valid.
        unsigned long motifHints[5] = {kFunctions | kDecorations, kMove | kClose,
                                       kBorder | kTitle | kMenu, 0, 0};
        XChangeProperty(display_, box_, atoms_.motifWmHints, atoms_.motifWmHints, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(motifHints), 5);
        long pid = static_cast<long>(getpid());
        XChangeProperty(display_, box_, atoms_.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
    }

    // Presses and motion over the program's windows land on these input-only children and so
    // never reach the editor, not even after the box has gone.
    void RaiseShields() {
        for (Window window : {mainWindow_, owner_}) {
            // The main window is often the owner too, and one shield is enough for it.
            if (window == None || std::find(shieldedWindows_.begin(), shieldedWindows_.end(),
                                            window) != shieldedWindows_.end()) {
                continue;
            }
            shieldedWindows_.push_back(window);
            XSetWindowAttributes attributes;
            attributes.event_mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                    KeyPressMask | KeyReleaseMask;
            // The parent clips the shield, so the oversize costs nothing and keeps a window
            // covered that grows while the box is open.
            const int kLargest = 32767;
            // An input-only window must have depth 0 and border 0; it draws nothing, so the
            // program's picture stays visible beneath it.
            Window shield = XCreateWindow(display_, window, 0, 0, kLargest, kLargest, 0, 0,
                                          InputOnly, CopyFromParent, CWEventMask, &attributes);
            XMapRaised(display_, shield);
            shields_.push_back(shield);
        }
    }

    // Handles queued events, retries the keyboard if it is still missing, then waits on the
    // connection's socket. Leaves when done_ is set or when poll fails for a reason other than a
    // signal.
    void Loop() {
        auto start = std::chrono::steady_clock::now();
        while (!done_) {
            // poll sees only the socket, not events Xlib has already read into its queue, so the
            // queue is emptied before waiting.
            while (!done_ && XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                Handle(event);
            }
            if (done_) {
                break;
            }
            if (!keyboardGrabbed_ && mapped_) {
                auto elapsed = std::chrono::steady_clock::now() - start;
                if (elapsed < std::chrono::milliseconds(kGrabRetryMs)) {
                    TakeKeyboard();
                }
            }
            XFlush(display_);
            pollfd fd{ConnectionNumber(display_), POLLIN, 0};
            // Another client giving up the keyboard sends no event here, so the wait needs a limit
            // until the grab succeeds. Once it has, or before the box is mapped, an event is what
            // wakes the loop.
            int timeout = (!keyboardGrabbed_ && mapped_) ? kPollMs : -1;
            if (poll(&fd, 1, timeout) < 0 && errno != EINTR) {
                break;
            }
        }
    }

    // Call only after MapNotify: both the grab and the focus request fail on a window that is not
    // viewable. The focus is set even if the grab was refused, so keys can still reach the box.
    void TakeKeyboard() {
        keyboardGrabbed_ = XGrabKeyboard(display_, box_, True, GrabModeAsync, GrabModeAsync,
                                         CurrentTime) == GrabSuccess;
        XSetInputFocus(display_, box_, RevertToParent, CurrentTime);
    }

    void Handle(const XEvent& event) {
        switch (event.type) {
            case MapNotify:
                if (event.xmap.window == box_) {
                    mapped_ = true;
                    TakeKeyboard();
                }
                break;
            case Expose:
                // The count tells how many expose events are still to follow; drawing at the last
                // one avoids repainting for each exposed piece.
                if (event.xexpose.count == 0) {
                    Draw(event.xexpose.window);
                }
                break;
            case KeyPress: {
                if (event.xkey.window != box_) {
                    break;
                }
                XKeyEvent key = event.xkey;
                // Index 0 is the key without modifiers, so Shift or Caps Lock makes no difference.
                KeySym sym = XLookupKeysym(&key, 0);
                if (sym == XK_Return || sym == XK_KP_Enter || sym == XK_Escape || sym == XK_space) {
                    done_ = true;
                }
                break;
            }
            case ButtonPress:
                if (event.xbutton.window == button_ && event.xbutton.button == Button1) {
                    buttonHeld_ = true;
                    SetButtonDown(true);
                }
                break;
            case ButtonRelease:
                if (event.xbutton.window == button_ && event.xbutton.button == Button1 &&
                    buttonHeld_) {
                    buttonHeld_ = false;
                    SetButtonDown(false);
                    // A press on the button keeps the pointer grabbed until the release, which is
                    // therefore reported here even when it happens elsewhere. Dragging off before
                    // letting go cancels the click.
                    if (InsideButton(event.xbutton.x, event.xbutton.y)) {
                        done_ = true;
                    }
                }
                break;
            case EnterNotify:
            case LeaveNotify:
                if (event.xcrossing.window == button_ && buttonHeld_) {
                    SetButtonDown(event.type == EnterNotify);
                }
                break;
            case ClientMessage:
                if (event.xclient.window == box_ &&
                    event.xclient.message_type == atoms_.wmProtocols &&
                    event.xclient.format == 32 &&
                    static_cast<Atom>(event.xclient.data.l[0]) == atoms_.wmDeleteWindow) {
                    done_ = true;
                }
                break;
            default:
                break;
        }
    }

    bool InsideButton(int x, int y) const {
        // Coordinates count from inside the border: x runs from 0 to 77 and y from 0 to 23.
        return x >= 0 && y >= 0 && x < kButtonWidth - 2 && y < kButtonHeight - 2;
    }

    void SetButtonDown(bool down) {
        if (buttonShownDown_ == down) {
            return;
        }
        buttonShownDown_ = down;
        XSetWindowBackground(display_, button_, down ? pressedFace_ : face_);
        // A new background shows only once the window is cleared, and clearing sends no Expose, so
        // the label is drawn again right after.
        XClearWindow(display_, button_);
        Draw(button_);
    }

    void Draw(Window window) {
        if (window == text_) {
            // XDrawString takes the baseline, not the top, so the first line starts one ascent
            // down.
            int y = font_.Ascent();
            for (const std::string& line : lines_) {
                XDrawString(display_, text_, gc_, 0, y, line.c_str(),
                            static_cast<int>(line.size()));
                y += font_.LineHeight();
            }
        } else if (window == button_) {
            std::string label = kButtonLabel;
            int x = (kButtonWidth - 2 - font_.Width(label)) / 2;
            int y = (kButtonHeight - 2 - font_.LineHeight()) / 2 + font_.Ascent();
            XDrawString(display_, button_, gc_, x, y, label.c_str(),
                        static_cast<int>(label.size()));
        }
    }

    // The focus goes back where it was. Under a window manager a focus outside the program is
    // left to the manager, which hands it on when the box goes.
    void Close() {
        if (keyboardGrabbed_) {
            XUngrabKeyboard(display_, CurrentTime);
        }
        if (previousFocus_ == PointerRoot || focusIsOwn_ || !managed_) {
            // The two special values can be set as they are; a real window must still be viewable,
            // or the request would fail.
            if (previousFocus_ == PointerRoot || previousFocus_ == None ||
                IsShown(display_, previousFocus_)) {
                XSetInputFocus(display_, previousFocus_, previousRevert_, CurrentTime);
            }
        }
        // The shields are children of the program's windows, so destroying the box does not remove
        // them; its own text and button windows go with it.
        for (Window shield : shields_) {
            XDestroyWindow(display_, shield);
        }
        XDestroyWindow(display_, box_);
        CloseFont(display_, font_);
        XFreeGC(display_, gc_);
        // Waits until the server has carried out the requests, so their errors arrive while the
        // quiet handlers are still installed.
        XSync(display_, False);
    }

    Display* display_;
    Atoms atoms_;
    Window root_;
    std::vector<std::string> lines_;
    // Not copied: the caller's string has to outlive Run. The text, by contrast, is copied into
    // lines_.
    const char* caption_;

    bool managed_ = false;
    Window mainWindow_ = None;
    Window mainTopLevel_ = None;
    Window owner_ = None;
    Window previousFocus_ = None;
    int previousRevert_ = RevertToParent;
    bool focusIsOwn_ = false;

    Window box_ = None;
    Window text_ = None;
    Window button_ = None;
    std::vector<Window> shieldedWindows_;
    std::vector<Window> shields_;
    GC gc_ = nullptr;
    BoxFont font_;
    unsigned long face_ = 0;
    unsigned long pressedFace_ = 0;

    bool mapped_ = false;
    bool keyboardGrabbed_ = false;
    bool buttonHeld_ = false;
    bool buttonShownDown_ = false;
    bool done_ = false;
};

}  // namespace

void ShowMessageBox(const char* caption, const char* text) {
    // Declared first so that it is destroyed last, after the connection has been closed.
    QuietErrors quiet;
    Display* programDisplay = glXGetCurrentDisplay();
    Display* display = nullptr;
    if (programDisplay != nullptr) {
        // The program's own requests (its window, its map) must have reached the server before
        // this connection looks at them. XSync only queues events, it consumes none.
        XSync(programDisplay, False);
        display = XOpenDisplay(DisplayString(programDisplay));
    }
    if (display == nullptr) {
        // Falls back to the display named by the environment, when there is no GL context or its
        // display could not be opened again. If this fails too, the function returns without
        // showing anything.
        display = XOpenDisplay(nullptr);
    }
    if (display == nullptr) {
        return;
    }
    ModalBox box(display, caption != nullptr ? caption : "", text != nullptr ? text : "");
    box.Run();
    XCloseDisplay(display);
}

// The modal "Error" box on X11, in plain Xlib: its windows, their hints, the focus and the event
// loop. Its text is drawn by box_font.cpp, its parts placed by box_layout.cpp.
//
// The box lives on a connection of its own, opened on the display of the current GL context, so
// that freeglut's event queue is not read while the box is up. The box is modal for its program
// only: it takes the focus but grabs nothing, so other programs keep their keyboard and the
// window manager its keys. Whatever the person aims at the program's own window meanwhile waits
// in the program's connection, and the box drops that input when it goes. Windows: the top-level
// carries the caption, its child named kTextWindowName shows the text and its child named
// kButtonWindowName is the button.
#include "platform/message_box.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XI2.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/x11/box_font.h"
#include "platform/x11/box_layout.h"
#include "platform/x11/x_props.h"

namespace {

constexpr char kTextWindowName[] = "text";
constexpr char kButtonWindowName[] = "OK";
constexpr char kButtonLabel[] = "OK";
constexpr char kResourceName[] = "pen-message-box";
constexpr char kResourceClass[] = "PenMessageBox";
// The formats of properties: 8-bit items for text, 32-bit ones for atoms, numbers and messages.
constexpr int kTextFormat = 8;
constexpr int kLongFormat = 32;

int QuietErrorHandler(Display*, XErrorEvent*) {
    return 0;
}

// Xlib's default handler prints before it ends the process; the process ends all the same.
int QuietIoErrorHandler(Display*) {
    _exit(1);
}

// Restores the process-wide Xlib handlers on every way out.
class QuietErrors {
public:
    QuietErrors()
        : previous_(XSetErrorHandler(QuietErrorHandler)),
          previousIo_(XSetIOErrorHandler(QuietIoErrorHandler)) {}
    ~QuietErrors() {
        XSetErrorHandler(previous_);
        XSetIOErrorHandler(previousIo_);
    }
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
    constexpr int kCount = sizeof names / sizeof names[0];
    Atom atoms[kCount] = {};
    XInternAtoms(display, const_cast<char**>(names), kCount, False, atoms);
    return Atoms{atoms[0], atoms[1], atoms[2], atoms[3], atoms[4],
                 atoms[5], atoms[6], atoms[7], atoms[8], atoms[9]};
}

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
            line.push_back(*c);
        }
    }
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

unsigned long NamedPixel(Display* display, const char* name, unsigned long fallback) {
    XColor exact;
    XColor screen;
    Colormap colormap = DefaultColormap(display, DefaultScreen(display));
    if (XAllocNamedColor(display, colormap, name, &screen, &exact)) return screen.pixel;
    return fallback;
}

void SetNames(Display* display, Window window, const Atoms& atoms, const char* name) {
    XStoreName(display, window, name);
    XChangeProperty(display, window, atoms.netWmName, atoms.utf8String, kTextFormat,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(name),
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
        mainWindow_ = static_cast<Window>(glXGetCurrentDrawable());
        mainTopLevel_ = mainWindow_ != None ? TopLevelOf(display_, mainWindow_, managed_) : None;
        XGetInputFocus(display_, &previousFocus_, &previousRevert_);
        Window focusTopLevel = None;
        if (previousFocus_ != None && previousFocus_ != PointerRoot) {
            focusTopLevel = TopLevelOf(display_, previousFocus_, managed_);
        }
        focusIsOwn_ = IsOwnWindow(display_, focusTopLevel, mainTopLevel_);
        owner_ = focusIsOwn_ ? focusTopLevel : mainTopLevel_;
    }

    void Create() {
        int screen = DefaultScreen(display_);
        unsigned long black = BlackPixel(display_, screen);
        unsigned long white = WhitePixel(display_, screen);
        face_ = NamedPixel(display_, "gray85", white);
        pressedFace_ = NamedPixel(display_, "gray65", black);

        gc_ = XCreateGC(display_, root_, 0, nullptr);
        XSetForeground(display_, gc_, black);
        double dpi = BoxDpi(XGetDefault(display_, "Xft", "dpi"));
        font_.Open(display_, gc_, dpi);

        // The box fits its text.
        int widestLine = 0;
        for (const std::string& line : lines_) widestLine = std::max(widestLine, font_.Width(line));
        const BoxText text{dpi,
                           font_.Ascent(),
                           font_.LineHeight(),
                           static_cast<int>(lines_.size()),
                           widestLine,
                           font_.Width(kButtonLabel)};
        layout_ = LayOutBox(text, CentringArea());
        const BoxLayout& box = layout_;

        XSetWindowAttributes attributes;
        attributes.background_pixel = face_;
        attributes.border_pixel = black;
        attributes.event_mask = KeyPressMask | StructureNotifyMask;
        box_ = XCreateWindow(display_, root_, box.x, box.y, box.width, box.height, 0,
                             CopyFromParent, InputOutput, CopyFromParent,
                             CWBackPixel | CWBorderPixel | CWEventMask, &attributes);

        attributes.event_mask = ExposureMask;
        text_ = XCreateWindow(display_, box_, box.padding, box.padding, box.textWidth,
                              box.textHeight, 0, CopyFromParent, InputOutput, CopyFromParent,
                              CWBackPixel | CWEventMask, &attributes);
        attributes.event_mask =
            ExposureMask | ButtonPressMask | ButtonReleaseMask | EnterWindowMask | LeaveWindowMask;
        button_ = XCreateWindow(
            display_, box_, box.buttonX, box.buttonY, box.buttonWidth - 2 * kBoxButtonBorder,
            box.buttonHeight - 2 * kBoxButtonBorder, kBoxButtonBorder, CopyFromParent, InputOutput,
            CopyFromParent, CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
        SetNames(display_, text_, atoms_, kTextWindowName);
        SetNames(display_, button_, atoms_, kButtonWindowName);
        XMapWindow(display_, text_);
        XMapWindow(display_, button_);

        DescribeToWindowManager();
    }

    // The owner's area while it is shown, else the screen.
    BoxArea CentringArea() const {
        BoxArea area{0, 0, DisplayWidth(display_, DefaultScreen(display_)),
                     DisplayHeight(display_, DefaultScreen(display_))};
        XWindowAttributes attributes;
        Window child = None;
        int x = 0;
        int y = 0;
        if (IsShown(display_, owner_) && XGetWindowAttributes(display_, owner_, &attributes) &&
            XTranslateCoordinates(display_, owner_, root_, 0, 0, &x, &y, &child)) {
            area = BoxArea{x, y, attributes.width, attributes.height};
        }
        return area;
    }

    void DescribeToWindowManager() {
        SetNames(display_, box_, atoms_, caption_);

        char* resourceName = const_cast<char*>(kResourceName);
        char* resourceClass = const_cast<char*>(kResourceClass);
        XClassHint classHint{resourceName, resourceClass};
        XSetClassHint(display_, box_, &classHint);

        XSizeHints sizeHints;
        std::memset(&sizeHints, 0, sizeof sizeHints);
        sizeHints.flags = USPosition | PPosition | PMinSize | PMaxSize | PWinGravity;
        sizeHints.x = layout_.x;
        sizeHints.y = layout_.y;
        sizeHints.min_width = sizeHints.max_width = layout_.width;
        sizeHints.min_height = sizeHints.max_height = layout_.height;
        sizeHints.win_gravity = NorthWestGravity;
        XSetWMNormalHints(display_, box_, &sizeHints);

        XWMHints wmHints;
        std::memset(&wmHints, 0, sizeof wmHints);
        wmHints.flags = InputHint | StateHint;
        wmHints.input = True;
        wmHints.initial_state = NormalState;
        XSetWMHints(display_, box_, &wmHints);

        if (owner_ != None) XSetTransientForHint(display_, box_, owner_);
        Atom protocols[] = {atoms_.wmDeleteWindow};
        XSetWMProtocols(display_, box_, protocols, 1);
        XChangeProperty(display_, box_, atoms_.netWmWindowType, XA_ATOM, kLongFormat,
                        PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&atoms_.netWmWindowTypeDialog), 1);
        XChangeProperty(display_, box_, atoms_.netWmState, XA_ATOM, kLongFormat, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&atoms_.netWmStateModal), 1);
        // A box that could be minimised or resized would leave the program blocked behind
        // nothing visible: offer only moving and closing.
        enum : unsigned long { kFunctions = 1, kDecorations = 2 };
        enum : unsigned long { kMove = 4, kClose = 32 };
        enum : unsigned long { kBorder = 2, kTitle = 8, kMenu = 16 };
        // Flags, functions, decorations, input mode and status.
        constexpr int kMotifHintsLength = 5;
        unsigned long motifHints[kMotifHintsLength] = {kFunctions | kDecorations, kMove | kClose,
                                                       kBorder | kTitle | kMenu, 0, 0};
        XChangeProperty(display_, box_, atoms_.motifWmHints, atoms_.motifWmHints, kLongFormat,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(motifHints),
                        kMotifHintsLength);
        long pid = static_cast<long>(getpid());
        XChangeProperty(display_, box_, atoms_.netWmPid, XA_CARDINAL, kLongFormat, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
    }

    void Loop() {
        while (!done_) {
            while (!done_ && XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                Handle(event);
            }
            if (done_) break;
            XFlush(display_);
            pollfd fd{ConnectionNumber(display_), POLLIN, 0};
            if (poll(&fd, 1, -1) < 0 && errno != EINTR) break;
        }
    }

    void Handle(const XEvent& event) {
        switch (event.type) {
            case MapNotify:
                // The focus, not a grab: the box answers the keys typed to it, and every other
                // program keeps its keyboard.
                if (event.xmap.window == box_) {
                    XSetInputFocus(display_, box_, RevertToParent, CurrentTime);
                    // Shown now, whatever exposure came before the manager put the box up.
                    Draw(text_);
                    Draw(button_);
                }
                break;
            case Expose:
                if (event.xexpose.count == 0) Draw(event.xexpose.window);
                break;
            case KeyPress: {
                if (event.xkey.window != box_) break;
                XKeyEvent key = event.xkey;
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
                    if (InsideButton(event.xbutton.x, event.xbutton.y)) done_ = true;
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
                    event.xclient.format == kLongFormat &&
                    static_cast<Atom>(event.xclient.data.l[0]) == atoms_.wmDeleteWindow) {
                    done_ = true;
                }
                break;
            default:
                break;
        }
    }

    bool InsideButton(int x, int y) const {
        return x >= 0 && y >= 0 && x < layout_.buttonWidth - 2 * kBoxButtonBorder &&
               y < layout_.buttonHeight - 2 * kBoxButtonBorder;
    }

    void SetButtonDown(bool down) {
        if (buttonShownDown_ == down) return;
        buttonShownDown_ = down;
        XSetWindowBackground(display_, button_, down ? pressedFace_ : face_);
        XClearWindow(display_, button_);
        Draw(button_);
    }

    void Draw(Window window) {
        if (window == text_) {
            int y = font_.Ascent();
            for (const std::string& line : lines_) {
                font_.Draw(text_, 0, y, line);
                y += font_.LineHeight();
            }
        } else if (window == button_) {
            font_.Draw(button_, layout_.labelX, layout_.labelBaseline, kButtonLabel);
        }
    }

    // The focus goes back where it was. Under a window manager a focus outside the program is
    // left to the manager, which hands it on when the box goes.
    void Close() {
        if (previousFocus_ == PointerRoot || focusIsOwn_ || !managed_) {
            if (previousFocus_ == PointerRoot || previousFocus_ == None ||
                IsShown(display_, previousFocus_)) {
                XSetInputFocus(display_, previousFocus_, previousRevert_, CurrentTime);
            }
        }
        XDestroyWindow(display_, box_);
        font_.Close();
        XFreeGC(display_, gc_);
        XSync(display_, False);
    }

    Display* display_;
    Atoms atoms_;
    Window root_;
    std::vector<std::string> lines_;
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
    BoxLayout layout_{};
    GC gc_ = nullptr;
    BoxFont font_;
    unsigned long face_ = 0;
    unsigned long pressedFace_ = 0;

    bool buttonHeld_ = false;
    bool buttonShownDown_ = false;
    bool done_ = false;
};

// Input for the editor: core key, button and motion events, and the input extension's button
// and motion events, which GLUT turns into mouse calls as well. arg points at that extension's
// opcode, or -1.
Bool IsInput(Display*, XEvent* event, XPointer arg) {
    switch (event->type) {
        case KeyPress:
        case KeyRelease:
        case ButtonPress:
        case ButtonRelease:
        case MotionNotify:
            return True;
        case GenericEvent: {
            int inputOpcode = *reinterpret_cast<int*>(arg);
            int type = event->xcookie.evtype;
            return event->xcookie.extension == inputOpcode &&
                   (type == XI_KeyPress || type == XI_KeyRelease || type == XI_ButtonPress ||
                    type == XI_ButtonRelease || type == XI_Motion);
        }
        default:
            return False;
    }
}

// Presses, keys and motion that reached the program's own windows while the box was up wait in
// its connection, and must not reach the editor now. Only they are taken out: the rest of what
// waits there (the window's configuration and exposure, its map state, the manager's messages)
// is what GLUT needs to follow its window, and stays in order. GLUT reads its connection only
// from this thread, and not while the box runs.
void DropPendingInput(Display* display) {
    int inputOpcode = -1;
    int firstEvent = 0;
    int firstError = 0;
    if (!XQueryExtension(display, "XInputExtension", &inputOpcode, &firstEvent, &firstError)) {
        inputOpcode = -1;
    }
    XSync(display, False);
    XEvent event;
    while (XCheckIfEvent(display, &event, IsInput, reinterpret_cast<XPointer>(&inputOpcode))) {
        if (event.type == GenericEvent && XGetEventData(display, &event.xcookie)) {
            XFreeEventData(display, &event.xcookie);
        }
    }
}

// The box's own connection, opened with the first box and kept for the later ones: Xft keeps
// per-connection state past XCloseDisplay, which a new connection at the same address, with the
// same window ids, inherits, and with it loses a window of its box.
Display* BoxConnection(Display* programDisplay) {
    static Display* connection = nullptr;
    if (connection == nullptr && programDisplay != nullptr) {
        connection = XOpenDisplay(DisplayString(programDisplay));
    }
    if (connection == nullptr) connection = XOpenDisplay(nullptr);
    return connection;
}

}  // namespace

void ShowMessageBox(const char* caption, const char* text) {
    QuietErrors quiet;
    Display* programDisplay = glXGetCurrentDisplay();
    if (programDisplay != nullptr) {
        // The program's own requests (its window, its map) must have reached the server before
        // the box's connection looks at them. XSync only queues events, it consumes none.
        XSync(programDisplay, False);
    }
    Display* display = BoxConnection(programDisplay);
    if (display == nullptr) return;
    // What is left of an earlier box (its windows' last events) is of no use to this one.
    XSync(display, True);
    ModalBox box(display, caption != nullptr ? caption : "", text != nullptr ? text : "");
    box.Run();
    if (programDisplay != nullptr) DropPendingInput(programDisplay);
}

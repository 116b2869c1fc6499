#include "x_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/x11/x_props.h"
#include "process.h"

namespace e2e {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kPollInterval = std::chrono::milliseconds(10);
// Input is carried out at once unless a grab holds it up.
constexpr double kInputDeadline = 2.0;
const char* const kPictureNames[] = {"white.bmp", "pen.bmp", "arrow.bmp"};

// Windows come and go under the tests' feet; a query on a vanished one must not end the test
// process the way Xlib's default handler does.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Rect& rect) {
    return out << rect.width << "x" << rect.height << "+" << rect.x << "+" << rect.y;
}

std::string ToString(const Rect& rect) {
    std::ostringstream out;
    out << rect;
    return out.str();
}

int Image::Count(const Rect& rect, const PixelTest& test) const {
    int x0 = std::max(rect.x, 0);
    int y0 = std::max(rect.y, 0);
    int x1 = std::min(rect.x + rect.width, area.width);
    int y1 = std::min(rect.y + rect.height, area.height);
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (test(At(x, y))) {
                ++count;
            }
        }
    }
    return count;
}

bool Image::SavePpm(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << area.width << " " << area.height << "\n255\n";
    for (const Rgb& c : pixels) {
        out.put(static_cast<char>(c.r)).put(static_cast<char>(c.g)).put(static_cast<char>(c.b));
    }
    return static_cast<bool>(out);
}

bool IsBlack(Rgb c) {
    return c.r == 0 && c.g == 0 && c.b == 0;
}

bool IsBright(Rgb c, int level) {
    return c.r >= level && c.g >= level && c.b >= level;
}

// ---------------------------------------------------------------------------------------------

Program::Program(XSession& session, const LaunchOptions& options) {
    folder_ = session.MakeTempFolder();
    workFolder_ = folder_ + "/work";
    std::error_code error;
    fs::create_directory(workFolder_, error);
    if (!options.picturesFrom.empty()) {
        for (const char* name : kPictureNames) {
            fs::copy_file(fs::path(options.picturesFrom) / name, fs::path(workFolder_) / name,
                          fs::copy_options::overwrite_existing, error);
        }
    }
    for (const auto& [name, contents] : options.files) {
        std::ofstream(fs::path(workFolder_) / name, std::ios::binary) << contents;
    }
    std::vector<std::string> argv = {options.program};
    argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());
    // In a sanitizer build the GL driver's own allocations, still held when the program ends
    // with exit(0), would be reported as leaks on stderr; the memory checks stay on.
    // A test's own sanitizer options come on top.
    const char* asanOptions = getenv("ASAN_OPTIONS");
    std::string sanitizer = asanOptions != nullptr ? asanOptions : "";
    std::vector<std::pair<std::string, std::string>> environment;
    for (const auto& [name, value] : options.environment) {
        if (name == "ASAN_OPTIONS") {
            sanitizer += ":" + value;
        } else {
            environment.emplace_back(name, value);
        }
    }
    sanitizer += ":detect_leaks=0";
    if (sanitizer[0] == ':') sanitizer.erase(0, 1);
    environment.insert(environment.end(),
                       {{"DISPLAY", session.DisplayName()}, {"ASAN_OPTIONS", sanitizer}});
    pid_ = Spawn(argv, EnvironmentWith(environment), workFolder_, folder_ + "/stdout",
                 folder_ + "/stderr", -1);
}

Program::~Program() {
    Kill();
}

bool Program::Running() {
    if (pid_ <= 0 || reaped_) {
        return false;
    }
    int raw = 0;
    if (ReapWithin(pid_, 0.0, &raw)) {
        reaped_ = true;
        status_ = DecodeExitStatus(raw);
        return false;
    }
    return true;
}

::testing::AssertionResult Program::WaitForExit(double seconds, ExitStatus* status) {
    auto start = Clock::now();
    while (Running()) {
        if (SecondsSince(start) >= seconds) {
            return ::testing::AssertionFailure()
                   << "the program still runs after " << seconds << " s";
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    if (!reaped_) {
        return ::testing::AssertionFailure() << "the program never started";
    }
    *status = status_;
    return ::testing::AssertionSuccess();
}

void Program::Kill() {
    if (pid_ > 0 && !reaped_) {
        // The program leads its own process group; anything it started goes with it.
        KillGroup(pid_);
        reaped_ = true;
        status_.exited = false;
        status_.signal = SIGKILL;
    }
}

std::string Program::Stdout() const {
    return ReadWholeFile(folder_ + "/stdout");
}

std::string Program::Stderr() const {
    return ReadWholeFile(folder_ + "/stderr");
}

// ---------------------------------------------------------------------------------------------

const WindowManager& Openbox() {
    static const WindowManager openbox{"openbox", {"openbox", "--sm-disable"}, false};
    return openbox;
}

XSession::XSession(bool withWindowManager, int screenWidth, int screenHeight)
    : XSession(withWindowManager ? &Openbox() : nullptr, screenWidth, screenHeight) {}

XSession::XSession(const WindowManager* manager, int screenWidth, int screenHeight)
    : screenWidth_(screenWidth), screenHeight_(screenHeight) {
    XSetErrorHandler(IgnoreXError);
    char pattern[] = "/tmp/pen-e2e-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        failure_ = "cannot make a temporary folder";
        return;
    }
    folder_ = pattern;
    if (!StartServer()) {
        return;
    }
    if (manager != nullptr) {
        StartWindowManager(*manager);
    }
}

XSession::~XSession() {
    if (display_ != nullptr) {
        XCloseDisplay(display_);
    }
    // The manager leads its process group, with the session bus and whatever that started.
    KillGroup(windowManagerPid_);
    StopProcess(serverPid_);
    std::error_code error;
    for (const std::string& temp : tempFolders_) {
        fs::remove_all(temp, error);
    }
    if (!folder_.empty()) {
        fs::remove_all(folder_, error);
    }
}

bool XSession::StartServer() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        failure_ = "cannot make a pipe";
        return false;
    }
    // The server writes the display number it chose to the pipe once it accepts clients.
    std::string screen = std::to_string(screenWidth_) + "x" + std::to_string(screenHeight_) + "x24";
    std::vector<std::string> argv = {OnPath("Xvfb"), "-displayfd", std::to_string(fds[1]),
                                     "-noreset",     "-nolisten",  "tcp",
                                     "-screen",      "0",          screen};
    serverPid_ = Spawn(argv, EnvironmentWith({}), "", "", "", fds[1]);
    close(fds[1]);
    std::string number;
    auto start = Clock::now();
    while (SecondsSince(start) < kDefaultDeadline) {
        pollfd fd{fds[0], POLLIN, 0};
        if (poll(&fd, 1, 100) > 0) {
            char c = 0;
            ssize_t got = read(fds[0], &c, 1);
            if (got <= 0 || c == '\n') {
                break;
            }
            number.push_back(c);
        }
    }
    close(fds[0]);
    if (number.empty()) {
        failure_ = "Xvfb did not report a display";
        return false;
    }
    displayName_ = ":" + number;
    display_ = XOpenDisplay(displayName_.c_str());
    if (display_ == nullptr) {
        failure_ = "cannot connect to " + displayName_;
        return false;
    }
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor)) {
        failure_ = "the server has no XTEST";
        return false;
    }
    return true;
}

bool XSession::StartWindowManager(const WindowManager& manager) {
    // A private home keeps a user's own settings out of the tests.
    std::string home = MakeTempFolder();
    std::vector<std::string> argv = manager.command;
    argv[0] = OnPath(argv[0]);
    if (manager.busSession) {
        argv.insert(argv.begin(), {OnPath("dbus-run-session"), "--"});
    }
    windowManagerPid_ = Spawn(argv,
                              EnvironmentWith({{"DISPLAY", displayName_},
                                               {"HOME", home},
                                               {"XDG_CONFIG_HOME", home + "/config"},
                                               {"XDG_CACHE_HOME", home + "/cache"},
                                               {"XDG_DATA_HOME", home + "/data"}}),
                              home);
    ::testing::AssertionResult up =
        WaitFor(manager.name + " to come up", [this] { return WindowManagerUp(); });
    if (up) {
        up = WindowManagerSettled();
    }
    if (!up) {
        failure_ = up.message();
        return false;
    }
    return true;
}

::testing::AssertionResult XSession::KillWindowManager() {
    Window check = CheckWindowNamed(display_);
    KillGroup(windowManagerPid_);
    windowManagerPid_ = -1;
    return WaitFor("the killed manager's check window to go", [&] { return !Exists(check); });
}

Window XSession::PublishCheckWindow() {
    Window check = XCreateSimpleWindow(display_, Root(), -1, -1, 1, 1, 0, 0, 0);
    Atom atom = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    unsigned long value = check;
    WriteLongs(display_, check, atom, XA_WINDOW, &value, 1);
    WriteLongs(display_, Root(), atom, XA_WINDOW, &value, 1);
    XSync(display_, False);
    return check;
}

Window XSession::CheckWindow() {
    return CheckWindowNamed(display_);
}

bool XSession::WindowManagerUp() {
    return WindowManagerRunning(display_);
}

// A manager may publish itself before it takes windows on and carries out their requests: a map
// or full-screen request made in that moment may be dropped, and a program started then never
// reaches full screen. So a probe window must be taken on (WM_STATE) and put into full
// screen and back, each request repeated until it holds, before the manager counts as started.
::testing::AssertionResult XSession::WindowManagerSettled() {
    XSetWindowAttributes attributes;
    attributes.background_pixel = 0;
    Window probe = XCreateWindow(display_, Root(), 10, 10, 200, 150, 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWBackPixel, &attributes);
    XStoreName(display_, probe, "probe");
    Atom wmState = XInternAtom(display_, "WM_STATE", False);
    // Makes request until done holds, repeating it every quarter of a second.
    auto until = [&](const std::string& what, const std::function<void()>& request,
                     const std::function<bool()>& done) {
        auto last = Clock::now() - std::chrono::seconds(1);
        return WaitFor(what, [&] {
            if (done()) {
                return true;
            }
            if (SecondsSince(last) >= 0.25) {
                request();
                last = Clock::now();
            }
            return false;
        });
    };
    ::testing::AssertionResult settled = until(
        "the window manager to take a window on",
        [&] {
            XUnmapWindow(display_, probe);
            XMapWindow(display_, probe);
        },
        [&] { return HasProperty(display_, probe, wmState) && IsMapped(probe); });
    if (settled) {
        settled = until(
            "the window manager to carry out full screen", [&] { RequestFullScreen(probe, true); },
            [&] { return Geometry(probe) == Screen(); });
    }
    if (settled) {
        settled = until(
            "the window manager to leave full screen", [&] { RequestFullScreen(probe, false); },
            [&] { return Geometry(probe) != Screen(); });
    }
    XDestroyWindow(display_, probe);
    XSync(display_, False);
    return settled;
}

Window XSession::Root() const {
    return DefaultRootWindow(display_);
}

int XSession::ScreenWidth() const {
    return DisplayWidth(display_, DefaultScreen(display_));
}

int XSession::ScreenHeight() const {
    return DisplayHeight(display_, DefaultScreen(display_));
}

std::string XSession::MakeTempFolder() {
    std::string pattern = folder_ + "/XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        return folder_;
    }
    tempFolders_.push_back(buffer.data());
    return buffer.data();
}

::testing::AssertionResult XSession::WaitFor(const std::string& what,
                                             const std::function<bool()>& condition,
                                             double seconds) {
    auto start = Clock::now();
    while (true) {
        XSync(display_, False);
        if (condition()) {
            return ::testing::AssertionSuccess();
        }
        if (SecondsSince(start) >= seconds) {
            return ::testing::AssertionFailure()
                   << "timed out after " << seconds << " s waiting for " << what;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

// ---------------------------------------------------------------------------------------------

void XSession::CollectWindows(Window window, int depth, std::vector<Window>* out) {
    Window rootReturn = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, window, &rootReturn, &parent, &children, &count)) {
        return;
    }
    for (unsigned int i = 0; i < count; ++i) {
        out->push_back(children[i]);
        // Client windows sit below a manager's frames; a few levels reach every one of them.
        if (depth < 4) {
            CollectWindows(children[i], depth + 1, out);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
}

pid_t XSession::PidOf(Window window) {
    XResClientIdSpec spec{window, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* values = nullptr;
    pid_t pid = -1;
    if (XResQueryClientIds(display_, 1, &spec, &count, &values) == Success) {
        for (long i = 0; i < count; ++i) {
            pid_t found = XResGetClientPid(&values[i]);
            if (found > 0) {
                pid = found;
            }
        }
        XResClientIdsDestroy(count, values);
    }
    return pid;
}

// Client top-level windows: children of the root without a window manager, the windows it
// marked with WM_STATE inside its frames with one.
std::vector<Window> XSession::TopLevels() {
    Atom wmState = XInternAtom(display_, "WM_STATE", False);
    std::vector<Window> all;
    CollectWindows(Root(), 0, &all);
    std::vector<Window> result;
    for (Window window : all) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display_, window, &attributes) ||
            attributes.c_class != InputOutput || attributes.override_redirect) {
            continue;
        }
        Window rootReturn = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, window, &rootReturn, &parent, &children, &count)) {
            continue;
        }
        if (children != nullptr) {
            XFree(children);
        }
        if (parent == Root() || HasProperty(display_, window, wmState)) {
            result.push_back(window);
        }
    }
    return result;
}

std::vector<Window> XSession::TopLevelsOf(pid_t pid) {
    std::vector<Window> result;
    for (Window window : TopLevels()) {
        if (TransientFor(window) == None && PidOf(window) == pid) {
            result.push_back(window);
        }
    }
    return result;
}

Window XSession::MainWindowOf(pid_t pid) {
    std::vector<Window> windows = TopLevelsOf(pid);
    return windows.empty() ? None : windows.front();
}

Window XSession::WaitForMainWindow(pid_t pid, double seconds) {
    Window found = None;
    // Once seen mapped it is the window, even if the program unmaps it for a moment right after
    // (to have a manager take it on afresh).
    bool mapped = WaitFor(
        "the program's window to be mapped",
        [&] {
            found = MainWindowOf(pid);
            return found != None && IsMapped(found);
        },
        seconds);
    return mapped ? found : None;
}

std::vector<Window> XSession::TopLevelsNamed(const std::string& name) {
    std::vector<Window> result;
    for (Window window : TopLevels()) {
        if (Name(window) == name) {
            result.push_back(window);
        }
    }
    return result;
}

Window XSession::ChildNamed(Window window, const std::string& name) {
    std::vector<Window> all;
    CollectWindows(window, 0, &all);
    for (Window child : all) {
        if (Name(child) == name) {
            return child;
        }
    }
    return None;
}

std::string XSession::Name(Window window) {
    char* name = nullptr;
    std::string result;
    if (XFetchName(display_, window, &name) && name != nullptr) {
        result = name;
        XFree(name);
    }
    return result;
}

std::string XSession::Text(Window window, const std::string& property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string result;
    if (XGetWindowProperty(display_, window, XInternAtom(display_, property.c_str(), False), 0,
                           1024, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        format == 8 && data != nullptr) {
        result.assign(reinterpret_cast<char*>(data), count);
    }
    if (data != nullptr) XFree(data);
    return result;
}

std::vector<std::string> XSession::ClassOf(Window window) {
    XClassHint hint{};
    if (!XGetClassHint(display_, window, &hint)) {
        return {};
    }
    std::vector<std::string> result = {hint.res_name ? hint.res_name : "",
                                       hint.res_class ? hint.res_class : ""};
    XFree(hint.res_name);
    XFree(hint.res_class);
    return result;
}

std::vector<WindowIcon> XSession::IconsOf(Window window) {
    std::vector<unsigned long> items;
    ReadLongs(display_, window, XInternAtom(display_, "_NET_WM_ICON", False), XA_CARDINAL, &items,
              1 << 20);
    std::vector<WindowIcon> icons;
    size_t at = 0;
    while (at + 2 <= items.size()) {
        WindowIcon icon;
        icon.width = static_cast<int>(items[at]);
        icon.height = static_cast<int>(items[at + 1]);
        const size_t pixels = static_cast<size_t>(icon.width) * icon.height;
        if (pixels > items.size() - at - 2) {
            break;
        }
        icon.argb.assign(items.begin() + at + 2, items.begin() + at + 2 + pixels);
        icons.push_back(icon);
        at += 2 + pixels;
    }
    return icons;
}

bool XSession::Cardinal(Window window, const std::string& property, unsigned long* value) {
    return ReadCardinal(display_, window, XInternAtom(display_, property.c_str(), False), value);
}

Window XSession::TransientFor(Window window) {
    Window owner = None;
    if (!XGetTransientForHint(display_, window, &owner)) {
        return None;
    }
    return owner;
}

bool XSession::IsMapped(Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, window, &attributes) &&
           attributes.map_state == IsViewable;
}

bool XSession::Exists(Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, window, &attributes) != 0;
}

Rect XSession::Geometry(Window window) {
    XWindowAttributes attributes;
    int x = 0;
    int y = 0;
    Window child = None;
    if (!XGetWindowAttributes(display_, window, &attributes) ||
        !XTranslateCoordinates(display_, window, Root(), 0, 0, &x, &y, &child)) {
        return {};
    }
    return {x, y, attributes.width, attributes.height};
}

Rect XSession::FrameGeometry(Window window) {
    Window current = window;
    while (true) {
        Window rootReturn = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, current, &rootReturn, &parent, &children, &count)) {
            return {};
        }
        if (children != nullptr) {
            XFree(children);
        }
        if (parent == Root() || parent == None) {
            break;
        }
        current = parent;
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, current, &attributes)) {
        return {};
    }
    int border = 2 * attributes.border_width;
    return {attributes.x, attributes.y, attributes.width + border, attributes.height + border};
}

Window XSession::FocusedWindow() {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    return focus;
}

void XSession::WatchDestruction(Window window) {
    destroyed_.erase(window);
    XSelectInput(display_, window, StructureNotifyMask);
    XSync(display_, False);
    if (!Exists(window)) {
        destroyed_.insert(window);
    }
}

bool XSession::Destroyed(Window window) {
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == DestroyNotify) {
            destroyed_.insert(event.xdestroywindow.window);
        }
    }
    return destroyed_.count(window) > 0;
}

// ---------------------------------------------------------------------------------------------

// Each input waits until the server has carried it out: a window manager that grabs presses
// (to focus on click) freezes the pointer until it replays them, and events sent meanwhile
// may come out of order.
void XSession::MoveTo(Window window, int x, int y) {
    int rootX = 0;
    int rootY = 0;
    Window child = None;
    XTranslateCoordinates(display_, window, Root(), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(display_, DefaultScreen(display_), rootX, rootY, CurrentTime);
    WaitFor(
        "the pointer to move",
        [&] {
            int px = 0;
            int py = 0;
            unsigned int mask = 0;
            PointerState(&px, &py, &mask);
            return px == rootX && py == rootY;
        },
        kInputDeadline);
}

void XSession::Press(int button) {
    XTestFakeButtonEvent(display_, static_cast<unsigned int>(button), True, CurrentTime);
    WaitForButton(button, true);
}

void XSession::Release(int button) {
    XTestFakeButtonEvent(display_, static_cast<unsigned int>(button), False, CurrentTime);
    WaitForButton(button, false);
}

void XSession::PointerState(int* rootX, int* rootY, unsigned int* mask) {
    Window rootReturn = None;
    Window childReturn = None;
    int x = 0;
    int y = 0;
    XQueryPointer(display_, Root(), &rootReturn, &childReturn, rootX, rootY, &x, &y, mask);
}

void XSession::WaitForButton(int button, bool down) {
    const unsigned int bit = Button1Mask << (button - 1);
    WaitFor(
        "the button to change",
        [&] {
            int x = 0;
            int y = 0;
            unsigned int mask = 0;
            PointerState(&x, &y, &mask);
            return ((mask & bit) != 0) == down;
        },
        kInputDeadline);
}

void XSession::Click(Window window, int x, int y, int button) {
    MoveTo(window, x, y);
    Press(button);
    Release(button);
}

void XSession::Drag(Window window, int x0, int y0, int x1, int y1, int steps, int button) {
    MoveTo(window, x0, y0);
    Press(button);
    for (int i = 1; i <= steps; ++i) {
        MoveTo(window, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    }
    Release(button);
}

void XSession::Key(Window window, unsigned long keysym, const std::vector<unsigned long>& held) {
    Window rootReturn = None;
    Window childReturn = None;
    int rootX = 0;
    int rootY = 0;
    int x = -1;
    int y = -1;
    unsigned int mask = 0;
    XQueryPointer(display_, window, &rootReturn, &childReturn, &rootX, &rootY, &x, &y, &mask);
    Rect inside = Geometry(window);
    if (!(x >= 0 && y >= 0 && x < inside.width && y < inside.height)) {
        MoveTo(window, inside.width / 2, inside.height / 2);
    }
    for (unsigned long modifier : held) {
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, modifier), True, CurrentTime);
    }
    KeyCode code = XKeysymToKeycode(display_, keysym);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, *it), False, CurrentTime);
    }
    XSync(display_, False);
}

namespace {

// A 32-bit client message of type about window, its data left for the caller.
XEvent ClientMessageAbout(Display* display, Window window, const char* type) {
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, type, False);
    event.xclient.format = 32;
    return event;
}

}  // namespace

void XSession::RequestClose(Window window) {
    XEvent event = ClientMessageAbout(display_, window, "WM_PROTOCOLS");
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XSync(display_, False);
}

void XSession::RequestFullScreen(Window window, bool on) {
    XEvent event = ClientMessageAbout(display_, window, "_NET_WM_STATE");
    event.xclient.data.l[0] = on ? 1 : 0;  // add, remove
    event.xclient.data.l[1] =
        static_cast<long>(XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", False));
    event.xclient.data.l[3] = 2;  // from a pager, that is the person
    XSendEvent(display_, Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display_, False);
}

void XSession::Focus(Window window) {
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
}

void XSession::SetResources(const std::string& resources) {
    XChangeProperty(display_, Root(), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()),
                    static_cast<int>(resources.size()));
    XSync(display_, False);
}

bool XSession::CanGrabKeyboard() {
    bool grabbed = XGrabKeyboard(display_, Root(), False, GrabModeAsync, GrabModeAsync,
                                 CurrentTime) == GrabSuccess;
    if (grabbed) {
        XUngrabKeyboard(display_, CurrentTime);
    }
    XSync(display_, False);
    return grabbed;
}

// ---------------------------------------------------------------------------------------------

namespace {

// Puts the pixels of shot into image, shot's corner at (x, y) of the image.
void CopyPixels(XImage* shot, int x, int y, Image* image) {
    auto channel = [](unsigned long pixel, unsigned long mask) {
        if (mask == 0) {
            return uint8_t{0};
        }
        int shift = 0;
        while (((mask >> shift) & 1) == 0) {
            ++shift;
        }
        unsigned long top = mask >> shift;
        return static_cast<uint8_t>(((pixel & mask) >> shift) * 255 / top);
    };
    for (int row = 0; row < shot->height; ++row) {
        for (int column = 0; column < shot->width; ++column) {
            unsigned long pixel = XGetPixel(shot, column, row);
            Rgb& c = image->pixels[static_cast<size_t>(y + row) * image->area.width + x + column];
            c.r = channel(pixel, shot->red_mask);
            c.g = channel(pixel, shot->green_mask);
            c.b = channel(pixel, shot->blue_mask);
        }
    }
}

}  // namespace

Image XSession::Capture(Window window, const Rect& rect) {
    Image image;
    image.area = rect;
    image.pixels.assign(static_cast<size_t>(std::max(rect.width, 0)) * std::max(rect.height, 0),
                        Rgb{});
    Rect client = Geometry(window);
    int rootX = client.x + rect.x;
    int rootY = client.y + rect.y;
    // The root shows what is on screen, boxes over the window included, and unlike the window
    // itself it can be read when the window reaches past the screen's edge.
    int x0 = std::max(rootX, 0);
    int y0 = std::max(rootY, 0);
    int x1 = std::min(rootX + rect.width, ScreenWidth());
    int y1 = std::min(rootY + rect.height, ScreenHeight());
    if (x1 <= x0 || y1 <= y0) {
        return image;
    }
    XImage* shot = XGetImage(display_, Root(), x0, y0, static_cast<unsigned>(x1 - x0),
                             static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
    if (shot == nullptr) {
        return image;
    }
    CopyPixels(shot, x0 - rootX, y0 - rootY, &image);
    XDestroyImage(shot);
    return image;
}

Image XSession::Capture(Window window) {
    Rect client = Geometry(window);
    return Capture(window, {0, 0, client.width, client.height});
}

Image XSession::CaptureContents(Window window) {
    Rect inside = Geometry(window);
    Image image;
    image.area = {0, 0, inside.width, inside.height};
    image.pixels.assign(static_cast<size_t>(inside.width) * inside.height, Rgb{});
    if (inside.width <= 0 || inside.height <= 0) {
        return image;
    }
    XImage* shot = XGetImage(display_, window, 0, 0, static_cast<unsigned>(inside.width),
                             static_cast<unsigned>(inside.height), AllPlanes, ZPixmap);
    if (shot != nullptr) {
        CopyPixels(shot, 0, 0, &image);
        XDestroyImage(shot);
    }
    return image;
}

::testing::AssertionResult XSession::WaitForPixels(Window window, const Rect& rect,
                                                   const PixelTest& test, int minimum,
                                                   double seconds) {
    int seen = 0;
    auto result = WaitFor(
        "pixels in " + ToString(rect),
        [&] {
            seen = Capture(window, rect).Count(test);
            return seen >= minimum;
        },
        seconds);
    if (!result) {
        result << " (wanted " << minimum << ", saw " << seen << ")";
    }
    return result;
}

::testing::AssertionResult XSession::WaitForNoPixels(Window window, const Rect& rect,
                                                     const PixelTest& test, double seconds) {
    int seen = 0;
    auto result = WaitFor(
        "no matching pixels in " + ToString(rect),
        [&] {
            seen = Capture(window, rect).Count(test);
            return seen == 0;
        },
        seconds);
    if (!result) {
        result << " (still " << seen << ")";
    }
    return result;
}

// ---------------------------------------------------------------------------------------------

void ProgramTest::StartSession(bool withWindowManager) {
    session_ = std::make_unique<XSession>(withWindowManager);
    ASSERT_TRUE(session_->Ready()) << session_->Failure();
}

Program& ProgramTest::Launch(const LaunchOptions& options) {
    programs_.push_back(std::make_unique<Program>(*session_, options));
    Program& program = *programs_.back();
    EXPECT_TRUE(program.Started()) << "cannot start " << options.program;
    return program;
}

void ProgramTest::TearDown() {
    if (session_ != nullptr && session_->Ready() && HasFailure()) {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name() + ".ppm";
        std::replace(name.begin(), name.end(), '/', '_');
        session_->Capture(session_->Root()).SavePpm(name);
    }
    for (auto& program : programs_) {
        program->Kill();
        EXPECT_EQ(program->Stdout(), "") << "the program wrote to stdout";
        EXPECT_EQ(program->Stderr(), "") << "the program wrote to stderr";
    }
    programs_.clear();
    session_.reset();
}

}  // namespace e2e

// End-to-end driving of the real programs: a private X server (Xvfb, optionally with openbox),
// programs launched in fresh folders, their windows found by pid, input sent through XTest in
// window coordinates, and the window's pixels read back.
//
// Every wait polls against a deadline; nothing sleeps a fixed time. The server, the window
// manager and every launched program are killed when their owners go out of scope.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "process.h"

// Xlib's macros (None, Bool, Status) collide with GoogleTest's names, so the tests see X
// through these two names only.
typedef struct _XDisplay Display;

namespace e2e {

// An X window id; kNoWindow is X's None.
using Window = unsigned long;
constexpr Window kNoWindow = 0;
// The focus value of a server whose keyboard follows the pointer.
constexpr Window kPointerRoot = 1;

// Seconds allowed for the slowest expected change (a program starting, a window manager
// adopting a window). Generous, because a loaded machine (a sanitizer build, a software renderer,
// other jobs) can take many seconds for a start; the waits return as soon as the change is seen.
constexpr double kDefaultDeadline = 30.0;

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Rect& other) const {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
    bool operator!=(const Rect& other) const { return !(*this == other); }
    bool Contains(int px, int py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
};

std::ostream& operator<<(std::ostream& out, const Rect& rect);
std::string ToString(const Rect& rect);

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};

using PixelTest = std::function<bool(Rgb)>;

// Pixels read back from the screen. x and y are relative to the captured rectangle.
struct Image {
    // The captured rectangle, in the coordinates of the window it was asked of.
    Rect area;
    std::vector<Rgb> pixels;

    Rgb At(int x, int y) const { return pixels[static_cast<size_t>(y) * area.width + x]; }
    // Counts the pixels in rect (image coordinates, clipped to the image) that pass test.
    int Count(const Rect& rect, const PixelTest& test) const;
    int Count(const PixelTest& test) const { return Count({0, 0, area.width, area.height}, test); }
    // Binary PPM; convert it with any image tool when a PNG is wanted.
    bool SavePpm(const std::string& path) const;
};

// Handy pixel tests.
bool IsBlack(Rgb c);
// Every channel at least level.
bool IsBright(Rgb c, int level = 200);

class XSession;

// One picture of a window's icon: ARGB pixels, top row first.
struct WindowIcon {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
};

// What a launched program finds in its working folder.
struct LaunchOptions {
    std::string program;
    // Folder holding white.bmp, pen.bmp and arrow.bmp to copy in; empty for no pictures.
    std::string picturesFrom;
    // Files written after the copy (name, contents), e.g. an empty white.bmp.
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> arguments;
    // Environment variables set for the program (name, value).
    std::vector<std::pair<std::string, std::string>> environment = {};
};

// A program running on the session's display in a fresh temporary folder, stdin from /dev/null,
// stdout and stderr into files. Killed (with its process group) and cleaned up on destruction.
class Program {
public:
    Program(XSession& session, const LaunchOptions& options);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    const std::string& WorkingFolder() const { return workFolder_; }

    // Still running (not yet reaped).
    bool Running();
    // Waits up to seconds for the exit; false if it is still running then.
    ::testing::AssertionResult WaitForExit(double seconds, ExitStatus* status);
    void Kill();

    std::string Stdout() const;
    std::string Stderr() const;

private:
    std::string folder_;
    std::string workFolder_;
    pid_t pid_ = -1;
    bool reaped_ = false;
    ExitStatus status_;
};

// A window manager a session can run: a name for messages, and its command line (the program
// first, looked up on PATH). Desktop managers want a session bus; busSession starts one for it.
struct WindowManager {
    std::string name;
    std::vector<std::string> command;
    bool busSession = false;
};

// openbox, the manager of most tests.
const WindowManager& Openbox();

// A private X server, picked by the server itself (-displayfd), with openbox on request.
class XSession {
public:
    explicit XSession(bool withWindowManager, int screenWidth = 1024, int screenHeight = 768);
    // With the given manager, or none for a null one.
    explicit XSession(const WindowManager* manager, int screenWidth = 1024, int screenHeight = 768);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // False when the server or the window manager did not come up; Failure() says why.
    bool Ready() const { return display_ != nullptr && failure_.empty(); }
    const std::string& Failure() const { return failure_; }
    const std::string& DisplayName() const { return displayName_; }
    Display* Connection() const { return display_; }
    Window Root() const;
    int ScreenWidth() const;
    int ScreenHeight() const;
    Rect Screen() const { return {0, 0, ScreenWidth(), ScreenHeight()}; }
    bool HasWindowManager() const { return windowManagerPid_ > 0; }
    // Kills the window manager as a crash would, and waits until its check window is gone; the
    // root goes on naming it.
    ::testing::AssertionResult KillWindowManager();
    // A window named on the root as a manager's check window, naming itself, with nothing
    // behind it: the start of a manager that may die at any moment.
    Window PublishCheckWindow();
    // The check window the root names; kNoWindow when it names none.
    Window CheckWindow();

    // Polls condition (after an XSync) every few milliseconds until it holds or the deadline
    // passes; what describes the condition in the failure message.
    ::testing::AssertionResult WaitFor(const std::string& what,
                                       const std::function<bool()>& condition,
                                       double seconds = kDefaultDeadline);

    // Windows.
    // The top-level windows (not transient, input-output) of the client process pid.
    std::vector<Window> TopLevelsOf(pid_t pid);
    // The first of them; kNoWindow while the program has none.
    Window MainWindowOf(pid_t pid);
    // Waits until pid has a main window that is mapped and returns it (kNoWindow on timeout).
    Window WaitForMainWindow(pid_t pid, double seconds = kDefaultDeadline);
    // Top-level windows of any client whose WM_NAME is name.
    std::vector<Window> TopLevelsNamed(const std::string& name);
    // Descendant of window with WM_NAME name; kNoWindow if there is none.
    Window ChildNamed(Window window, const std::string& name);
    std::string Name(Window window);
    // A property of 8-bit text (a STRING or UTF8_STRING); empty when the window has none.
    std::string Text(Window window, const std::string& property);
    // WM_CLASS as instance and class; empty when the window has none.
    std::vector<std::string> ClassOf(Window window);
    // The pictures of _NET_WM_ICON in their order; a picture cut short ends the list.
    std::vector<WindowIcon> IconsOf(Window window);
    // The first item of the CARDINAL property named property; false when it is missing.
    bool Cardinal(Window window, const std::string& property, unsigned long* value);
    Window TransientFor(Window window);
    pid_t PidOf(Window window);
    bool IsMapped(Window window);
    bool Exists(Window window);
    // The window's inside (without border) in root coordinates; a zero rect if it is gone.
    Rect Geometry(Window window);
    // The outermost ancestor below the root (the manager's frame, or the window itself).
    Rect FrameGeometry(Window window);
    Window FocusedWindow();
    // Follows window until it is destroyed. A window made later may get a destroyed one's id,
    // so waiting for the id to vanish is not enough.
    void WatchDestruction(Window window);
    bool Destroyed(Window window);

    // Input through XTest, positions in window coordinates.
    void MoveTo(Window window, int x, int y);
    void Press(int button = 1);
    void Release(int button = 1);
    void Click(Window window, int x, int y, int button = 1);
    // Press at the first point, move in steps to the second, release there.
    void Drag(Window window, int x0, int y0, int x1, int y1, int steps = 8, int button = 1);
    // Taps keysym with the keys of held down around it. The pointer is moved into window first
    // when it is outside, so that the key reaches the window with or without a manager.
    void Key(Window window, unsigned long keysym, const std::vector<unsigned long>& held = {});
    // Sends the window manager's close request (WM_DELETE_WINDOW), as a frame's close button.
    void RequestClose(Window window);
    // Asks the window manager to put window into full screen or out of it, as its own key or
    // menu would (a pager's request).
    void RequestFullScreen(Window window, bool on);
    // Gives window the keyboard focus, as a click on it would under a window manager.
    void Focus(Window window);
    // Whether this client, as any other program might, can take the keyboard; it is let go again.
    bool CanGrabKeyboard();
    // Sets the server's resources (RESOURCE_MANAGER on the root), as a desktop's settings do:
    // lines such as "Xft.dpi:\t192".
    void SetResources(const std::string& resources);

    // What the screen shows over rect (window coordinates), clipped to the screen; pixels off
    // screen read black.
    Image Capture(Window window, const Rect& rect);
    Image Capture(Window window);
    // What window itself holds, whatever covers it. Under a compositing manager the screen may
    // lag behind a window that is not full screen; the window's own contents do not.
    Image CaptureContents(Window window);
    // Waits until at least minimum pixels of rect pass test.
    ::testing::AssertionResult WaitForPixels(Window window, const Rect& rect, const PixelTest& test,
                                             int minimum = 1, double seconds = kDefaultDeadline);
    // Waits until no pixel of rect passes test.
    ::testing::AssertionResult WaitForNoPixels(Window window, const Rect& rect,
                                               const PixelTest& test,
                                               double seconds = kDefaultDeadline);

    // A folder removed with the session, for launched programs.
    std::string MakeTempFolder();

private:
    bool StartServer();
    bool StartWindowManager(const WindowManager& manager);
    bool WindowManagerUp();
    ::testing::AssertionResult WindowManagerSettled();
    void PointerState(int* rootX, int* rootY, unsigned int* mask);
    void WaitForButton(int button, bool down);
    std::vector<Window> TopLevels();
    void CollectWindows(Window window, int depth, std::vector<Window>* out);

    int screenWidth_ = 1024;
    int screenHeight_ = 768;
    std::string failure_;
    std::string displayName_;
    Display* display_ = nullptr;
    pid_t serverPid_ = -1;
    pid_t windowManagerPid_ = -1;
    std::string folder_;
    std::vector<std::string> tempFolders_;
    std::set<Window> destroyed_;
};

// Base for end-to-end tests: owns the session and the programs, checks at teardown that no
// program wrote anything to stdout or stderr, and saves the screen as a PPM into the test's
// working folder when a test failed.
class ProgramTest : public ::testing::Test {
protected:
    void TearDown() override;

    // Starts the session; the test fails at once when it cannot.
    void StartSession(bool withWindowManager);
    // Launches a program, kept until teardown. Wait for its window with WaitForMainWindow.
    Program& Launch(const LaunchOptions& options);
    XSession& Session() { return *session_; }

    std::unique_ptr<XSession> session_;
    std::vector<std::unique_ptr<Program>> programs_;
};

}  // namespace e2e

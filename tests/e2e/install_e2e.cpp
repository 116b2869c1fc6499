// The installed layout at work: the build installed into a temporary prefix (or, with
// PEN_INSTALLED_PREFIX set, what is already installed there, as the package test does), each
// program started through its desktop entry's Exec= line from a folder without pictures, as a
// menu would.
#include <X11/keysym.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "program_list.h"
#include "program_test.h"
#include "tool_bar_place.h"

namespace {

namespace fs = std::filesystem;
using e2e::Image;
using e2e::Rect;
using e2e::Rgb;

bool HasLine(const std::string& text, const std::string& line) {
    std::istringstream lines(text);
    std::string each;
    while (std::getline(lines, each)) {
        if (each == line) {
            return true;
        }
    }
    return false;
}

// The value of key in a desktop entry; "" when it has none.
std::string EntryValue(const std::string& text, const std::string& key) {
    std::istringstream lines(text);
    std::string each;
    while (std::getline(lines, each)) {
        if (each.rfind(key + "=", 0) == 0) {
            return each.substr(key.size() + 1);
        }
    }
    return "";
}

// An Exec= line as its words; the entries need none of the quoting the format allows.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string word;
    while (in >> word) {
        words.push_back(word);
    }
    return words;
}

std::string Lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

bool IsOpaqueWhite(Rgb c) {
    return e2e::IsBright(c, 240);
}

// Transparent parts of a mask: black, or grey under the highlight of the current tool. Without
// its pictures an icon is a plain white square and has none.
bool IsDark(Rgb c) {
    return c.r <= 160 && c.g <= 160 && c.b <= 160;
}

class InstallTest : public e2e::ProgramTest {
protected:
    // One installation for all the cases in this process.
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/pen-install-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            return;
        }
        folder_ = pattern;
        const char* installed = getenv("PEN_INSTALLED_PREFIX");
        if (installed != nullptr && *installed != '\0') {
            prefix_ = installed;
            installed_ = true;
        } else {
            prefix_ = folder_ + "/prefix";
            const std::string log = folder_ + "/install.log";
            const std::string command = std::string("'") + PEN_CMAKE_COMMAND + "' --install '" +
                                        PEN_BUILD_DIR + "' --prefix '" + prefix_ + "' >'" + log +
                                        "' 2>&1";
            installed_ = std::system(command.c_str()) == 0;
            installLog_ = e2e::ReadWholeFile(log);
        }
        WriteWindowManagerRules();
    }

    // A window manager applies its per-program rules when it takes a window on, finding them by
    // WM_CLASS, so a rule that took effect shows that the class was there by then; reading the
    // property back later cannot. openbox, finding no configuration in its private home, reads
    // the one in XDG_CONFIG_DIRS: there each program's entry's class puts its window on every
    // desktop, which the window's _NET_WM_DESKTOP then shows.
    static void WriteWindowManagerRules() {
        const fs::path rules = fs::path(folder_) / "xdg" / "openbox" / "rc.xml";
        std::error_code error;
        fs::create_directories(rules.parent_path(), error);
        std::ofstream out(rules);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            << "<openbox_config xmlns=\"http://openbox.org/3.4/rc\"><applications>\n";
        for (const PenProgramEntry& program : kPenPrograms) {
            out << "<application name=\"" << program.name << "\" class=\""
                << EntryValue(EntryOf(program.name), "StartupWMClass")
                << "\"><desktop>all</desktop></application>\n";
        }
        out << "</applications></openbox_config>\n";
        setenv("XDG_CONFIG_DIRS", (fs::path(folder_) / "xdg").c_str(), 1);
    }

    static void TearDownTestSuite() {
        unsetenv("XDG_CONFIG_DIRS");
        std::error_code error;
        if (!folder_.empty()) {
            fs::remove_all(folder_, error);
        }
    }

    void SetUp() override { ASSERT_TRUE(installed_) << "cmake --install failed:\n" << installLog_; }

    static std::string EntryOf(const std::string& program) {
        return e2e::ReadWholeFile(prefix_ + "/share/applications/" + program + ".desktop");
    }

    static std::string folder_;
    static std::string prefix_;
    static bool installed_;
    static std::string installLog_;
};

std::string InstallTest::folder_;
std::string InstallTest::prefix_;
bool InstallTest::installed_ = false;
std::string InstallTest::installLog_;

TEST_F(InstallTest, EachDesktopEntryStartsItsProgramInThePicturesFolderWithItsIconAndPage) {
    const fs::path pictures = fs::path(prefix_) / "share" / "pen-programs";
    for (const char* picture : {"white.bmp", "pen.bmp", "arrow.bmp"}) {
        EXPECT_TRUE(fs::is_regular_file(pictures / picture)) << picture << " not installed";
    }
    for (const PenProgramEntry& program : kPenPrograms) {
        const fs::path entry =
            fs::path(prefix_) / "share" / "applications" / (std::string(program.name) + ".desktop");
        ASSERT_TRUE(fs::is_regular_file(entry)) << entry << " not installed";
        const std::string text = e2e::ReadWholeFile(entry);
        EXPECT_TRUE(HasLine(text, "Exec=" + prefix_ + "/bin/pen-launch " + program.name))
            << entry << ":\n"
            << text;
        EXPECT_TRUE(HasLine(text, "Path=" + pictures.string())) << entry << ":\n" << text;
        EXPECT_TRUE(HasLine(text, std::string("Icon=") + program.name)) << entry << ":\n" << text;
        EXPECT_EQ(Lower(EntryValue(text, "StartupWMClass")), program.name) << entry;
        for (int size : {48, 64, 128, 256}) {
            const std::string side = std::to_string(size);
            const fs::path icon = fs::path(prefix_) / "share/icons/hicolor" / (side + "x" + side) /
                                  "apps" / (std::string(program.name) + ".png");
            EXPECT_TRUE(fs::is_regular_file(icon)) << icon << " not installed";
        }
        const fs::path page =
            fs::path(prefix_) / "share/man/man1" / (std::string(program.name) + ".1.gz");
        EXPECT_TRUE(fs::is_regular_file(page)) << page << " not installed";
    }
}

class InstalledProgramTest : public InstallTest,
                             public ::testing::WithParamInterface<PenProgramEntry> {};

TEST_P(InstalledProgramTest, StartsFromItsEntryNamedToTheDesktopWithItsIconsAndEndsOnEsc) {
    const std::string name = GetParam().name;
    const std::string entry = EntryOf(name);
    const std::vector<std::string> exec = Words(EntryValue(entry, "Exec"));
    ASSERT_FALSE(exec.empty()) << "no Exec= in the entry of " << name << ":\n" << entry;
    StartSession(true);
    ASSERT_FALSE(HasFatalFailure());
    const std::string wmClass = EntryValue(entry, "StartupWMClass");
    // No pictures in the program's folder: only the launcher can make it find them. The
    // launcher replaces itself with the program, so its pid is the program's.
    e2e::Program& program =
        Launch({exec[0], "", {}, std::vector<std::string>(exec.begin() + 1, exec.end())});
    ASSERT_TRUE(program.Started());
    const e2e::Window window = Session().WaitForMainWindow(program.Pid());
    ASSERT_NE(window, e2e::kNoWindow) << "no window of the launcher's process";
    ASSERT_TRUE(Session().WaitFor("full screen", [&] {
        return Session().Geometry(window) == Session().Screen();
    })) << (Session().TopLevelsNamed("Error").empty() ? "" : "an \"Error\" box is up");
    const Rect toolBar = e2e::ToolBarIn(Session().ScreenHeight());
    ASSERT_TRUE(Session().WaitForPixels(window, toolBar, IsOpaqueWhite, 100));
    // The loader's boxes come during start-up, before full screen: none can come any more.
    EXPECT_TRUE(Session().TopLevelsNamed("Error").empty());

    const Image bar = Session().Capture(window, toolBar);
    for (const Rect& icon : {Rect{0, 0, 32, 32}, Rect{32, 0, 32, 32}}) {
        EXPECT_GT(bar.Count(icon, IsOpaqueWhite), 30) << "icon at x " << icon.x;
        EXPECT_GT(bar.Count(icon, IsDark), 30) << "no texture on the icon at x " << icon.x;
    }

    EXPECT_EQ(Session().ClassOf(window), (std::vector<std::string>{name, wmClass}));
    unsigned long desktop = 0;
    EXPECT_TRUE(Session().Cardinal(window, "_NET_WM_DESKTOP", &desktop) && desktop == 0xFFFFFFFFul)
        << "the manager took the window on without its class (desktop " << desktop << ")";
    EXPECT_EQ(Session().Name(window), "") << "the title stays empty";
    // The window icon at 16, 32 and 48 pixels, each mostly opaque (the tile behind the drawing).
    const std::vector<e2e::WindowIcon> icons = Session().IconsOf(window);
    std::vector<int> sides;
    for (const e2e::WindowIcon& icon : icons) {
        EXPECT_EQ(icon.width, icon.height);
        sides.push_back(icon.width);
        EXPECT_GT(std::count_if(icon.argb.begin(), icon.argb.end(),
                                [](uint32_t argb) { return argb >> 24 == 0xFF; }),
                  static_cast<long>(icon.argb.size() / 2))
            << icon.width << " pixel icon";
    }
    EXPECT_EQ(sides, (std::vector<int>{16, 32, 48}));

    Session().Key(window, XK_Escape);
    e2e::ExitStatus status;
    ASSERT_TRUE(program.WaitForExit(e2e::kDefaultDeadline, &status));
    EXPECT_TRUE(status.exited && status.code == 0) << status;
}

INSTANTIATE_TEST_SUITE_P(Programs, InstalledProgramTest, ::testing::ValuesIn(kPenPrograms),
                         [](const ::testing::TestParamInfo<PenProgramEntry>& info) {
                             return TestNameOf(info.param.name);
                         });

}  // namespace

// The installed layout at work: the build installed into a temporary prefix, each program started
// through the installed launcher from a folder without pictures, as a menu or a shell would.
#include <X11/keysym.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "program_list.h"
#include "x_session.h"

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
        prefix_ = folder_ + "/prefix";
        const std::string log = folder_ + "/install.log";
        const std::string command = std::string("'") + PEN_CMAKE_COMMAND + "' --install '" +
                                    PEN_BUILD_DIR + "' --prefix '" + prefix_ + "' >'" + log +
                                    "' 2>&1";
        installed_ = std::system(command.c_str()) == 0;
        installLog_ = e2e::ReadWholeFile(log);
    }

    static void TearDownTestSuite() {
        std::error_code error;
        if (!folder_.empty()) {
            fs::remove_all(folder_, error);
        }
    }

    void SetUp() override { ASSERT_TRUE(installed_) << "cmake --install failed:\n" << installLog_; }

    static std::string folder_;
    static std::string prefix_;
    static bool installed_;
    static std::string installLog_;
};

std::string InstallTest::folder_;
std::string InstallTest::prefix_;
bool InstallTest::installed_ = false;
std::string InstallTest::installLog_;

TEST_F(InstallTest, EachDesktopEntryStartsItsProgramInThePicturesFolder) {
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
    }
}

class InstalledProgramTest : public InstallTest,
                             public ::testing::WithParamInterface<PenProgramEntry> {};

TEST_P(InstalledProgramTest, StartsFromAnotherFolderWithItsIconsAndEndsOnEsc) {
    StartSession(true);
    ASSERT_FALSE(HasFatalFailure());
    // No pictures in the program's folder: only the launcher can make it find them. The
    // launcher replaces itself with the program, so its pid is the program's.
    e2e::Program& program = Launch({prefix_ + "/bin/pen-launch", "", {}, {GetParam().name}});
    ASSERT_TRUE(program.Started());
    const e2e::Window window = Session().WaitForMainWindow(program.Pid());
    ASSERT_NE(window, e2e::kNoWindow) << "no window of the launcher's process";
    ASSERT_TRUE(Session().WaitFor("full screen", [&] {
        return Session().Geometry(window) == Session().Screen();
    })) << (Session().TopLevelsNamed("Error").empty() ? "" : "an \"Error\" box is up");
    const Rect toolBar{0, Session().ScreenHeight() - 32, 64, 32};
    ASSERT_TRUE(Session().WaitForPixels(window, toolBar, IsOpaqueWhite, 100));
    // The loader's boxes come during start-up, before full screen: none can come any more.
    EXPECT_TRUE(Session().TopLevelsNamed("Error").empty());

    const Image bar = Session().Capture(window, toolBar);
    for (const Rect& icon : {Rect{0, 0, 32, 32}, Rect{32, 0, 32, 32}}) {
        EXPECT_GT(bar.Count(icon, IsOpaqueWhite), 30) << "icon at x " << icon.x;
        EXPECT_GT(bar.Count(icon, IsDark), 30) << "no texture on the icon at x " << icon.x;
    }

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

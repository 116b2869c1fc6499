// What the build made of each program from its folder: its line in the build's list of programs
// (which the scripts, the launcher, the soak and the browser tests read) and the identity its
// window tells the desktop.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "editor/pen_app.h"
#include "platform/x11/identity.h"

namespace {

TEST(ProgramBuild, TheListNamesTheProgramOnceWithItsCapacity) {
    std::ifstream list(PEN_PROGRAM_LIST);
    ASSERT_TRUE(list) << PEN_PROGRAM_LIST;
    std::string name;
    int capacity = 0;
    int lines = 0;
    while (list >> name >> capacity) {
        if (name != PEN_PROGRAM_NAME) continue;
        ++lines;
        EXPECT_EQ(capacity, kMaxNodes);
    }
    EXPECT_TRUE(list.eof()) << "a line that is not NAME CAPACITY";
    EXPECT_EQ(lines, 1);
}

TEST(ProgramBuild, TheWindowIsNamedAfterTheProgramAndCarriesItsIconSizes) {
    const std::string name = PEN_PROGRAM_NAME;
    ASSERT_EQ(name.rfind("pen-", 0), 0u);
    EXPECT_EQ(kWindowIdentity.instance, name);
    EXPECT_EQ(kWindowIdentity.className, "Pen-" + name.substr(4));

    // Each size: its width and height, then that many pixels.
    std::vector<std::vector<unsigned long>> sizes;
    unsigned long opaque = 0;
    unsigned long at = 0;
    while (at + 2 <= kWindowIdentity.iconLength) {
        const unsigned long width = kWindowIdentity.icon[at];
        const unsigned long height = kWindowIdentity.icon[at + 1];
        sizes.push_back({width, height});
        at += 2;
        ASSERT_LE(width * height, kWindowIdentity.iconLength - at) << "size " << width;
        for (unsigned long i = 0; i < width * height; ++i) {
            if (kWindowIdentity.icon[at + i] >> 24 == 0xff) ++opaque;
        }
        at += width * height;
    }
    EXPECT_EQ(at, kWindowIdentity.iconLength);
    EXPECT_EQ(sizes, (std::vector<std::vector<unsigned long>>{{16, 16}, {32, 32}, {48, 48}}));
    EXPECT_EQ(kWindowIdentity.iconLength, 3590u);
    EXPECT_GT(opaque, 0u) << "nothing drawn";
}

}  // namespace

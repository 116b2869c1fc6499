// The tool icon textures, made from pictures written into the test's folder.
#include "shell/icons.h"

#include <GL/gl.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app_fixture.h"
#include "bmp_builder.h"

namespace {

using bmptest::Bytes;
using Messages = std::vector<std::pair<std::string, std::string>>;

// Mode "wb" truncates, so a test can write the same name again and leave nothing of the old
// picture. Empty bytes still create a file of length zero, which the loader treats differently
// from an absent one. A failed ASSERT_NE returns from this helper only; the calling test goes on.
void WriteFile(const char* name, const Bytes& bytes) {
    FILE* f = fopen(name, "wb");
    ASSERT_NE(f, nullptr);
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// A 24-bit picture of the given rows of 0xRRGGBB, the first row the top one.
Bytes Picture(const std::vector<std::vector<uint32_t>>& topDownRows) {
    bmptest::BmpFile file;
    // The first row sets the width, so there must be at least one row and all rows should be
    // equally long.
    file.width = static_cast<int32_t>(topDownRows[0].size());
    file.height = static_cast<int32_t>(topDownRows.size());
    // A BMP of positive height stores its bottom row first, hence the reversed iterators.
    file.pixels = bmptest::PackRows(24, {topDownRows.rbegin(), topDownRows.rend()});
    return bmptest::BuildBmp(file);
}

class Icons : public AppTest {
protected:
    // Does not call AppTest::SetUp, so a test that needs the application calls StartApp itself,
    // after writing its pictures.
    void SetUp() override {
        rec::Gl().Reset();
        ShownMessages().clear();
    }
    // The texels of a texture as (r, g, b, a) quadruples packed in 32 bits.
    std::vector<uint32_t> Texels(uint32_t name) {
        const rec::Texture& t = Gl().textures.at(name);
        std::vector<uint32_t> out;
        // Testing i + 3 rather than subtracting from the unsigned size keeps an empty texture from
        // wrapping round, and drops an incomplete last texel.
        for (size_t i = 0; i + 3 < t.pixels.size(); i += 4)
            out.push_back(uint32_t(t.pixels[i]) << 24 | uint32_t(t.pixels[i + 1]) << 16 |
                          uint32_t(t.pixels[i + 2]) << 8 | t.pixels[i + 3]);
        return out;
    }
};

TEST_F(Icons, ColourFromThePictureAlphaFromTheMasksRedBottomRowFirst) {
    WriteFile("colour.bmp", Picture({{0x102030, 0x405060}, {0x708090, 0xA0B0C0}}));
    // Only the mask's red counts, whatever its green and blue.
    WriteFile("mask.bmp", Picture({{0xFF0000, 0x00FFFF}, {0x80FFFF, 0x000000}}));
    const uint32_t name = MakeIconTexture("colour.bmp", "mask.bmp");
    ASSERT_NE(name, 0u);
    EXPECT_EQ(Gl().boundTexture, name);
    const rec::Texture& t = Gl().textures.at(name);
    EXPECT_EQ(t.width, 2);
    EXPECT_EQ(t.height, 2);
    // The old form of the argument: a count of components, not GL_RGBA.
    EXPECT_EQ(t.internalFormat, 4);
    EXPECT_EQ(t.format, unsigned(GL_RGBA));
    EXPECT_EQ(t.type, unsigned(GL_UNSIGNED_BYTE));
    // The default minifying filter expects mipmaps; with a single level uploaded, the texture
    // would be incomplete without this setting.
    EXPECT_EQ(t.params, (std::map<unsigned, int>{{GL_TEXTURE_MAG_FILTER, GL_LINEAR},
                                                 {GL_TEXTURE_MIN_FILTER, GL_LINEAR}}));
    // The bottom row leads: 0x708090 with mask 0x80FFFF gives 0x70809080. The last texel,
    // 0x405060, has mask 0x00FFFF, whose red is 0, so its alpha is 00.
    EXPECT_EQ(Texels(name),
              (std::vector<uint32_t>{0x70809080, 0xA0B0C000, 0x102030FF, 0x40506000}));
    // Parameters and image go to whichever texture is bound, so the binding has to precede them.
    EXPECT_EQ(Gl().Sequence({"glGenTextures", "glBindTexture", "glTexParameteri", "glTexImage2D"}),
              (std::vector<std::string>{"glGenTextures", "glBindTexture", "glTexParameteri",
                                        "glTexParameteri", "glTexImage2D"}));
    EXPECT_TRUE(ShownMessages().empty());
}

// A mask that is missing, or smaller than the colour picture, leaves the icon opaque where it
// has no pixel, instead of reading past its end.
TEST_F(Icons, AMissingOrShortMaskLeavesTheIconOpaque) {
    WriteFile("colour.bmp", Picture({{0x111111, 0x222222}, {0x333333, 0x444444}}));
    WriteFile("short.bmp", Picture({{0x000000}}));
    uint32_t name = MakeIconTexture("colour.bmp", "absent.bmp");
    EXPECT_EQ(Texels(name),
              (std::vector<uint32_t>{0x333333FF, 0x444444FF, 0x111111FF, 0x222222FF}));
    name = MakeIconTexture("colour.bmp", "short.bmp");
    // The black mask pixel covers just the first stored texel, the bottom left one, and makes it
    // transparent; the other three fall back to FF.
    EXPECT_EQ(Texels(name),
              (std::vector<uint32_t>{0x33333300, 0x444444FF, 0x111111FF, 0x222222FF}));
}

TEST_F(Icons, NoColourPictureNoTexture) {
    WriteFile("mask.bmp", Picture({{0xFFFFFF}}));
    EXPECT_EQ(MakeIconTexture("absent.bmp", "mask.bmp"), 0u);
    EXPECT_EQ(MakeIconTexture(nullptr, "mask.bmp"), 0u);
    // Zero alone would not show that no texture name was generated and then dropped.
    EXPECT_EQ(Gl().Count("glGenTextures"), 0);
    EXPECT_EQ(Gl().Count("glBindTexture"), 0);
    EXPECT_TRUE(ShownMessages().empty()) << "a missing picture is silent";
}

TEST_F(Icons, StartUpMakesTwoTexturesAndLeavesTheArrowBound) {
    WriteFile("white.bmp", Picture({{0xFFFFFF, 0xFFFFFF}, {0xFFFFFF, 0xFFFFFF}}));
    WriteFile("pen.bmp", Picture({{0xFFFFFF, 0}, {0, 0xFFFFFF}}));
    WriteFile("arrow.bmp", Picture({{0xFFFFFF, 0xFFFFFF}, {0, 0xFFFFFF}}));
    StartApp();
    EXPECT_NE(App().penIcon, 0u);
    EXPECT_NE(App().arrowIcon, 0u);
    EXPECT_NE(App().penIcon, App().arrowIcon);
    // Forgets the uploads of the first start, so that the count of two below belongs to the
    // second.
    Gl().ClearLog();
    StartAppLogged();
    EXPECT_EQ(Gl().boundTexture, App().arrowIcon);
    EXPECT_EQ(Gl().Count("glTexImage2D"), 2);
    EXPECT_TRUE(ShownMessages().empty());
}

// Both icons take their colour from white.bmp and each loads it anew, so one damaged file gives
// two identical messages and no texture.
TEST_F(Icons, DamagedPicturesShowTheErrorBoxOncePerLoad) {
    struct Case {
        const char* name;
        Bytes white;
        Messages shown;
    } cases[] = {
        {"empty",
         {},
         {{"Error", "Failed to open DIB file white.bmp.\n"},
          {"Error", "Failed to open DIB file white.bmp.\n"}}},
        {"108-byte header",
         [] {
             bmptest::BmpFile f;
             f.headerBytes = 108;
             f.pixels = bmptest::PackRows(24, {{0xFFFFFF}});
             return bmptest::BuildBmp(f);
         }(),
         {{"Error", "Unknown DIB file format."}, {"Error", "Unknown DIB file format."}}},
        {"truncated pixels",
         [] {
             bmptest::BmpFile f;
             // At 24 bits, 64 by 64 pixels need 64 * 64 * 3 = 12288 bytes, but only one pixel's
             // row follows.
             f.width = 64;
             f.height = 64;
             f.pixels = bmptest::PackRows(24, {{0xFFFFFF}});
             return bmptest::BuildBmp(f);
         }(),
         {{"Error", "Image file conversion error."}, {"Error", "Image file conversion error."}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages pile up across starts, so each case begins with none.
        ShownMessages().clear();
        WriteFile("white.bmp", c.white);
        WriteFile("pen.bmp", Picture({{0xFFFFFF}}));
        StartApp();
        EXPECT_EQ(ShownMessages(), c.shown);
        EXPECT_EQ(App().penIcon, 0u);
        EXPECT_EQ(App().arrowIcon, 0u);
        EXPECT_TRUE(App().fullScreen) << "start-up goes on";
    }
}

}  // namespace

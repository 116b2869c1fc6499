// The BMP reader: every accepted kind against the RGB it must give, damaged files against the
// error they must give, the file reader on what a file system hands it, the texts the user sees,
// and the three pictures the build ships.
#include "bmp/bmp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bmp_samples.h"

#ifndef PEN_ICON_DIR
#error "PEN_ICON_DIR must name the folder the build writes white.bmp, pen.bmp and arrow.bmp to"
#endif

namespace {

using namespace bmptest;

struct ImageDeleter {
    void operator()(RgbImage* image) const { FreeRgbImage(image); }
};
using ImagePtr = std::unique_ptr<RgbImage, ImageDeleter>;

// Decodes from a block of exactly the file's size, so that AddressSanitizer sees any read past
// its end (a vector's spare capacity would hide one).
ImagePtr Decode(const Bytes& file, DibError* error) {
    std::unique_ptr<unsigned char[]> exact(new unsigned char[file.size()]);
    std::copy(file.begin(), file.end(), exact.get());
    return ImagePtr(DecodeDib(exact.get(), file.size(), error));
}

Bytes Pixels(const RgbImage& image) {
    return Bytes(image.pixels, image.pixels + static_cast<size_t>(image.width) * image.height * 3);
}

TEST(DecodeDib, GivesTheRgbOfEveryKind) {
    for (const GoodSample& sample : GoodSamples()) {
        SCOPED_TRACE(sample.name);
        DibError error = DibError::NoMemory;
        const ImagePtr image = Decode(sample.file, &error);
        EXPECT_EQ(error, DibError::None);
        if (!image) {
            ADD_FAILURE() << "not decoded";
            continue;
        }
        EXPECT_EQ(image->width, sample.width);
        EXPECT_EQ(image->height, sample.height);
        EXPECT_EQ(Pixels(*image), sample.rgb);
    }
}

TEST(DecodeDib, IndexedPicturesMatchTheir24BitEquivalent) {
    for (int bitsPerPixel : {1, 4, 8}) {
        SCOPED_TRACE(bitsPerPixel);
        const uint32_t count = 1u << bitsPerPixel;
        std::vector<uint32_t> palette(count);
        for (uint32_t i = 0; i < count; ++i) {
            palette[i] = (i * 0x9E3779B1u) >> 8;
        }
        // Thirteen pixels a row: every depth needs padding, and the small ones cross bytes.
        Rows indices(3, std::vector<uint32_t>(13));
        for (size_t y = 0; y < indices.size(); ++y) {
            for (size_t x = 0; x < indices[y].size(); ++x) {
                indices[y][x] = (x * 5 + y * 3 + 1) % count;
            }
        }
        BmpFile direct;
        direct.width = 13;
        direct.height = 3;
        direct.pixels = PackRows(24, ToColours(indices, palette));
        DibError error;
        const ImagePtr fromIndices =
            Decode(BuildBmp(Indexed(40, bitsPerPixel, palette, indices)), &error);
        const ImagePtr fromColours = Decode(BuildBmp(direct), &error);
        ASSERT_TRUE(fromIndices && fromColours);
        EXPECT_EQ(Pixels(*fromIndices), Pixels(*fromColours));
    }
}

TEST(DecodeDib, RefusesDamagedFilesWithTheFittingError) {
    for (const BadSample& sample : BadSamples()) {
        SCOPED_TRACE(sample.name);
        DibError error = DibError::None;
        EXPECT_EQ(Decode(sample.file, &error), nullptr);
        EXPECT_EQ(error, sample.error);
    }
}

// A row's runs may reach to the end of its padding to 32 bits and not one pixel further, encoded
// or absolute. What they put there is dropped: the rows above stay black.
TEST(DecodeDib, ClipsRunsAtTheEndOfTheRowsPadding) {
    const struct {
        int bitsPerPixel;
        int32_t width;
        uint32_t reach;  // the pixels a row may cover
    } kCases[] = {
        {8, 1, 4}, {8, 3, 4}, {8, 4, 4}, {8, 5, 8}, {8, 8, 8},  {8, 9, 12},
        {4, 1, 8}, {4, 3, 8}, {4, 7, 8}, {4, 8, 8}, {4, 9, 16}, {4, 17, 24},
    };
    for (const auto& c : kCases) {
        for (bool absolute : {false, true}) {
            for (uint32_t count : {c.reach, c.reach + 1}) {
                SCOPED_TRACE(::testing::Message()
                             << c.bitsPerPixel << " bits, width " << c.width
                             << (absolute ? ", absolute run of " : ", run of ") << count);
                // Index 1 (red) for every pixel; at 4 bits each byte holds two.
                const uint8_t red = c.bitsPerPixel == 8 ? 0x01 : 0x11;
                Bytes codes;
                if (absolute) {
                    const size_t bytes = c.bitsPerPixel == 8 ? count : (count + 1) / 2;
                    codes = {0, static_cast<uint8_t>(count)};
                    codes.insert(codes.end(), bytes, red);
                    codes.resize(codes.size() + bytes % 2, 0);
                } else {
                    codes = {static_cast<uint8_t>(count), red};
                }
                codes.insert(codes.end(), {0, 0, 0, 0, 0, 1});
                DibError error = DibError::None;
                const ImagePtr image =
                    Decode(BuildBmp(Rle(c.bitsPerPixel, c.width, 3, codes)), &error);
                if (count > c.reach) {
                    EXPECT_EQ(image, nullptr);
                    EXPECT_EQ(error, DibError::Damaged);
                    continue;
                }
                ASSERT_NE(image, nullptr);
                Rows rows(3, std::vector<uint32_t>(c.width, kBlack));
                rows[0].assign(c.width, kRed);
                EXPECT_EQ(Pixels(*image), RgbBytes(rows));
            }
        }
    }
}

// Each kind ends with data it cannot do without, so every shorter copy must fail, and fail
// without reading past its end.
TEST(DecodeDib, RefusesEveryTruncationOfAGoodFile) {
    for (const GoodSample& sample : GoodSamples()) {
        SCOPED_TRACE(sample.name);
        for (size_t size = 0; size < sample.file.size(); ++size) {
            DibError error = DibError::None;
            const Bytes cut(sample.file.begin(), sample.file.begin() + size);
            EXPECT_EQ(Decode(cut, &error), nullptr) << size << " bytes";
            EXPECT_NE(error, DibError::None) << size << " bytes";
        }
    }
}

class ReadDibFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/bmp_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }

    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Write(const char* name, const Bytes& bytes) {
        const std::string path = dir_ + "/" + name;
        FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        if (file) {
            if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
        return path;
    }

    std::string dir_;
};

TEST_F(ReadDibFileTest, MissingEmptyAndUnreadableFilesFailToOpen) {
    const std::string paths[] = {dir_ + "/missing.bmp", Write("empty.bmp", {}), dir_};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        DibError error = DibError::None;
        EXPECT_EQ(ReadDibFile(path.c_str(), &error), nullptr);
        EXPECT_EQ(error, DibError::Unreadable);
    }
}

TEST_F(ReadDibFileTest, DecodesWhatTheFileHolds) {
    const std::string good = Write("good.bmp", BuildBmp(Reference24()));
    DibError error = DibError::NoMemory;
    const ImagePtr image(ReadDibFile(good.c_str(), &error));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(error, DibError::None);
    EXPECT_EQ(Pixels(*image), ReferenceRgb());

    BmpFile newer = Reference24();
    newer.headerBytes = 124;
    const std::string unknown = Write("newer.bmp", BuildBmp(newer));
    EXPECT_EQ(ReadDibFile(unknown.c_str(), &error), nullptr);
    EXPECT_EQ(error, DibError::UnknownHeader);
}

// A device without end must not be read until memory runs out.
TEST(ReadDibFile, StopsEarlyOnAnEndlessDevice) {
    DibError error = DibError::None;
    EXPECT_EQ(ReadDibFile("/dev/zero", &error), nullptr);
    EXPECT_EQ(error, DibError::NotBmp);
}

TEST(DibErrorText, GivesTheTextTheUserSees) {
    const struct {
        DibError error;
        const char* fileName;
        const char* text;
    } kCases[] = {
        {DibError::Unreadable, "white.bmp", "Failed to open DIB file white.bmp.\n"},
        {DibError::Unreadable, "100%s%n%d.bmp", "Failed to open DIB file 100%s%n%d.bmp.\n"},
        {DibError::NotBmp, "white.bmp", "Unknown DIB file format."},
        {DibError::UnknownHeader, "white.bmp", "Unknown DIB file format."},
        {DibError::Unsupported, "white.bmp", "Image file conversion error."},
        {DibError::Damaged, "white.bmp", "Image file conversion error."},
        {DibError::TooLarge, "white.bmp", "Out of memory."},
        {DibError::NoMemory, "white.bmp", "Out of memory."},
        {DibError::None, "white.bmp", ""},
    };
    for (const auto& c : kCases) {
        char out[256];
        DibErrorText(c.error, c.fileName, out, sizeof out);
        EXPECT_STREQ(out, c.text);
    }
}

TEST(DibErrorText, StaysWithinTheBuffer) {
    char out[8];
    std::memset(out, '#', sizeof out);
    DibErrorText(DibError::Unreadable, "white.bmp", out, 5);
    EXPECT_STREQ(out, "Fail");
    EXPECT_EQ(out[5], '#');

    DibErrorText(DibError::NoMemory, "white.bmp", out, 0);
    EXPECT_EQ(out[0], 'F');
}

// Every untextured shape is modulated by the arrow texture at (0, 0), which linear filtering with
// repeat wrapping blends from the four corner texels; the pen's highlight samples the pen texture
// the same way. Dark corners would darken or hide everything drawn.
TEST(ShippedPictures, AreWhiteAndTwoMasksOpaqueAtTheCorners) {
    const std::string dir = PEN_ICON_DIR;
    DibError error;
    const ImagePtr white(ReadDibFile((dir + "/white.bmp").c_str(), &error));
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->width, 32);
    EXPECT_EQ(white->height, 32);
    EXPECT_EQ(Pixels(*white), Bytes(32 * 32 * 3, 255));

    Bytes masks[2];
    const char* const kMaskNames[] = {"pen.bmp", "arrow.bmp"};
    for (int m = 0; m < 2; ++m) {
        SCOPED_TRACE(kMaskNames[m]);
        const ImagePtr mask(ReadDibFile((dir + "/" + kMaskNames[m]).c_str(), &error));
        ASSERT_NE(mask, nullptr);
        ASSERT_EQ(mask->width, 32);
        ASSERT_EQ(mask->height, 32);
        masks[m] = Pixels(*mask);
        for (size_t corner : {0, 31, 31 * 32, 32 * 32 - 1}) {
            EXPECT_EQ(masks[m][3 * corner], 255) << "corner pixel " << corner;
        }
        // Inside the frame, a shape: neither empty nor a filled square.
        int opaque = 0;
        for (int y = 1; y < 31; ++y) {
            for (int x = 1; x < 31; ++x) {
                opaque += masks[m][3 * (y * 32 + x)] == 255;
            }
        }
        EXPECT_GT(opaque, 30 * 30 / 20);
        EXPECT_LT(opaque, 30 * 30 / 2);
    }
    EXPECT_NE(masks[0], masks[1]);
}

}  // namespace

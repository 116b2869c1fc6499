// Pictures of every kind the reader accepts, with the RGB they decode to, and damaged ones, with
// the error they give. The unit tests check both lists; the fuzzer starts from them.
#pragma once

#include <cstdint>
#include <vector>

#include "bmp/bmp.h"
#include "bmp_builder.h"

namespace bmptest {

struct GoodSample {
    const char* name;
    Bytes file;
    int32_t width;
    int32_t height;
    Bytes rgb;  // bottom row first
};

struct BadSample {
    const char* name;
    Bytes file;
    DibError error;
};

using Rows = std::vector<std::vector<uint32_t>>;

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

// Six colours, each of whose channels differs, so that a swapped channel or a wrong index shows.
inline const std::vector<uint32_t>& SixColours() {
    static const std::vector<uint32_t> colours = {0x102030, kRed, kGreen, kBlue, kWhite, 0x405060};
    return colours;
}

// The picture most samples show: three by two, so that 24-bit rows need padding. Stored order,
// bottom row first, as indices into SixColours.
inline Rows ReferenceIndices() {
    return {{0, 1, 2}, {3, 4, 5}};
}

inline Rows ToColours(const Rows& indices, const std::vector<uint32_t>& palette) {
    Rows out = indices;
    for (std::vector<uint32_t>& row : out) {
        for (uint32_t& v : row) {
            v = palette[v];
        }
    }
    return out;
}

inline Bytes ReferenceRgb() {
    return RgbBytes(ToColours(ReferenceIndices(), SixColours()));
}

inline BmpFile Reference24() {
    BmpFile f;
    f.width = 3;
    f.height = 2;
    f.pixels = PackRows(24, ToColours(ReferenceIndices(), SixColours()));
    return f;
}

inline BmpFile Indexed(uint32_t headerBytes, int bitsPerPixel, std::vector<uint32_t> palette,
                       const Rows& indices) {
    BmpFile f;
    f.headerBytes = headerBytes;
    f.width = static_cast<int32_t>(indices[0].size());
    f.height = static_cast<int32_t>(indices.size());
    f.bitsPerPixel = static_cast<uint16_t>(bitsPerPixel);
    f.palette = std::move(palette);
    f.pixels = PackRows(bitsPerPixel, indices);
    return f;
}

inline BmpFile BitFields(int bitsPerPixel, std::vector<uint32_t> masks, const Rows& values) {
    BmpFile f;
    f.width = static_cast<int32_t>(values[0].size());
    f.height = static_cast<int32_t>(values.size());
    f.bitsPerPixel = static_cast<uint16_t>(bitsPerPixel);
    f.compression = masks.empty() ? 0 : 3;
    f.masks = std::move(masks);
    f.pixels = PackRows(bitsPerPixel, values);
    return f;
}

inline BmpFile Rle(int bitsPerPixel, int32_t width, int32_t height, Bytes codes) {
    BmpFile f;
    f.width = width;
    f.height = height;
    f.bitsPerPixel = static_cast<uint16_t>(bitsPerPixel);
    f.compression = bitsPerPixel == 8 ? 1 : 2;
    f.palette = SixColours();
    f.coloursUsed = static_cast<uint32_t>(f.palette.size());
    f.pixels = std::move(codes);
    return f;
}

inline std::vector<GoodSample> GoodSamples() {
    const std::vector<uint32_t>& six = SixColours();
    // Short names keep the RLE pictures below readable as grids; k is black, left by RLE skips.
    const uint32_t c0 = six[0], c1 = six[1], c2 = six[2], c3 = six[3], c4 = six[4], k = kBlack;
    std::vector<GoodSample> out;
    auto add = [&](const char* name, const BmpFile& f, const Bytes& rgb) {
        out.push_back({name, BuildBmp(f), f.width, f.height < 0 ? -f.height : f.height, rgb});
    };

    add("24-bit", Reference24(), ReferenceRgb());
    {
        BmpFile f = Reference24();
        f.height = -2;
        Rows topFirst = ToColours(ReferenceIndices(), six);
        std::swap(topFirst[0], topFirst[1]);
        f.pixels = PackRows(24, topFirst);
        add("24-bit top-down", f, ReferenceRgb());
    }
    {
        BmpFile f = Reference24();
        f.gap = {0xEE, 0xEE, 0xEE};
        add("24-bit pixels after a gap", f, ReferenceRgb());
    }
    {
        BmpFile f = Reference24();
        f.headerBytes = 12;
        add("24-bit core header", f, ReferenceRgb());
    }

    // Width ten: the rows of one-bit pixels cross a byte boundary.
    const Rows bits = {{1, 0, 0, 1, 1, 1, 0, 1, 0, 1}, {0, 1, 1, 1, 1, 1, 1, 1, 1, 0}};
    add("1-bit", Indexed(40, 1, {0x123456, 0xFEDCBA}, bits),
        RgbBytes(ToColours(bits, {0x123456, 0xFEDCBA})));
    add("1-bit core header", Indexed(12, 1, {0x123456, 0xFEDCBA}, bits),
        RgbBytes(ToColours(bits, {0x123456, 0xFEDCBA})));
    {
        BmpFile f = Indexed(40, 4, six, ReferenceIndices());
        f.coloursUsed = 6;
        add("4-bit short table", f, ReferenceRgb());
    }
    {
        std::vector<uint32_t> full(256, kBlack);
        std::copy(six.begin(), six.end(), full.begin() + 250);
        Rows shifted = ReferenceIndices();
        for (std::vector<uint32_t>& row : shifted) {
            for (uint32_t& v : row) {
                v += 250;
            }
        }
        add("8-bit full table", Indexed(40, 8, full, shifted), ReferenceRgb());
    }
    // A core header has no count: only the offset shows that the table is short.
    add("8-bit core header short table", Indexed(12, 8, six, ReferenceIndices()), ReferenceRgb());

    // Bit 15 lies outside every default mask and must be ignored.
    add("16-bit default 5-5-5", BitFields(16, {}, {{0xFFFF, 0x7C00, 0x0210}}),
        RgbBytes({{kWhite, kRed, 0x008484}}));
    add("16-bit bit fields 5-6-5",
        BitFields(16, {0xF800, 0x07E0, 0x001F}, {{0xF800, 0x0400, 0x0001}}),
        RgbBytes({{kRed, 0x008200, 0x000008}}));
    add("32-bit default BGRX", BitFields(32, {}, {{0xAA123456, 0x00FFFFFF}}),
        RgbBytes({{0x123456, kWhite}}));
    add("32-bit bit fields 8-8-8 high",
        BitFields(32, {0xFF000000, 0x00FF0000, 0x0000FF00}, {{0x11223344}}),
        RgbBytes({{0x112233}}));
    add("32-bit bit fields 10-10-10",
        BitFields(32, {0x3FF00000, 0x000FFC00, 0x000003FF}, {{0xFFF00000, 0x000803FF}}),
        RgbBytes({{kRed, 0x0080FF}}));

    // Every kind of code: a run, an odd absolute run with its pad byte, end of line, a delta
    // that skips pixels into the next row, an even absolute run, and an early end of bitmap.
    add("RLE8 every code", Rle(8, 6, 4, {3, 1, 0, 3, 2, 3, 4, 0, 0, 0,  // row 0
                                         2, 4, 0, 2, 2, 1,  // row 1, then two right and one up
                                         2, 0, 0, 0,        // row 2 from x = 4
                                         0, 4, 1, 2, 3, 4, 0, 1}),  // row 3, end of bitmap
        RgbBytes({{c1, c1, c1, c2, c3, c4},
                  {c4, c4, k, k, k, k},
                  {k, k, k, k, c0, c0},
                  {c1, c2, c3, c4, k, k}}));
    add("RLE4 every code",
        Rle(4, 7, 3,
            {4, 0x12, 0,    3,    0x34, 0x20, 0, 0,  // row 0: a run of two alternating indices
             0, 5,    0x12, 0x34, 0x00, 0,    0, 2, 1, 1,  // row 1: five nibbles, pad, delta
             1, 0x33, 0,    1}),                           // row 2 at x = 6, end of bitmap
        RgbBytes(
            {{c1, c2, c1, c2, c3, c4, c2}, {c1, c2, c3, c4, c0, k, k}, {k, k, k, k, k, k, c3}}));
    // Writers that compress their padded scan lines let a row's last runs reach into the row's
    // padding to 32 bits (width 3: to 4 pixels at 8 bits, to 8 at 4 bits; width 5 at 8 bits: to
    // 8). What lies there is dropped unread, whatever index it names, and must not spill into the
    // next row: pixel (0, 1) below stays black.
    add("RLE8 runs into the row's padding",
        Rle(8, 3, 2,
            {4, 1, 0, 0,                       // row 0: a run one pixel too long
             0, 2, 1, 0, 0, 3, 2, 3, 0xEE, 0,  // row 1: from x = 1, three absolute
             0, 1}),
        RgbBytes({{c1, c1, c1}, {k, c2, c3}}));
    add("RLE8 run starting in the row's padding", Rle(8, 5, 1, {6, 1, 2, 0xEE, 0, 1}),
        RgbBytes({{c1, c1, c1, c1, c1}}));
    add("RLE4 runs into the row's padding",
        Rle(4, 3, 2, {8, 0x12, 0, 0, 0, 7, 0x34, 0x5E, 0xEE, 0xE0, 0, 1}),
        RgbBytes({{c1, c2, c1}, {c3, c4, six[5]}}));
    add("RLE8 top-down", Rle(8, 2, -2, {2, 1, 0, 0, 1, 2, 0, 1}), RgbBytes({{c2, k}, {c1, c1}}));
    // Some writers stop after the last row's end of line.
    add("RLE8 without end of bitmap", Rle(8, 2, 1, {2, 1, 0, 0}), RgbBytes({{c1, c1}}));
    // A delta may land on the row's end, even where the row's padding begins there (width 3),
    // and on the row below the last, where the data may end.
    add("RLE8 delta onto the row's end", Rle(8, 3, 2, {1, 1, 0, 2, 2, 0, 0, 0, 3, 2, 0, 1}),
        RgbBytes({{c1, k, k}, {c2, c2, c2}}));
    add("RLE8 delta onto the row below the last", Rle(8, 2, 2, {2, 1, 0, 0, 1, 2, 0, 2, 1, 1}),
        RgbBytes({{c1, c1}, {c2, k}}));
    return out;
}

inline std::vector<BadSample> BadSamples() {
    constexpr DibError kUnreadable = DibError::Unreadable;
    constexpr DibError kNotBmp = DibError::NotBmp;
    constexpr DibError kUnknownHeader = DibError::UnknownHeader;
    constexpr DibError kUnsupported = DibError::Unsupported;
    constexpr DibError kDamaged = DibError::Damaged;
    constexpr DibError kTooLarge = DibError::TooLarge;
    std::vector<BadSample> out;
    auto add = [&](const char* name, const Bytes& bytes, DibError error) {
        out.push_back({name, bytes, error});
    };
    auto with = [](BmpFile f, auto edit) {
        edit(f);
        return BuildBmp(f);
    };
    const BmpFile ref = Reference24();
    const Bytes good = BuildBmp(ref);
    const uint32_t pixelsAt = 14 + 40;

    add("empty", {}, kUnreadable);
    add("one byte", {'B'}, kNotBmp);
    add("signature BA", with(ref, [](BmpFile& f) { f.signature = "BA"; }), kNotBmp);
    add("cut in the file header", Bytes(good.begin(), good.begin() + 10), kDamaged);
    add("cut in the info header", Bytes(good.begin(), good.begin() + 30), kDamaged);
    {
        BmpFile core = ref;
        core.headerBytes = 12;
        const Bytes coreFile = BuildBmp(core);
        add("cut in the core header", Bytes(coreFile.begin(), coreFile.begin() + 22), kDamaged);
    }
    const struct {
        const char* name;
        uint32_t headerBytes;
    } kHeaderCases[] = {{"0-byte header", 0},
                        {"16-byte header", 16},
                        {"64-byte header", 64},
                        {"108-byte header", 108},
                        {"124-byte header", 124}};
    for (const auto& c : kHeaderCases) {
        add(c.name, with(ref, [&](BmpFile& f) { f.headerBytes = c.headerBytes; }), kUnknownHeader);
    }

    add("pixels cut short", Bytes(good.begin(), good.end() - 1), kDamaged);
    add("offset past the end",
        with(ref, [&](BmpFile& f) { f.dataOffset = static_cast<uint32_t>(good.size() + 1); }),
        kDamaged);
    add("offset leaves the last row short",
        with(ref, [&](BmpFile& f) { f.dataOffset = pixelsAt + 1; }), kDamaged);
    add("width 0", with(ref, [](BmpFile& f) { f.width = 0; }), kDamaged);
    add("negative width", with(ref, [](BmpFile& f) { f.width = -3; }), kDamaged);
    add("height 0", with(ref, [](BmpFile& f) { f.height = 0; }), kDamaged);
    add("core header height 0",
        with(ref,
             [](BmpFile& f) {
                 f.headerBytes = 12;
                 f.height = 0;
             }),
        kDamaged);

    add("2 bits per pixel", with(ref, [](BmpFile& f) { f.bitsPerPixel = 2; }), kUnsupported);
    add("embedded JPEG",
        with(ref,
             [](BmpFile& f) {
                 f.bitsPerPixel = 0;
                 f.compression = 4;
             }),
        kUnsupported);
    add("embedded PNG",
        with(ref,
             [](BmpFile& f) {
                 f.bitsPerPixel = 0;
                 f.compression = 5;
             }),
        kUnsupported);
    add("bit fields with alpha mask",
        with(ref,
             [](BmpFile& f) {
                 f.bitsPerPixel = 32;
                 f.compression = 6;
             }),
        kUnsupported);
    add("bit fields at 24 bits",
        with(ref,
             [](BmpFile& f) {
                 f.compression = 3;
                 f.masks = {0xFF0000, 0xFF00, 0xFF};
             }),
        kUnsupported);
    add("RLE8 at 4 bits", with(Rle(4, 2, 1, {2, 0, 0, 1}), [](BmpFile& f) { f.compression = 1; }),
        kUnsupported);
    add("RLE4 at 8 bits", with(Rle(8, 2, 1, {2, 0, 0, 1}), [](BmpFile& f) { f.compression = 2; }),
        kUnsupported);

    // Colour tables: the declared count, the offset and the bit depth each bound the table.
    add("index beyond the declared count",
        with(Indexed(40, 4, SixColours(), {{0, 3}}), [](BmpFile& f) { f.coloursUsed = 3; }),
        kDamaged);
    add("index beyond a table the offset cuts",
        with(Indexed(40, 8, SixColours(), {{0, 6}}), [](BmpFile& f) { f.coloursUsed = 0; }),
        kDamaged);
    add("index beyond a core header's table", BuildBmp(Indexed(12, 1, {kRed}, {{0, 1}})), kDamaged);

    // RLE: every way of leaving the row, the picture or the data. Width 4, height 1.
    const struct {
        const char* name;
        int bitsPerPixel;
        Bytes codes;
    } kRleCases[] = {
        {"RLE8 run past the row", 8, {5, 1, 0, 1}},
        {"RLE8 run after a full row", 8, {4, 1, 1, 1, 0, 1}},
        {"RLE8 absolute run past the row", 8, {0, 5, 1, 1, 1, 1, 1, 0, 0, 1}},
        {"RLE8 pixel below the last row", 8, {4, 1, 0, 0, 1, 1, 0, 1}},
        {"RLE8 delta past the row", 8, {0, 2, 5, 0, 0, 1}},
        {"RLE8 delta past the last row", 8, {0, 2, 0, 2, 0, 1}},
        {"RLE8 index beyond the table", 8, {1, 6, 0, 1}},
        {"RLE8 absolute index beyond the table", 8, {0, 3, 1, 2, 9, 0, 0, 1}},
        {"RLE8 data ends before the picture", 8, {2, 1}},
        {"RLE8 absolute run cut", 8, {0, 4, 1, 2}},
        {"RLE8 absolute pad byte missing", 8, {0, 3, 1, 2, 3}},
        {"RLE8 delta cut", 8, {0, 2, 1}},
        {"RLE8 no data", 8, {}},
        {"RLE4 run past the row's padding", 4, {9, 0x12, 0, 1}},
        {"RLE4 absolute run past the row's padding",
         4,
         {0, 9, 0x12, 0x34, 0x51, 0x23, 0x40, 0, 0, 1}},
        {"RLE4 index beyond the table", 4, {2, 0x17, 0, 1}},
        {"RLE4 absolute index beyond the table", 4, {0, 3, 0x12, 0xF0, 0, 1}},
    };
    for (const auto& c : kRleCases) {
        add(c.name, BuildBmp(Rle(c.bitsPerPixel, 4, 1, c.codes)), kDamaged);
    }
    // Width 3 pads to 4 pixels at 8 bits, width 5 to 8. The cursor counts the dropped pixels, so
    // runs that reach the padding one after another are held to it together; a delta must land
    // inside the row.
    const struct {
        const char* name;
        int32_t width;
        Bytes codes;
    } kPaddingCases[] = {
        {"RLE8 run past the row's padding", 3, {5, 1, 0, 1}},
        {"RLE8 absolute run past the row's padding", 3, {0, 5, 1, 1, 1, 1, 1, 0, 0, 1}},
        {"RLE8 runs past the row's padding together", 5, {6, 1, 3, 1, 0, 1}},
        {"RLE8 delta from the row's padding", 3, {4, 1, 0, 2, 250, 0, 0, 1}},
        {"RLE8 delta from inside the row into its padding", 3, {1, 1, 0, 2, 3, 0, 0, 1}},
        {"RLE8 padding of the last row", 3, {3, 1, 0, 0, 1, 1, 0, 1}},
    };
    for (const auto& c : kPaddingCases) {
        add(c.name, BuildBmp(Rle(8, c.width, 1, c.codes)), kDamaged);
    }

    const struct {
        const char* name;
        int bitsPerPixel;
        std::vector<uint32_t> masks;
    } kMaskCases[] = {
        {"zero mask", 16, {0xF800, 0, 0x001F}},
        {"red and green masks overlapping", 32, {0xFF0000, 0x01FF00, 0xFF}},
        {"red and blue masks overlapping", 32, {0xFF0000, 0xFF00, 0x1FF0000}},
        {"green and blue masks overlapping", 32, {0xFF0000, 0xFF00, 0x1FF}},
        {"mask with a hole", 32, {0xFF0000, 0xF300, 0xFF}},
        {"mask beyond 16 bits", 16, {0x1F0000, 0x07E0, 0x001F}},
    };
    for (const auto& c : kMaskCases) {
        add(c.name, BuildBmp(BitFields(c.bitsPerPixel, c.masks, {{0}})), kDamaged);
    }
    {
        Bytes cut = BuildBmp(BitFields(16, {0xF800, 0x07E0, 0x001F}, {{0}}));
        cut.resize(14 + 40 + 10);
        add("masks cut", cut, kDamaged);
    }

    // Sizes: the pixel count is capped at 2^28 before the data is looked at.
    add("pixel count overflows",
        with(ref,
             [](BmpFile& f) {
                 f.bitsPerPixel = 32;
                 f.width = 0x7FFFFFFF;
                 f.height = 0x7FFFFFFF;
             }),
        kTooLarge);
    add("top-down height of -2^31",
        with(ref, [](BmpFile& f) { f.height = static_cast<int32_t>(0x80000000u); }), kTooLarge);
    add("RLE picture over the cap", BuildBmp(Rle(8, 16385, 16384, {0, 1})), kTooLarge);
    add("picture at the cap, data missing",
        with(ref,
             [](BmpFile& f) {
                 f.width = 16384;
                 f.height = 16384;
             }),
        kDamaged);
    return out;
}

}  // namespace bmptest

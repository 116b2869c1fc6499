// Builds BMP files in memory for the reader's tests and the fuzzer's seed corpus. Every header
// field a test may want to get wrong is a plain field here; nothing is validated.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bmptest {

using Bytes = std::vector<uint8_t>;

inline void PutU16(Bytes& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void PutU32(Bytes& out, uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// A file as stored. Colours are 0xRRGGBB throughout.
struct BmpFile {
    uint32_t headerBytes = 40;  // 12 for the core header; larger sizes are padded with zeros
    int32_t width = 1;          // the core header stores only the low 16 bits of both
    int32_t height = 1;         // negative for top-down
    uint16_t bitsPerPixel = 24;
    uint32_t compression = 0;            // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
    uint32_t coloursUsed = 0;            // 0 for a full table (40-byte header only)
    std::vector<uint32_t> masks;         // red, green, blue, right after a 40-byte header
    std::vector<uint32_t> palette;       // 4-byte entries after a 40-byte header, 3-byte after 12
    Bytes gap;                           // between the colour table and the pixels
    Bytes pixels;                        // as stored: padded rows, or RLE codes
    std::optional<uint32_t> dataOffset;  // default: where the pixels are put
    std::string signature = "BM";
};

inline Bytes BuildBmp(const BmpFile& file) {
    Bytes out(file.signature.begin(), file.signature.end());
    out.resize(2);
    const size_t tableBytes = file.palette.size() * (file.headerBytes == 12 ? 3 : 4);
    const size_t offset =
        14 + file.headerBytes + file.masks.size() * 4 + tableBytes + file.gap.size();
    PutU32(out, static_cast<uint32_t>(offset + file.pixels.size()));
    PutU32(out, 0);
    PutU32(out, file.dataOffset ? *file.dataOffset : static_cast<uint32_t>(offset));
    PutU32(out, file.headerBytes);
    if (file.headerBytes == 12) {
        PutU16(out, static_cast<uint32_t>(file.width));
        PutU16(out, static_cast<uint32_t>(file.height));
        PutU16(out, 1);
        PutU16(out, file.bitsPerPixel);
    } else {
        PutU32(out, static_cast<uint32_t>(file.width));
        PutU32(out, static_cast<uint32_t>(file.height));
        PutU16(out, 1);
        PutU16(out, file.bitsPerPixel);
        PutU32(out, file.compression);
        PutU32(out, static_cast<uint32_t>(file.pixels.size()));
        PutU32(out, 2835);  // 72 dots per inch
        PutU32(out, 2835);
        PutU32(out, file.coloursUsed);
        PutU32(out, 0);
        // Sizes below 40 keep what fits, but always the size field itself.
        out.resize(14 + std::max<uint32_t>(file.headerBytes, 4), 0);
    }
    for (uint32_t mask : file.masks) {
        PutU32(out, mask);
    }
    for (uint32_t colour : file.palette) {
        out.push_back(static_cast<uint8_t>(colour));
        out.push_back(static_cast<uint8_t>(colour >> 8));
        out.push_back(static_cast<uint8_t>(colour >> 16));
        if (file.headerBytes != 12) {
            out.push_back(0);
        }
    }
    out.insert(out.end(), file.gap.begin(), file.gap.end());
    out.insert(out.end(), file.pixels.begin(), file.pixels.end());
    return out;
}

// Stores rows of pixel values, each padded to 4 bytes: palette indices for 1 to 8 bits (the first
// pixel in the high bits), 0xRRGGBB for 24 bits (stored blue first), the raw little-endian value
// for 16 and 32 bits.
inline Bytes PackRows(int bitsPerPixel, const std::vector<std::vector<uint32_t>>& rows) {
    Bytes out;
    for (const std::vector<uint32_t>& row : rows) {
        const size_t start = out.size();
        const size_t rowBytes = (row.size() * bitsPerPixel + 31) / 32 * 4;
        out.resize(start + rowBytes, 0);
        for (size_t x = 0; x < row.size(); ++x) {
            const uint32_t v = row[x];
            if (bitsPerPixel < 8) {
                const size_t bit = x * bitsPerPixel;
                out[start + bit / 8] |= static_cast<uint8_t>(v << (8 - bitsPerPixel - bit % 8));
            } else {
                for (int i = 0; i < bitsPerPixel / 8; ++i) {
                    out[start + x * bitsPerPixel / 8 + i] = static_cast<uint8_t>(v >> (8 * i));
                }
            }
        }
    }
    return out;
}

// The decoder's output for rows of 0xRRGGBB colours: red, green, blue per pixel.
inline Bytes RgbBytes(const std::vector<std::vector<uint32_t>>& rows) {
    Bytes out;
    for (const std::vector<uint32_t>& row : rows) {
        for (uint32_t colour : row) {
            out.push_back(static_cast<uint8_t>(colour >> 16));
            out.push_back(static_cast<uint8_t>(colour >> 8));
            out.push_back(static_cast<uint8_t>(colour));
        }
    }
    return out;
}

}  // namespace bmptest

// The BMP reader behind the tool icons: the 14-byte file header, then the 12-byte core header or
// the 40-byte information header, an optional colour table and the pixel data, decoded into
// 8-bit RGB rows, bottom row first.
//
// Choices where the file format leaves room:
// - Empty data is Unreadable, as an empty file is (it cannot be mapped), so that DecodeDib and
//   ReadDibFile agree. Data that does not start with "BM" (also data shorter than two bytes) is
//   NotBmp; data that starts with "BM" but ends inside its headers is Damaged.
// - At most kMaxPixels pixels: 2^28 (16384 x 16384), so that both the RGB pixels and an RGBA copy
//   of them (width * height * 4, as the icon textures make) stay below 2^31 bytes. Bigger
//   pictures, and dimensions whose byte counts would overflow, are TooLarge. That test comes
//   before the one against the file size, and both before anything is allocated. ReadDibFile
//   reads at most kMaxFileBytes (1 GiB + 64 KiB, room for any picture under the cap); a longer
//   file is TooLarge.
// - Depths other than 1, 4, 8, 16, 24 and 32 bits, compressions other than none, RLE8 at 8 bits,
//   RLE4 at 4 bits and bit fields at 16 and 32 bits, are Unsupported.
// - Bit-field channels of n bits scale to 8 bits by rounding to the nearest:
//   (v * 255 + (2^n - 1) / 2) / (2^n - 1), so 5 bits give (v * 255 + 15) / 31, 6 bits
//   (v * 255 + 31) / 63, and 8 bits stay unchanged. Masks must be non-zero, one contiguous run of
//   bits, inside the pixel, and no two of the three may share a bit; anything else is Damaged.
// - The colour table holds as many entries as declared (biClrUsed, 0 meaning 2^bpp; 2^bpp after a
//   core header), but no more than 2^bpp and no more than fit between the table's start and the
//   pixel data. A pixel naming an entry beyond that is Damaged.
// - RLE: a run may reach past the end of its row into the row's padding to 32 bits, as the row
//   would be stored uncompressed (to a multiple of 4 pixels at 8 bits, of 8 pixels at 4 bits),
//   because writers that compress their padded scan lines do so; the pixels there are dropped
//   unread, their indices unchecked, and a run starting in the padding writes nothing. A delta
//   is not a run: it may start and land on the row's end (x = width) and just below the last row
//   (y = height), but neither start nor land in the padding beyond. A run past the padding, a
//   pixel below the last row, a delta past the row's end or the last row, and data that ends
//   before end-of-bitmap while rows remain are all Damaged. Pixels that no code writes stay
//   black.
// - Top-down pictures (negative height) are accepted with every compression. The plane count is
//   not checked.

#include "bmp/bmp.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The fuzzer lowers the cap: a few bytes of RLE may describe a picture of any size, and touching
// hundreds of megabytes per input would leave it no time for anything else.
#ifndef PEN_BMP_MAX_PIXELS
#define PEN_BMP_MAX_PIXELS (uint64_t{1} << 28)
#endif
constexpr uint64_t kMaxPixels = PEN_BMP_MAX_PIXELS;

// Enough for the largest picture the cap allows at 32 bits per pixel, with every header and a full
// colour table. A file is never read beyond this, so a device or a pipe cannot exhaust memory.
constexpr size_t kMaxFileBytes = static_cast<size_t>(kMaxPixels * 4 + 65536);
constexpr size_t kFirstReadBytes = 65536;

constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kCoreHeaderBytes = 12;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr size_t kMaskBytes = 12;

constexpr uint32_t kCompressionNone = 0;
constexpr uint32_t kCompressionRle8 = 1;
constexpr uint32_t kCompressionRle4 = 2;
constexpr uint32_t kCompressionBitFields = 3;

uint32_t ReadU16(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8;
}

uint32_t ReadU32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// One colour channel of a 16- or 32-bit pixel, cut out by its mask and scaled to 0..255.
struct Channel {
    uint32_t mask;
    int shift;
    uint32_t maxValue;  // the mask shifted down: all ones, 2^n - 1 for n bits

    unsigned char Scale(uint32_t pixel) const {
        const uint64_t v = (pixel & mask) >> shift;
        return static_cast<unsigned char>((v * 255 + maxValue / 2) / maxValue);
    }
};

bool MakeChannel(uint32_t mask, int bitsPerPixel, Channel* channel) {
    if (mask == 0 || (bitsPerPixel < 32 && (mask >> bitsPerPixel) != 0)) return false;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) {
        ++shift;
    }
    const uint32_t value = mask >> shift;
    // One run of ones: adding one clears them all and sets no bit that was set before.
    if ((value & (value + 1)) != 0) return false;
    *channel = Channel{mask, shift, value};
    return true;
}

// Everything the headers say about the pixels, checked and ready for decoding.
struct Layout {
    uint32_t width;
    uint32_t height;
    bool topDown;
    bool coreHeader;
    int bitsPerPixel;
    uint32_t compression;
    uint32_t coloursUsed;  // as the information header declares it; 0 after a core header
    size_t tableStart;     // where the masks or the colour table begin
    size_t dataOffset;
    unsigned paletteCount;
    unsigned char palette[256 * 3];  // red, green, blue per entry
    Channel channels[3];             // red, green, blue for 16 and 32 bits
};

// The signature, the header kind, the size of the picture, its depth and compression.
DibError ReadHeaders(const unsigned char* data, size_t size, Layout* layout) {
    if (size < 2 || data[0] != 'B' || data[1] != 'M') return DibError::NotBmp;
    if (size < kFileHeaderBytes + 4) return DibError::Damaged;
    const uint32_t headerBytes = ReadU32(data + kFileHeaderBytes);
    layout->coreHeader = headerBytes == kCoreHeaderBytes;
    if (!layout->coreHeader && headerBytes != kInfoHeaderBytes) return DibError::UnknownHeader;
    if (size < kFileHeaderBytes + headerBytes) return DibError::Damaged;
    layout->tableStart = kFileHeaderBytes + headerBytes;
    const unsigned char* header = data + kFileHeaderBytes;
    int64_t width;
    int64_t height;
    if (layout->coreHeader) {
        width = ReadU16(header + 4);
        height = ReadU16(header + 6);
        layout->bitsPerPixel = static_cast<int>(ReadU16(header + 10));
        layout->compression = kCompressionNone;
        layout->coloursUsed = 0;
    } else {
        width = static_cast<int32_t>(ReadU32(header + 4));
        height = static_cast<int32_t>(ReadU32(header + 8));
        layout->bitsPerPixel = static_cast<int>(ReadU16(header + 14));
        layout->compression = ReadU32(header + 16);
        layout->coloursUsed = ReadU32(header + 32);
    }
    layout->topDown = height < 0;
    if (height < 0) height = -height;
    if (width <= 0 || height == 0) return DibError::Damaged;
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxPixels) {
        return DibError::TooLarge;
    }
    layout->width = static_cast<uint32_t>(width);
    layout->height = static_cast<uint32_t>(height);
    return DibError::None;
}

// Whether the compression exists for the bit depth.
bool CompressionFitsDepth(uint32_t compression, int bpp) {
    switch (compression) {
        case kCompressionNone:
            return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
        case kCompressionRle8:
            return bpp == 8;
        case kCompressionRle4:
            return bpp == 4;
        case kCompressionBitFields:
            return bpp == 16 || bpp == 32;
        default:
            // Embedded JPEG or PNG, and the kinds that need a larger header than these two.
            return false;
    }
}

// The channels of 16- and 32-bit pixels: the masks after the header, or the defaults. The colour
// table, if any, starts after the masks.
DibError ReadMasks(const unsigned char* data, size_t size, Layout* layout) {
    const int bpp = layout->bitsPerPixel;
    uint32_t masks[3];
    if (layout->compression == kCompressionBitFields) {
        if (size - layout->tableStart < kMaskBytes) return DibError::Damaged;
        for (int i = 0; i < 3; ++i) {
            masks[i] = ReadU32(data + layout->tableStart + 4 * i);
        }
        layout->tableStart += kMaskBytes;
    } else if (bpp == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else {
        masks[0] = 0x00FF0000;
        masks[1] = 0x0000FF00;
        masks[2] = 0x000000FF;
    }
    if ((masks[0] & masks[1]) != 0 || (masks[0] & masks[2]) != 0 || (masks[1] & masks[2]) != 0) {
        return DibError::Damaged;
    }
    for (int i = 0; i < 3; ++i) {
        if (!MakeChannel(masks[i], bpp, &layout->channels[i])) return DibError::Damaged;
    }
    return DibError::None;
}

// The colour table of 1- to 8-bit pictures, as many entries as are declared and fit.
void ReadColourTable(const unsigned char* data, size_t size, Layout* layout) {
    const uint32_t fullCount = 1u << layout->bitsPerPixel;
    const uint32_t declared = layout->coloursUsed;
    uint32_t count = declared == 0 || declared > fullCount ? fullCount : declared;
    const size_t entryBytes = layout->coreHeader ? 3 : 4;
    // The table ends where the pixels begin; an offset inside the headers bounds nothing.
    const size_t tableEnd = layout->dataOffset >= layout->tableStart ? layout->dataOffset : size;
    const size_t room = tableEnd - layout->tableStart;
    if (room / entryBytes < count) count = static_cast<uint32_t>(room / entryBytes);
    for (uint32_t i = 0; i < count; ++i) {
        const unsigned char* entry = data + layout->tableStart + i * entryBytes;
        layout->palette[3 * i] = entry[2];
        layout->palette[3 * i + 1] = entry[1];
        layout->palette[3 * i + 2] = entry[0];
    }
    layout->paletteCount = count;
}

DibError ReadLayout(const unsigned char* data, size_t size, Layout* layout) {
    DibError error = ReadHeaders(data, size, layout);
    if (error != DibError::None) return error;
    const int bpp = layout->bitsPerPixel;
    if (!CompressionFitsDepth(layout->compression, bpp)) return DibError::Unsupported;
    if (bpp == 16 || bpp == 32) {
        error = ReadMasks(data, size, layout);
        if (error != DibError::None) return error;
    }
    layout->dataOffset = ReadU32(data + 10);
    if (layout->dataOffset > size) return DibError::Damaged;
    layout->paletteCount = 0;
    if (bpp <= 8) ReadColourTable(data, size, layout);
    return DibError::None;
}

// Writes colours into the output, addressing rows in the order the file stores them.
class PixelSink {
public:
    PixelSink(const Layout& layout, unsigned char* pixels) : layout_(layout), pixels_(pixels) {}

    unsigned char* Row(uint32_t storedRow) const {
        const uint32_t row = layout_.topDown ? layout_.height - 1 - storedRow : storedRow;
        return pixels_ + static_cast<size_t>(row) * layout_.width * 3;
    }

    // False when the index lies beyond the colour table.
    bool PutIndex(unsigned char* out, unsigned index) const {
        if (index >= layout_.paletteCount) return false;
        std::memcpy(out, layout_.palette + 3 * index, 3);
        return true;
    }

    void PutBitFields(unsigned char* out, uint32_t pixel) const {
        for (int i = 0; i < 3; ++i) {
            out[i] = layout_.channels[i].Scale(pixel);
        }
    }

private:
    const Layout& layout_;
    unsigned char* pixels_;
};

// Bytes per stored row of an uncompressed picture, padded to 32 bits.
uint64_t StoredRowBytes(const Layout& layout) {
    return (static_cast<uint64_t>(layout.width) * layout.bitsPerPixel + 31) / 32 * 4;
}

// The caller has checked that every row lies within the data.
DibError DecodeUncompressed(const unsigned char* data, const Layout& layout,
                            unsigned char* pixels) {
    const uint64_t rowBytes = StoredRowBytes(layout);
    const PixelSink sink(layout, pixels);
    const int bpp = layout.bitsPerPixel;
    for (uint32_t y = 0; y < layout.height; ++y) {
        const unsigned char* in = data + layout.dataOffset + y * rowBytes;
        unsigned char* out = sink.Row(y);
        for (uint32_t x = 0; x < layout.width; ++x, out += 3) {
            switch (bpp) {
                case 1:
                case 4:
                case 8: {
                    const uint32_t bit = x * bpp;
                    const unsigned shift = 8 - bpp - bit % 8;
                    const unsigned index = (in[bit / 8] >> shift) & ((1u << bpp) - 1);
                    if (!sink.PutIndex(out, index)) return DibError::Damaged;
                    break;
                }
                case 16:
                    sink.PutBitFields(out, ReadU16(in + 2 * x));
                    break;
                case 24:
                    out[0] = in[3 * x + 2];
                    out[1] = in[3 * x + 1];
                    out[2] = in[3 * x];
                    break;
                default:
                    sink.PutBitFields(out, ReadU32(in + 4 * x));
                    break;
            }
        }
    }
    return DibError::None;
}

// Pixels per row that an RLE stream may cover: the row padded to 32 bits, as it would be stored
// uncompressed at the same depth.
uint32_t RlePaddedRowPixels(const Layout& layout) {
    const uint32_t perWord = 32 / static_cast<uint32_t>(layout.bitsPerPixel);
    return static_cast<uint32_t>((uint64_t{layout.width} + perWord - 1) / perWord * perWord);
}

DibError DecodeRle(const unsigned char* data, size_t size, const Layout& layout,
                   unsigned char* pixels) {
    const bool fourBits = layout.compression == kCompressionRle4;
    const uint32_t rowEnd = RlePaddedRowPixels(layout);
    const PixelSink sink(layout, pixels);
    size_t pos = layout.dataOffset;
    // The cursor may stand in the row's padding (x up to rowEnd), where nothing is written.
    uint32_t x = 0;
    uint32_t y = 0;
    // Puts a run of count pixels at the cursor, the part past the row's end dropped. byteAt(i)
    // is the byte holding pixel i; at 4 bits it holds two, the first in its high nibble.
    auto putRun = [&](uint32_t count, auto byteAt) {
        if (y >= layout.height || count > rowEnd - x) return false;
        const uint32_t shown = x >= layout.width ? 0 : std::min(count, layout.width - x);
        unsigned char* out = sink.Row(y) + static_cast<size_t>(std::min(x, layout.width)) * 3;
        for (uint32_t i = 0; i < shown; ++i, out += 3) {
            const unsigned byte = byteAt(i);
            const unsigned index = !fourBits ? byte : i % 2 == 0 ? byte >> 4 : byte & 15;
            if (!sink.PutIndex(out, index)) return false;
        }
        x += count;
        return true;
    };
    for (;;) {
        if (size - pos < 2) return y >= layout.height ? DibError::None : DibError::Damaged;
        const uint32_t count = data[pos];
        const uint32_t value = data[pos + 1];
        pos += 2;
        if (count > 0) {
            if (!putRun(count, [value](uint32_t) { return value; })) return DibError::Damaged;
        } else if (value == 0) {
            // Surplus ends of line after the last row are harmless; only pixels there are not.
            x = 0;
            if (y < layout.height) ++y;
        } else if (value == 1) {
            return DibError::None;
        } else if (value == 2) {
            if (size - pos < 2) return DibError::Damaged;
            const uint32_t right = data[pos];
            const uint32_t up = data[pos + 1];
            pos += 2;
            // A delta starts and lands at most on the row's end and one row below the last:
            // padding is only for runs to spill into.
            if (x > layout.width || right > layout.width - x || up > layout.height - y) {
                return DibError::Damaged;
            }
            x += right;
            y += up;
        } else {
            // Absolute run: value indices, stored in whole bytes and padded to a 16-bit boundary.
            const size_t bytes = fourBits ? (value + 1) / 2 : value;
            const size_t padded = (bytes + 1) & ~size_t{1};
            const unsigned char* run = data + pos;
            if (size - pos < padded ||
                !putRun(value, [run, fourBits](uint32_t i) { return run[fourBits ? i / 2 : i]; })) {
                return DibError::Damaged;
            }
            pos += padded;
        }
    }
}

}  // namespace

void FreeRgbImage(RgbImage* image) {
    if (image) {
        std::free(image->pixels);
        std::free(image);
    }
}

RgbImage* DecodeDib(const unsigned char* data, size_t size, DibError* error) {
    DibError ignored;
    if (!error) error = &ignored;
    if (!data || size == 0) {
        *error = DibError::Unreadable;
        return nullptr;
    }
    Layout layout;
    *error = ReadLayout(data, size, &layout);
    if (*error != DibError::None) return nullptr;
    const bool rle =
        layout.compression == kCompressionRle8 || layout.compression == kCompressionRle4;
    if (!rle) {
        // Refuse truncated data before allocating anything for it.
        if ((size - layout.dataOffset) / StoredRowBytes(layout) < layout.height) {
            *error = DibError::Damaged;
            return nullptr;
        }
    }
    RgbImage* image = static_cast<RgbImage*>(std::malloc(sizeof(RgbImage)));
    const size_t pixelBytes = static_cast<size_t>(layout.width) * layout.height * 3;
    // RLE may leave pixels unwritten, and those must be black.
    unsigned char* pixels =
        static_cast<unsigned char*>(rle ? std::calloc(pixelBytes, 1) : std::malloc(pixelBytes));
    if (!image || !pixels) {
        std::free(pixels);
        std::free(image);
        *error = DibError::NoMemory;
        return nullptr;
    }
    *error = rle ? DecodeRle(data, size, layout, pixels) : DecodeUncompressed(data, layout, pixels);
    if (*error != DibError::None) {
        std::free(pixels);
        std::free(image);
        return nullptr;
    }
    image->width = static_cast<int32_t>(layout.width);
    image->height = static_cast<int32_t>(layout.height);
    image->pixels = pixels;
    return image;
}

namespace {

// The whole of file in a new malloc block (*data, *size bytes; nullptr when empty), read to its
// end but never beyond kMaxFileBytes, so that a device or a pipe cannot exhaust memory. The size
// is learnt by reading, not asked for: pipes and devices have none, and a file may change while
// it is read. Reading stops early once the start shows that the data is no picture.
DibError ReadCapped(FILE* file, unsigned char** data, size_t* size) {
    unsigned char* buffer = nullptr;
    size_t capacity = 0;
    size_t length = 0;
    DibError result = DibError::None;
    for (;;) {
        if (length == capacity) {
            if (capacity == kMaxFileBytes) {
                if (std::fgetc(file) != EOF) result = DibError::TooLarge;
                break;
            }
            const size_t grown =
                std::min(capacity == 0 ? kFirstReadBytes : capacity * 2, kMaxFileBytes);
            unsigned char* bigger = static_cast<unsigned char*>(std::realloc(buffer, grown));
            if (!bigger) {
                result = DibError::NoMemory;
                break;
            }
            buffer = bigger;
            capacity = grown;
        }
        const size_t wanted = capacity - length;
        const size_t got = std::fread(buffer + length, 1, wanted, file);
        length += got;
        if (got < wanted) break;
        // Whatever follows cannot make a picture of data that does not start as one; this also
        // keeps an endless device from being read up to the cap.
        if (length >= 2 && (buffer[0] != 'B' || buffer[1] != 'M')) break;
    }
    // A directory opens but cannot be read, which shows here.
    if (std::ferror(file)) result = DibError::Unreadable;
    if (result == DibError::None && length == 0) result = DibError::Unreadable;
    if (result != DibError::None) {
        std::free(buffer);
        buffer = nullptr;
        length = 0;
    }
    *data = buffer;
    *size = length;
    return result;
}

}  // namespace

RgbImage* ReadDibFile(const char* fileName, DibError* error) {
    DibError ignored;
    if (!error) error = &ignored;
    *error = DibError::Unreadable;
    if (!fileName) return nullptr;
    FILE* file = std::fopen(fileName, "rb");
    if (!file) return nullptr;
    unsigned char* data = nullptr;
    size_t size = 0;
    *error = ReadCapped(file, &data, &size);
    std::fclose(file);
    RgbImage* image = *error == DibError::None ? DecodeDib(data, size, error) : nullptr;
    std::free(data);
    return image;
}

void DibErrorText(DibError error, const char* fileName, char* out, size_t outSize) {
    if (!out || outSize == 0) return;
    switch (error) {
        case DibError::Unreadable:
            // The name is an argument, never part of the format.
            std::snprintf(out, outSize, "Failed to open DIB file %s.\n", fileName ? fileName : "");
            break;
        case DibError::NotBmp:
        case DibError::UnknownHeader:
            std::snprintf(out, outSize, "%s", "Unknown DIB file format.");
            break;
        case DibError::Unsupported:
        case DibError::Damaged:
            std::snprintf(out, outSize, "%s", "Image file conversion error.");
            break;
        case DibError::TooLarge:
        case DibError::NoMemory:
            std::snprintf(out, outSize, "%s", "Out of memory.");
            break;
        default:
            out[0] = '\0';
            break;
    }
}

// Pictures as the tool icons receive them, and the BMP decoder behind them.
#pragma once

#include <cstddef>
#include <cstdint>

// A decoded picture: width * height * 3 bytes of 8-bit red, green, blue, rows without gaps, the
// bottom row first. The record and its pixels are two malloc blocks; the receiver frees both,
// pixels first (FreeRgbImage does exactly that).
struct RgbImage {
    int32_t width;
    int32_t height;
    unsigned char* pixels;
};

void FreeRgbImage(RgbImage* image);

// Why a picture could not be had. The user sees one of four texts for them (DibErrorText).
enum class DibError {
    None,
    Unreadable,     // the file cannot be opened or read, or is empty
    NotBmp,         // the data does not start with "BM"
    UnknownHeader,  // the header is neither the 12-byte nor the 40-byte kind
    Unsupported,    // a depth or compression this reader does not decode
    Damaged,        // the headers, the colour table or the pixels contradict each other or the size
    TooLarge,       // more pixels than the reader takes, or a longer file than it reads
    NoMemory,       // a buffer could not be allocated
};

// Decodes a whole BMP file held in memory. On success returns a new image and sets *error to
// None; on failure returns nullptr and sets *error. Never reads outside [data, data + size).
RgbImage* DecodeDib(const unsigned char* data, size_t size, DibError* error);

// Reads and decodes a file. On failure returns nullptr and sets *error; no message is shown.
RgbImage* ReadDibFile(const char* fileName, DibError* error);

// The text shown for an error, with fileName in place of %s where the text has one; written into
// out (always terminated, cut to outSize). The four texts: failed to open (Unreadable), unknown
// format (NotBmp, UnknownHeader), conversion error (Unsupported, Damaged) and out of memory
// (TooLarge, NoMemory).
void DibErrorText(DibError error, const char* fileName, char* out, size_t outSize);

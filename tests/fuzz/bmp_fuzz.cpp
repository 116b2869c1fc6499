// libFuzzer target for the BMP reader. AddressSanitizer catches any read or write outside the
// input or the image; the checks here catch results that contradict themselves.
#include <cstddef>
#include <cstdint>

#include "bmp/bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DibError error = DibError::None;
    RgbImage* image = DecodeDib(data, size, &error);
    if (!image) {
        if (error == DibError::None) {
            __builtin_trap();
        }
        return 0;
    }
    if (error != DibError::None || image->width <= 0 || image->height <= 0 || !image->pixels) {
        __builtin_trap();
    }
    // Every byte the receiver will read must belong to the pixel block.
    const size_t bytes = static_cast<size_t>(image->width) * image->height * 3;
    volatile unsigned char sink = 0;
    for (size_t i = 0; i < bytes; ++i) {
        sink = sink ^ image->pixels[i];
    }
    FreeRgbImage(image);
    return 0;
}

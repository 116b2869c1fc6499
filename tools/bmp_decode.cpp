// bmp-decode FILE OUT: decodes FILE with the programs' BMP reader. On success prints "ok W H" and
// writes W * H * 3 bytes of RGB, bottom row first, to OUT (exit 0). On failure prints "error: "
// and then exactly the text the user would see in the message box, with nothing added (exit 1).
// Wrong usage, or OUT that cannot be written, is reported on stderr (exit 2).

#include <cstdio>

#include "bmp/bmp.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bmp-decode FILE OUT\n");
        return 2;
    }
    DibError error = DibError::None;
    RgbImage* image = ReadDibFile(argv[1], &error);
    if (!image) {
        char text[8192];
        DibErrorText(error, argv[1], text, sizeof text);
        std::printf("error: %s", text);
        return 1;
    }
    const size_t bytes = static_cast<size_t>(image->width) * image->height * 3;
    FILE* out = std::fopen(argv[2], "wb");
    bool written = out && std::fwrite(image->pixels, 1, bytes, out) == bytes;
    if (out && std::fclose(out) != 0) {
        written = false;
    }
    if (!written) {
        std::fprintf(stderr, "bmp-decode: cannot write %s\n", argv[2]);
        FreeRgbImage(image);
        return 2;
    }
    std::printf("ok %d %d\n", static_cast<int>(image->width), static_cast<int>(image->height));
    FreeRgbImage(image);
    return 0;
}

// make-menu-icon NAME CLASS FOLDER SOURCE: renders the program's icon drawing (DrawMenuIcon,
// linked in from programs/NAME/) as FOLDER/NAME-S.png for each menu size S and each size a web
// app's manifest asks for, and writes SOURCE,
// the C++ file that gives the program its window's WM_CLASS (NAME, CLASS) and icon
// (kWindowIdentity), so that the window icon's pixels are compiled into the program instead of
// read at run time.

#include <png.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "menu_canvas.h"

namespace {

// The sizes of the themed menu icons, and those of the window icon (task bars, window lists and
// switchers pick the nearest).
constexpr int kMenuSizes[] = {48, 64, 128, 256};
// The sizes a browser wants of an installable page's icons: a home screen's and a splash's.
constexpr int kWebAppSizes[] = {192, 512};
constexpr int kWindowIconSizes[] = {16, 32, 48};

bool WritePng(const std::string& path, int side, const std::vector<uint8_t>& rgba) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool ok = info != nullptr;
    if (ok && setjmp(png_jmpbuf(png)) != 0) {
        ok = false;
    } else if (ok) {
        png_init_io(png, file);
        png_set_IHDR(png, info, side, side, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int row = 0; row < side; ++row) {
            png_write_row(png, &rgba[static_cast<size_t>(row) * side * 4]);
        }
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && ok;
}

std::vector<uint8_t> Render(int side) {
    Canvas canvas(side);
    DrawMenuIcon(canvas);
    return canvas.Rgba();
}

bool WriteIdentity(const std::string& path, const std::string& name, const std::string& wmClass) {
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) return false;
    std::fprintf(file, "// Made by make-menu-icon from programs/%s/menu_icon.cpp.\n", name.c_str());
    std::fprintf(file, "#include \"platform/x11/identity.h\"\n\nnamespace {\n");
    std::fprintf(file, "const unsigned long kIcon[] = {\n");
    size_t length = 0;
    for (int side : kWindowIconSizes) {
        const std::vector<uint8_t> rgba = Render(side);
        std::fprintf(file, "    %d, %d,\n", side, side);
        for (size_t i = 0; i < rgba.size(); i += 4) {
            const unsigned long argb = static_cast<unsigned long>(rgba[i + 3]) << 24 |
                                       static_cast<unsigned long>(rgba[i]) << 16 |
                                       static_cast<unsigned long>(rgba[i + 1]) << 8 | rgba[i + 2];
            std::fprintf(file, "%s0x%08lx,%s", i % (8 * 4) == 0 ? "    " : " ", argb,
                         i % (8 * 4) == 7 * 4 ? "\n" : "");
        }
        length += 2 + rgba.size() / 4;
    }
    std::fprintf(file, "};\n}  // namespace\n\n");
    std::fprintf(file, "const WindowIdentity kWindowIdentity = {\"%s\", \"%s\", kIcon, %zu};\n",
                 name.c_str(), wmClass.c_str(), length);
    return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: make-menu-icon NAME CLASS FOLDER SOURCE\n");
        return 2;
    }
    const std::string name = argv[1];
    const std::string folder = argv[3];
    std::vector<int> sides(std::begin(kMenuSizes), std::end(kMenuSizes));
    sides.insert(sides.end(), std::begin(kWebAppSizes), std::end(kWebAppSizes));
    for (int side : sides) {
        const std::string path = folder + "/" + name + "-" + std::to_string(side) + ".png";
        if (!WritePng(path, side, Render(side))) {
            std::fprintf(stderr, "make-menu-icon: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    if (!WriteIdentity(argv[4], name, argv[2])) {
        std::fprintf(stderr, "make-menu-icon: cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}

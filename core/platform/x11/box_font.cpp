/*
 * Measures and draws single lines of text in whichever font Open settles on. A set smooth_ selects
 * Xft, otherwise core_ selects a server font, and with neither the metrics are guessed. The
 * measuring methods and Draw test smooth_ first, so a text is drawn in the font it was measured
 * in. Open must come before them and Close after, while the display is still open, as there is no
 * destructor to free anything.
 */
#include "platform/x11/box_font.h"

#include <X11/Xft/Xft.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// In points, so the pixel size follows the resolution: at 96 dpi, 10 * 96 / 72 is about 13 pixels.
constexpr double kFontPoints = 10.0;
// Metrics for a server that answers no font at all.
constexpr int kGuessedAscent = 10;
constexpr int kGuessedLineHeight = 13;
constexpr int kGuessedCharWidth = 6;

const FcChar8* Bytes(const std::string& s) {
    return reinterpret_cast<const FcChar8*>(s.c_str());
}

// Counts bytes, not characters, as the Xlib and Xft calls here expect.
int Length(const std::string& s) {
    return static_cast<int>(s.size());
}

// A text that is not UTF-8 (a file name in another encoding) is shown as Latin-1.
bool IsUtf8(const std::string& s) {
    int characters = 0;
    int width = 0;
    return FcUtf8Len(Bytes(s), Length(s), &characters, &width) == FcTrue;
}

XftFont* OpenSmoothFont(Display* display, double dpi) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans"));
    FcPatternAddDouble(pattern, FC_SIZE, kFontPoints);
    FcPatternAddDouble(pattern, FC_DPI, dpi);
    FcPatternAddBool(pattern, FC_ANTIALIAS, FcTrue);
    FcResult result = FcResultNoMatch;
    // The match is a new pattern, so the request can be destroyed whether or not one was found.
    FcPattern* match = XftFontMatch(display, DefaultScreen(display), pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) return nullptr;
    // On success the font owns the pattern.
    XftFont* font = XftFontOpenPattern(display, match);
    // A failed open leaves the pattern with the caller, so it is freed here.
    if (font == nullptr) FcPatternDestroy(match);
    return font;
}

}  // namespace

struct BoxFont::Smooth {
    XftFont* font = nullptr;
    XftColor colour{};
    std::vector<std::pair<Window, XftDraw*>> draws;

    // Keeps one XftDraw per window until Close. A failed creation is not stored, so the next call
    // tries again.
    XftDraw* DrawFor(Display* display, Window window) {
        for (auto& [known, draw] : draws) {
            if (known == window) return draw;
        }
        int screen = DefaultScreen(display);
        XftDraw* draw = XftDrawCreate(display, window, DefaultVisual(display, screen),
                                      DefaultColormap(display, screen));
        if (draw != nullptr) draws.emplace_back(window, draw);
        return draw;
    }
};

// Overwrites the members without freeing them, so a second Open needs a Close before it.
void BoxFont::Open(Display* display, GC gc, double dpi) {
    display_ = display;
    gc_ = gc;
    int screen = DefaultScreen(display);
    XftFont* font = OpenSmoothFont(display, dpi);
    if (font != nullptr) {
        XRenderColor black{0, 0, 0, 0xffff};
        XftColor colour{};
        if (XftColorAllocValue(display, DefaultVisual(display, screen),
                               DefaultColormap(display, screen), &black, &colour)) {
            smooth_ = new Smooth{font, colour, {}};
            return;
        }
        // Without its colour the Xft font cannot be used, so it is given up for a server font.
        XftFontClose(display, font);
    }
    core_ = XLoadQueryFont(display, "fixed");
    if (core_ != nullptr) {
        coreLoaded_ = true;
        // XDrawString draws in the GC's font, so the GC must carry the font that Width measures.
        XSetFont(display, gc, core_->fid);
    } else {
        // Describes the font already in the GC without loading one; coreLoaded_ stays false so
        // that Close knows the difference.
        core_ = XQueryFont(display, XGContextFromGC(gc));
    }
}

void BoxFont::Close() {
    if (smooth_ != nullptr) {
        for (auto& [window, draw] : smooth_->draws) XftDrawDestroy(draw);
        int screen = DefaultScreen(display_);
        XftColorFree(display_, DefaultVisual(display_, screen), DefaultColormap(display_, screen),
                     &smooth_->colour);
        XftFontClose(display_, smooth_->font);
        delete smooth_;
        smooth_ = nullptr;
    }
    if (core_ != nullptr) {
        if (coreLoaded_) {
            XFreeFont(display_, core_);
        } else {
            // Frees only the description, since the font itself was not loaded here.
            XFreeFontInfo(nullptr, core_, 1);
        }
        core_ = nullptr;
        coreLoaded_ = false;
    }
}

int BoxFont::Ascent() const {
    if (smooth_ != nullptr) return smooth_->font->ascent;
    return core_ != nullptr ? core_->ascent : kGuessedAscent;
}

int BoxFont::LineHeight() const {
    if (smooth_ != nullptr) {
        // The height a font states may be less than its ascent plus descent; with 13, 4 and a
        // height of 16, taking 17 keeps lines from overlapping.
        return std::max(smooth_->font->height, smooth_->font->ascent + smooth_->font->descent);
    }
    return core_ != nullptr ? core_->ascent + core_->descent : kGuessedLineHeight;
}

int BoxFont::Width(const std::string& s) const {
    if (smooth_ != nullptr) {
        XGlyphInfo extents;
        if (IsUtf8(s)) {
            XftTextExtentsUtf8(display_, smooth_->font, Bytes(s), Length(s), &extents);
        } else {
            XftTextExtents8(display_, smooth_->font, Bytes(s), Length(s), &extents);
        }
        // The advance rather than the inked width, so trailing spaces count.
        return extents.xOff;
    }
    if (core_ == nullptr) return kGuessedCharWidth * Length(s);
    return XTextWidth(core_, s.c_str(), Length(s));
}

void BoxFont::Draw(Window window, int x, int y, const std::string& s) {
    if (smooth_ == nullptr) {
        XDrawString(display_, window, gc_, x, y, s.c_str(), Length(s));
        return;
    }
    XftDraw* draw = smooth_->DrawFor(display_, window);
    if (draw == nullptr) return;
    // The same test as in Width, so both read the bytes in the same encoding.
    if (IsUtf8(s)) {
        XftDrawStringUtf8(draw, &smooth_->colour, smooth_->font, x, y, Bytes(s), Length(s));
    } else {
        XftDrawString8(draw, &smooth_->colour, smooth_->font, x, y, Bytes(s), Length(s));
    }
}

/*
 * Computes the box from the inside out: text and button sizes first, then a box wide enough for
 * both, then its place centred on the area and the button's place in it.
 */
#include "platform/x11/box_layout.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr double kDefaultDpi = 96.0;
constexpr double kLargestDpi = 10000.0;
constexpr int kPadding = 16;
constexpr int kButtonWidth = 80;
constexpr int kButtonMargin = 6;  // above and below the label
constexpr int kMinBoxWidth = 220;

}  // namespace

double BoxDpi(const char* xftDpi) {
    double dpi = xftDpi != nullptr ? std::strtod(xftDpi, nullptr) : 0.0;
    // Unreadable text gives 0 and falls back to 96, as do negative values and NaN, which fails
    // both comparisons.
    return dpi > 0.0 && dpi < kLargestDpi ? dpi : kDefaultDpi;
}

BoxLayout LayOutBox(const BoxText& text, const BoxArea& area) {
    auto scaled = [&text](int pixels) {
        // Adding 0.5 rounds to the nearest pixel: 6 at 120 dpi is 7.5 and becomes 8.
        return static_cast<int>(pixels * text.dpi / kDefaultDpi + 0.5);
    };
    BoxLayout box{};
    box.padding = scaled(kPadding);
    box.textWidth = std::max(text.widestLine, 1);
    box.textHeight = text.lineHeight * text.lineCount;
    box.buttonWidth = std::max(scaled(kButtonWidth), text.labelWidth + 2 * box.padding);
    box.buttonHeight = text.lineHeight + 2 * scaled(kButtonMargin);
    box.width = std::max({scaled(kMinBoxWidth), text.widestLine + 2 * box.padding,
                          box.buttonWidth + 2 * box.padding});
    box.height = box.padding + box.textHeight + box.padding + box.buttonHeight + box.padding;
    box.x = area.x + (area.width - box.width) / 2;
    box.y = area.y + (area.height - box.height) / 2;
    box.buttonX = (box.width - box.buttonWidth) / 2;
    box.buttonY = box.height - box.padding - box.buttonHeight;
    const int inside = 2 * kBoxButtonBorder;
    box.labelX = (box.buttonWidth - inside - text.labelWidth) / 2;
    box.labelBaseline = (box.buttonHeight - inside - text.lineHeight) / 2 + text.ascent;
    return box;
}

/*
 * Formats rectangles as text, the string form going through the stream operator.
 */
#include "rect.h"

#include <sstream>

namespace e2e {

std::ostream& operator<<(std::ostream& out, const Rect& rect) {
    // The plus is fixed, so an x of -5 prints as +-5.
    return out << rect.width << "x" << rect.height << "+" << rect.x << "+" << rect.y;
}

std::string ToString(const Rect& rect) {
    std::ostringstream out;
    out << rect;
    return out.str();
}

}  // namespace e2e

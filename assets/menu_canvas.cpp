/*
 * Turns outlines given in canvas units into anti-aliased pixels. Each shape gets a fresh Cover, a
 * bitmap finer than the pixels that Add fills by scanline; Blend then counts the set samples under
 * each pixel and lays the colour over what is there, so the order of drawing calls is the stacking
 * order. Discs, squares and the background reduce to FillPolygon and StrokePolyline. Pixels
 * accumulate premultiplied as doubles, and Rgba converts them to bytes only on request. SamplePath
 * turns cubic nodes into points that StrokePolyline or FillPolygon can take.
 */
#include "menu_canvas.h"

#include <algorithm>
#include <cmath>

namespace {

// Samples per pixel along each axis: 16 coverage levels per pixel.
constexpr int kSamples = 4;
constexpr double kPi = 3.14159265358979323846;

// The corners lie on the circle, so the polygon falls inside it by at most about half a percent of
// the radius.
std::vector<Point> Circle(Point centre, double radius) {
    constexpr int kCorners = 32;
    std::vector<Point> corners;
    for (int i = 0; i < kCorners; ++i) {
        const double angle = 2 * kPi * i / kCorners;
        corners.push_back(
            {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    }
    return corners;
}

}  // namespace

// Which samples a shape covers, in sample coordinates (kSamples per pixel), with the bounding
// rows and columns touched so far.
struct Canvas::Cover {
    // The samples are sized from width, so width must stay declared before them. A side of 512
    // gives 2048 by 2048 samples, one byte each.
    explicit Cover(int side)
        : width(side * kSamples), samples(static_cast<size_t>(width) * width, 0) {}

    // Non-zero winding, sampled at sample centres; outline in canvas units.
    void Add(const std::vector<Point>& outline, double scale) {
        // Also keeps outline.size() - 1 below from wrapping on an empty outline.
        if (outline.size() < 3) return;
        const double perUnit = scale * kSamples;
        std::vector<std::pair<double, int>> crossings;
        for (int row = 0; row < width; ++row) {
            const double y = row + 0.5;
            crossings.clear();
            for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
                const double ay = outline[j].y * perUnit;
                const double by = outline[i].y * perUnit;
                // Counts an edge only when exactly one end is at or above the row's centre.
                // Horizontal edges drop out, so by - ay is never zero below, and a corner lying
                // exactly on the row is not counted twice.
                if ((ay <= y) == (by <= y)) continue;
                const double ax = outline[j].x * perUnit;
                const double bx = outline[i].x * perUnit;
                crossings.push_back({ax + (y - ay) * (bx - ax) / (by - ay), by > ay ? 1 : -1});
            }
            std::sort(crossings.begin(), crossings.end());
            int winding = 0;
            for (size_t k = 0; k + 1 < crossings.size(); ++k) {
                winding += crossings[k].second;
                if (winding == 0) continue;
                // The first column whose centre is at or right of the crossing: 2.3 gives 2
                // (centre 2.5), 2.6 gives 3. Both ends round alike, so neighbouring spans neither
                // overlap nor leave a gap.
                const int from = std::max(0, static_cast<int>(std::ceil(crossings[k].first - 0.5)));
                const int to =
                    std::min(width, static_cast<int>(std::ceil(crossings[k + 1].first - 0.5)));
                for (int column = from; column < to; ++column) {
                    // Set, not added to, so samples shared by several Add calls count once.
                    samples[static_cast<size_t>(row) * width + column] = 1;
                }
                if (from < to) {
                    top = std::min(top, row);
                    bottom = std::max(bottom, row + 1);
                    left = std::min(left, from);
                    right = std::max(right, to);
                }
            }
        }
    }

    int width;
    std::vector<uint8_t> samples;
    // The bounds start out empty, top beyond bottom, so a shape that touches no sample makes
    // Blend's loops end at once.
    int top = 1 << 30;
    int bottom = 0;
    int left = 1 << 30;
    int right = 0;
};

Canvas::Canvas(int side) : side_(side), pixels_(static_cast<size_t>(side) * side * 4, 0.0) {}

void Canvas::Blend(const Cover& cover, Colour colour) {
    for (int y = cover.top / kSamples; y * kSamples < cover.bottom; ++y) {
        for (int x = cover.left / kSamples; x * kSamples < cover.right; ++x) {
            int covered = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                const size_t row = static_cast<size_t>(y * kSamples + sy) * cover.width;
                for (int sx = 0; sx < kSamples; ++sx)
                    covered += cover.samples[row + x * kSamples + sx];
            }
            if (covered == 0) continue;
            // With 8 of 16 samples covered, a colour of opacity 0.5 gets alpha 0.25.
            const double alpha = colour.a * covered / (kSamples * kSamples);
            double* pixel = &pixels_[(static_cast<size_t>(y) * side_ + x) * 4];
            pixel[0] = colour.r * alpha + pixel[0] * (1 - alpha);
            pixel[1] = colour.g * alpha + pixel[1] * (1 - alpha);
            pixel[2] = colour.b * alpha + pixel[2] * (1 - alpha);
            pixel[3] = alpha + pixel[3] * (1 - alpha);
        }
    }
}

void Canvas::FillPolygon(const std::vector<Point>& outline, Colour colour) {
    Cover cover(side_);
    cover.Add(outline, side_ / kUnits);
    Blend(cover, colour);
}

void Canvas::StrokePolyline(const std::vector<Point>& points, double width, Colour colour,
                            bool closed) {
    const double scale = side_ / kUnits;
    // One pixel is 1 / scale units: at side 48 that is 5.33, so a width of 4 is widened and half
    // becomes 2.67.
    const double half = std::max(width, 1.0 / scale) / 2;
    Cover cover(side_);
    const size_t segments = closed ? points.size() : points.size() - 1;
    for (size_t i = 0; i < points.size(); ++i) {
        // Discs and segment quads wind in opposite directions. Each goes through its own Add,
        // where winding starts afresh, so overlaps cannot cancel out.
        cover.Add(Circle(points[i], half), scale);
        if (i >= segments) continue;
        const Point a = points[i];
        const Point b = points[(i + 1) % points.size()];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        // Coincident points have no direction to divide by; the disc already covers them.
        if (length == 0) continue;
        // The segment's normal, scaled to half the width: from (0, 0) to (10, 0) with half 2 it is
        // (0, 2).
        const double nx = -(b.y - a.y) / length * half;
        const double ny = (b.x - a.x) / length * half;
        cover.Add({{a.x + nx, a.y + ny},
                   {b.x + nx, b.y + ny},
                   {b.x - nx, b.y - ny},
                   {a.x - nx, a.y - ny}},
                  scale);
    }
    Blend(cover, colour);
}

void Canvas::FillDisc(Point centre, double radius, Colour colour) {
    FillPolygon(Circle(centre, radius), colour);
}

void Canvas::FillSquare(Point centre, double half, Colour colour) {
    FillPolygon({{centre.x - half, centre.y - half},
                 {centre.x + half, centre.y - half},
                 {centre.x + half, centre.y + half},
                 {centre.x - half, centre.y + half}},
                colour);
}

void Canvas::DrawBackground() {
    // A rounded square with a little room around it, as menu icons have.
    constexpr double kMargin = 12;
    constexpr double kRadius = 36;
    std::vector<Point> outline;
    const Point corners[4] = {{kUnits - kMargin - kRadius, kMargin + kRadius},
                              {kUnits - kMargin - kRadius, kUnits - kMargin - kRadius},
                              {kMargin + kRadius, kUnits - kMargin - kRadius},
                              {kMargin + kRadius, kMargin + kRadius}};
    for (int corner = 0; corner < 4; ++corner) {
        for (int i = 0; i <= 8; ++i) {
            // Each corner sweeps a quarter turn, starting from straight up as y runs downwards.
            // The first arc goes from (208, 12) to (244, 48), and joining one arc's end to the
            // next one's start makes the straight sides.
            const double angle = kPi / 2 * (corner - 1 + i / 8.0);
            outline.push_back({corners[corner].x + kRadius * std::cos(angle),
                               corners[corner].y + kRadius * std::sin(angle)});
        }
    }
    FillPolygon(outline, {0.12, 0.13, 0.16, 1});
    StrokePolyline(outline, 4, {0.32, 0.34, 0.4, 1}, true);
}

std::vector<uint8_t> Canvas::Rgba() const {
    std::vector<uint8_t> out(pixels_.size());
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        const double alpha = pixels_[i + 3];
        for (int c = 0; c < 3; ++c) {
            // Divides the alpha back out; untouched pixels have alpha 0 and become transparent
            // black.
            const double straight = alpha > 0 ? pixels_[i + c] / alpha : 0;
            out[i + c] = static_cast<uint8_t>(std::lround(std::clamp(straight, 0.0, 1.0) * 255));
        }
        out[i + 3] = static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
    }
    return out;
}

std::vector<Point> SamplePath(const std::vector<IconNode>& nodes, bool closed, int steps) {
    std::vector<Point> points;
    // An open path needs at least one node: the subtraction is unsigned, and the last node is read
    // at the end.
    const size_t segments = closed ? nodes.size() : nodes.size() - 1;
    for (size_t i = 0; i < segments; ++i) {
        const IconNode& from = nodes[i];
        const IconNode& to = nodes[(i + 1) % nodes.size()];
        const Point p0 = from.anchor;
        const Point p1 = from.out;
        // The incoming handle, mirrored through the anchor: anchor (132, 62) with out (184, 50)
        // gives (80, 74).
        const Point p2 = {2 * to.anchor.x - to.out.x, 2 * to.anchor.y - to.out.y};
        const Point p3 = to.anchor;
        // Stops short of t = 1, because the next segment starts at that point. Four nodes at 24
        // steps give 96 points closed, or 73 open with the final anchor.
        for (int step = 0; step < steps; ++step) {
            const double t = static_cast<double>(step) / steps;
            const double u = 1 - t;
            const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
            points.push_back({a * p0.x + b * p1.x + c * p2.x + d * p3.x,
                              a * p0.y + b * p1.y + c * p2.y + d * p3.y});
        }
    }
    if (!closed) points.push_back(nodes.back().anchor);
    return points;
}

const std::vector<IconNode>& IconPath() {
    static const std::vector<IconNode> kPath = {
        {{62, 150}, {58, 90}},
        {{132, 62}, {184, 50}},
        {{196, 140}, {212, 196}},
        {{118, 196}, {80, 204}},
    };
    return kPath;
}

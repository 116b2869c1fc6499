// Reading a recorded frame: the path primitives, the marks in drawing order, the colours.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <vector>

#include "editor/path.h"
#include "recording_gl.h"

namespace frames {

using Rgba4 = std::array<float, 4>;

// The colours every program's marks are expected in, written out independently of the code.
constexpr Rgba4 kHandleSel{1, 1, 0, 0.6f}, kHandleUn{0, 1, 1, 0.3f};
constexpr Rgba4 kLineSel{0, 1, 0, 0.6f}, kLineUn{1, 1, 0, 0.3f};
constexpr Rgba4 kAnchorSel{1, 1, 0.9f, 1}, kAnchorUn{1, 1, 1, 0.5f};
constexpr Rgba4 kPendingLine{1, 0, 0, 0.9f}, kPendingAnchor{1, 0, 0, 0.7f};

inline std::vector<double> Args(const rec::Call& c) {
    return std::vector<double>(c.args.begin(), c.args.begin() + c.argCount);
}

// The primitives that carry path segments: polygons, strips, and line lists that are not a
// single two-point handle line.
inline std::vector<rec::Primitive> PathPrimitives(const rec::Recorder& r) {
    std::vector<rec::Primitive> out;
    for (const rec::Primitive& p : r.primitives) {
        if (p.mode == GL_POLYGON || p.mode == GL_LINE_STRIP ||
            (p.mode == GL_LINES && p.vertices.size() != 2))
            out.push_back(p);
    }
    return out;
}

// The point of the cubic from a's anchor through a's outgoing and b's incoming handle to b's
// anchor at t, from the curve's definition (the Bernstein form, in double), not from the sampling.
inline std::array<double, 2> CurvePoint(const PathNode& a, const PathNode& b, double t) {
    const double u = 1 - t;
    const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    return {w0 * a.anchorX + w1 * a.outX + w2 * b.inX + w3 * b.anchorX,
            w0 * a.anchorY + w1 * a.outY + w2 * b.inY + w3 * b.anchorY};
}

// Expects vertices[offset ...] to hold the segment a -> b as steps - 1 chords and a closing pair,
// 2 * steps vertices, all at z = 0. The chords join steps points: the curve at t = 0, 1 / steps,
// ..., (steps - 2) / steps, then b's own anchor; each chord starts exactly where the one before
// ends, and the closing pair is b's anchor twice.
inline void ExpectSegment(const std::vector<rec::Vertex>& vertices, size_t offset,
                          const PathNode& a, const PathNode& b, int steps) {
    ASSERT_GE(vertices.size(), offset + 2 * steps);
    const rec::Vertex* v = vertices.data() + offset;
    for (int i = 0; i < 2 * steps; ++i) ASSERT_EQ(v[i].z, 0.0f) << "vertex " << offset + i;
    EXPECT_EQ(v[0].x, a.anchorX);
    EXPECT_EQ(v[0].y, a.anchorY);
    for (int k = 1; k + 1 < steps; ++k) {
        const std::array<double, 2> p = CurvePoint(a, b, static_cast<double>(k) / steps);
        const size_t end = 2 * k - 1;  // where chord k - 1 ends and chord k starts
        EXPECT_NEAR(v[end].x, p[0], 1e-3) << "sample " << k << ", vertex " << offset + end;
        EXPECT_NEAR(v[end].y, p[1], 1e-3) << "sample " << k << ", vertex " << offset + end;
        EXPECT_EQ(v[end + 1].x, v[end].x) << "vertex " << offset + end + 1;
        EXPECT_EQ(v[end + 1].y, v[end].y) << "vertex " << offset + end + 1;
    }
    for (int i = 2 * steps - 3; i < 2 * steps; ++i) {
        EXPECT_EQ(v[i].x, b.anchorX) << "vertex " << offset + i;
        EXPECT_EQ(v[i].y, b.anchorY) << "vertex " << offset + i;
    }
}

struct Mark {
    enum Kind { Square, Line } kind;
    float x, y;  // the square's centre, or the line's first vertex
    Rgba4 colour;
    bool operator==(const Mark& o) const {
        return kind == o.kind && x == o.x && y == o.y && colour == o.colour;
    }
};
inline std::ostream& operator<<(std::ostream& os, const Mark& m) {
    return os << (m.kind == Mark::Square ? "square" : "line") << " at (" << m.x << ", " << m.y
              << ") colour (" << m.colour[0] << ", " << m.colour[1] << ", " << m.colour[2] << ", "
              << m.colour[3] << ")";
}

// Squares (a glRectf inside a pushed, translated matrix) and two-point line lists, in order.
inline std::vector<Mark> Marks(const rec::Recorder& r) {
    std::vector<Mark> out;
    Rgba4 colour{1, 1, 1, 1};
    int depth = 0;
    float tx = 0, ty = 0;
    for (size_t i = 0; i < r.calls.size(); ++i) {
        const rec::Call& c = r.calls[i];
        if (c.Is("glColor4f"))
            colour = {float(c.args[0]), float(c.args[1]), float(c.args[2]), float(c.args[3])};
        if (c.Is("glPushMatrix")) ++depth;
        if (c.Is("glPopMatrix")) --depth;
        if (c.Is("glTranslatef") && depth > 0) {
            tx = float(c.args[0]);
            ty = float(c.args[1]);
        }
        if (c.Is("glRectf") && depth > 0) out.push_back({Mark::Square, tx, ty, colour});
        if (c.Is("glBegin") && c.args[0] == GL_LINES && i + 3 < r.calls.size() &&
            r.calls[i + 1].Is("glVertex3f") && r.calls[i + 2].Is("glVertex3f") &&
            r.calls[i + 3].Is("glEnd"))
            out.push_back(
                {Mark::Line, float(r.calls[i + 1].args[0]), float(r.calls[i + 1].args[1]), colour});
    }
    return out;
}

// The colour current when the index-th call named name was made.
inline Rgba4 ColourBefore(const rec::Recorder& r, const char* name, int index) {
    Rgba4 colour{1, 1, 1, 1};
    for (const rec::Call& c : r.calls) {
        if (c.Is("glColor4f"))
            colour = {float(c.args[0]), float(c.args[1]), float(c.args[2]), float(c.args[3])};
        if (c.Is(name) && index-- == 0) return colour;
    }
    ADD_FAILURE() << "no call " << name;
    return colour;
}

inline std::vector<Rgba4> ColourSequence(const rec::Recorder& r) {
    std::vector<Rgba4> out;
    for (const rec::Call& c : r.CallsNamed("glColor4f"))
        out.push_back({float(c.args[0]), float(c.args[1]), float(c.args[2]), float(c.args[3])});
    return out;
}

}  // namespace frames

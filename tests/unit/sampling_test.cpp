/*
 * Checks SampleCubic against answers worked out without it: a Bernstein evaluation within a
 * tolerance, fractions done by hand, and stored floats that must match exactly. Most tests go
 * through Sample, which fills both output arrays with a marker, runs the sampler and hands back
 * the points along with the raw arrays. The points show whether the curve is right, and the
 * markers left in the arrays show where writing stopped. For n steps the sampler writes entries 0
 * to n-2, so the curve's end point is not among them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "editor/path.h"

namespace {

struct Point {
    float x, y;
};

// The cubic in Bernstein form, at the parameter reached by adding the single-precision step k
// times: an evaluation independent of the construction under test.
Point Bernstein(const Point p[4], int n, int k) {
    // The division is rounded to float before the sum is carried in double, so for n = 30 the
    // parameter drifts slightly from k / 30, and the expected point drifts with it.
    const float step = 1.0f / n;
    double t = 0;
    for (int i = 0; i < k; ++i) t += step;
    const double u = 1 - t;
    const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    return {float(b0 * p[0].x + b1 * p[1].x + b2 * p[2].x + b3 * p[3].x),
            float(b0 * p[0].y + b1 * p[1].y + b2 * p[2].y + b3 * p[3].y)};
}

// Every coordinate in kCases is -7000 or more and a cubic stays within the hull of its points, so
// no correct sample there can equal the marker.
constexpr float kUnwritten = -12345.0f;

// Two entries more than n leave room to look at n-1 and n after the call. For n = 50 the result
// holds 49 points, k = 0 to 48; for n of 1 or less it is empty.
std::vector<Point> Sample(const Point p[4], int n, std::vector<float>& xs, std::vector<float>& ys) {
    xs.assign(std::max(n, 0) + 2, kUnwritten);
    ys.assign(std::max(n, 0) + 2, kUnwritten);
    SampleCubic(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y, n, xs.data(),
                ys.data());
    std::vector<Point> out;
    for (int k = 0; k + 1 < n; ++k) out.push_back({xs[k], ys[k]});
    return out;
}

struct Case {
    const char* name;
    Point p[4];
    int n;
};

// With two steps only sample 0 is written, so that case checks the start point and the entries
// left alone.
const Case kCases[] = {
    {"arch, 50 steps", {{0, 0}, {0, 80}, {80, 80}, {80, 0}}, 50},
    {"arch, 30 steps", {{0, 0}, {0, 80}, {80, 80}, {80, 0}}, 30},
    {"s-curve", {{10.5f, -3}, {200, 40}, {-50, 90.25f}, {120, 300}}, 50},
    {"loop", {{100, 100}, {300, 0}, {-100, 0}, {100, 100}}, 30},
    {"one point", {{7, 9}, {7, 9}, {7, 9}, {7, 9}}, 30},
    {"two steps", {{1, 2}, {30, 40}, {50, 60}, {70, 80}}, 2},
    {"large coordinates", {{-5000, 4000}, {9000, -7000}, {1e4f, 1e4f}, {3, 4}}, 50},
};

TEST(SampleCubic, MatchesTheBernsteinFormAtEveryStep) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<float> xs, ys;
        const std::vector<Point> got = Sample(c.p, c.n, xs, ys);
        ASSERT_EQ(got.size(), size_t(c.n - 1));
        EXPECT_EQ(got[0].x, c.p[0].x);
        EXPECT_EQ(got[0].y, c.p[0].y);
        for (int k = 0; k < c.n - 1; ++k) {
            const Point want = Bernstein(c.p, c.n, k);
            // Grows with the coordinates, as float rounding does: about 0.001 at (40, 60).
            const float tolerance = 1e-5f * (1 + std::fabs(want.x) + std::fabs(want.y));
            EXPECT_NEAR(got[k].x, want.x, tolerance) << "sample " << k;
            EXPECT_NEAR(got[k].y, want.y, tolerance) << "sample " << k;
        }
        // Entry n-1 is the caller's, and nothing lies beyond it.
        EXPECT_EQ(xs[c.n - 1], kUnwritten);
        EXPECT_EQ(ys[c.n - 1], kUnwritten);
        EXPECT_EQ(xs[c.n], kUnwritten);
    }
}

// The step 0.25 is exact in float. At t = 0.25 the weights are 27, 27, 9 and 1 over 64, so x = 80
// * 10 / 64 = 12.5 and y = 80 * 36 / 64 = 45. At t = 0.5 they are 1, 3, 3 and 1 over 8, giving 40
// and 60.
TEST(SampleCubic, HandWorkedQuarterSteps) {
    const Point arch[4] = {{0, 0}, {0, 80}, {80, 80}, {80, 0}};
    std::vector<float> xs, ys;
    const std::vector<Point> got = Sample(arch, 4, xs, ys);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_FLOAT_EQ(got[1].x, 12.5f);
    EXPECT_FLOAT_EQ(got[1].y, 45.0f);
    EXPECT_FLOAT_EQ(got[2].x, 40.0f);
    EXPECT_FLOAT_EQ(got[2].y, 60.0f);
}

// Sample k lies at the parameter reached by adding the single-precision step 1/n k times, the sum
// carried in double. At these samples the parameter taken afresh as k / n (or as k times the
// step) and a sum carried in float each round to other floats.
TEST(SampleCubic, SamplesAtTheRunningSumOfTheStepExactly) {
    const Point curve[4] = {{10.5f, -3}, {200, 40}, {-50, 90.25f}, {120, 300}};
    struct Exact {
        int n, k;
        float x, y;
    };
    // Nine significant digits pin down one float. Samples 18 of 30 and 30 of 50 both lie near t =
    // 0.6, yet their x differs in the last digits because the two rounded steps add up
    // differently.
    const Exact kExact[] = {
        {30, 13, 79.2028351f, 69.3728104f}, {30, 18, 62.5919991f, 115.116013f},
        {30, 24, 61.5240059f, 192.072021f}, {30, 27, 80.7405167f, 241.707779f},
        {50, 26, 70.4501801f, 91.3687668f}, {50, 30, 62.5920029f, 115.115997f},
        {50, 40, 61.5239983f, 192.071991f}, {50, 46, 86.8239288f, 252.64444f},
    };
    for (const Exact& e : kExact) {
        std::vector<float> xs, ys;
        Sample(curve, e.n, xs, ys);
        EXPECT_EQ(xs[e.k], e.x) << "n " << e.n << ", sample " << e.k;
        EXPECT_EQ(ys[e.k], e.y) << "n " << e.n << ", sample " << e.k;
    }
}

// Both coordinates share the factor 3t^2 - 2t^3, times 90 for x and 30 for y, so y is x / 3 at
// every sample although the samples are not evenly spaced.
TEST(SampleCubic, StraightWhenHandlesLieOnTheirAnchors) {
    const Point line[4] = {{0, 0}, {0, 0}, {90, 30}, {90, 30}};
    std::vector<float> xs, ys;
    for (const Point& p : Sample(line, 50, xs, ys)) EXPECT_NEAR(p.y, p.x / 3, 1e-4f);
}

TEST(SampleCubic, WritesNothingForOneStepOrFewer) {
    const Point p[4] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    // One step is the boundary, where n-1 is already zero entries; the negative counts must not
    // turn into a long loop.
    for (int n : {1, 0, -1, -50}) {
        float xs[4] = {kUnwritten, kUnwritten, kUnwritten, kUnwritten};
        float ys[4] = {kUnwritten, kUnwritten, kUnwritten, kUnwritten};
        SampleCubic(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y, n, xs, ys);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(xs[i], kUnwritten) << "n " << n;
            EXPECT_EQ(ys[i], kUnwritten) << "n " << n;
        }
    }
}

}  // namespace

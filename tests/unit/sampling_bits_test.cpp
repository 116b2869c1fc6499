// Every form of SampleCubic writes exactly, bit for bit, what the running-sum loop writes, for a
// large table of random segments and step counts: window coordinates and mouse integers, floats
// of any size, nearly and fully degenerate segments, zeros of both signs, infinities, NaN and
// subnormals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "editor/path.h"
#include "editor/sampling_forms.h"
#include "reference/running_sum_sampling.h"

namespace {

struct Segment {
    float p[8];  // p0x, p0y, p1x, p1y, p2x, p2y, p3x, p3y
    int n;
};

float FromBits(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

uint32_t Bits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

class SegmentMaker {
public:
    Segment Make(int n) {
        Segment s{{}, n};
        switch (Pick(0, 5)) {
            case 0:  // somewhere on or near a large window
                for (float& v : s.p) v = std::uniform_real_distribution<float>(-50, 2100)(random_);
                break;
            case 1:  // mouse positions, as the pen tool leaves them
                for (float& v : s.p) v = static_cast<float>(Pick(-10, 3000));
                break;
            case 2:  // any finite float
                for (float& v : s.p) v = AnyFinite();
                break;
            case 3: {  // a fraction of a pixel across, far from the origin
                const float x = AnyFinite(), y = AnyFinite();
                for (int i = 0; i < 8; i += 2) {
                    s.p[i] = std::nextafter(x, Pick(0, 1) ? x + 1 : x - 1);
                    s.p[i + 1] = y + static_cast<float>(Pick(-3, 3));
                }
                break;
            }
            case 4: {  // all points equal, or each handle on its anchor
                const float x = static_cast<float>(Pick(0, 2000)) / 7, y = AnyFinite();
                const float x3 = std::uniform_real_distribution<float>(-50, 2100)(random_);
                const bool line = Pick(0, 1);
                s.p[0] = s.p[2] = x;
                s.p[1] = s.p[3] = y;
                s.p[4] = s.p[6] = line ? x3 : x;
                s.p[5] = s.p[7] = line ? x3 * 0.5f : y;
                break;
            }
            default: {
                const float special[] = {0.0f,
                                         -0.0f,
                                         std::numeric_limits<float>::infinity(),
                                         -std::numeric_limits<float>::infinity(),
                                         std::numeric_limits<float>::quiet_NaN(),
                                         std::numeric_limits<float>::denorm_min(),
                                         -std::numeric_limits<float>::min() / 3,
                                         std::numeric_limits<float>::max(),
                                         1.5f};
                for (float& v : s.p) v = special[Pick(0, 8)];
                break;
            }
        }
        return s;
    }

private:
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    float AnyFinite() {
        for (;;) {
            const float f = FromBits(static_cast<uint32_t>(random_()));
            if (std::isfinite(f)) return f;
        }
    }
    std::mt19937 random_{20261222};
};

// Every step count from 2 to 100 many times over, the programs' own counts most of all, and a
// spread of long segments up to 10000 steps.
std::vector<Segment> SegmentTable() {
    SegmentMaker maker;
    std::mt19937 random(7);
    std::vector<Segment> table;
    for (int round = 0; round < 30; ++round)
        for (int n = 2; n <= 100; ++n) table.push_back(maker.Make(n));
    for (int i = 0; i < 2000; ++i) table.push_back(maker.Make(i % 2 ? 30 : 50));
    for (int i = 0; i < 150; ++i)
        table.push_back(maker.Make(std::uniform_int_distribution<int>(101, 10000)(random)));
    for (int n : {9999, 10000}) table.push_back(maker.Make(n));
    return table;
}

// Stands in every entry the sampling must not write.
const uint32_t kUntouched = 0xfd5a5a5au;
// Which NaN an operation on two NaNs gives depends on the order in which the compiler puts its
// operands, for the running-sum loop as much as for any other form, so every NaN counts as one.
// No value a program draws from can be NaN.
const uint32_t kAnyNaN = 0x7fc00000u;

using Sampler = void (*)(float, float, float, float, float, float, float, float, int, float*,
                         float*);

// The samples and one entry beyond them, which must stay untouched.
std::vector<uint32_t> Run(Sampler sample, const Segment& s) {
    std::vector<float> xs(s.n + 1, FromBits(kUntouched)), ys(s.n + 1, FromBits(kUntouched));
    sample(s.p[0], s.p[1], s.p[2], s.p[3], s.p[4], s.p[5], s.p[6], s.p[7], s.n, xs.data(),
           ys.data());
    std::vector<uint32_t> bits;
    for (float v : xs) bits.push_back(std::isnan(v) ? kAnyNaN : Bits(v));
    for (float v : ys) bits.push_back(std::isnan(v) ? kAnyNaN : Bits(v));
    return bits;
}

void ExpectSameBits(Sampler sample) {
    int failures = 0;
    for (const Segment& s : SegmentTable()) {
        const std::vector<uint32_t> want = Run(SampleCubicRunningSum, s);
        const std::vector<uint32_t> got = Run(sample, s);
        if (got == want) continue;
        size_t k = 0;
        while (got[k] == want[k]) ++k;
        ADD_FAILURE() << "n " << s.n << ", " << (k < size_t(s.n + 1) ? "x" : "y") << " entry "
                      << k % (s.n + 1) << ": got bits " << std::hex << got[k] << ", want "
                      << want[k] << std::dec << "; segment " << s.p[0] << " " << s.p[1] << " "
                      << s.p[2] << " " << s.p[3] << " " << s.p[4] << " " << s.p[5] << " " << s.p[6]
                      << " " << s.p[7];
        if (++failures == 10) return;
    }
}

TEST(SampleCubicBits, EveryFormIsTheRunningSumForEveryInput) {
    for (SamplingForm form : kSamplingForms) {
        SCOPED_TRACE(SamplingFormName(form));
        if (!SamplingFormRuns(form)) {
            std::printf("[ SKIPPED  ] the %s form: this processor lacks it\n",
                        SamplingFormName(form));
            continue;
        }
        ExpectSameBits(SamplingFormFunction(form));
    }
    // And whichever form the programs get.
    ExpectSameBits(SampleCubic);
}

}  // namespace

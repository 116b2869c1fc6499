#include <cstring>

#include "editor/path.h"
#include "editor/sampling_forms.h"

// Built with -ffp-contract=off: a multiply and an add fused into one rounding would change the
// samples, and they are fixed to the bit.

// The vectors never cross a call (every helper below is inlined), so the warning that passing
// them would differ between instruction sets does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PEN_WIDE_SAMPLING 1
#define PEN_WIDE_TARGET __attribute__((target("avx2")))
#else
#define PEN_WIDE_SAMPLING 0
#define PEN_WIDE_TARGET
#endif

#define PEN_INLINE inline __attribute__((always_inline))

// The parameter of sample k is the sum of k single-precision steps carried in double. The step's
// 24-bit significand times k stays within double's 53 bits while k is below 2^29, so up to there
// no addition rounds and the sum is exactly k * step: each sample can take its parameter afresh,
// with no chain from one sample to the next. Beyond, the sum is carried again.
constexpr int kExactSteps = 1 << 29;

// W doubles, and W floats, to a vector.
template <int W>
struct Lanes;
template <>
struct Lanes<2> {
    typedef double Doubles __attribute__((vector_size(16)));
    typedef float Floats __attribute__((vector_size(8)));
};
template <>
struct Lanes<4> {
    typedef double Doubles __attribute__((vector_size(32)));
    typedef float Floats __attribute__((vector_size(16)));
};
template <int W>
using Doubles = typename Lanes<W>::Doubles;
template <int W>
using Floats = typename Lanes<W>::Floats;

// value in every lane. Not V{} + value, which turns -0.0 into +0.0.
template <typename V>
PEN_INLINE V Splat(double value);
template <>
PEN_INLINE Doubles<2> Splat<Doubles<2>>(double value) {
    return Doubles<2>{value, value};
}
template <>
PEN_INLINE Doubles<4> Splat<Doubles<4>>(double value) {
    return Doubles<4>{value, value, value, value};
}

// One coordinate of the curve by de Casteljau's construction, each interpolation written
// start + t * (end - start), in double, in every lane of V.
template <typename V>
struct Axis {
    V p0, p1, p2, d01, d12, d23;
    PEN_INLINE V At(const V& t) const {
        const V q0 = p0 + t * d01, q1 = p1 + t * d12, q2 = p2 + t * d23;
        const V r0 = q0 + t * (q1 - q0), r1 = q1 + t * (q2 - q1);
        return r0 + t * (r1 - r0);
    }
};

// The differences are taken in single precision, then widened.
template <typename V>
PEN_INLINE Axis<V> MakeAxis(float p0, float p1, float p2, float p3) {
    const double d01 = p1 - p0, d12 = p2 - p1, d23 = p3 - p2;
    return Axis<V>{Splat<V>(p0),  Splat<V>(p1),  Splat<V>(p2),
                   Splat<V>(d01), Splat<V>(d12), Splat<V>(d23)};
}

// The W samples whose numbers are in ks, stored from xs and ys on.
template <int W>
PEN_INLINE void SampleBlock(const Axis<Doubles<W>>& x, const Axis<Doubles<W>>& y,
                            const Doubles<W>& steps, const Doubles<W>& ks, float* xs, float* ys) {
    const Doubles<W> t = ks * steps;
    const Floats<W> fx = __builtin_convertvector(x.At(t), Floats<W>);
    const Floats<W> fy = __builtin_convertvector(y.At(t), Floats<W>);
    std::memcpy(xs, &fx, sizeof fx);
    std::memcpy(ys, &fy, sizeof fy);
}

// Samples 0 .. count-1 for a count that W divides. The sample numbers are counted in doubles,
// exactly, since they are integers.
template <int W>
PEN_INLINE void SampleBlocks(const Axis<Doubles<W>>& x, const Axis<Doubles<W>>& y, double step,
                             int count, float* xs, float* ys) {
    using V = Doubles<W>;
    V ks;
    for (int i = 0; i < W; ++i) ks[i] = i;
    const V steps = Splat<V>(step), stride = Splat<V>(W);
    for (int k = 0; k < count; k += W, ks += stride)
        SampleBlock<W>(x, y, steps, ks, xs + k, ys + k);
}

template <int W>
PEN_INLINE void Sample(float p0x, float p0y, float p1x, float p1y, float p2x, float p2y, float p3x,
                       float p3y, int n, float* xs, float* ys) {
    if (n <= 1) return;
    const float step = 1.0f / static_cast<float>(n);
    const int count = n - 1;
    const int blocked = (count < kExactSteps ? count : kExactSteps) / W * W;
    if (blocked > 0) {
        SampleBlocks<W>(MakeAxis<Doubles<W>>(p0x, p1x, p2x, p3x),
                        MakeAxis<Doubles<W>>(p0y, p1y, p2y, p3y), step, blocked, xs, ys);
    }
    // The rest one by one, x and y side by side: the last few, and any past kExactSteps with
    // the sum carried.
    using XY = Doubles<2>;
    const double d01x = p1x - p0x, d12x = p2x - p1x, d23x = p3x - p2x;
    const double d01y = p1y - p0y, d12y = p2y - p1y, d23y = p3y - p2y;
    const Axis<XY> xy{XY{p0x, p0y},   XY{p1x, p1y},   XY{p2x, p2y},
                      XY{d01x, d01y}, XY{d12x, d12y}, XY{d23x, d23y}};
    double t = static_cast<double>(blocked) * step;
    for (int k = blocked; k < count; ++k) {
        const Floats<2> sample = __builtin_convertvector(xy.At(Splat<XY>(t)), Floats<2>);
        xs[k] = sample[0];
        ys[k] = sample[1];
        t = k + 1 < kExactSteps ? static_cast<double>(k + 1) * step : t + step;
    }
}

// Two doubles to a vector: what every x86-64 processor has.
void SampleBaseline(float p0x, float p0y, float p1x, float p1y, float p2x, float p2y, float p3x,
                    float p3y, int n, float* xs, float* ys) {
    Sample<2>(p0x, p0y, p1x, p1y, p2x, p2y, p3x, p3y, n, xs, ys);
}

// Four doubles to a vector.
PEN_WIDE_TARGET void SampleWide(float p0x, float p0y, float p1x, float p1y, float p2x, float p2y,
                                float p3x, float p3y, int n, float* xs, float* ys) {
    Sample<4>(p0x, p0y, p1x, p1y, p2x, p2y, p3x, p3y, n, xs, ys);
}

bool WideRuns() {
#if PEN_WIDE_SAMPLING
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

}  // namespace

void SampleCubic(float p0x, float p0y, float p1x, float p1y, float p2x, float p2y, float p3x,
                 float p3y, int n, float* xs, float* ys) {
    if (WideRuns()) return SampleWide(p0x, p0y, p1x, p1y, p2x, p2y, p3x, p3y, n, xs, ys);
    SampleBaseline(p0x, p0y, p1x, p1y, p2x, p2y, p3x, p3y, n, xs, ys);
}

const char* SamplingFormName(SamplingForm form) {
    return form == SamplingForm::Wide ? "avx2" : "baseline";
}

bool SamplingFormRuns(SamplingForm form) {
    return form == SamplingForm::Baseline || WideRuns();
}

CubicSampler SamplingFormFunction(SamplingForm form) {
    return form == SamplingForm::Wide ? SampleWide : SampleBaseline;
}

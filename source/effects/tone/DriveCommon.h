#pragma once

// What the drive units (lo-fi, clipper, overdrive, wavefolder) share: the 4-wide shaping
// loop with its scalar remainder, the maths that runs in both (select, clamp, a sine), the
// block-rate gliding high-pass/low-pass pair and the mix-knob law.
//
// Every curve is written once as a generic function of a value type V, which is either
// float or Vec4 (four lanes of GCC's <experimental/simd>); the loop calls it with Vec4 for
// each whole group of four samples and with float for the rest, so the remainder computes
// exactly the same function.
#include "effects/FxEngineFrame.h"
#include "core/SampleGuard.h"
#include "engine/SharedTable.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <experimental/simd>

namespace vo::drive
{
namespace stdx = std::experimental;
// Four lanes in the target's own vector registers (its masks are vector masks, not bit sets).
using Vec4 = stdx::simd<float, stdx::simd_abi::deduce_t<float, 4>>;
using Int4 = stdx::rebind_simd_t<int, Vec4>;

//==============================================================================
// Lane-wise helpers with one spelling for scalars and vectors. They are forced inline: the
// shaping loops are built from them, and a call per helper would cost more than its work.
#define VO_DRIVE_INLINE [[gnu::always_inline]] inline

VO_DRIVE_INLINE float select (bool m, float a, float b) noexcept { return m ? a : b; }

template <typename T, typename Abi>
VO_DRIVE_INLINE stdx::simd<T, Abi> select (const stdx::simd_mask<T, Abi>& m, const stdx::simd<T, Abi>& a,
                                           stdx::simd<T, Abi> b) noexcept
{
    stdx::where (m, b) = a;
    return b;
}

template <typename V> VO_DRIVE_INLINE V absOf (const V& x) noexcept { using std::abs; using stdx::abs; return abs (x); }
template <typename V> VO_DRIVE_INLINE V sqrtOf (const V& x) noexcept { using std::sqrt; using stdx::sqrt; return sqrt (x); }

// floor through a truncating conversion (no library call on the baseline instruction set);
// magnitudes from 2^23 up are whole numbers already and pass unchanged.
VO_DRIVE_INLINE float floorOf (float x) noexcept
{
    if (! (std::abs (x) < 8388608.0f))
        return x;
    const float t = (float) (int) x;
    return t > x ? t - 1.0f : t;
}

VO_DRIVE_INLINE Vec4 floorOf (const Vec4& x) noexcept
{
    const auto big = ! (stdx::abs (x) < 8388608.0f);
    const Vec4 safe = select (big, Vec4 (0.0f), x);
    Vec4 t = stdx::static_simd_cast<Vec4> (stdx::static_simd_cast<Int4> (safe));
    stdx::where (t > safe, t) -= 1.0f;
    return select (big, x, t);
}

// x limited from below and from above; a NaN reads as the bound (one instruction per bound
// on vectors).
VO_DRIVE_INLINE float atLeast (float x, float lo) noexcept { return x > lo ? x : lo; }
VO_DRIVE_INLINE float atMost (float x, float hi) noexcept { return x < hi ? x : hi; }
VO_DRIVE_INLINE Vec4 atLeast (const Vec4& x, float lo) noexcept { return stdx::max (x, Vec4 (lo)); }
VO_DRIVE_INLINE Vec4 atMost (const Vec4& x, float hi) noexcept { return stdx::min (x, Vec4 (hi)); }

template <typename V, typename S>
VO_DRIVE_INLINE V clampTo (const V& x, S lo, S hi) noexcept
{
    return atMost (atLeast (x, (float) lo), (float) hi);
}

// Single-precision sine for any finite argument: reduced to [-pi, pi] (two-part 2 pi),
// folded into [-pi/2, pi/2] and evaluated by its odd series to x^11 (error below 1e-7).
// sinePoly is the series alone: sin x for |x| up to pi / 2, where the reduction and the fold
// leave x as it is (so a caller that knows its arguments are that small may use it directly).
template <typename V>
VO_DRIVE_INLINE V sinePoly (const V& r) noexcept
{
    const V r2 = r * r;
    V p = -2.50521084e-8f;
    p = p * r2 + 2.75573192e-6f;
    p = p * r2 - 1.98412698e-4f;
    p = p * r2 + 8.33333333e-3f;
    p = p * r2 - 1.66666667e-1f;
    return r + r * r2 * p;
}

// Largest magnitude up to which sine and sineNear are sinePoly, with room for rounding.
inline constexpr float polyOnlyLimit = 1.5f;

// sin x for |x| up to 3 pi / 2.
template <typename V>
VO_DRIVE_INLINE V sineNear (const V& x) noexcept
{
    constexpr float halfPi = 1.57079637f, pi = 3.14159274f;
    return sinePoly (select (x > halfPi, V (pi - x), select (x < -halfPi, V (-pi - x), x)));
}

template <typename V>
VO_DRIVE_INLINE V sine (const V& x) noexcept
{
    const V n = floorOf (V (x * 0.159154943f + 0.5f));
    V r = x - n * 6.28125f;
    r = r - n * 0.00193530717f;
    return sineNear (r);
}


//==============================================================================
// Shapes n samples of x in place: out = fn (x, aux, p) with p = next() taken once per
// group of four samples (the trailing partial group included). aux is a second input read
// alongside x (pass x itself when there is none).
template <typename Next, typename Fn>
void shapeGroups (float* x, const float* aux, int n, Next&& next, Fn&& fn)
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const auto p = next();
        const Vec4 a (x + i, stdx::element_aligned), b (aux + i, stdx::element_aligned);
        const Vec4 y = fn (a, b, p);
        y.copy_to (x + i, stdx::element_aligned);
    }
    if (i < n)
    {
        const auto p = next();
        for (; i < n; ++i)
            x[i] = fn (x[i], aux[i], p);
    }
}

// Shapes n samples of x in place with a memoryless curve fn (x).
template <typename Fn>
void shape (float* x, int n, Fn&& fn)
{
    shapeGroups (x, x, n, [] { return 0; }, [&fn] (const auto& v, const auto&, int) { return fn (v); });
}

// A new target for every ramp of a set (one per channel); with snap set they jump there.
template <typename Ramps>
void setTargets (Ramps& ramps, float target, bool snap) noexcept
{
    for (auto& r : ramps)
    {
        if (snap)
            r.setCurrentAndTargetValue (target);
        else
            r.setTargetValue (target);
    }
}

// One recursive state per channel (channels 0 and 1).
using ChannelStates = std::array<float, 2>;

// out[c][i] = fn (in[c][i], st) for the first two channels, where st holds the filters' states
// (`states`, in their order) as the value type of x. A stereo block runs both channels side
// by side in lanes 0 and 1 of one Vec4 (lanes 2 and 3 carry zeros), a mono one (second
// pointer null) on channel 0's scalars; both compute the same operations per channel. (fn
// should hold copies of the filters' coefficients: the compiler cannot keep values in
// registers that the stores might change.)
template <size_t N, typename Fn>
void sideBySide (std::array<const float*, 2> in, std::array<float*, 2> out, size_t n,
                 std::array<ChannelStates*, N> states, Fn&& fn)
{
    if (in[1] != nullptr && out[1] != nullptr)
    {
        std::array<Vec4, N> st;
        for (size_t k = 0; k < N; ++k)
            st[k] = Vec4 ([&] (auto j) { return j < 2 ? (*states[k])[j] : 0.0f; });
        for (size_t i = 0; i < n; ++i)
        {
            const Vec4 x ([&] (auto j) { return j == 0 ? in[0][i] : (j == 1 ? in[1][i] : 0.0f); });
            const Vec4 y = fn (x, st);
            out[0][i] = y[0];
            out[1][i] = y[1];
        }
        for (size_t k = 0; k < N; ++k)
            *states[k] = { st[k][0], st[k][1] };
    }
    else
    {
        std::array<float, N> st;
        for (size_t k = 0; k < N; ++k)
            st[k] = (*states[k])[0];
        for (size_t i = 0; i < n; ++i)
            out[0][i] = fn (in[0][i], st);
        for (size_t k = 0; k < N; ++k)
            (*states[k])[0] = st[k];
    }
}

// The first two channels of a block (the second null when it has one).
inline std::array<float*, 2> firstTwo (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto chans = block.getNumChannels();
    return { chans > 0 ? block.getChannelPointer (0) : nullptr, chans > 1 ? block.getChannelPointer (1) : nullptr };
}

//==============================================================================
// A first-order TPT (trapezoidal) low-pass with the high-pass taken from it, two channels.
// With G = g / (1 + g), g = tan (pi f / rate): y = G x + (1 - G) s and s' = 2 G x + (1 - 2 G) s,
// the usual v = G (x - s), y = v + s, s' = y + v rearranged so that a sample's state update
// waits for one multiply-add only.
struct OnePole
{
    float g = 0.0f, keep = 1.0f, feed = 0.0f, hold = 1.0f; // G, 1 - G, 2 G, 1 - 2 G
    ChannelStates s {};

    void setCutoff (float hz, double rate) noexcept
    {
        const auto t = std::tan (juce::MathConstants<double>::pi * (double) hz / rate);
        const auto big = t / (1.0 + t);
        g = (float) big;
        keep = (float) (1.0 - big);
        feed = (float) (2.0 * big);
        hold = (float) (1.0 - 2.0 * big);
    }

    // One sample of one channel (float) or of both side by side (Vec4) with its state st.
    template <typename V>
    VO_DRIVE_INLINE V lowPass (const V& x, V& st) const noexcept
    {
        const V y = g * x + keep * st;
        st = feed * x + hold * st;
        return y;
    }

    template <typename V>
    VO_DRIVE_INLINE V highPass (const V& x, V& st) const noexcept { return x - lowPass (x, st); }

    void reset() noexcept { s = {}; }
    // Decayed states end in exact zeros.
    void flush() noexcept
    {
        for (auto& v : s)
            v = vo::fx::flushTiny (v);
    }
};

// A stereo stretch of n samples through a high-pass (io -> high, in place when high is io),
// then between (start, length) on each piece of the high-passed signal (which leaves its
// result in io), then a low-pass on io in place. Long stereo stretches run in four pieces
// of whole groups of four samples, with the high-pass of each piece beside the low-pass of
// the piece before in one 4-lane vector (lanes 0 and 1 high, 2 and 3 low), so that the two
// recursions overlap; each sample meets the same operations as in three plain passes.
template <typename Between>
void highThenLow (OnePole& hp, OnePole& lp, std::array<float*, 2> io, std::array<float*, 2> high, size_t n,
                  Between&& between)
{
    const auto at = [] (std::array<float*, 2> p, size_t start) {
        return std::array<float*, 2> { p[0] + start, p[1] != nullptr ? p[1] + start : nullptr };
    };
    const auto highPass = [&] (size_t start, size_t length) {
        const auto in = at (io, start);
        sideBySide<1> ({ in[0], in[1] }, at (high, start), length, { &hp.s },
                       [f = hp] (const auto& x, auto& st) { return f.highPass (x, st[0]); });
    };
    const auto lowPass = [&] (size_t start, size_t length) {
        const auto piece = at (io, start);
        sideBySide<1> ({ piece[0], piece[1] }, piece, length, { &lp.s },
                       [f = lp] (const auto& x, auto& st) { return f.lowPass (x, st[0]); });
    };
    if (io[1] == nullptr || high[1] == nullptr || n < 32)
    {
        highPass (0, n);
        between ((size_t) 0, n);
        lowPass (0, n);
        return;
    }

    const auto lanes = [] (float a, float b) { return Vec4 ([a, b] (auto j) { return j < 2 ? a : b; }); };
    const Vec4 g = lanes (hp.g, lp.g), keep = lanes (hp.keep, lp.keep), feed = lanes (hp.feed, lp.feed),
               hold = lanes (hp.hold, lp.hold);
    const auto highLanes = lanes (1.0f, 0.0f) > 0.5f;
    const size_t piece = ((n / 4 + 3) / 4) * 4;
    highPass (0, piece);
    between ((size_t) 0, piece);
    size_t start = piece;
    for (; start < n; start += piece)
    {
        const auto length = std::min (piece, n - start);
        const auto in = at (io, start), out = at (high, start), low = at (io, start - piece);
        Vec4 st ([&] (auto j) { return j < 2 ? hp.s[j] : lp.s[j - 2]; });
        for (size_t i = 0; i < length; ++i)
        {
            const Vec4 v ([&] (auto j) { return j < 2 ? in[j][i] : low[j - 2][i]; });
            const Vec4 y = g * v + keep * st;
            st = feed * v + hold * st;
            const Vec4 r = select (highLanes, Vec4 (v - y), y);
            out[0][i] = r[0];
            out[1][i] = r[1];
            low[0][i] = r[2];
            low[1][i] = r[3];
        }
        hp.s = { st[0], st[1] };
        lp.s = { st[2], st[3] };
        if (length < piece)
            lowPass (start - piece + length, piece - length);
        between (start, length);
    }
    lowPass (start - piece, n - (start - piece));
}

//==============================================================================
// Wet share of a mix knob value: clamp (v, 0, 1)^1.5.
inline float mixShare (float v) noexcept
{
    const float c = vo::clamp01 (v);
    return c * std::sqrt (c);
}

// The drive units' high-pass then low-pass after the shaper: first-order TPT filters whose
// boxes glide through linear ramps advanced one step per block over floor(0.0004 x rate)
// steps (starting at 0.1 and 0.99), mapped to Hz through two shared tables; the low-pass is
// held at 0.495 x the rate.
class GlidingTone
{
public:
    GlidingTone (int highPassCurve, int lowPassCurve) : hpCurve (highPassCurve), lpCurve (lowPassCurve)
    {
        hpBox.setCurrentAndTargetValue (0.1f);
        lpBox.setCurrentAndTargetValue (0.99f);
    }

    void prepare (const juce::dsp::ProcessSpec& stereo)
    {
        sampleRate = stereo.sampleRate;
        hpHz = lpHz = -1.0f;
        reset();
    }

    // Clears the filters; the boxes jump to their targets.
    void reset() noexcept
    {
        highPass.reset();
        lowPass.reset();
        const int steps = vo::rampSteps (0.0004, sampleRate);
        hpBox.reset (steps);
        lpBox.reset (steps);
    }

    // One block's step of both glides towards the boxes (limited to 0..1); with snap set they
    // jump there.
    void step (const SharedTable& table, float highPassBox, float lowPassBox, bool snap) noexcept
    {
        hpBox.setTargetValue (vo::clamp01 (highPassBox));
        lpBox.setTargetValue (vo::clamp01 (lowPassBox));
        if (snap)
        {
            hpBox.setCurrentAndTargetValue (hpBox.getTargetValue());
            lpBox.setCurrentAndTargetValue (lpBox.getTargetValue());
        }
        const float hp = table.processSample (hpCurve, hpBox.getNextValue());
        const float lp = std::min (table.processSample (lpCurve, lpBox.getNextValue()), (float) (0.495 * sampleRate));
        if (hp != hpHz)
            highPass.setCutoff (hpHz = hp, sampleRate);
        if (lp != lpHz)
            lowPass.setCutoff (lpHz = lp, sampleRate);
    }

    // High-pass then low-pass, in place; two channels run side by side.
    void process (const juce::dsp::AudioBlock<float>& block) noexcept
    {
        const auto io = firstTwo (block);
        if (io[0] == nullptr)
            return;
        sideBySide<2> ({ io[0], io[1] }, io, block.getNumSamples(), { &highPass.s, &lowPass.s },
                       [hp = highPass, lp = lowPass] (const auto& x, auto& st) { return lp.lowPass (hp.highPass (x, st[0]), st[1]); });
        highPass.flush();
        lowPass.flush();
    }

    float getHighPassHz() const noexcept { return hpHz; }
    float getLowPassHz() const noexcept { return lpHz; }
    // A box glide is under way.
    bool isMoving() const noexcept { return hpBox.isSmoothing() || lpBox.isSmoothing(); }

private:
    const int hpCurve, lpCurve;
    vo::fx::Ramp hpBox { 0.1f }, lpBox { 0.99f };
    OnePole highPass, lowPass;
    double sampleRate = 44100.0;
    float hpHz = -1.0f, lpHz = -1.0f;
};
} // namespace vo::drive

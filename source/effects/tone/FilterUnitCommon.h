#pragma once

// What the filter units share: the 64-sample coefficient-ramp chunking, magnitude and decay
// readings of IIR coefficient sets, and the hand-over of display curves and coefficients to
// the panels.
#include "effects/FxCommon.h"
#include "effects/FxEngineFrame.h"
#include "engine/VoDryWetMixer.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <limits>

namespace vo::tone
{
// A second-order section's coefficients divided by a0 (a first-order one has b2 = a2 = 0).
struct Coefs
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

// Undivided {b0, b1, b2, a0, a1, a2} divided by a0 (a0 of 0 gives silence).
inline Coefs normalise (const std::array<double, 6>& v) noexcept
{
    const double k = v[3] != 0.0 ? 1.0 / v[3] : 0.0;
    return { v[0] * k, v[1] * k, v[2] * k, v[4] * k, v[5] * k };
}

// One section per channel (two channels; a mono block runs channel 0), transposed direct
// form II in double precision: a float section at 20 Hz and 96 kHz keeps ringing near
// -100 dB from its own rounding and never falls silent.
class StereoBiquad
{
public:
    void setCoefs (const Coefs& c) noexcept { k = c; }
    void setCoefs (const std::array<double, 6>& v) noexcept { k = normalise (v); }
    const Coefs& coefs() const noexcept { return k; }

    void reset() noexcept { s1 = s2 = { 0.0, 0.0 }; }

    void process (const juce::dsp::AudioBlock<float>& block) noexcept
    {
        const auto n = block.getNumSamples();
        if (block.getNumChannels() >= 2)
        {
            float* l = block.getChannelPointer (0);
            float* r = block.getChannelPointer (1);
            double l1 = s1[0], l2 = s2[0], r1 = s1[1], r2 = s2[1];
            for (size_t i = 0; i < n; ++i)
            {
                const double xl = l[i], xr = r[i];
                const double yl = k.b0 * xl + l1, yr = k.b0 * xr + r1;
                l1 = k.b1 * xl - k.a1 * yl + l2;
                r1 = k.b1 * xr - k.a1 * yr + r2;
                l2 = k.b2 * xl - k.a2 * yl;
                r2 = k.b2 * xr - k.a2 * yr;
                l[i] = (float) yl;
                r[i] = (float) yr;
            }
            s1 = { flush (l1), flush (r1) };
            s2 = { flush (l2), flush (r2) };
        }
        else if (block.getNumChannels() == 1)
        {
            float* x = block.getChannelPointer (0);
            double a = s1[0], b = s2[0];
            for (size_t i = 0; i < n; ++i)
            {
                const double in = x[i];
                const double y = k.b0 * in + a;
                a = k.b1 * in - k.a1 * y + b;
                b = k.b2 * in - k.a2 * y;
                x[i] = (float) y;
            }
            s1[0] = flush (a);
            s2[0] = flush (b);
        }
    }

private:
    static double flush (double v) noexcept { return std::abs (v) < 1.0e-20 ? 0.0 : v; }

    Coefs k;
    std::array<double, 2> s1 {}, s2 {};
};

// Samples per coefficient update while a knob glides.
inline constexpr int rampChunk = 64;

// Seconds of the knob glides: an update per chunk, each one step of floor(0.0005 x rate).
inline constexpr double knobGlideSec = 0.0005;

//==============================================================================
// A set of knob glides that advance together, one step per coefficient update.
template <int N>
struct GlideSet
{
    std::array<vo::fx::Ramp, (size_t) N> ramps;

    void reset (int steps) noexcept
    {
        for (auto& r : ramps)
        {
            r.reset (steps);
            r.setCurrentAndTargetValue (r.getTargetValue());
        }
    }

    void snap() noexcept
    {
        for (auto& r : ramps)
            r.setCurrentAndTargetValue (r.getTargetValue());
    }

    bool isMoving() const noexcept
    {
        return std::any_of (ramps.begin(), ramps.end(), [] (const auto& r) { return r.isSmoothing(); });
    }

    // Moves every glide on by `steps` coefficient updates (as many getNextValue calls).
    void skip (int steps) noexcept
    {
        for (auto& r : ramps)
            vo::fx::stepRamp (r, steps);
    }

    vo::fx::Ramp& operator[] (int i) noexcept { return ramps[(size_t) i]; }
    const vo::fx::Ramp& operator[] (int i) const noexcept { return ramps[(size_t) i]; }
};

// Runs `filter` over the block: in one pass when nothing moves, else in consecutive chunks
// of at most 64 samples with `update` (one coefficient update) before each chunk.
template <typename Update, typename Filter>
void filterInChunks (const juce::dsp::AudioBlock<float>& block, bool rampMode, Update&& update, Filter&& filter)
{
    if (! rampMode)
    {
        filter (block);
        return;
    }
    const size_t n = block.getNumSamples();
    for (size_t start = 0; start < n; start += (size_t) rampChunk)
    {
        update();
        filter (block.getSubBlock (start, std::min ((size_t) rampChunk, n - start)));
    }
}

// The coefficient updates that filterInChunks makes in ramp mode over numSamples, cut into
// pieces of at most maxPiece samples as the unit frame cuts a block.
inline int chunkUpdates (int numSamples, size_t maxPiece) noexcept
{
    int updates = 0;
    vo::fx::forEachPieceLength (numSamples, maxPiece, [&] (int n) { updates += (n + rampChunk - 1) / rampChunk; });
    return updates;
}

//==============================================================================
// Largest pole radius of 1 + a1 z^-1 + a2 z^-2 (the decay per sample).
inline double poleRadius (double a1, double a2) noexcept
{
    const double disc = a1 * a1 - 4.0 * a2;
    if (disc < 0.0)
        return std::sqrt (std::max (0.0, a2));
    const double s = std::sqrt (disc);
    return std::max (std::abs (-a1 + s), std::abs (-a1 - s)) * 0.5;
}

// ... of a section.
inline double poleRadius (const Coefs& c) noexcept { return poleRadius (c.a1, c.a2); }

// ... of undivided {b0, b1, b2, a0, a1, a2}.
inline double poleRadius (const std::array<double, 6>& c) noexcept
{
    return c[3] != 0.0 ? poleRadius (c[4] / c[3], c[5] / c[3]) : 0.0;
}

// Seconds for a decay of r per sample to fall 160 dB (from a ring up to +40 dB over its
// input to below -120 dB); infinity when it does not decay.
inline double decaySeconds (double r, double sampleRate) noexcept
{
    if (! (r < 1.0 - 1.0e-12))
        return std::numeric_limits<double>::infinity();
    if (r <= 1.0e-9)
        return 0.0;
    return std::log (1.0e-8) / std::log (r) / sampleRate;
}

// The range a modulatable knob can reach this block: base +- its modulation reach, limited.
struct KnobSpan
{
    float lo, hi;
};

inline KnobSpan knobSpan (const MyParam<float>& p, float lo, float hi) noexcept
{
    const float base = p.value.load(), reach = p.modulationReach();
    return { vo::clampFinite (base - reach, lo, hi, lo), vo::clampFinite (base + reach, lo, hi, lo) };
}

// The span widened to hold v (a glide's current value).
inline KnobSpan widen (KnobSpan s, float v) noexcept { return { std::min (s.lo, v), std::max (s.hi, v) }; }

// The slowest decay (largest pole radius) of the sections `coefsFor (x, y, z)` makes at the
// corners of three knob spans: the figure a unit's tail estimate starts from.
template <typename Fn>
double worstPoleRadius (KnobSpan a, KnobSpan b, KnobSpan c, Fn&& coefsFor)
{
    double r = 0.0;
    for (const float x : { a.lo, a.hi })
        for (const float y : { b.lo, b.hi })
            for (const float z : { c.lo, c.hi })
                r = std::max (r, poleRadius (coefsFor (x, y, z)));
    return r;
}

//==============================================================================
// Display hand-over. The panels poll on the message thread; the maps take each publication
// whole (a reader never sees half of one).
inline constexpr int curvePoints = 80;

// Display frequencies lo x (hi / lo)^(i / div) for i = 0..79, rounded to single precision.
inline std::array<double, curvePoints> displayFrequencies (double lo, double ratio, double div)
{
    std::array<double, curvePoints> f {};
    for (int i = 0; i < curvePoints; ++i)
        f[(size_t) i] = (double) (float) (lo * std::pow (ratio, (double) i / div));
    return f;
}

// The display frequencies as points on the unit circle for one rate, so that a curve costs
// a few multiplications per section and point.
class CurveGrid
{
public:
    void prepare (const std::array<double, curvePoints>& hz, double sampleRate)
    {
        for (size_t i = 0; i < hz.size(); ++i)
        {
            z1[i] = std::polar (1.0, -juce::MathConstants<double>::twoPi * hz[i] / sampleRate);
            z2[i] = z1[i] * z1[i];
        }
    }

    // Starts a curve: every point at 0 dB.
    void begin() noexcept { squared.fill (1.0); }

    // Multiplies the curve by a section's magnitude.
    void add (const Coefs& c) noexcept
    {
        for (size_t i = 0; i < squared.size(); ++i)
        {
            const double den = std::norm (1.0 + c.a1 * z1[i] + c.a2 * z2[i]);
            squared[i] *= den > 0.0 ? std::norm (c.b0 + c.b1 * z1[i] + c.b2 * z2[i]) / den : 0.0;
        }
    }

    // The linear magnitudes.
    std::array<double, curvePoints> magnitudes() const noexcept
    {
        std::array<double, curvePoints> m;
        for (size_t i = 0; i < m.size(); ++i)
            m[i] = std::sqrt (squared[i]);
        return m;
    }

private:
    std::array<std::complex<double>, curvePoints> z1 {}, z2 {};
    std::array<double, curvePoints> squared {};
};

inline void publishCurve (MasterData& md, int fxId, const std::array<double, curvePoints>& mags) noexcept
{
    md.curveDataMap.obtain (fxId).write (mags.data(), curvePoints);
}

inline void publishCoefs (MasterData& md, int fxId, const std::array<double, 6>& c) noexcept
{
    const float v[6] = { (float) c[0], (float) c[1], (float) c[2], (float) c[3], (float) c[4], (float) c[5] };
    md.filterCoefMap.obtain (fxId).write (v, 6);
}

} // namespace vo::tone

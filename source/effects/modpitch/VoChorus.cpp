#include "VoChorus.h"

#include "core/Intake.h"
#include "effects/FourLanes.h"
#include "effects/FxCommon.h"
#include "ModDelayCommon.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE__)
    #include <xmmintrin.h>
#endif
#include <tuple>
#include <utility>

namespace
{
constexpr float kMaxDelayMs = 100.0f;

using vo::lanes::Int4;
using vo::lanes::Vec4;
typedef float Vec2 __attribute__ ((vector_size (8)));

// std::max (x, lo) and std::min (x, hi) lane by lane, for finite values (the same values).
#if defined(__SSE__)
inline Vec4 atLeast (Vec4 x, Vec4 lo) noexcept { return (Vec4) _mm_max_ps ((__m128) x, (__m128) lo); }
inline Vec4 atMost (Vec4 x, Vec4 hi) noexcept { return (Vec4) _mm_min_ps ((__m128) x, (__m128) hi); }
#else
inline Vec4 atLeast (Vec4 x, Vec4 lo) noexcept { return x < lo ? lo : x; }
inline Vec4 atMost (Vec4 x, Vec4 hi) noexcept { return hi < x ? hi : x; }
#endif

// Four pairs of neighbouring floats, starting at p + at[k] each: (first, second) lanes.
inline std::pair<Vec4, Vec4> loadPairs (const float* p, Int4 at) noexcept
{
    std::array<Vec2, 4> v;
    for (size_t k = 0; k < 4; ++k)
        std::memcpy (&v[k], p + at[k], sizeof (Vec2));
    const Vec4 low = __builtin_shufflevector (v[0], v[1], 0, 1, 2, 3);
    const Vec4 high = __builtin_shufflevector (v[2], v[3], 0, 1, 2, 3);
    return { __builtin_shufflevector (low, high, 0, 2, 4, 6), __builtin_shufflevector (low, high, 1, 3, 5, 7) };
}

// The wet path's tone filters (first-order high-pass, then low-pass, as ToneFilters) over
// four frames in closed form: the two sections are one linear system of two states, so the
// four outputs and the states after them are sums of the states before and the four inputs,
// weighted by coefficients taken from the sections' per-sample steps (in double). Only one
// step per four frames then depends on the step before.
struct ToneQuad
{
    ToneQuad (float hpG, float lpG) noexcept
    {
        // A response of the four frames to a unit start in one state or one input.
        const auto respond = [hpG, lpG] (int which, Vec4& outs, Vec4& states) {
            double s0 = which == 0 ? 1.0 : 0.0, s1 = which == 1 ? 1.0 : 0.0;
            for (int k = 0; k < 4; ++k)
            {
                const double x = which == 2 + k ? 1.0 : 0.0;
                const double v = hpG * (x - s0);
                const double y = v + s0;
                s0 = y + v;
                const double w = lpG * (x - y - s1);
                const double out = w + s1;
                s1 = out + w;
                outs[k] = (float) out;
            }
            states = Vec4 { (float) s0, (float) s1, 0.0f, 0.0f };
        };
        respond (0, fromS0, nextFromS0);
        respond (1, fromS1, nextFromS1);
        for (int k = 0; k < 4; ++k)
            respond (2 + k, fromX[(size_t) k], nextFromX[(size_t) k]);
    }

    // Four frames of one channel from its states (updated).
    Vec4 run (Vec4 x, float& s0, float& s1) const noexcept
    {
        const Vec4 x0 = __builtin_shufflevector (x, x, 0, 0, 0, 0), x1 = __builtin_shufflevector (x, x, 1, 1, 1, 1);
        const Vec4 x2 = __builtin_shufflevector (x, x, 2, 2, 2, 2), x3 = __builtin_shufflevector (x, x, 3, 3, 3, 3);
        const auto inputs = (fromX[0] * x0 + fromX[1] * x1) + (fromX[2] * x2 + fromX[3] * x3);
        const auto nextInputs = (nextFromX[0] * x0 + nextFromX[1] * x1) + (nextFromX[2] * x2 + nextFromX[3] * x3);
        const auto a = vo::lanes::splat (s0), b = vo::lanes::splat (s1);
        const auto next = (nextFromS0 * a + nextFromS1 * b) + nextInputs;
        s0 = next[0];
        s1 = next[1];
        return (fromS0 * a + fromS1 * b) + inputs;
    }

    Vec4 fromS0, fromS1, nextFromS0, nextFromS1;
    std::array<Vec4, 4> fromX, nextFromX;
};
} // namespace

void VoChorus::ShapePairs::fill (const VoLookupTable<float>& table)
{
    lo = table.getMinInput();
    hi = table.getMaxInput();
    scaler = (float) (VoLookupTable<float>::numPoints - 1) / (hi - lo);
    offset = -lo * scaler;
    for (int i = 0; i < VoLookupTable<float>::numPoints; ++i)
    {
        pairs[(size_t) (2 * i)] = table.point (i);
        pairs[(size_t) (2 * i + 1)] = table.point (i + 1) - table.point (i);
    }
}

VoChorus::VoChorus()
{
    sineTable.initialise (vo::fx::raisedSine, 0.0f, 1.0f);
    triangleTable.initialise (vo::fx::roundedTriangle, 0.0f, 1.0f);
    shapes[0].fill (sineTable);
    shapes[1].fill (triangleTable);
    phasor.setIncrementGlideSeconds (0.04f);
}

void VoChorus::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto own = prepareSetup (spec);

    tone.prepare (own);
    tone.setCutoffs (highPassHz, lowPassHz);

    // Room for the longest delay plus the full sweep at this rate (5000 samples at least).
    maxDelaySamples = std::max (4999, (int) std::ceil ((kMaxDelayMs + modRangeMs) * samplesPerMs) + 1);
    lines.allocate (numChannels, maxDelaySamples);

    gainBuffer.setSize (2, maxBlock);
    gainBuffer.clear();
    filtered.setSize (2, maxBlock);
    filtered.clear();

    update();
    reset();
}

void VoChorus::reset()
{
    feedbackState = {};
    lines.clear();
    dryGain.reset (sampleRate, 0.05);
    wetGain.reset (sampleRate, 0.05);

    phasor.reset();

    const auto steps = vo::fx::rampSteps (0.05, sampleRate);
    depthRamp.reset (steps);
    for (auto* r : { &delayRamp[0], &delayRamp[1], &feedbackRamp[0], &feedbackRamp[1] })
        r->reset (steps);

    tone.reset();
}

void VoChorus::update()
{
    setLfoRate (rate);
    depthRamp.setTargetValue (0.99999f * vo::clamp01 (depth));
    const auto m = vo::clamp01 (mix);
    dryGain.setTargetValue (std::sqrt (1.0f - m));
    wetGain.setTargetValue (std::sqrt (m));

    const auto d = vo::clampFinite (delay, 1.0f, kMaxDelayMs, 7.0f);
    const auto fb = vo::clampFinite (feedback, -0.99f, 0.99f, 0.0f);
    for (size_t ch = 0; ch < 2; ++ch)
    {
        delayRamp[ch].setTargetValue (d);
        feedbackRamp[ch].setTargetValue (fb);
    }
}

void VoChorus::setStereoOffset (float cycles) noexcept
{
    phasor.setRightOffset (vo::clamp01 (cycles));
}

void VoChorus::setHighPassCutoff (float hz) noexcept
{
    highPassHz = vo::fx::safeCutoff (hz, sampleRate, 20.0f);
    tone.setCutoffs (highPassHz, lowPassHz);
}

void VoChorus::setLowPassCutoff (float hz) noexcept
{
    lowPassHz = vo::fx::safeCutoff (hz, sampleRate, 20000.0f);
    tone.setCutoffs (highPassHz, lowPassHz);
}

void VoChorus::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    processPieces (context, [this] (auto piece) { processChunk (piece); });
}

void VoChorus::processSameInput (const juce::dsp::ProcessContextReplacing<float>& context)
{
    sameInput = context.getOutputBlock().getNumChannels() == 2;
    process (context);
    sameInput = false;
}

void VoChorus::skipSilence (int numSamples) noexcept
{
    if (! lineSilent)
    {
        lines.clear();
        tone.reset();
        feedbackState = {};
        lineSilent = true;
    }
    auto* left = phaseBuffer.getWritePointer (0);
    auto* right = numChannels > 1 ? phaseBuffer.getWritePointer (1) : nullptr;
    vo::fx::forEachPieceLength (numSamples, (size_t) maxBlock, [&] (int n) { phasor.skip (left, right, n); });
}

bool VoChorus::isSettled() const noexcept
{
    bool moving = phasor.isGliding() || depthRamp.isSmoothing() || dryGain.isSmoothing() || wetGain.isSmoothing();
    for (size_t ch = 0; ch < (size_t) numChannels; ++ch)
        moving = moving || delayRamp[ch].isSmoothing() || feedbackRamp[ch].isSmoothing();
    return ! moving;
}

void VoChorus::processChunk (juce::dsp::AudioBlock<float> block)
{
    const auto n = (int) block.getNumSamples();
    const auto channels = (int) block.getNumChannels();
    lineSilent = false;

    std::array<float*, 2> lfo { phaseBuffer.getWritePointer (0), phaseBuffer.getWritePointer (1) };
    phasor.process (lfo[0], channels > 1 ? lfo[1] : nullptr, n);

    // Gliding mix gains: one step per sample, shared by the channels.
    const bool gainsMove = dryGain.isSmoothing() || wetGain.isSmoothing();
    if (gainsMove)
    {
        auto* d = gainBuffer.getWritePointer (0);
        auto* w = gainBuffer.getWritePointer (1);
        for (int i = 0; i < n; ++i)
        {
            d[i] = dryGain.getNextValue();
            w[i] = wetGain.getNextValue();
        }
    }

    // Four frames at a time need every read at least four frames back: the shortest delay,
    // 1 ms, is that long from 4 kHz on.
    const auto settled = [this] (size_t ch) { return ! delayRamp[ch].isSmoothing() && ! feedbackRamp[ch].isSmoothing(); };
    if (channels == 2 && settled (0) && settled (1) && ! depthRamp.isSmoothing() && samplesPerMs >= 4.0f)
    {
        auto* left = block.getChannelPointer (0);
        auto* right = block.getChannelPointer (1);
        if (gainsMove)
            sameInput ? processStereo<true, true> (left, right, n) : processStereo<true, false> (left, right, n);
        else
            sameInput ? processStereo<false, true> (left, right, n) : processStereo<false, false> (left, right, n);
    }
    else
    {
        vo::fx::moddelay::phasesToLfo (shape == 1 ? triangleTable : sineTable, depthRamp, lfo.data(), channels, n);
        for (int ch = 0; ch < channels; ++ch)
        {
            auto* x = block.getChannelPointer ((size_t) ch);
            const bool rampsMove = delayRamp[(size_t) ch].isSmoothing() || feedbackRamp[(size_t) ch].isSmoothing();
            if (rampsMove)
            {
                if (gainsMove)
                    processChannel<true, true> (ch, x, lfo[(size_t) ch], 0, n);
                else
                    processChannel<true, false> (ch, x, lfo[(size_t) ch], 0, n);
            }
            else
            {
                if (gainsMove)
                    processChannel<false, true> (ch, x, lfo[(size_t) ch], 0, n);
                else
                    processChannel<false, false> (ch, x, lfo[(size_t) ch], 0, n);
            }
        }
    }

    lines.advance (n);
    tone.snapToZero();
}

// Both channels with settled delay, feedback and depth, four frames at a time: the tone
// filters run sample by sample, the LFO look-up, the delay, the line's reads and writes,
// the feedback and the mix run on four frames at once, with the arithmetic of
// processChannel lane by lane (the same values). No read reaches a frame written in the
// same step: every delay is at least four frames. The last n mod 4 frames go through
// processChannel.
template <bool gainsMove, bool sameInput>
void VoChorus::processStereo (float* left, float* right, int n) noexcept
{
    using namespace vo::lanes;
    const auto& table = shape == 1 ? triangleTable : sineTable;
    const auto& pairs = shapes[shape == 1 ? 1 : 0];
    const auto depthNow = depthRamp.getTargetValue();
    const auto maxDelay = splat ((float) maxDelaySamples);
    const auto spm = splat (samplesPerMs);
    const auto one = splat (1.0f);
    const int mask = lines.getMask();
    const int start = lines.frame (0);

    const std::array<float*, 2> x { left, right };
    const std::array<float*, 2> phases { phaseBuffer.getWritePointer (0), phaseBuffer.getWritePointer (1) };
    const std::array<float*, 2> mem { lines.channel (0), lines.channel (1) };
    const std::array<float, 2> delays { delayRamp[0].getTargetValue(), delayRamp[1].getTargetValue() };
    const std::array<float, 2> feedbacks { feedbackRamp[0].getTargetValue(), feedbackRamp[1].getTargetValue() };
    auto carriedL = feedbackState[0], carriedR = feedbackState[1];
    auto filtersL = tone.lane (0), filtersR = tone.lane (1);

    const auto* dryGains = gainBuffer.getReadPointer (0);
    const auto* wetGains = gainBuffer.getReadPointer (1);
    const auto dryNow = dryGain.getTargetValue(), wetNow = wetGain.getTargetValue();

    // The table's look-up (processFinite) of four phases, times the depth. The phase moves
    // by less than a table step in four frames but at its wrap: mostly one point serves all.
    const auto lo = splat (pairs.lo), hi = splat (pairs.hi), scaler = splat (pairs.scaler), offset = splat (pairs.offset);
    const auto* points = pairs.pairs.data();
    const auto lastPoint = splat ((float) (VoLookupTable<float>::numPoints - 1));
    const auto lfoOf = [=] (const float* phase) {
        const auto p = atMost (atLeast (load (phase), lo), hi);
        const auto index = atMost (atLeast (scaler * p + offset, splat (0.0f)), lastPoint);
        const auto whole = __builtin_convertvector (index, Int4);
        const auto f = index - __builtin_convertvector (whole, Vec4);
        if (whole[0] == whole[3])
        {
            const auto* point = points + 2 * whole[0];
            return (splat (point[0]) + f * point[1]) * depthNow;
        }
        const auto [y0, step] = loadPairs (points, whole + whole);
        return (y0 + f * step) * depthNow;
    };

    // One channel's four frames after the tone filters: the line's reads, writes and
    // feedback; returns the mixed output. The delay moves by less than a frame in four
    // frames but near the LFO's turns: mostly the four reads are neighbours.
    const auto lineStep = [&] (size_t ch, Vec4 in, Vec4 dry, Vec4 lfo, Int4 at, float& carried, Vec4 dg, Vec4 wg) {
        const auto ms = splat (delays[ch]) + modRangeMs * lfo;
        const auto ds = atMost (atLeast (ms, one) * spm, maxDelay);
        const auto whole = __builtin_convertvector (ds, Int4);
        const auto frac = ds - __builtin_convertvector (whole, Vec4);
        auto* m = mem[ch];
        const auto spread = whole - whole[0];
        const int first = (at[0] - whole[0]) & mask;
        Vec4 a, b;
        if ((spread[1] | spread[2] | spread[3]) == 0 && first <= mask - 3)
        {
            a = load (m + first);
            b = load (m + first - 1);
        }
        else
        {
            std::tie (b, a) = loadPairs (m - 1, (at - whole) & mask);
        }
        const auto t = a + frac * (b - a);

        // Each frame's feedback is the previous frame's read (at feedback 0 every frame
        // subtracts +0: the input as it is).
        auto w = in;
        if (feedbacks[ch] != 0.0f || carried != 0.0f)
        {
            const auto s = flushTiny (t * feedbacks[ch], vo::fx::kTiny);
            w = in - Vec4 { carried, s[0], s[1], s[2] };
            carried = s[3];
        }
        const int written = at[0] & mask;
        if (written <= mask - 3)
            store (m + written, w);
        else
            for (int k = 0; k < 4; ++k)
                m[at[k] & mask] = w[k];
        lines.mirror (m);

        const auto wet = (0.15f * in + 1.15f * t) * 1.1f;
        return wet * wg + dry * dg;
    };

    const ToneQuad toneQuad (filtersL.hpG, filtersL.lpG);
    const int quads = n / 4;
    for (int i = 0; i < 4 * quads; i += 4)
    {
        const auto dryL = load (left + i), dryR = load (right + i);
        const auto inL = toneQuad.run (dryL, filtersL.s0, filtersL.s1);
        const auto inR = sameInput ? inL : toneQuad.run (dryR, filtersR.s0, filtersR.s1);
        const auto at = countFrom (start + i);
        const auto dg = gainsMove ? load (dryGains + i) : splat (dryNow);
        const auto wg = gainsMove ? load (wetGains + i) : splat (wetNow);
        store (left + i, lineStep (0, inL, dryL, lfoOf (phases[0] + i), at, carriedL, dg, wg));
        store (right + i, lineStep (1, inR, dryR, lfoOf (phases[1] + i), at, carriedR, dg, wg));
    }

    feedbackState = { carriedL, carriedR };
    tone.store (0, filtersL);
    tone.store (1, sameInput ? filtersL : filtersR);

    if (4 * quads == n)
        return;
    for (size_t ch = 0; ch < 2; ++ch)
    {
        for (int i = 4 * quads; i < n; ++i)
            phases[ch][i] = table.processFinite (phases[ch][i]) * depthNow;
        processChannel<false, gainsMove> ((int) ch, x[ch], phases[ch], 4 * quads, n);
    }
}

// The tone filters of channel ch over n frames: four at a time in closed form, as the
// stereo loop runs them, the rest one by one.
void VoChorus::filterWet (int ch, const float* x, float* out, int n) noexcept
{
    auto lane = tone.lane (ch);
    const ToneQuad quad (lane.hpG, lane.lpG);
    int i = 0;
    for (; i + 4 <= n; i += 4)
        vo::lanes::store (out + i, quad.run (vo::lanes::load (x + i), lane.s0, lane.s1));
    for (; i < n; ++i)
        out[i] = lane.processSample (x[i]);
    tone.store (ch, lane);
}

// One channel, frames first to n: the tone filters, then in one pass the swept line with its
// feedback, the wet level and the mix. The loop keeps its state in locals; settled ramps and
// gains give their targets.
template <bool rampsMove, bool gainsMove>
void VoChorus::processChannel (int ch, float* x, const float* lfo, int first, int n) noexcept
{
    auto& delayMs = delayRamp[(size_t) ch];
    auto& fb = feedbackRamp[(size_t) ch];
    const auto maxDelay = (float) maxDelaySamples;
    const auto spm = samplesPerMs;

    auto* wetIn = filtered.getWritePointer (ch);
    filterWet (ch, x + first, wetIn + first, n - first);
    auto* mem = lines.channel (ch);
    float s = feedbackState[(size_t) ch];

    const auto* dryGains = gainBuffer.getReadPointer (0);
    const auto* wetGains = gainBuffer.getReadPointer (1);
    const auto dryNow = dryGain.getTargetValue(), wetNow = wetGain.getTargetValue();
    const auto delayNow = delayMs.getTargetValue(), fbNow = fb.getTargetValue();

    for (int i = first; i < n; ++i)
    {
        const auto dry = x[i];
        const auto in = wetIn[i];
        const auto d = rampsMove ? delayMs.getNextValue() : delayNow;
        const auto f = rampsMove ? fb.getNextValue() : fbNow;
        const auto ms = std::max (d + modRangeMs * lfo[i], 1.0f);
        const auto delaySamples = std::min (ms * spm, maxDelay);
        const int at = lines.frame (i);
        mem[at] = in - s;
        lines.mirror (mem);
        const int whole = (int) delaySamples;
        const auto t = lines.read (mem, at, whole, delaySamples - (float) whole);
        s = vo::fx::flushTiny (t * f);
        const auto wet = (0.15f * in + 1.15f * t) * 1.1f;
        x[i] = gainsMove ? wet * wetGains[i] + dry * dryGains[i] : wet * wetNow + dry * dryNow;
    }

    feedbackState[(size_t) ch] = s;
}

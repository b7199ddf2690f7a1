#pragma once

// The pieces that every effect engine of the modulation, pitch, filter, drive, dynamics and
// utility families shares, beside the unit base (VoFxEngineBase) and FxCommon.h:
//
//   construction   the engine sets its fields, builds its processor and rate table, then
//                  calls loadUnitStateFromVt (unitVt) as the last step of its constructor;
//   setParamVal    switch on the first character: "a" power (isOn), switches (isOn), modes
//                  and number boxes (vo::truncToInt, then clamped to their table on intake:
//                  vo::fx::clampIndex), plain floats, and knob letters to their MyParam
//                  (handleParamVals); anything else is ignored;
//   process        the unit frame (FxUnitFrame): power, starts, pieces, guards, rest and
//                  display; a unit evaluates each knob once per powered block with evalKnob
//                  (k in letter order), which publishes m under id x 100 + k;
//   ramps          juce::SmoothedValue<float, Linear> (vo::fx::Ramp) has the semantics the
//                  processors need: a new target restarts the ramp from the current value
//                  over its full length, the last step lands exactly on the target;
//   latency        an engine whose getNumLatency() changes calls the base's
//                  latency-change notice (see VoFxEngineBase) so the lane re-aligns.
#include "FxCommon.h"
#include "engine/CalcUtils.h"
#include "engine/SharedTable.h"
#include "engine/VoLookupTable.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace vo::fx
{
using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

// Moves a ramp on by `steps` getNextValue calls, step by step (the same float as processing
// reaches, where one skip of all steps at once rounds differently); returns where it stands.
inline float stepRamp (Ramp& ramp, int steps) noexcept
{
    for (int i = 0; i < steps && ramp.isSmoothing(); ++i)
        ramp.getNextValue();
    return ramp.getCurrentValue();
}

// An index read from a property (already truncated toward zero), limited to 0..count-1.
inline int clampIndex (int index, int count) noexcept
{
    return index < 0 ? 0 : (index >= count ? count - 1 : index);
}

// Output gain knob: 24 v - 12 dB as a factor (v limited to 0..1, NaN reads 0.5).
inline float knobGain (float v) noexcept
{
    const float db = 24.0f * vo::clampFinite (v, 0.0f, 1.0f, 0.5f) - 12.0f;
    return juce::Decibels::decibelsToGain (db, -100.0f);
}

// The wet share of a mix knob shaped as x^1.5 (x already limited to 0..1).
inline float mixShare15 (float x) noexcept { return std::pow (x, 1.5f); }

// The standard tone boxes: the high-pass box maps to 20 x 50^x Hz (20..1000 Hz), the
// low-pass box to 800 x 25^x Hz (800..20 000 Hz); both limited below Nyquist.
inline float toneHighPassHz (const SharedTable& t, float box, double sampleRate) noexcept
{
    return safeCutoff (t.processSample (SharedTable::hz20to1000, box), sampleRate, 20.0f);
}

inline float toneLowPassHz (const SharedTable& t, float box, double sampleRate) noexcept
{
    return safeCutoff (t.processSample (SharedTable::hz800to20000, box), sampleRate, 20000.0f);
}

// First-order TPT high-pass then low-pass on a stereo wet path, set from the tone boxes at
// once (no smoothing). The coefficient is recomputed only when a cutoff changes. The same
// arithmetic as juce::dsp::FirstOrderTPTFilter (g = tan (pi f / fs), G = g / (1 + g)),
// inline: a wet path runs it once per sample and channel.
class ToneFilters
{
public:
    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        sampleRate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
        hpHz = lpHz = -1.0f;
        setCutoffs (20.0f, 20000.0f);
        reset();
    }

    void reset() noexcept { state = {}; }

    void setBoxes (const SharedTable& t, float hpBox, float lpBox)
    {
        setCutoffs (toneHighPassHz (t, hpBox, sampleRate), toneLowPassHz (t, lpBox, sampleRate));
    }

    void setCutoffs (float highPassHz, float lowPassHz)
    {
        highPassHz = safeCutoff (highPassHz, sampleRate, 20.0f);
        lowPassHz = safeCutoff (lowPassHz, sampleRate, 20000.0f);
        if (highPassHz != hpHz)
            hpG = coefficient (hpHz = highPassHz);
        if (lowPassHz != lpHz)
            lpG = coefficient (lpHz = lowPassHz);
    }

    // One channel's coefficients and state, for a loop that keeps them in registers:
    // take lane (ch), run its processSample, then store (ch, lane).
    struct Lane
    {
        float hpG, lpG, s0, s1;

        float processSample (float x) noexcept { return step (x, hpG, lpG, s0, s1); }

        // One sample through both filters on float or four lanes (each lane its own channel).
        template <typename T>
        static T step (T x, T hpG, T lpG, T& s0, T& s1) noexcept
        {
            const T v = hpG * (x - s0);
            const T y = v + s0;
            s0 = y + v;
            const T h = x - y;
            const T w = lpG * (h - s1);
            const T out = w + s1;
            s1 = out + w;
            return out;
        }
    };

    Lane lane (int channel) const noexcept
    {
        const auto& s = state[(size_t) channel];
        return { hpG, lpG, s[0], s[1] };
    }

    void store (int channel, const Lane& l) noexcept { state[(size_t) channel] = { l.s0, l.s1 }; }

    // Channel 0 or 1.
    float processSample (int channel, float x) noexcept
    {
        auto l = lane (channel);
        const float out = l.processSample (x);
        store (channel, l);
        return out;
    }

    // A block in place: channel 0 in l, channel 1 in r (null for a mono block). The two
    // channels run side by side, the same values as processSample.
    void process (float* l, float* r, int n) noexcept
    {
        if (r == nullptr)
        {
            for (int i = 0; i < n; ++i)
                l[i] = processSample (0, l[i]);
            return;
        }
        for (int i = 0; i < n; ++i)
        {
            l[i] = processSample (0, l[i]);
            r[i] = processSample (1, r[i]);
        }
    }

    // States within 1e-8 of 0 become 0 (the framework filters' snapToZero).
    void snapToZero() noexcept
    {
        for (auto& s : state)
            for (auto& v : s)
                if (! (v < -1.0e-8f || v > 1.0e-8f))
                    v = 0.0f;
    }

    float getHighPassHz() const noexcept { return hpHz; }
    float getLowPassHz() const noexcept { return lpHz; }

private:
    float coefficient (float hz) const noexcept
    {
        const auto g = (float) std::tan (juce::MathConstants<double>::pi * hz / sampleRate);
        return g / (1 + g);
    }

    std::array<std::array<float, 2>, 2> state {}; // per channel: high-pass, low-pass
    double sampleRate = 44100.0;
    float hpHz = -1.0f, lpHz = -1.0f;
    float hpG = 0.0f, lpG = 0.0f;
};

// A free LFO rate curve: minHz + spanHz x (base^v - 1) / (base - 1) over v in 0..1, as a
// 128-point table (built at construction, read-only after).
inline void fillRateTable (VoLookupTable<float>& table, float minHz, float spanHz, float base)
{
    table.initialise ([=] (float v) { return minHz + spanHz * (std::pow (base, v) - 1.0f) / (base - 1.0f); },
                      0.0f, 1.0f);
}

// A tempo-syncable LFO's rate for this block: synced, the division that v (limited to 0..1)
// selects at the host tempo (10 BPM at the slowest); free, the rate table at v.
inline float lfoRateHz (const VoLookupTable<float>& rateTable, float v, bool sync, float bpm) noexcept
{
    return sync ? CalcUtils::getSyncedRateHz2 (vo::clampFinite (v, 0.0f, 1.0f, 0.0f), bpm)
                : rateTable.processSample (v);
}

// Host phase lock of a synced LFO, after the block's controls. The phasor's own `synced`
// flag keeps the previous block's sync state and is updated here. While synced, the rate
// knob unmodulated, the host playing and the previous block synced as well (or the block
// starting the unit, whose increment has just landed on its rate), the phase is set to the
// LFO cycles since the song's start at the phasor's current increment:
//     frac (60 fs / max (tempo, 10) x increment x |position in quarter notes|),
// worked out in double precision from the host's position (late in a long song a float
// position is too coarse for a fast LFO). Also hands the phasor the tempo (its samples per
// beat). Returns true when it locked.
template <typename Phasor>
bool lockPhaseToHost (Phasor& phasor, bool syncNow, bool rateModulated, const MasterData& md, bool afterStart = false) noexcept
{
    const bool previous = phasor.synced || afterStart;
    phasor.synced = syncNow;
    if (! syncNow)
        return false;

    const float bpm = std::max (10.0f, vo::clampFinite (md.bpm.load(), 10.0f, 1000.0f, 120.0f));
    phasor.setTempo (bpm);
    if (rateModulated || ! previous || ! md.isPlaying.load())
        return false;

    const double position = md.ppqPos.load();
    const double cycles = (double) phasor.getSamplesPerBeat() * (double) phasor.getIncrement()
                        * std::abs (std::isfinite (position) ? position : 0.0);
    phasor.setPhase ((float) (cycles - std::floor (cycles)));
    return true;
}
} // namespace vo::fx

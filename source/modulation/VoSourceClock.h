#pragma once

#include "VoSimdPhasor.h"
#include "core/Intake.h"
#include "core/MasterData.h"
#include "engine/CalcUtils.h"
#include "engine/SharedTable.h"

#include <cmath>

// What the phase-driven sources (LFO, random, 2-D LFO, shaper) share: the knob clamp, the
// host tempo, the phase clock with its rate and host alignment, and the one-pole of the
// Smooth knobs. Everything here is real-time safe.
namespace vo::clock
{
// Morph, Level, Smooth and similar knobs never reach exactly 0 or 1 (NaN reads the floor).
inline constexpr float knobFloor = 1.0e-7f, knobCeiling = 0.9999999f;

inline float clampKnob (float v) noexcept { return vo::clampFinite (v, knobFloor, knobCeiling, knobFloor); }

inline float frac (float x) noexcept { return x - std::floor (x); }

// A filter or follower state within +-1e-8 becomes 0, so that no state decays into denormals.
inline float flushed (float s) noexcept { return std::abs (s) <= 1.0e-8f ? 0.0f : s; }

// The tempo a source runs at: the host's, at least 10 BPM (not finite reads 10).
inline float tempoOf (float bpm) noexcept
{
    return std::isfinite (bpm) && bpm > CalcUtils::minSyncBpm ? bpm : CalcUtils::minSyncBpm;
}

inline float hostTempo (const MasterData& md) noexcept { return tempoOf (md.bpm.load()); }

// Rate in Hz of the normalised Rate control v, never negative: synced, one cycle per tempo
// division (26 divisions from 64 bars to 1/64 bar); free, the table's `curve` at v (limited
// to 1e-7..0.9999999), limited to 0.01 Hz..maxHz.
inline float rateHz (const SharedTable& table, SharedTable::Curve curve, float maxHz, float v, bool synced, float bpm) noexcept
{
    if (synced)
        return std::abs (CalcUtils::getSyncedRateHz2 (vo::clamp01 (v), bpm));
    return std::abs (juce::jlimit (0.01f, maxHz, table.processSample (curve, clampKnob (v))));
}

// Places the phase of a ramp from the host position ppq (quarter notes), at the increment the
// ramp heads for, so that it matches the host position even while a rate change still
// glides. Synced, always: frac(|ppq| x cycles per beat); free, only when `placeFree` is set
// and the position is not negative: frac((ppq + lead) x cycles per beat).
// The position is taken in double precision: late in a long song a float position (or
// product) is too coarse for a fast ramp.
inline void placeFromHost (VoSimdPhasor& phasor, double ppq, bool placeFree, double lead = 0.0) noexcept
{
    ppq = std::isfinite (ppq) ? ppq : 0.0;
    const double cyclesPerBeat = (double) phasor.getSamplesPerBeat() * (double) phasor.getTargetIncrement();
    const auto fraction = [] (double x) { return (float) (x - std::floor (x)); };
    if (phasor.synced)
        phasor.setPhase (fraction (std::abs (ppq) * cyclesPerBeat));
    else if (placeFree && ppq >= 0.0)
        phasor.setPhase (fraction ((ppq + lead) * cyclesPerBeat));
}

// The phase of a source that runs a ramp at a free or tempo-synced rate (LFO, random,
// 2-D LFO, shaper), with the steps of its block that these sources share.
class SourceClock
{
public:
    // `curve` is the free-rate curve of the source's Rate knob, limited to 0.01..maxHz.
    SourceClock (const SharedTable& sharedTable, SharedTable::Curve freeCurve, float maxFreeHz) noexcept
        : table (sharedTable), curve (freeCurve), maxHz (maxFreeHz)
    {
    }

    VoSimdPhasor phasor;

    // Rate in Hz of the normalised Rate control v (see vo::clock::rateHz).
    float rateHz (float v, bool synced, float bpm) const noexcept
    {
        return clock::rateHz (table, curve, maxHz, v, synced, bpm);
    }

    // Start of a block: the sync switch goes into the phasor, the tempo is the host's (at
    // least 10 BPM) and the ramp heads for the rate of the (modulated) Rate control v.
    // Returns that rate in Hz.
    float startBlock (const MasterData& md, bool synced, float v) noexcept
    {
        phasor.synced = synced;
        const float bpm = hostTempo (md);
        phasor.setTempo (bpm);
        const float hz = rateHz (v, synced, bpm);
        phasor.setRate (hz);
        return hz;
    }

    // Host alignment of a looping source (LFO, 2-D LFO, shaper), ppq in quarter notes. An
    // alignment (`force`, or the source's first block, which this clears) first sets the
    // increment from the unmodulated Rate control. Synced, the phase becomes
    // frac(|ppq| x cycles per beat) at every call; free, only an alignment places it, at
    // frac((|ppq| + 0.05) x cycles per beat) when the position is not negative (see
    // placeFromHost).
    void syncToHost (double ppq, bool force, bool& firstBlock, float unmodulatedRate) noexcept
    {
        const bool align = force || firstBlock;
        if (align)
            phasor.setIncrement (rateHz (unmodulatedRate, phasor.synced, phasor.getTempo()) * phasor.getInvSampleRate());

        placeFromHost (phasor, ppq, align, 0.05f);
        firstBlock = false;
    }

    // The block's host alignment of a looping source: every block while it is synced, its
    // rate is not modulated and the host plays; otherwise on its first block only.
    void alignForBlock (const MasterData& md, bool rateModulated, bool& firstBlock, float unmodulatedRate) noexcept
    {
        if ((phasor.synced && ! rateModulated && md.isPlaying.load()) || firstBlock)
            syncToHost (md.ppqPos.load(), false, firstBlock, unmodulatedRate);
    }

private:
    const SharedTable& table;
    const SharedTable::Curve curve;
    const float maxHz;
};

// One-pole low-pass of the Smooth knobs (random and shaper sources): a smoothing time
// between 5 ms and 380 ms, or off at the knob's minimum. The step sequencer runs it at its
// default coefficients as its output smoother.
struct OnePole
{
    float sampleRate = 44100.0f;
    float pole = 0.97190696f, gain = 0.02809304f;
    float state = 0.0f;

    // Knob value s (already limited to at most 0.9999999): off when s is at most 1e-5 (or
    // NaN); otherwise the time is the table's smoothing curve at s.
    void setSmooth (const SharedTable& table, float s) noexcept
    {
        pole = gain = 0.0f;
        if (! (s > 1.0e-5f))
            return;
        const float t = table.processSample (SharedTable::smoothTime, juce::jmin (s, knobCeiling));
        if (t > 1.0e-6f && sampleRate > 0.0f)
        {
            pole = std::exp (-juce::MathConstants<float>::twoPi / (t * sampleRate));
            gain = 1.0f - pole;
        }
    }

    bool isOn() const noexcept { return pole > 0.0f; }

    // Smooths n samples in place; afterwards a state within +-1e-8 becomes 0.
    void process (float* x, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            x[i] = state = pole * state + gain * x[i];
        state = flushed (state);
    }
};
} // namespace vo::clock

#pragma once

#include "RampSkip.h"
#include "core/Intake.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <experimental/simd>

// What the three phasors share: a per-sample wrap, the intake of increments and phases, the
// four-lane kernel of the settled state (no increment glide), which computes four
// consecutive phases per step (lane k = phase + (k + 1) x increment), and the common state
// and controls.
namespace vo::phase
{
namespace stdx = std::experimental;
using Vec4 = stdx::fixed_size_simd<float, 4>;

// The largest increment per sample of a periodic ramp: a lane of the four-lane kernel is
// wrapped by subtracting 1 once, which is only exact while four increments stay within one
// cycle. A one-shot ramp, which never wraps, takes up to a whole cycle per sample.
inline constexpr float maxIncrement = 0.25f;
inline constexpr float maxOneShotIncrement = 1.0f;

// The stop value of a one-shot ramp.
inline constexpr float oneShotEnd = 0.9999f;

// Remainder modulo 1 (a negative value stays negative; the intake keeps every value in
// this file's callers non-negative).
inline float wrap (float x) noexcept { return std::fmod (x, 1.0f); }

// Keeps the integer part out of a stored phase: the result lies in [0, 1).
inline float reduce (float x) noexcept
{
    const float r = x - std::floor (x);
    return r < 1.0f ? r : 0.0f;
}

// An increment target from an owner: NaN keeps `previous`, negative values and -inf read 0,
// +inf and values above `limit` read `limit`; values too small to move a phase read 0 so
// that no ramp ever runs on denormal steps.
inline float intakeIncrement (float v, float previous, float limit = maxIncrement) noexcept
{
    const float c = vo::clampFinite (v, 0.0f, limit, previous);
    return c < 1.0e-30f ? 0.0f : c;
}

// The sample rate a phasor computes with: 1000 Hz or less (and NaN) as 1000 Hz.
inline float intakeSampleRate (double fs) noexcept
{
    return fs > 1000.0 ? (float) std::fmin (fs, 1.0e7) : 1000.0f;
}

// A phase or phase offset from an owner: NaN and infinities read 0; the rest is reduced to
// [0, 1) (an offset of -0.25 is the same point of the cycle as 0.75).
inline float intakePhase (float v) noexcept { return reduce (vo::finiteOr0 (v)); }

// The four-lane state: lane phases, lane increments (i, 2i, 3i, 4i) and the one-shot
// ceilings. Lanes are recomputed from the scalar phase at every step, so the phase that the
// owner sets between blocks is always the one the next block starts from.
struct Lanes
{
    Vec4 phases { 0.0f };
    Vec4 increments { 0.0f };
    Vec4 ceilings { oneShotEnd };

    void clear() noexcept
    {
        phases = 0.0f;
        increments = 0.0f;
    }

    void setIncrement (float i) noexcept
    {
        increments = Vec4 ([i] (auto k) { return (float) (k + 1) * i; });
    }

    // Periodic ramp: `quads` steps of four samples into out; every lane above 1 is wrapped by
    // subtracting 1 once (a lane of exactly 1.0 stays 1.0). Returns the new stored phase,
    // the wrapped last lane.
    float runWrapped (float phase, float* out, int quads) noexcept { return runQuads<false> (phase, 0.0f, out, quads); }

    float runWrappedWithOffset (float phase, float offset, float* out, int quads) noexcept
    {
        return runQuads<true> (phase, offset, out, quads);
    }

    // x - 1 above 1, else x: the lanes' wrap (the same values as the masked subtraction).
    static float wrapOnce (float x) noexcept { return x > 1.0f ? x - 1.0f : x; }

    // Each step's four phases are the running phase plus 1 to 4 increments, wrapped once
    // (with `addOffset` then plus the offset, wrapped once more), written as one vector, so
    // that a reader taking four at a time finds them in one store. The running phase is
    // carried as one scalar (its own add and wrap, the same value as the fourth lane before
    // the offset), so the steps' vector work does not sit in the loop's dependency chain.
    template <bool addOffset>
    float runQuads (float phase, float offset, float* out, int quads) noexcept
    {
        const float last = increments[3];
        const Vec4 one (1.0f);
        for (int q = 0; q < quads; ++q, out += 4)
        {
            const float base = phase;
            Vec4 v = Vec4 (base) + increments;
            stdx::where (v > one, v) -= one;
            if constexpr (addOffset)
            {
                v += Vec4 (offset);
                stdx::where (v > one, v) -= one;
            }
            v.copy_to (out, stdx::element_aligned);
            phase = wrapOnce (base + last);
        }
        return phase;
    }

    float runOneShot (float phase, float* out, int quads) noexcept
    {
        for (int q = 0; q < quads; ++q, out += 4)
        {
            phases = Vec4 (phase) + increments;
            phase = phases[3];
            stdx::min (phases, ceilings).copy_to (out, stdx::element_aligned);
        }
        return phase;
    }
};

// n samples at the settled increment i from the running phase p, as the four-lane kernel
// and the single samples after it take them, without writing the phases: the running phase
// they leave (before reduce) and the last phase they write.
struct SettledSkip
{
    float running;
    float lastWritten;
};

inline SettledSkip skipSettled (float p, float i, int n) noexcept
{
    float last = p;
    if (n >= 4) // steps of the fourth lane's increment, each wrapped once
        last = p = repeatAdd (p, 4.0f * i, n / 4, [] (float v) { return Lanes::wrapOnce (v); });
    if (n % 4 != 0)
    {
        for (int j = n % 4; --j >= 0;)
            p += i;
        last = wrap (p);
    }
    return { p, last };
}

// The stored phase of a settled four-lane ramp (RampBase::runPlain, VoSimdPhasor::skip)
// after one block of n samples at increment i.
inline float settledRampAfter (float phase, float i, int n) noexcept
{
    return reduce (skipSettled (phase, i, n).running);
}

// What every phasor has: the gliding increment, the running phase and the four lanes.
class RampBase
{
public:
    // Increment per sample (cycles per sample); it glides there over the glide length.
    void setIncrement (float cyclesPerSample) noexcept
    {
        inc.setTargetValue (intakeIncrement (cyclesPerSample, inc.getTargetValue(), incrementLimit));
    }
    // Ends a running glide at its target.
    void snapIncrement() noexcept { inc.setCurrentAndTargetValue (inc.getTargetValue()); }
    float getIncrement() const noexcept { return inc.getCurrentValue(); }
    float getTargetIncrement() const noexcept { return inc.getTargetValue(); }
    bool isGliding() const noexcept { return inc.isSmoothing(); }

    void setPhase (float p) noexcept { phase = intakePhase (p); }
    float getPhase() const noexcept { return phase; }

protected:
    RampBase (float limit, float initialIncrement) : inc (initialIncrement), incrementLimit (limit) {}

    // Phase 0, lanes cleared, increment at its target.
    void restart() noexcept
    {
        phase = 0.0f;
        lanes.clear();
        snapIncrement();
    }

    // A plain periodic ramp of n samples (no offset, no one-shot): per sample while the
    // increment glides (phase = wrap(phase + next increment)), otherwise four lanes at the
    // current increment and the n mod 4 remaining samples one at a time. The stored phase
    // ends reduced to [0, 1).
    void runPlain (float* out, int n) noexcept
    {
        if (inc.isSmoothing())
        {
            for (int j = 0; j < n; ++j)
                out[j] = phase = wrap (phase + inc.getNextValue());
            phase = reduce (phase);
            return;
        }

        const float i = inc.getCurrentValue();
        lanes.setIncrement (i);
        const int quads = n / 4;
        phase = lanes.runWrapped (phase, out, quads);
        for (int j = 4 * quads; j < n; ++j)
        {
            phase += i;
            out[j] = wrap (phase);
        }
        phase = reduce (phase);
    }

    // The stored phase that runPlain (out, n) leaves at the settled increment i, without
    // writing the phases.
    void skipPlain (float i, int n) noexcept
    {
        lanes.setIncrement (i);
        phase = reduce (skipSettled (phase, i, n).running);
    }

    juce::SmoothedValue<float> inc;
    float phase = 0.0f;
    Lanes lanes;

private:
    float incrementLimit;
};

// A phasor that also knows the sample rate and the tempo.
class TempoRampBase : public RampBase
{
public:
    // Owner flag: the owner derives the rate from the tempo.
    bool synced = false;

    // Rate in Hz: the increment becomes rate / sample rate.
    void setRate (float hz) noexcept { setIncrement (hz * invSampleRate); }

    // Tempo in BPM (10..1000, NaN keeps the previous tempo); samples per beat become
    // 60 x sample rate / bpm.
    void setTempo (float newBpm) noexcept
    {
        bpm = vo::clampFinite (newBpm, 10.0f, 1000.0f, bpm);
        samplesPerBeat = 60.0f * sampleRate / bpm;
    }
    float getTempo() const noexcept { return bpm; }
    float getSamplesPerBeat() const noexcept { return samplesPerBeat; }
    float getSampleRate() const noexcept { return sampleRate; }
    float getInvSampleRate() const noexcept { return invSampleRate; }
    bool isPrepared() const noexcept { return prepared; }

protected:
    using RampBase::RampBase;

    // Sample rate (1000 Hz or less as 1000 Hz), 1/fs, samples per beat; marks prepared.
    void takeSampleRate (double fs) noexcept
    {
        sampleRate = intakeSampleRate (fs);
        invSampleRate = 1.0f / sampleRate;
        samplesPerBeat = 60.0f * sampleRate / bpm;
        prepared = true;
    }

    bool prepared = false;
    float sampleRate = 48000.0f, invSampleRate = 1.0f / 48000.0f;
    float samplesPerBeat = 24000.0f;
    float bpm = 120.0f;
};
} // namespace vo::phase

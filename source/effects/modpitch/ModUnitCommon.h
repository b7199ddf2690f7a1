#pragma once

// Small pieces shared by the barber-pole flanger, phaser, dual comb, tremolo/auto-pan and
// wow-and-flutter units: the settling of a unit's glides after a reset, the tail estimate
// of a saturating feedback loop, the channel count a stereo processor works on, and the
// LFO's run through silence while a unit rests.
#include "modulation/VoStereoPhasor.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace vo::fx
{
// After a reset, the first block snaps every glide to what this block's controls ask for,
// so the same settings always give the same output. The mixer is the exception when the
// unit has just been switched on again: its wet share then fades in from 0 over its ramp.
inline void settleMixer (juce::dsp::DryWetMixer<float>& mixer, bool fadeIn)
{
    if (! fadeIn)
        mixer.reset();
}

// Seconds a loop of `loopSeconds` per pass needs to fall by `decayDb` when each pass
// scales the signal by at most |gain| (< 1). Infinity for a gain of 1 or more.
inline double feedbackTailSeconds (double loopSeconds, double gain, double decayDb = 140.0) noexcept
{
    gain = std::abs (gain);
    if (! (gain < 1.0))
        return std::numeric_limits<double>::infinity();
    if (gain <= 1.0e-7)
        return loopSeconds;
    const double perPassDb = -20.0 * std::log10 (gain);
    return loopSeconds * std::ceil (decayDb / perPassDb);
}

// The channels of a block that a two-channel unit processes: a mono block is channel 0
// with the left settings; channels beyond the second are left as they are.
inline int unitChannels (const juce::dsp::AudioBlock<float>& block) noexcept
{
    return (int) std::min<size_t> (2, block.getNumChannels());
}

// Moves a stereo phasor on by n samples to the phase that process (left, right, n) leaves,
// without writing the phases, and returns the last left and right phases that it would have
// written. Settled, the running phase takes the same float steps as the phasor's four-lane
// kernel (a step of four increments wrapped once per four samples, then the rest one
// increment at a time, reduced to [0, 1)). While its increment glides it runs into the
// scratch channels instead (n samples each). A resting unit's phasor has no offset glide
// running: those end within 10 ms, long before a unit may rest.
inline std::array<float, 2> skipPhasor (VoStereoPhasor& phasor, float* left, float* right, int n) noexcept
{
    if (n <= 0)
        return { 0.0f, 0.0f };
    if (phasor.isGliding())
    {
        phasor.process (left, right, n);
        return { left[n - 1], right[n - 1] };
    }

    const auto run = vo::phase::skipSettled (phasor.getPhase(), phasor.getIncrement(), n);
    phasor.setPhase (vo::phase::reduce (run.running));
    float last = run.lastWritten;

    if (phasor.getCommonOffset() > 0.0f)
        last = vo::phase::wrap (last + phasor.getCommonOffset());
    const float o = phasor.getRightOffset();
    if (o < std::numeric_limits<float>::min())
        return { last, last };
    const float r = last + o;
    return { last, r - (float) (int) r };
}

// frac (x) for x in [0, 2).
inline float wrapOnce (float x) noexcept { return x >= 1.0f ? x - 1.0f : x; }
} // namespace vo::fx

#pragma once

// Small pieces shared by the barber-pole flanger, phaser, dual comb, tremolo/auto-pan and
// wow-and-flutter units: the settling of a unit's glides after a reset, the tail estimate
// of a saturating feedback loop, and the channel count a stereo processor works on.
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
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

// frac (x) for x in [0, 2).
inline float wrapOnce (float x) noexcept { return x >= 1.0f ? x - 1.0f : x; }
} // namespace vo::fx

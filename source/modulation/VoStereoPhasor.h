#pragma once

#include "VoPhasorCore.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <limits>

// A two-channel phase ramp: channel 0 (left) is the running phase, channel 1 (right) the left
// phase shifted by a gliding offset. A second gliding offset shifts both channels. The
// increment glides over `incRampSec` (10 ms by default), the offsets over 10 ms.
//
// Intake: increments are limited to 0..0.25 per sample (NaN keeps the previous target);
// offsets to 0..1 (NaN keeps the previous target); phases are reduced to [0, 1); tempos to
// 10..1000 BPM. Nothing is allocated.
class VoStereoPhasor : public vo::phase::TempoRampBase
{
public:
    VoStereoPhasor();

    // Sample rate (1000 Hz or less is treated as 1000 Hz), samples per beat and glide
    // lengths; every glide jumps to its target, phase 0, lanes cleared.
    void prepare (const juce::dsp::ProcessSpec& setup);

    // Writes n left phases into channel 0 and, for blocks of two or more channels, n right
    // phases into channel 1 (n is limited to the block's length). Returns true.
    bool process (juce::dsp::AudioBlock<float>& block, int n);
    // `right` may be null (mono).
    void process (float* left, float* right, int n) noexcept;

    // Moves the phases on by n samples exactly as process (left, right, n) would, and returns
    // the last left and right phases it would have written (right as left when mono; zeros
    // for n <= 0). While the increment or an offset glides, left and right (n samples each)
    // take the phases; otherwise nothing is written.
    std::array<float, 2> skip (float* left, float* right, int n) noexcept;

    // Phase 0, lanes cleared, increment and offsets at their targets.
    void reset() noexcept;

    // Increment glide length in seconds (0..1), applied now and at every prepare.
    void setIncrementGlideSeconds (float seconds) noexcept;

    // Phase offset of the right channel against the left, in cycles (glides).
    void setRightOffset (float cycles) noexcept;
    float getRightOffset() const noexcept { return rightOffset.getTargetValue(); }
    // No right offset and no glide towards one: process writes the left phases to the right.
    bool rightIsLeft() const noexcept
    {
        return ! rightOffset.isSmoothing() && rightOffset.getTargetValue() < std::numeric_limits<float>::min();
    }
    // Phase offset added to both channels, in cycles (glides).
    void setCommonOffset (float cycles) noexcept;
    float getCommonOffset() const noexcept { return commonOffset.getTargetValue(); }

private:
    void applyGlides() noexcept;

    juce::SmoothedValue<float> rightOffset { 0.0f };
    juce::SmoothedValue<float> commonOffset { 0.0f };
    float incRampSec = 0.01f;
};

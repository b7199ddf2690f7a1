#pragma once

#include "VoPhasorCore.h"

#include <juce_dsp/juce_dsp.h>

// A plain one-channel phase ramp from 0 to 1 with a gliding increment and no options; the
// owner chooses the glide length. Increments are limited to 0..0.25 per sample (NaN keeps
// the previous target); phases are reduced to [0, 1). Nothing is allocated.
class VoSmoothPhasor : public vo::phase::RampBase
{
public:
    VoSmoothPhasor() : RampBase (vo::phase::maxIncrement, 0.0f) {}

    // Glide of floor(fs x glideSeconds) steps (fs of 1000 Hz or less as 1000 Hz, seconds
    // limited to 0..1); the increment jumps to its target, phase 0, lanes cleared.
    void prepare (double sampleRate, float glideSeconds);

    // Writes n phases into channel 0 (n is limited to the block's length). Returns true.
    bool process (juce::dsp::AudioBlock<float>& block, int n);
    void process (float* out, int n) noexcept;

    // Phase 0, lanes cleared, increment at its target.
    void reset() noexcept { restart(); }
};

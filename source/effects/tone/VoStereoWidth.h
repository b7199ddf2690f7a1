#pragma once

#include <juce_dsp/juce_dsp.h>

// Mid/side width of a stereo block: mid = (L + R) s, side = (R - L) w s with
// s = 1 / max (w + 1, 2); L' = mid - side, R' = mid + side. Width 1 leaves the signal as it
// is, 0 gives (L + R) / 2 on both channels, 2 gives L - R/3 and R - L/3.
//
// The width glides linearly over 44 steps whatever the host rate (the ramp counts at a fixed
// 44.1 kHz, 1 ms): one step at the start of every block and after every further 64 samples
// of it, the coefficients recomputed at each step. Blocks with fewer than two channels pass.
class VoStereoWidth : public juce::dsp::ProcessorBase
{
public:
    static constexpr float rampRate = 44100.0f;
    static constexpr int stepInterval = 64;

    VoStereoWidth();

    void prepare (const juce::dsp::ProcessSpec&) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // The ramp lands on its target.
    void reset() override;

    // Target width 0..2 (NaN keeps the previous target).
    void setWidth (float w) noexcept;
    float getWidth() const noexcept { return width.getCurrentValue(); }
    float getTargetWidth() const noexcept { return width.getTargetValue(); }

private:
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> width { 0.5f };
};

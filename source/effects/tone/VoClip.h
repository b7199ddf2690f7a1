#pragma once

#include "effects/FxOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// The clipper's shaper: one of four static curves at twice the host rate.
//   0  hard clip at +-1 with first-order antiderivative anti-aliasing: the mean of the clip
//      over the step from the previous input to this one, (F(x) - F(x1)) / (x - x1) with
//      F(u) = u^2 / 2 inside +-1 and |u| - 1/2 outside (the difference formed region by
//      region, so it keeps its precision for tiny steps); steps below 1e-7 clip the input;
//   1  x / sqrt(x^2 + 1);
//   2  u - u^3 / 3 with u = x limited to +-1 (+-2/3 at and beyond +-1);
//   3  0.9 sin(v), v = 1.570796 x limited to +-3.236068.
// Any other curve index passes the signal unshaped through the oversampler.
class VoClip : public juce::dsp::ProcessorBase
{
public:
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override;

    void setCurve (int index) noexcept { curve = index; }
    int getLatency() const noexcept { return oversampler.getLatencySamples(); }

    // One curve applied to n samples in place (previous input of curve 0 in prevIn).
    static void shapeSamples (int curve, float* x, int n, float& prevIn) noexcept;

private:
    FxOversampler oversampler;
    int curve = 0;
    std::array<float, 2> prevIn {};
};

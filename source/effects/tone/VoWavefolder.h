#pragma once

#include "effects/FxEngineFrame.h"
#include "effects/FxOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// The wavefolder's shaper, at twice the host rate: v = -1.9342 d x, then three parabolic
// folds F(v) = v|v| - 2v with a doubling between them, F(2 F(2 F(v))). F maps [-2, 2] onto
// [-1, 1], so for |v| <= 2 the output stays within +-1; beyond that v is wrapped into
// [-2, 2) with period 4 (where F joins itself with a continuous slope), so loud inputs keep
// folding instead of growing without bound. Small signals see a gain of 61.9 d.
//
// The fold depth d glides per channel over floor(0.05 x rate) steps, one step per group of
// four oversampled samples.
class VoWavefolder : public juce::dsp::ProcessorBase
{
public:
    VoWavefolder();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override;

    // The depth's new target; with snap set both channels jump there.
    void setDepth (float d, bool snap) noexcept;
    int getLatency() const noexcept { return oversampler.getLatencySamples(); }
    // The depth glides.
    bool isMoving() const noexcept { return depth[0].isSmoothing() || depth[1].isSmoothing(); }

    // The fold curve at depth d (the same function the block path runs).
    static float fold (float x, float d) noexcept;
    // Depth of a drive value v (0..1): 0.995 v^1.3 + 0.025, v^1.3 from a 128-point table.
    float depthOf (float v) const noexcept { return 0.995f * power13.processSample (v) + 0.025f; }

private:
    FxOversampler oversampler;
    std::array<vo::fx::Ramp, 2> depth;
    VoLookupTable<float> power13;
    double sampleRate = 44100.0;
};

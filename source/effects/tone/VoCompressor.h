#pragma once

#include "engine/VoLookupTable.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

// Feed-forward peak compressor with a hard knee, linked over both channels.
//
// The detector follows the larger magnitude of the two channels with an instant rise and
// a fall four times faster than the gain's release; above the threshold the static gain is
// (level / threshold)^(1/R - 1), and the gain itself moves towards it with the attack
// coefficient (more reduction) or the release coefficient (less). Every channel is
// multiplied by that gain.
//
// The owner sets the four normalised controls once per block with `setTargets` and then
// calls `advance`; each control glides to its target over floor(0.001 x rate) blocks. Threshold: 66 t^0.7 - 60 dB.
// Ratio: 1 + 9 L(r). Attack: 1 + 499 L(a) ms. Release: 8.5 + 1191.5 L(r) ms. L(x) is
// (20^x - 1) / 19 (with 20^x by the Pade exponential) read from a 128-point table.
class VoCompressor : public juce::dsp::ProcessorBase
{
public:
    // ln 0.367: the analog time constant of the attack and release coefficients.
    static constexpr float timeConstant = -1.0023935f;

    VoCompressor();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    // Blocks up to the prepared size, one or two channels.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // Clears the detector, jumps the glides to their targets and recomputes every value.
    void reset() override;

    // The controls of this block (each 0..1; NaN reads 0).
    void setTargets (float threshold, float ratio, float attack, float release) noexcept;
    // Advances the glides one step and derives the values that moved.
    void advance() noexcept;

    // L(x) of the ratio, attack and release curves.
    float curve (float x) const noexcept { return table.processSample (x); }

    float getThreshold() const noexcept { return threshold; }
    float getRatio() const noexcept { return ratio; }
    float getAttackCoef() const noexcept { return attackCoef; }
    float getGainReleaseCoef() const noexcept { return gainReleaseCoef; }
    float getLevelReleaseCoef() const noexcept { return levelReleaseCoef; }
    // The last block's largest detector level and largest gain factor.
    float getBlockLevel() const noexcept { return blockLevel; }
    float getBlockGain() const noexcept { return blockGain; }
    // Silence no longer moves the detector or the gain: the last block left both where it
    // found them (the gain at its fixed point, the detector at 0).
    bool isSettled() const noexcept { return settled; }
    // The detector or the gain moves, or a control still glides.
    bool isMoving() const noexcept
    {
        return ! settled || thresholdRamp.isSmoothing() || ratioRamp.isSmoothing() || attackRamp.isSmoothing()
            || releaseRamp.isSmoothing();
    }

private:
    using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    void updateThreshold (float t) noexcept;
    void updateRatio (float r) noexcept;
    void updateAttack (float a) noexcept;
    void updateRelease (float r) noexcept;
    float coefForMs (float ms) const noexcept;

    VoLookupTable<float> table;
    float sampleRate = 44100.0f;
    Ramp thresholdRamp { 0.8728f }, ratioRamp { 0.552f }, attackRamp { 0.15f }, releaseRamp { 0.43f };
    bool recompute = true;

    float threshold = 1.0f, ratio = 1.0f, exponent = 0.0f, factor = 1.0f;
    float attackCoef = 0.0f, gainReleaseCoef = 0.0f, levelReleaseCoef = 0.0f;
    float level = 0.0f, gain = 1.0f;
    float blockLevel = 0.0f, blockGain = 1.0f;
    bool settled = false;
    std::vector<float> detector, gainCurve;
};

#pragma once

#include "VoHaas.h"
#include "core/MyParam.h"
#include "engine/VoDryWetMixer.h"
#include "effects/FxUnitFrame.h"

// Effect type 49, Haas: widens the image by delaying one channel by up to 40 ms. Knob "b"
// picks the side and the amount: below its centre the left channel is delayed by
// 40 |2v - 1| ms, above it the right one, at the centre neither (v limited to
// 0.00001..0.999999). Delay changes glide slowly (VoHaas). Linear dry/wet mixer: wet 1 while
// on, 0 while off. Properties: "a" power, "b" knob (modulation offset under display key 0).
//
// A reset (transport start) clears the delay lines, and the next powered block lands the
// glide on its target, so no stale audio and no slow sweep play after a restart.
class HaasEngine : public FxUnitFrame
{
public:
    HaasEngine (int unitId, juce::ValueTree& masterTree, MasterData& md);

    void setParamVal (const juce::String& name, float value) override;
    double getTailSeconds() override { return VoHaas::maxDelaySeconds + 0.06; }

    const VoHaas& getHaas() const noexcept { return haas; }

    // Delay targets in samples (left, right) for knob value v (base plus modulation,
    // unclamped) at sample rate fs.
    static std::pair<float, float> targetsFor (float v, float fs) noexcept;

private:
    void prepareUnit (const juce::dsp::ProcessSpec& stereo) override { haas.prepare (stereo); }
    void resetUnit() override { haas.clearLines(); }
    float readControls() override;
    void processPiece (const juce::dsp::AudioBlock<float>& piece) override;
    // At rest (the glide arrived) the glide's once-per-piece step goes on.
    void skipSilence (int numSamples) noexcept override;
    void setTargets (float v) noexcept;

    VoHaas haas;

    MyParam<float> side { 0.5f };
};

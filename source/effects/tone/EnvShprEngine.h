#pragma once

#include "effects/FxUnitFrame.h"
#include "VoEnvShaper.h"

// Effect type 39, the envelope shaper: VoEnvShaper mixed with the dry signal by the linear
// rule. Controls: a power; knobs b attack emphasis, c sustain emphasis (0.5 neutral; both
// take effect at the next block) and d mix (the wet share itself), whose modulation offsets
// go to display keys 0..2.
class EnvShprEngine : public FxUnitFrame
{
public:
    EnvShprEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);

    void setParamVal (const juce::String& name, float value) override;

    const VoEnvShaper& getShaper() const noexcept { return shaper; }

private:
    void prepareUnit (const juce::dsp::ProcessSpec& stereo) override { shaper.prepare (stereo); }
    void resetUnit() override { shaper.reset(); }
    float readControls() override;
    void processPiece (const juce::dsp::AudioBlock<float>& piece) override
    {
        auto own = piece;
        shaper.process (juce::dsp::ProcessContextReplacing<float> (own));
    }

    MyParam<float> attackKnob { 0.5f }, sustainKnob { 0.5f }, mixKnob { 1.0f };
    VoEnvShaper shaper;
};

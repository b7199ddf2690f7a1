#pragma once

#include "VoStereoWidth.h"
#include "core/MyParam.h"
#include "engine/VoDryWetMixer.h"
#include "effects/FxUnitFrame.h"

// Effect type 48, the utility: stereo width, balance and level of the lane's signal, in that
// order (VoStereoWidth, the framework's balanced panner, a gain with a 0.03 s ramp that
// starts at 0, so a new unit fades in; after a reset the next block's settings apply at once), then the unit's linear dry/wet mixer (wet 1 while on,
// 0 while off, over the mixer's 0.05 s ramp).
//
// Properties: "a" power; knobs "b" gain 24v - 12 dB (v limited to 0..1), "c" pan 2v - 1 and
// "d" width 2v (both v limited to 0.00001..0.999999). Their modulation offsets are published
// under display keys 0, 1 and 2. Switching the power on again resets nothing.
class UtilEngine : public FxUnitFrame
{
public:
    UtilEngine (int unitId, juce::ValueTree& masterTree, MasterData& md);

    void setParamVal (const juce::String& name, float value) override;
    double getTailSeconds() override { return 0.06; }

    static constexpr double gainRampSeconds = 0.03;

private:
    void prepareUnit (const juce::dsp::ProcessSpec& stereo) override;
    void resetUnit() override;
    float readControls() override;
    void processPiece (const juce::dsp::AudioBlock<float>& piece) override;

    VoStereoWidth width;
    juce::dsp::Panner<float> panner;
    juce::dsp::Gain<float> gain;

    MyParam<float> gainParam { 0.5f }, panParam { 0.5f }, widthParam { 0.5f };
};

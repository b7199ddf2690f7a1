#pragma once

#include "effects/FxUnitFrame.h"
#include "VoRingMod.h"

// Effect type 34, the ring modulator (VoRingMod) and the unit's dry/wet mix (linear rule,
// wet share x^1.5).
//
// Controls: a power, knobs b carrier frequency (1..10001 Hz), c right-channel carrier offset
// (-500..+500 Hz, none around the centre), d mix. The modulation offsets of b to d are
// published under display keys 0 to 2.
class RingEngine : public FxUnitFrame
{
public:
    RingEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);

    // The slowest all-pass pole (radius 0.973) falls by 120 dB within 600 samples.
    double getTailSeconds() override { return 600.0 / vo::fx::stereoSpec (spec).sampleRate; }
    void setParamVal (const juce::String& name, float value) override;

private:
    void prepareUnit (const juce::dsp::ProcessSpec& stereo) override { ring.prepare (stereo); }
    void resetUnit() override { ring.reset(); }
    float readControls() override;
    void processPiece (const juce::dsp::AudioBlock<float>& piece) override;
    // Silent input is silent output; the carriers run on while the unit rests.
    void skipSilence (int numSamples) noexcept override { ring.skipSilence (numSamples); }

    MyParam<float> carrier { 0.3f }, offset { 0.5f }, mix { 1.0f };
    VoRingMod ring;
};

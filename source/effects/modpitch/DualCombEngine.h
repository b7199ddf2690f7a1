#pragma once

#include "VoDualComb.h"
#include "effects/FxUnitFrame.h"

// Effect type 21, the dual comb (see VoDualComb).
//
// Properties: "a" power, "b" / "c" Long of comb 1 / comb 2 (1..300 ms instead of 1..35 ms),
// "d" cross feedback, knobs "e" / "f" delay of comb 1 / comb 2, "g" feedback (loop gain
// 0.322..0.999), "h" tone (all-pass coefficient 0.9 down to 0.01), "i" output gain
// (-12..+12 dB), "j" mix (wet share); "k" loop high-pass box (20..1000 Hz), "l" loop
// low-pass box (800..20 000 Hz). Display keys 0..5: the knobs' modulation offsets.
class DualCombEngine : public FxUnitFrame
{
public:
    DualCombEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);

    void setParamVal (const juce::String& name, float value) override;
    double getTailSeconds() override;

    const VoDualComb& getProcessor() const noexcept { return comb; }

private:
    void prepareUnit (const juce::dsp::ProcessSpec& stereo) override { comb.prepare (stereo); }
    void resetUnit() override { comb.reset(); }
    float readControls() override;
    void powerOff() override { comb.setWet (0.0f); }
    void processPiece (const juce::dsp::AudioBlock<float>& block) override;
    // Resting in silence: the processor moves on by the skipped samples.
    void skipSilence (int numSamples) noexcept override { comb.skipSilence (numSamples); }

    vo::Relaxed<bool> long1 { false }, long2 { false }, crossFeedback { false };
    vo::Relaxed<float> highPassBox { 0.0f }, lowPassBox { 0.8f };
    MyParam<float> delay1 { 0.3f }, delay2 { 0.3f }, feedback { 0.5f }, tone { 0.5f }, gain { 0.5f }, mix { 0.5f };
    VoDualComb comb;
};

#pragma once

#include "VoDualComb.h"
#include "ModUnitEngine.h"

// Effect type 21, the dual comb (see VoDualComb).
//
// Properties: "a" power, "b" / "c" Long of comb 1 / comb 2 (1..300 ms instead of 1..35 ms),
// "d" cross feedback, knobs "e" / "f" delay of comb 1 / comb 2, "g" feedback (loop gain
// 0.322..0.999), "h" tone (all-pass coefficient 0.9 down to 0.01), "i" output gain
// (-12..+12 dB), "j" mix (wet share); "k" loop high-pass box (20..1000 Hz), "l" loop
// low-pass box (800..20 000 Hz). Display keys 0..5: the knobs' modulation offsets.
class DualCombEngine : public ModUnitEngine
{
public:
    DualCombEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);

    void setParamVal (const juce::String& name, float value) override;
    double getTailSeconds() override;

    const VoDualComb& getProcessor() const noexcept { return comb; }

protected:
    bool isPowered() const noexcept override { return power.load(); }
    void prepareProcessor (const juce::dsp::ProcessSpec& spec) override;
    void resetProcessor() override;
    void updateControls() override;
    void settleProcessor (bool fadeIn) override;
    void powerOff() override;
    void runProcessor (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // Resting in silence: the processor moves on by the skipped samples; its glides keep it running.
    void advanceWhileResting (int numSamples) noexcept override { comb.skipSilence (numSamples); }
    bool keepsRunningInSilence() const noexcept override { return comb.isGliding(); }

private:

    vo::Relaxed<bool> power { true }, long1 { false }, long2 { false }, crossFeedback { false };
    vo::Relaxed<float> highPassBox { 0.0f }, lowPassBox { 0.8f };
    MyParam<float> delay1 { 0.3f }, delay2 { 0.3f }, feedback { 0.5f }, tone { 0.5f }, gain { 0.5f }, mix { 0.5f };
    VoDualComb comb;
};

#pragma once

#include "VoTrePan.h"
#include "ModUnitEngine.h"

// Effect type 22, tremolo and auto-pan (see VoTrePan).
//
// Properties: "a" power, "b" tempo sync (on by default), knobs "c" rate (0.05..20 Hz, or a
// tempo division when synced), "d" depth (wet share d^0.75), "e" shape, "f" start position
// (phase offset of both channels), "g" right-channel phase offset, "h" output gain
// (-12..+12 dB); "i" wave (0..3, limited to the table on intake).
// Display keys 0..5: the knobs' modulation offsets; 50: 1 after every block; 51 the wave;
// 52..55 the base values of g, f, e and d (51..55 only while powered).
class TrePanEngine : public ModUnitEngine
{
public:
    TrePanEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);

    void setParamVal (const juce::String& name, float value) override;

    // 0.05 + 19.95 (96^x - 1) / 95 Hz, x limited to 0..1.
    static float freeRateHz (float x) noexcept;

    const VoTrePan& getProcessor() const noexcept { return trePan; }

protected:
    bool isPowered() const noexcept override { return power.load(); }
    void prepareProcessor (const juce::dsp::ProcessSpec& spec) override;
    void resetProcessor() override;
    void updateControls() override;
    void settleProcessor (bool fadeIn) override;
    void powerOff() override;
    void runProcessor (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // Resting in silence: the processor moves on by the skipped samples (a synced LFO keeps its
    // lock to the host's position); its glides keep it running.
    void advanceWhileResting (int numSamples) noexcept override;
    bool keepsRunningInSilence() const noexcept override { return trePan.isGliding(); }
    void afterBlock() override;

private:

    vo::Relaxed<bool> power { true }, sync { true };
    vo::Relaxed<int> wave { 0 };
    MyParam<float> rate { 0.5f }, depth { 1.0f }, shape { 0.0f }, startPos { 0.0f }, lrOffset { 0.0f }, gain { 0.5f };
    VoTrePan trePan;
};

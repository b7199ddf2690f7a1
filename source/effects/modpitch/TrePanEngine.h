#pragma once

#include "VoTrePan.h"
#include "effects/FxUnitFrame.h"

// Effect type 22, tremolo and auto-pan (see VoTrePan).
//
// Properties: "a" power, "b" tempo sync (on by default), knobs "c" rate (0.05..20 Hz, or a
// tempo division when synced), "d" depth (wet share d^0.75), "e" shape, "f" start position
// (phase offset of both channels), "g" right-channel phase offset, "h" output gain
// (-12..+12 dB); "i" wave (0..3, limited to the table on intake).
// Display keys 0..5: the knobs' modulation offsets; 50: 1 after every block; 51 the wave;
// 52..55 the base values of g, f, e and d (51..55 only while powered).
class TrePanEngine : public FxUnitFrame
{
public:
    TrePanEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);

    void setParamVal (const juce::String& name, float value) override;

    // 0.05 + 19.95 (96^x - 1) / 95 Hz, x limited to 0..1.
    static float freeRateHz (float x) noexcept;

    const VoTrePan& getProcessor() const noexcept { return trePan; }

private:
    void prepareUnit (const juce::dsp::ProcessSpec& stereo) override { trePan.prepare (stereo); }
    void resetUnit() override { trePan.reset(); }
    float readControls() override;
    void lockToHost (bool afterStart) override;
    void powerOff() override { trePan.setWet (0.0f); }
    void processPiece (const juce::dsp::AudioBlock<float>& block) override;
    // Resting in silence: the processor moves on by the skipped samples (a synced LFO keeps its
    // lock to the host's position).
    void skipSilence (int numSamples) noexcept override;
    void publishDisplay (int numSamples, bool atRest) override;

    vo::Relaxed<bool> sync { true };
    vo::Relaxed<int> wave { 0 };
    MyParam<float> rate { 0.5f }, depth { 1.0f }, shape { 0.0f }, startPos { 0.0f }, lrOffset { 0.0f }, gain { 0.5f };
    VoTrePan trePan;
};

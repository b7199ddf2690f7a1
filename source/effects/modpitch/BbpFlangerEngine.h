#pragma once

#include "VoBbpFlanger.h"
#include "effects/FxUnitFrame.h"

// Effect type 19, the barber-pole flanger: an endlessly rising or falling flange (see
// VoBbpFlanger).
//
// Properties: "a" power, "b" direction (0 falling, any other value rising), knobs "c" rate
// (0.1..3 Hz, or a tempo division with "k"; its modulation counts 0.8 times), "d" depth,
// "e" feedback (-0.95..+0.95), "f" stereo (right LFO offset 0..0.5 cycle), "g" output gain
// (-12..+12 dB), "h" mix (wet share); "i" high-pass box (20..1000 Hz), "j" low-pass box
// (800..20 000 Hz), "k" tempo sync. Display keys 0..5: the knobs' modulation offsets.
class BbpFlangerEngine : public FxUnitFrame
{
public:
    BbpFlangerEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);

    void setParamVal (const juce::String& name, float value) override;
    double getTailSeconds() override;

    const VoBbpFlanger& getProcessor() const noexcept { return flanger; }

private:
    void prepareUnit (const juce::dsp::ProcessSpec& s) override { flanger.prepare (s); }
    void resetUnit() override { flanger.reset(); }
    float readControls() override;
    void lockToHost (bool afterStart) override;
    void powerOff() override;
    void processPiece (const juce::dsp::AudioBlock<float>& block) override;
    // Resting in silence: the processor moves on by the skipped samples (a synced LFO keeps its
    // lock to the host's position).
    void skipSilence (int numSamples) noexcept override;

    vo::Relaxed<bool> sync { false };
    vo::Relaxed<int> direction { 0 };
    vo::Relaxed<float> highPassBox { 0.0f }, lowPassBox { 0.9f };
    MyParam<float> rate { 0.25f }, depth { 0.5f }, feedback { 0.7f }, stereo { 0.0f }, gain { 0.2f }, mix { 0.5f };
    VoLookupTable<float> rateTable; // 0.1 + 2.9 (64^v - 1) / 63 Hz
    VoBbpFlanger flanger;
};

#pragma once

#include "effects/FxUnitFrame.h"
#include "VoPulseMod.h"

// Effect type 33, the pulse modulator: the pulse stage (VoPulseMod, at twice the host rate),
// an output gain, a high-pass and a low-pass, then the unit's dry/wet mix (square-root
// 3 dB rule, wet share x^1.5).
//
// Controls: a power, b rectifier (0 none, 1 half, 2 full), knobs c PW, d Train,
// e amplitude, f output gain (24x - 12 dB), g mix, h high-pass box (20 x 75^x Hz), i low-pass
// box (100 x 210^x Hz). The boxes glide over int (0.0004 fs) blocks. The modulation offsets
// of c to g are published under display keys 0 to 4.
//
// The unit reports the oversampler's latency (2 samples); its dry path follows the 2x stage
// (vo::fx::StageDryPath), so a partial mix does not comb and the power switch does not move
// the signal in time. Switching the power off fades to that dry path; switching it on
// again does not reset the unit.
class PlsMdEngine : public FxUnitFrame
{
public:
    PlsMdEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);

    int getNumLatency() override { return pulse.getLatencySamples(); }
    // Two 20 Hz high-passes in a row (the stage's and the lowest tone setting) decay below
    // -120 dB, after up to +25 dB of step and output gain, well within this.
    double getTailSeconds() override { return 0.3; }
    void setParamVal (const juce::String& name, float value) override;

    const VoPulseMod& getPulseStage() const noexcept { return pulse; }

private:
    void prepareUnit (const juce::dsp::ProcessSpec& stereo) override;
    void resetUnit() override;
    float readControls() override;
    void processPiece (const juce::dsp::AudioBlock<float>& piece) override;
    // Silent input is silent output; the pulse phase runs on while the unit rests.
    void skipSilence (int numSamples) noexcept override;

    vo::Relaxed<int> rectifier { 0 };
    MyParam<float> pulseWidth { 0.5f }, train { 0.5f }, amplitude { 0.8f }, gain { 0.5f }, mix { 1.0f };
    vo::Relaxed<float> highPassBox { 0.0f }, lowPassBox { 1.0f };

    VoPulseMod pulse;
    juce::dsp::Gain<float> outGain;
    juce::dsp::FirstOrderTPTFilter<float> highPass, lowPass;
    vo::fx::Ramp highPassRamp { 0.0f }, lowPassRamp { 1.0f };
};

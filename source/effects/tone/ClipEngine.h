#pragma once

#include "DriveUnitBase.h"
#include "VoClip.h"

// Effect type 30, the clipper: drive (0..+12 dB), one of four clip curves at twice the host
// rate (VoClip), output gain (-12..+12 dB), a gliding first-order high-pass (20..1500 Hz) and
// low-pass (100..21000 Hz, at most 0.495 x the rate), and a square-root mix against the dry
// signal delayed by the oversampler's latency (2 samples at every rate).
//
// Properties: "a" power, "b" curve 0..3 (others pass unshaped), knobs "c" drive, "d" gain,
// "e" mix (display keys 0, 1, 2), "f" high-pass box, "g" low-pass box.
class ClipEngine : public DriveUnitBase
{
public:
    ClipEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);

    int getNumLatency() override { return clip.getLatency(); }
    void setParamVal (const juce::String& name, float value) override;

protected:
    void prepareDrive (const juce::dsp::ProcessSpec& stereo) override;
    void resetDrive() override;
    void updateUnit (bool snap) override;
    void beginAudio() override;
    void processWet (juce::dsp::AudioBlock<float> block) override;

private:
    juce::dsp::Gain<float> driveGain;
    VoClip clip;

    vo::Relaxed<int> curve { 0 };
    MyParam<float> drive { 0.0f }, gain { 0.5f }, mix { 1.0f };
};

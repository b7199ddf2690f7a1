#pragma once

#include "DriveUnitBase.h"
#include "VoWavefolder.h"

// Effect type 32, the wavefolder: three parabolic folds at twice the host rate
// (VoWavefolder), output gain (-12..+12 dB), a gliding first-order high-pass (20..1000 Hz)
// and low-pass (500..21000 Hz, at most 0.495 x the rate), and a square-root mix against the
// dry signal delayed by the oversampler's latency (2 samples at every rate).
//
// Properties: "a" power, knobs "b" drive, "c" gain, "d" mix (display keys 0, 1, 2), "e"
// high-pass box, "f" low-pass box. Display key 50 carries the modulated drive value (for the
// panel's fold curve), written every powered block.
class FoldEngine : public DriveUnitBase
{
public:
    FoldEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);

    int getNumLatency() override { return folder.getLatency(); }
    void setParamVal (const juce::String& name, float value) override;

protected:
    void prepareDrive (const juce::dsp::ProcessSpec& stereo) override;
    void resetDrive() override;
    void updateUnit (bool snap) override;
    void processWet (juce::dsp::AudioBlock<float> block) override;

private:
    VoWavefolder folder;

    MyParam<float> drive { 0.0f }, gain { 0.5f }, mix { 1.0f };
};

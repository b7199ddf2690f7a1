#pragma once

#include "PlateReverbBase.h"
#include "effects/modpitch/VoChorus.h"

// Effect type 42, the modulated reverb: the plate reverb with a chorus between its
// diffuser and its tank; rate and depth drive both the chorus and the tank's delay
// modulation.
//
// Controls as the plate reverb's a to g, then h rate (0.05 to 5 Hz), i depth, j ducking
// sensitivity, k ducking release, l output gain (-12 to +12 dB), m position mode:
//   0: chorus at rate R, depth 0.98 d + 0.01, mix 0.25; tank modulation at R, depth at
//      most 0.01;
//   1: chorus at rate R, mix min(0.5 d, 0.05) (its depth as it was); tank modulation at
//      R, depth d;
//   other values leave the chorus and the tank modulation as they are.
// The modulation offsets of b to i are published under display keys 0 to 7.
class ModverbEngine : public PlateReverbBase
{
public:
    ModverbEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);

    const VoChorus& getChorus() const noexcept { return chorus; }

    // 0.05 + 4.95 (300^x - 1) / 299 Hz, x limited to 0..1.
    static float rateFromControl (float x) noexcept;

protected:
    void prepareExtra (const juce::dsp::ProcessSpec& stereo) override { chorus.prepare (stereo); }
    void resetExtra() override { chorus.reset(); }
    void updateExtra() override;
    bool setExtraParam (juce::juce_wchar letter, const juce::String& name, float value) override;
    void processAfterDiffuser (juce::dsp::AudioBlock<float> block) override;
    double extraTailSeconds() const override;
    // At rest the chorus's LFO moves on; its line, feedback and filters are silent.
    void skipExtra (int numSamples) noexcept override { chorus.skipSilence (numSamples); }
    bool extraGliding() const noexcept override { return ! chorus.isSettled(); }

private:
    VoChorus chorus;
    vo::Relaxed<int> positionMode { 0 };
    MyParam<float> rate { 0.3f }, depth { 0.3f };
};

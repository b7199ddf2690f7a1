#pragma once

#include "effects/FxUnitFrame.h"
#include "VoGrainShifter5.h"

// Effect type 35, the grain pitch shifter (VoGrainShifter5) and the unit's dry/wet mix
// (square-root 3 dB rule, wet share x^1.5).
//
// Controls: a power, knobs b Tune (whole semitones -24..+24), c Fine (-0.5..+0.5
// semitone), d grain length (5..150 ms), e mix. The modulation offsets of b to e are
// published under display keys 0 to 3, the total shift in semitones under key 50.
class GrnShftrEngine : public FxUnitFrame
{
public:
    GrnShftrEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);

    double getTailSeconds() override { return 0.16; } // the longest grain, 150 ms
    void setParamVal (const juce::String& name, float value) override;

    // The shift in semitones for Tune and Fine (base value plus modulation, unclamped):
    // Tune -24 below 0, +24 above 1, else trunc (49 x - 24.5); Fine x - 0.5 with x limited to
    // 0.00001..0.999999.
    static float semitonesFor (float tuneRaw, float fineRaw) noexcept;

    static constexpr int shiftDisplayKey = 50;

private:
    void prepareUnit (const juce::dsp::ProcessSpec& stereo) override { shifter.prepare (stereo); }
    void resetUnit() override { shifter.reset(); }
    float readControls() override;
    void processPiece (const juce::dsp::AudioBlock<float>& piece) override;
    // The grain phase moves on at rest.
    void skipSilence (int numSamples) noexcept override { shifter.skipSilence (numSamples); }

    MyParam<float> tune { 0.5f }, fine { 0.5f }, grain { 0.5f }, mix { 1.0f };
    VoGrainShifter5 shifter;
};

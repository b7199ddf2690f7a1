#pragma once

#include "DlEngineBase.h"
#include "effects/modpitch/VoGrainShifter5.h"

// Grain delay (effect type 11): the shared delay with a grain pitch shifter, either in
// front of the line ("Pre": every repeat keeps the shifted pitch) or inside the loop
// ("FDBK": every pass through the line shifts the repeat once more).
class GrnDlEngine : public DlEngineBase
{
public:
    GrnDlEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);
    ~GrnDlEngine() override = default;

    void setParamVal (const juce::String& name, float value) override;

    // The shift in semitones that coarse and fine controls (0..1, modulation included)
    // select: coarse -24..+24 in whole steps, fine -0.5..+0.5, the total limited to +-12.5.
    static float semitonesFor (float coarse, float fine) noexcept;

protected:
    void processDelayBlock (const juce::dsp::AudioBlock<float>& block) override;
    void prepareOwn (const juce::dsp::ProcessSpec& ownSpec) override { grainShifter.prepare (ownSpec); }
    void resetOwn() override { grainShifter.reset(); }
    LoopTraits getLoopTraits() const override;
    // The shifter runs in both positions, on silence too: its grain phase moves on at rest.
    void advanceWhileResting (int numSamples) noexcept override
    {
        DlEngineBase::advanceWhileResting (numSamples);
        grainShifter.skipSilence (numSamples);
    }

private:
    MyParam<float> tune { 0.0f };          // "p": coarse pitch
    MyParam<float> fine { 0.0f };          // "q": fine pitch
    MyParam<float> grain { 0.0f };         // "r": grain length, 5..150 ms
    vo::Relaxed<int> pitchPos { 1 };       // "s": 0 "Pre", 1 "FDBK"

    VoGrainShifter5 grainShifter;
};

#pragma once

#include "DlEngineBase.h"
#include "effects/modpitch/VoWowFlutter.h"
#include "engine/VoLookupTable.h"

// Tape delay (effect type 14): the repeats come out of the shared delay exactly as in the
// simple delay, and the whole wet signal then passes the wow-and-flutter processor on its
// way out. Each repeat is wobbled once; the feedback path itself is not modulated.
//
// Own properties: "p" wow rate (0.3 .. 6 Hz), "q" wow depth, "r" flutter rate (7 .. 80 Hz),
// "s" flutter depth (the processor's flutter index is 0.9 x depth^2).
// Display keys 8..11: the modulation sums of those four; 50: the wow phase (0..1) of the
// block's last sample.
class TapeDlEngine : public DlEngineBase
{
public:
    TapeDlEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);
    ~TapeDlEngine() override = default;

    void prepareOwn (const juce::dsp::ProcessSpec& ownSpec) override;
    void resetOwn() override;
    void setParamVal (const juce::String& name, float value) override;

protected:
    void processDelayBlock (const juce::dsp::AudioBlock<float>& block) override;
    LoopTraits getLoopTraits() const override;
    void publishDisplay (int numSamples, bool atRest) override;
    // At rest the wobble's waves move on by the skipped samples; a glide or ramp of the
    // wobble under way keeps the unit running.
    void advanceWhileResting (int numSamples) noexcept override
    {
        DlEngineBase::advanceWhileResting (numSamples);
        wowFlutter.skipSilence (numSamples);
    }
    bool keepsRunningInSilence() const noexcept override
    {
        return ! wowFlutter.isSettled() || DlEngineBase::keepsRunningInSilence();
    }

private:
    // A post step of the delay loop that leaves the samples as they are and steps the
    // wobble's smoother once per frame (channel 0's call; every frame has one, in order).
    struct SmootherSteps
    {
        VoWowFlutter::Smoother smoother;
        float operator() (int ch, int frame, float y) noexcept
        {
            if (ch == 0)
                smoother.step (frame);
            return y;
        }
    };

    VoLookupTable<float> wowRateTable;     // 0.3 + 5.7 (64^x - 1) / 63 Hz
    VoLookupTable<float> flutterRateTable; // 7 + 73 (64^x - 1) / 63 Hz
    MyParam<float> wowSpeed { 0.3f };      // "p"
    MyParam<float> wowDepth { 0.5f };      // "q"
    MyParam<float> flutterSpeed { 0.5f };  // "r"
    MyParam<float> flutterDepth { 0.1f };  // "s"
    VoWowFlutter wowFlutter;
};

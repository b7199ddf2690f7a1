#pragma once

#include "DlEngineBase.h"
#include "engine/VoLookupTable.h"
#include "modulation/VoStereoPhasor.h"

#include <vector>

// Modulated delay (effect type 13): the shared delay with a built-in LFO. In "Time" mode
// the LFO lengthens both delay times by up to 6 ms (pitch movement in the repeats); in
// "Amp" mode it leaves the times alone and modulates the level of the wet signal.
//
// Own properties: "p" rate (free 0.05 .. 20 Hz, or a tempo division when "t" is on),
// "q" depth, "r" phase offset of the right channel (0 .. half a cycle), "s" mode (0 Time,
// 1 Amp), "t" tempo sync, "u" shape (1 triangle; 0 and anything else sine).
// Display keys 8, 9 and 10: the modulation sums of rate, depth and stereo.
//
// The LFO runs freely from phase 0 after every reset; a synced rate is not aligned to the
// host's bar position.
class ModDlEngine : public DlEngineBase
{
public:
    ModDlEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);
    ~ModDlEngine() override = default;

    void prepareOwn (const juce::dsp::ProcessSpec& ownSpec) override;
    void resetOwn() override;
    void setParamVal (const juce::String& name, float value) override;

    enum Mode
    {
        timeMode = 0,
        ampMode = 1
    };

    // Free LFO rate for a control value: 0.05 + 19.95 (96^x - 1) / 95 Hz.
    static float freeRateHz (float x) noexcept;

    // The largest lengthening of the delay, in samples (6 ms).
    float getModRangeSamples() const noexcept { return modItem.modRange; }

protected:
    void processDelayBlock (const juce::dsp::AudioBlock<float>& block) override;
    LoopTraits getLoopTraits() const override;
    // At rest the LFO moves on by the skipped samples; a depth or stereo ramp under way keeps
    // the unit running.
    void advanceWhileResting (int numSamples) noexcept override;
    bool ownKnobsModulated() const noexcept override
    {
        return rate.modulated.load() || depth.modulated.load() || stereo.modulated.load();
    }
    bool keepsRunningInSilence() const noexcept override
    {
        return modItem.depthSm.isSmoothing() || modItem.stereoSm.isSmoothing() || DlEngineBase::keepsRunningInSilence();
    }

private:
    // The LFO: two shapes, each 0 at phase 0, 1 at phase 0.5, 0 at phase 1.
    struct ModItem
    {
        VoLookupTable<float> sineTable; // 0.5 + 0.5 sin (2 pi (x - 0.25))
        VoLookupTable<float> triTable;  // 1 - |cos (pi x)|
        int lfoWave = 0;
        int modMode = timeMode;
        float modRange = 6.0f; // 6 ms in samples after prepare
        VoStereoPhasor phasor;
        juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> depthSm, stereoSm;

        const VoLookupTable<float>& shape() const noexcept { return lfoWave == 1 ? triTable : sineTable; }
    };

    // Rate, depth and stereo offset of this block (before preProcess).
    void updateLfoControls (bool snap) noexcept;
    // Turns the first `channels` phase channels of the LFO block into shapes.
    void shapeLfo (int channels, int n) noexcept;
    // The depth of each of the block's n samples (the depth ramp moves on by n steps).
    const float* depthsOfBlock (int n) noexcept;

    vo::Relaxed<int> lfoWave { 0 };   // "u"
    vo::Relaxed<bool> lfoSync { false }; // "t"
    vo::Relaxed<int> modMode { timeMode }; // "s"
    MyParam<float> rate { 0.0f };     // "p"
    MyParam<float> depth { 0.0f };    // "q"
    MyParam<float> stereo { 0.0f };   // "r"

    ModItem modItem;
    juce::AudioBuffer<float> lfoBlk; // two channels of the largest block: LFO phases, then shapes
    std::vector<float> depthBlk;     // the largest block's depths
};

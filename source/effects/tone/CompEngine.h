#pragma once

#include "effects/FxUnitFrame.h"
#include "DynamicsCommon.h"
#include "VoCompressor.h"

// Effect type 37, the compressor: VoCompressor, then the output gain (with the automatic
// make-up when it is on), mixed with the dry signal by the square-root 3 dB rule.
//
// Controls: a power; knobs b threshold (-60..+6 dB), c ratio (1:1..10:1), d output gain
// (-12..+12 dB), e mix (wet share e^1.5), whose modulation offsets go to display keys 0..3;
// boxes f attack (1..500 ms) and g release (8.5..1200 ms); h make-up switch, a gain of
// 0.5 (1 - 1/R) / threshold limited to 1..100.
//
// Display: every 0.07 s, also while off, the history of block peak levels (x 0.65, at most
// 513 values) goes to the unit's curve entry and 1 - the last block's largest gain factor
// to key 50.
class CompEngine : public FxUnitFrame
{
public:
    CompEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);

    void setParamVal (const juce::String& name, float value) override;

    // The make-up factor for a linear threshold and a ratio R.
    static float makeupFactor (float threshold, float ratio) noexcept;

    const VoCompressor& getCompressor() const noexcept { return comp; }
    int getHistorySize() const noexcept { return history.size(); }

    static constexpr int historyLength = 513;

private:
    void prepareUnit (const juce::dsp::ProcessSpec& stereo) override;
    void resetUnit() override;
    float readControls() override;
    void processPiece (const juce::dsp::AudioBlock<float>& piece) override;
    void publishDisplay (int numSamples, bool atRest) override;
    // At rest the display goes on with the silent block's level and the settled gain.
    void skipSilence (int) noexcept override { blockGain = comp.getBlockGain(); }

    vo::Relaxed<bool> makeup { false };
    MyParam<float> thresholdKnob { 0.8728f }, ratioKnob { 0.552f }, outGainKnob { 0.5f }, mixKnob { 1.0f };
    vo::Relaxed<float> attack { 0.15f }, release { 0.43f };

    VoCompressor comp;
    juce::dsp::Gain<float> outGain;
    vo::dyn::LevelHistory<historyLength> history;
    float blockLevel = 0.0f, blockGain = 0.0f;
};

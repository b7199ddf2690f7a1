#pragma once

#include "VoWowFlutter.h"
#include "effects/FxUnitFrame.h"
#include "engine/VoLookupTable.h"

// Effect type 23, wow and flutter: the whole signal runs through VoWowFlutter's short
// wobbling delay (no dry path, no mixer, no gain).
//
// Properties: "a" power, knobs "c" wow speed (0.3..6 Hz), "d" wow depth, "e" flutter speed
// (7..80 Hz), "f" flutter depth (flutter index 0.9 f^2 radian). Display keys 0..3: the
// knobs' modulation offsets; 50: the wow phase (0..1) of the block's last sample, after
// every block. Power off glides the depth and the flutter index to 0 over 50 ms, so the
// delay returns to 0.
class WowFlutterEngine : public FxUnitFrame
{
public:
    WowFlutterEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);

    void setParamVal (const juce::String& name, float value) override;
    double getTailSeconds() override { return 0.01; } // the longest delay is 5 ms

    const VoWowFlutter& getProcessor() const noexcept { return wowFlutter; }

private:
    void prepareUnit (const juce::dsp::ProcessSpec& stereo) override { wowFlutter.prepare (stereo); }
    void resetUnit() override;
    float readControls() override;
    void powerOff() override;
    void processPiece (const juce::dsp::AudioBlock<float>& block) override;
    void publishDisplay (int numSamples, bool atRest) override;
    // At rest the waves move on by the skipped samples.
    void skipSilence (int numSamples) noexcept override { wowFlutter.skipSilence (numSamples); }

    MyParam<float> wowSpeed { 0.3f }, wowDepth { 0.5f }, flutterSpeed { 0.5f }, flutterDepth { 0.1f };
    VoLookupTable<float> wowRateTable;     // 0.3 + 5.7 (64^x - 1) / 63 Hz
    VoLookupTable<float> flutterRateTable; // 7 + 73 (64^x - 1) / 63 Hz
    VoWowFlutter wowFlutter;
};

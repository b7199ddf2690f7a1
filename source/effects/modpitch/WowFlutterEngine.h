#pragma once

#include "VoWowFlutter.h"
#include "ModUnitEngine.h"
#include "engine/VoLookupTable.h"

// Effect type 23, wow and flutter: the whole signal runs through VoWowFlutter's short
// wobbling delay (no dry path, no mixer, no gain).
//
// Properties: "a" power, knobs "c" wow speed (0.3..6 Hz), "d" wow depth, "e" flutter speed
// (7..80 Hz), "f" flutter depth (flutter index 0.9 f^2 radian). Display keys 0..3: the
// knobs' modulation offsets; 50: the wow phase (0..1) of the block's last sample, after
// every block. Power off glides the depth and the flutter index to 0 over 50 ms, so the
// delay returns to 0.
class WowFlutterEngine : public ModUnitEngine
{
public:
    WowFlutterEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);

    void setParamVal (const juce::String& name, float value) override;
    double getTailSeconds() override { return 0.01; } // the longest delay is 5 ms

    const VoWowFlutter& getProcessor() const noexcept { return wowFlutter; }

protected:
    bool isPowered() const noexcept override { return power.load(); }
    void prepareProcessor (const juce::dsp::ProcessSpec& spec) override;
    void resetProcessor() override;
    void updateControls() override;
    void settleProcessor (bool fadeIn) override;
    void powerOff() override;
    void runProcessor (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void afterBlock() override;
    // At rest the waves move on by the skipped samples; a glide or ramp under way (a power
    // switch fades the depth) keeps the unit running.
    void advanceWhileResting (int numSamples) noexcept override
    {
        ModUnitEngine::advanceWhileResting (numSamples);
        wowFlutter.skipSilence (numSamples);
    }
    bool keepsRunningInSilence() const noexcept override
    {
        return ! wowFlutter.isSettled() || ModUnitEngine::keepsRunningInSilence();
    }

private:
    vo::Relaxed<bool> power { true };
    MyParam<float> wowSpeed { 0.3f }, wowDepth { 0.5f }, flutterSpeed { 0.5f }, flutterDepth { 0.1f };
    VoLookupTable<float> wowRateTable;     // 0.3 + 5.7 (64^x - 1) / 63 Hz
    VoLookupTable<float> flutterRateTable; // 7 + 73 (64^x - 1) / 63 Hz
    VoWowFlutter wowFlutter;
};

#pragma once

#include "effects/FxUnitFrame.h"
#include "DynamicsCommon.h"
#include "VoGate.h"
#include "effects/FxEngineFrame.h"

// Effect type 38, the gate: VoGate on the wet path; the mixer (square-root 3 dB rule) only
// fades between dry and wet when the power is switched.
//
// Controls: a power; knobs b threshold (-60..+6 dB) and c ratio (the depth, 0 dB down to
// about -98 dB), whose modulation offsets go to display keys 0 and 1 and which glide over
// floor(0.0008 x rate) blocks; boxes d closing time (0.5..150 ms) and e opening time
// (1..1000 ms).
//
// Display: every 0.07 s, also while off, the history of block RMS levels (at most 65
// values) goes to the unit's curve entry and 1 - the display gain to key 50.
class GateEngine : public FxUnitFrame
{
public:
    GateEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);

    void setParamVal (const juce::String& name, float value) override;

    const VoGate& getGate() const noexcept { return gate; }
    int getHistorySize() const noexcept { return history.size(); }

    static constexpr int historyLength = 65;

private:
    void prepareUnit (const juce::dsp::ProcessSpec& stereo) override;
    void resetUnit() override;
    float readControls() override;
    void processPiece (const juce::dsp::AudioBlock<float>& piece) override;
    // After every block, also at rest (the silent block's level).
    void publishDisplay (int numSamples, bool atRest) override;

    MyParam<float> thresholdKnob { 0.5f }, ratioKnob { 0.5f };
    vo::Relaxed<float> closeBox { 0.03f }, openBox { 0.5f };

    VoGate gate;
    vo::fx::Ramp thresholdRamp { 0.0f }, ratioRamp { 1.0f };
    vo::dyn::LevelHistory<historyLength> history;
    float blockLevel = 0.0f;
};

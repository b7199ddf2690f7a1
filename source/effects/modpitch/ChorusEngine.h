#pragma once

#include "VoChorus.h"
#include "effects/FxEngineFrame.h"
#include "engine/VoFxEngineBase.h"

// Effect type 15, the chorus: VoChorus driven by the unit's controls.
//
// Controls: a power; b LFO shape (0 sine, 1 triangle); knobs c rate (0.1 to 3 Hz), d delay
// (2 to 20 ms), e depth (0.01 + 0.98 v), f feedback (0.9 v^2), g stereo (right LFO 0.5 v
// cycles behind), h mix (wet share 0.5 v); i high-pass box (20 to 1000 Hz), j low-pass box
// (800 to 20 000 Hz). Knobs are limited to 0.00001..1 with their modulation, whose offsets
// are published under display keys 0 to 5. Power off fades the output to the dry input.
class ChorusEngine : public VoFxEngineBase
{
public:
    ChorusEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // Restarts VoChorus at the unit's unmodulated settings (dry while the unit is off).
    void reset() override;
    void setParamVal (const juce::String& name, float value) override;
    // The feedback loop's decay at the highest feedback the knob can reach.
    double getTailSeconds() override;

    const VoChorus& getChorus() const noexcept { return chorus; }

    static constexpr int numShapes = 2;

private:
    // Maps every control into VoChorus: in a block (`live`: with modulation, publishing the
    // offsets) or for a reset (base values only).
    void applySettings (bool live);

    VoChorus chorus;
    VoLookupTable<float> rateTable;
    vo::Relaxed<bool> power { true };
    vo::Relaxed<int> shape { 0 };
    vo::Relaxed<float> highPassBox { 0.0f }, lowPassBox { 0.8f };
    MyParam<float> rate { 0.7f }, delay { 0.2f }, depth { 0.4f }, feedback { 0.0f }, stereo { 1.0f }, mix { 1.0f };
};

#pragma once

#include "effects/FxUnitFrame.h"
#include "modulation/VoAHDR.h"

#include <vector>

// Effect type 47, the envelope trigger: the signal is gated by an attack-hold-decay
// envelope (VoAHDR) that fires each time the trigger knob rises through 0.5, then an output
// gain, mixed with the dry signal by the linear rule. The trigger is modulatable, so the
// panel's button or any modulation source can fire it.
//
// Controls: a power; knobs h trigger (display key 0), b attack (1..500 ms, key 1), c hold
// (0..1000 ms, key 2), d decay (5..1000 ms, key 3), e mix (wet share e^2.1, key 4); boxes
// f shape (1: strongly curved segments, 0: nearly straight; taken at the next firing) and
// g output gain (-12..+12 dB).
//
// Firing sets the engine's copy of the trigger's base value to 0, so a trigger written
// from the panel fires once per write; a modulated trigger fires once per upward crossing
// (the crossing is followed while the power is off too, so switching off and on does not
// fire a trigger that stayed high). A new firing continues from the envelope's current
// level. The envelope runs on while the power is off, and a trigger written while off fires
// at the first powered block. A reset lets a sounding envelope fall linearly to 0 within
// 50 ms.
class TrigEnvEngine : public FxUnitFrame
{
public:
    TrigEnvEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);

    void setParamVal (const juce::String& name, float value) override;

    // The envelope's overshoot ratio for the shape box f.
    static float ratioFromShape (float f) noexcept;
    // The wet share of the mix knob sum w.
    static float wetShare (float w) noexcept;

    const VoAHDR& getEnvelope() const noexcept { return envelope; }

private:
    void prepareUnit (const juce::dsp::ProcessSpec& stereo) override;
    void resetUnit() override;
    float readControls() override;
    void powerOff() override;
    void processPiece (const juce::dsp::AudioBlock<float>& piece) override;
    void fire (float attack, float hold, float decay) noexcept;

    MyParam<float> trigger { 0.0f }, attackKnob { 0.0f }, holdKnob { 0.25f }, decayKnob { 0.5f }, mixKnob { 1.0f };
    vo::Relaxed<float> shapeBox { 1.0f }, gainBox { 0.0f };

    VoAHDR envelope;
    bool armed = false;
    juce::dsp::Gain<float> outGain;
    std::vector<float> curve;
};

#pragma once

#include "effects/FxEngineFrame.h"
#include "engine/VoFxEngineBase.h"

#include <array>

// The engine of a modulated-delay unit (chorus, tri-chorus, vibrato, flanger): a processor
// with rate, depth, mix and the like as fields, its `update`, a wet share `mix` and a
// `shape`, driven by the unit's controls.
//
// Each block with the power on, the unit's applySettings (true) maps every control into
// the processor (knobs through readKnob, publishing their offsets). With the power off the
// processor keeps running with its wet share at 0, so the output fades to the dry input
// over the mixer's 0.05 s. A reset restarts the processor at the unit's unmodulated
// settings (applySettings (false)), dry while the unit is off or coming back on, so the
// wet signal fades in after power on.
//
// Letters: "a" power, "b" shape (clamped to its table on intake), then the NumKnobs
// modulatable knobs from "c" on (knob k has display key k), then the high-pass and the
// low-pass tone boxes; a unit's further letters go to setOtherParam.
template <typename Processor, int NumKnobs>
class ModDelayEngine : public VoFxEngineBase
{
public:
    void setParamVal (const juce::String& name, float value) override
    {
        const auto letter = name[0];
        const int k = (int) letter - 'c';
        if (letter == 'a')
            power = isOn (value);
        else if (letter == 'b')
            shape = vo::fx::clampIndex (vo::truncToInt (value), numShapes);
        else if (k >= 0 && k < NumKnobs)
            knobs[(size_t) k].handleParamVals (name, value);
        else if (k == NumKnobs)
            highPassBox = vo::clamp01 (value);
        else if (k == NumKnobs + 1)
            lowPassBox = vo::clamp01 (value);
        else
            setOtherParam (letter, value);
    }

    void prepare (const juce::dsp::ProcessSpec& newSpec) override
    {
        prepareBase (newSpec);
        prepareSliders();
        processor.prepare (vo::fx::stereoSpec (newSpec));
        reset();
    }

    void reset() override
    {
        settle (false);
        processor.reset();
        needsUpdate = true;
    }

    void process (const juce::dsp::ProcessContextReplacing<float>& context) override
    {
        if (checkPower (power.load()))
        {
            settle (true);
            takeNeedsUpdate();
        }
        else
        {
            processor.mix = 0.0f;
            processor.update();
        }
        processor.process (context);
    }

    const Processor& getProcessor() const noexcept { return processor; }

protected:
    // Knob initial values in letter order, the low-pass box's initial value; fills the rate
    // table with 0.1 + span x (64^v - 1) / 63 Hz.
    ModDelayEngine (int fxId, juce::ValueTree& masterTree, MasterData& md, int shapes, float rateSpanHz,
                    const std::array<float, (size_t) NumKnobs>& initial, float lowPassInitial)
        : VoFxEngineBase (fxId, masterTree, md), numShapes (shapes)
    {
        vo::fx::fillRateTable (rateTable, 0.1f, rateSpanHz, 64.0f);
        for (size_t k = 0; k < knobs.size(); ++k)
            knobs[k].value = initial[k];
        lowPassBox = lowPassInitial;
    }

    // Rest in silence: the processor's skipSilence (n) moves it on as n samples of silence
    // would (LFO phases, the line taking silence, filter and loop states to 0), and it keeps
    // running while isSettled () says a ramp is still moving.
    void advanceWhileResting (int numSamples) noexcept override { processor.skipSilence (numSamples); }
    bool keepsRunningInSilence() const noexcept override { return ! processor.isSettled(); }

    // Maps the unit's controls into the processor (see the class comment).
    virtual void applySettings (bool live) = 0;
    // A letter after the tone boxes; ignored unless the unit has it.
    virtual void setOtherParam (juce::juce_wchar /*letter*/, float /*value*/) {}

    // Knob k of this block (live: with its modulation, publishing the offset) or of a reset.
    Knob knob (int k, bool live, float lo = 0.00001f, float hi = 1.0f) noexcept
    {
        return readKnob (knobs[(size_t) k], k, live, lo, hi);
    }

    // The wet share to apply: `share` in a block, and in a reset while the unit is on; 0 for a
    // reset while off or on the way back on.
    float wetShare (bool live, float share) const noexcept
    {
        return live || (power.load() && ! wasOff.load()) ? share : 0.0f;
    }

    double sampleRate() const noexcept { return vo::fx::stereoSpec (spec).sampleRate; }
    // The tone boxes' cutoffs (20..1000 Hz, 800..20 000 Hz, below Nyquist).
    float highPassHz() const noexcept { return vo::fx::toneHighPassHz (*sharedTable, highPassBox.load(), sampleRate()); }
    float lowPassHz() const noexcept { return vo::fx::toneLowPassHz (*sharedTable, lowPassBox.load(), sampleRate()); }

    Processor processor;
    VoLookupTable<float> rateTable;
    vo::Relaxed<bool> power { true };
    vo::Relaxed<int> shape { 0 };
    vo::Relaxed<float> highPassBox { 0.0f }, lowPassBox { 0.8f }; // tone boxes, 0..1
    std::array<MyParam<float>, (size_t) NumKnobs> knobs;
    const int numShapes;

private:
    void settle (bool live)
    {
        processor.shape = shape.load();
        applySettings (live);
    }
};

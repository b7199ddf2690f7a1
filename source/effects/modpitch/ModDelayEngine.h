#pragma once

#include "effects/FxEngineFrame.h"
#include "effects/FxUnitFrame.h"

#include <array>

// The engine of a modulated-delay unit (chorus, tri-chorus, vibrato, flanger): a processor
// with rate, depth, mix and the like as fields, its `update`, a wet share `mix` and a
// `shape`, driven by the unit's controls on the unit frame (FxUnitFrame), its processor
// mixing for itself.
//
// Each powered block the unit's applySettings maps every control into the processor (knobs
// through evalKnob, publishing their offsets). The first powered block after a start then
// restarts the processor at those settings (empty line, LFO phase 0, every glide at this
// block's modulated targets); coming back on, its wet share fades in from 0. With the power
// off the processor keeps running with its wet share at 0.
//
// Letters: "a" power, "b" shape (clamped to its table on intake), then the NumKnobs
// modulatable knobs from "c" on (knob k has display key k), then the high-pass and the
// low-pass tone boxes; a unit's further letters go to setOtherParam.
template <typename Processor, int NumKnobs>
class ModDelayEngine : public FxUnitFrame
{
public:
    void setParamVal (const juce::String& name, float value) override
    {
        const auto letter = name[0];
        const int k = (int) letter - 'c';
        if (takePower (name, value))
            return;
        if (letter == 'b')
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

    const Processor& getProcessor() const noexcept { return processor; }

protected:
    // Knob initial values in letter order, the low-pass box's initial value; fills the rate
    // table with 0.1 + span x (64^v - 1) / 63 Hz.
    ModDelayEngine (int id, juce::ValueTree& masterTree, MasterData& md, int shapes, float rateSpanHz,
                    const std::array<float, (size_t) NumKnobs>& initial, float lowPassInitial)
        : FxUnitFrame (id, masterTree, md, {}), numShapes (shapes)
    {
        vo::fx::fillRateTable (rateTable, 0.1f, rateSpanHz, 64.0f);
        for (size_t k = 0; k < knobs.size(); ++k)
            knobs[k].value = initial[k];
        lowPassBox = lowPassInitial;
        // The processor moves on through silence (LFO phases, the line taking silence,
        // filter and loop states to 0) only while none of its ramps moves.
        watch (processor);
        processor.setGuardedByOwner (true); // the frame limits the input
    }

    // Maps the unit's controls into the processor (see the class comment).
    virtual void applySettings() = 0;
    // A letter after the tone boxes; ignored unless the unit has it.
    virtual void setOtherParam (juce::juce_wchar /*letter*/, float /*value*/) {}

    // Knob k of this block, with its modulation (publishing the offset).
    Knob knob (int k, float lo = 0.00001f, float hi = 1.0f) noexcept { return evalKnob (knobs[(size_t) k], k, lo, hi); }

    double sampleRate() const noexcept { return vo::fx::stereoSpec (spec).sampleRate; }
    // The tone boxes' cutoffs (20..1000 Hz, 800..20 000 Hz, below Nyquist).
    float highPassHz() const noexcept { return vo::fx::toneHighPassHz (*sharedTable, highPassBox.load(), sampleRate()); }
    float lowPassHz() const noexcept { return vo::fx::toneLowPassHz (*sharedTable, lowPassBox.load(), sampleRate()); }

    Processor processor;
    VoLookupTable<float> rateTable;
    vo::Relaxed<int> shape { 0 };
    vo::Relaxed<float> highPassBox { 0.0f }, lowPassBox { 0.8f }; // tone boxes, 0..1
    std::array<MyParam<float>, (size_t) NumKnobs> knobs;
    const int numShapes;

private:
    void prepareUnit (const juce::dsp::ProcessSpec& stereo) override { processor.prepare (stereo); }
    void resetUnit() override { processor.reset(); }

    float readControls() override
    {
        processor.shape = shape.load();
        applySettings();
        if (const auto start = startingAs())
        {
            // The processor's reset lands every glide on this block's targets; coming back
            // on, it lands the mix at 0 and fades it in from there.
            const float share = processor.mix;
            if (*start == Start::poweredOn)
            {
                processor.mix = 0.0f;
                processor.update();
            }
            processor.reset();
            if (*start == Start::poweredOn)
            {
                processor.mix = share;
                processor.update();
            }
        }
        return 1.0f;
    }

    void powerOff() override
    {
        processor.mix = 0.0f;
        processor.update();
    }

    void processPiece (const juce::dsp::AudioBlock<float>& block) override
    {
        auto own = block;
        processor.process (juce::dsp::ProcessContextReplacing<float> (own));
    }

    void skipSilence (int numSamples) noexcept override { processor.skipSilence (numSamples); }
};

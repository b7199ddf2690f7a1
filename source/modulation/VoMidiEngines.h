#pragma once

#include "VoModEngineBase.h"

// The MIDI sources: they turn what the processor's block frame stored of the host's MIDI
// input (the last note-on's note and velocity, the last value of every controller) into one
// bus value per block. They render no block and keep no state: the value follows the last
// message and stays after a note-off. Each writes its value under its own id and under the
// display key id x 100 + 50; a switched-off source writes 0 to both.
//
// Common tree property: "a" power. Settings are plain fields (nothing is modulatable).
class VoMidiSourceBase : public VoModEngineBase
{
public:
    VoMidiSourceBase (int modId, juce::ValueTree& masterTree, MasterData& masterData, const SharedTablesHandle& tables);

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override;

    bool isOn() const noexcept { return power.load(); }

protected:
    // The value of this block (power on).
    virtual float currentValue() noexcept = 0;
    // Written every block before anything else, on or off (the controller and wheel
    // sources report their polarity here).
    virtual void writePolarity() noexcept {}

    // "a"; true when the name was the power switch.
    bool takePower (const juce::String& name, float value) noexcept;
    // A bipolar switch: also asks the rack's displays to refresh.
    void takeBipolar (vo::Relaxed<bool>& field, float value) noexcept;

    vo::Relaxed<bool> power { true };
};

// MIDI note (type 21). Unipolar: 0 at the root and below, rising by 1 / span per semitone
// to 1 at root + span. Bipolar: -0.5 at root - span, 0 at the root, 0.5 at root + span.
// The span is 12 x (range + 1) semitones.
// Properties: "b" bipolar, "c" root note (0..127, default 60), "d" range in octaves above
// the first (0..10, default 2).
class VoMidiNoteEngine : public VoMidiSourceBase
{
public:
    static constexpr int typeCode = 21;
    static constexpr int maxRange = 10;

    using VoMidiSourceBase::VoMidiSourceBase;

    void setParamVal (const juce::String& name, float value) override;

    // The value of `note` for the root, range and polarity.
    static float valueOf (int note, int root, int range, bool bipolar) noexcept;

    int getRoot() const noexcept { return root.load(); }
    int getRange() const noexcept { return range.load(); }

private:
    float currentValue() noexcept override;
    void writePolarity() noexcept override;

    vo::Relaxed<bool> bipolar { false };
    vo::Relaxed<int> root { 60 };
    vo::Relaxed<int> range { 2 };
};

// MIDI velocity (type 22): the last note-on's velocity / 127, unipolar.
class VoMidiVelEngine : public VoMidiSourceBase
{
public:
    static constexpr int typeCode = 22;

    using VoMidiSourceBase::VoMidiSourceBase;

    void setParamVal (const juce::String& name, float value) override;

private:
    float currentValue() noexcept override;
};

// MIDI controller (type 23): the last value / 128 of its controller, unipolar (0..0.9921875)
// or bipolar (-0.5..0.4921875); 0 (also bipolar) while the controller has never arrived.
// Properties: "b" bipolar, "c" controller number (0..127).
class VoMidiCcEngine : public VoMidiSourceBase
{
public:
    static constexpr int typeCode = 23;

    using VoMidiSourceBase::VoMidiSourceBase;

    void setParamVal (const juce::String& name, float value) override;

    int getController() const noexcept { return controller.load(); }

private:
    float currentValue() noexcept override;
    void writePolarity() noexcept override;

    vo::Relaxed<bool> bipolar { false };
    vo::Relaxed<int> controller { 0 };
};

// MIDI modulation wheel (type 24), always bipolar: the wheel (controller 1) moves the value
// from -0.5 at its bottom to 0.4921875 at its top; 0 until the wheel has first moved.
class VoMidiMwEngine : public VoMidiSourceBase
{
public:
    static constexpr int typeCode = 24;
    static constexpr int wheelController = 1;

    using VoMidiSourceBase::VoMidiSourceBase;

    void setParamVal (const juce::String& name, float value) override;

private:
    float currentValue() noexcept override;
    void writePolarity() noexcept override;
};

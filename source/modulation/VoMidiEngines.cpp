/*
 * Turns the MIDI state kept in MasterData (last note, last velocity and the controller table) into
 * one modulation value per block for each MIDI source. The base class's process always writes
 * polarity first. It then writes either the subclass's currentValue or 0, depending on power, to
 * the bus under modId and to display key 50. Subclasses only parse their tree properties in
 * setParamVal: takePower handles "a" for all of them, and takeBipolar also raises the rack's
 * display refresh flag.
 */
#include "VoMidiEngines.h"

namespace
{
// The first character of a property name picks the field (an empty name reads 0).
juce::juce_wchar letterOf (const juce::String& name) noexcept { return name[0]; }

// The controller's value when it has arrived (after the engine's reset: 0, entry kept).
bool readController (const vo::MidiCcTable& table, int cc, float& value) noexcept
{
    // A controller number outside 0..127 (for example 128) or one that has never arrived gives
    // false, and both callers then publish 0.
    if (cc < 0 || cc > 127 || ! table.received[cc].load())
        return false;
    // The stored value is clamped to 0..1 even if the table holds something outside that range.
    value = vo::clamp01 (table.get (cc));
    return true;
}
} // namespace

VoMidiSourceBase::VoMidiSourceBase (int id, juce::ValueTree& masterTree, MasterData& md, const SharedTablesHandle& sharedTables)
    : VoModEngineBase (id, masterTree, md, sharedTables)
{
    // Claim every key this source writes, so that the audio thread only updates them.
    setDisp (50, 0.0f);
    masterData.modPolarityMap.touch (modId);
}

void VoMidiSourceBase::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    // The base stores the spec and copies the scratch blocks. The MIDI sources allocate no output
    // block, because they publish a single value rather than samples.
    VoModEngineBase::prepare (newSpec);
    prepareSliders();
}

void VoMidiSourceBase::reset()
{
    resetSliders();
}

void VoMidiSourceBase::process (const juce::dsp::ProcessContextReplacing<float>&)
{
    writePolarity();
    // While power is off, currentValue is not called at all, so the bus and the display both read
    // 0.
    const float value = power.load() ? currentValue() : 0.0f;
    masterData.modSigMap.set (modId, value);
    setDisp (50, value);
}

bool VoMidiSourceBase::takePower (const juce::String& name, float value) noexcept
{
    // Only the first character is compared, so any name starting with 'a' switches power; the true
    // result tells callers to stop parsing.
    if (letterOf (name) != 'a')
        return false;
    power = vo::isOn (value);
    return true;
}

void VoMidiSourceBase::takeBipolar (vo::Relaxed<bool>& field, float value) noexcept
{
    field = vo::isOn (value);
    // Changing polarity changes how the rack draws this source, so the displays are told to
    // redraw.
    masterData.modSrcData.modDisplayRefresh = true;
}

//==============================================================================
void VoMidiNoteEngine::setParamVal (const juce::String& name, float value)
{
    if (takePower (name, value))
        return;
    switch (letterOf (name))
    {
        case 'b': takeBipolar (bipolar, value); break;
        // Root and range are stored as integers limited to their ranges, so a float from the tree
        // becomes a note number or an octave count.
        case 'c': root = vo::truncToRange (value, 0, 127); break;
        case 'd': range = vo::truncToRange (value, 0, maxRange); break;
        default: break;
    }
}

float VoMidiNoteEngine::valueOf (int note, int rootNote, int octaves, bool isBipolar) noexcept
{
    // For example, a range of 2 gives a span of 12 x 3 = 36 semitones.
    const int span = 12 * (vo::clampInt (octaves, 0, maxRange) + 1);
    // For example, note 72 with root 60 gives d = 12.
    const int d = vo::clampInt (note, 0, 127) - vo::clampInt (rootNote, 0, 127);
    if (isBipolar)
        return (float) (vo::clampInt (d, -span, span) + span) / (float) (2 * span) - 0.5f;
    // Unipolar: d = 12, span 36 gives 0.333. Notes below the root give 0, and notes beyond root +
    // span stay at 1.
    return d < 0 ? 0.0f : (float) juce::jmin (d, span) / (float) span;
}

void VoMidiNoteEngine::writePolarity() noexcept
{
    // Only while on: a switched-off note source writes nothing but its zeros.
    if (power.load())
        masterData.modPolarityMap.set (modId, bipolar.load() ? 1 : 0);
}

float VoMidiNoteEngine::currentValue() noexcept
{
    return valueOf (masterData.lastNote.load(), root.load(), range.load(), bipolar.load());
}

//==============================================================================
void VoMidiVelEngine::setParamVal (const juce::String& name, float value)
{
    // Velocity has only the power switch, so the result is ignored and every other property name
    // is dropped.
    takePower (name, value);
}

float VoMidiVelEngine::currentValue() noexcept
{
    return vo::clamp01 (masterData.lastVelocity.load());
}

//==============================================================================
void VoMidiCcEngine::setParamVal (const juce::String& name, float value)
{
    if (takePower (name, value))
        return;
    switch (letterOf (name))
    {
        case 'b': takeBipolar (bipolar, value); break;
        case 'c': controller = vo::truncToRange (value, 0, 127); break;
        default: break;
    }
}

void VoMidiCcEngine::writePolarity() noexcept
{
    // Unlike the note source, the controller source reports its polarity even while switched off.
    masterData.modPolarityMap.set (modId, bipolar.load() ? 1 : 0);
}

float VoMidiCcEngine::currentValue() noexcept
{
    float x = 0.0f;
    // A controller that has not arrived reads 0 in both polarities, not -0.5.
    if (! readController (masterData.midiCcMap, controller.load(), x))
        return 0.0f;
    // Bipolar shifts the range down by 0.5, so a controller at 0.5 reads 0.
    return bipolar.load() ? x - 0.5f : x;
}

//==============================================================================
void VoMidiMwEngine::setParamVal (const juce::String& name, float value)
{
    takePower (name, value);
}

void VoMidiMwEngine::writePolarity() noexcept
{
    // The wheel is always reported as bipolar.
    masterData.modPolarityMap.set (modId, 1);
}

float VoMidiMwEngine::currentValue() noexcept
{
    float wheel = 0.0f;
    if (! readController (masterData.midiCcMap, wheelController, wheel))
        return 0.0f;
    // Wheel at 0 gives -0.5 and wheel at 0.5 gives 0; jlimit keeps the result within ±0.5.
    return juce::jlimit (-0.5f, 0.5f, wheel - 0.5f);
}

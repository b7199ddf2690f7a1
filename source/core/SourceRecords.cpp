/*
 * Applies one named property value at a time to the modulation-source records. Each setParamVal
 * switches on the first character of the name through letterOf, converts the value for a plain
 * field or passes the whole name to a MyParam, and ignores letters it does not know. Step-array
 * properties find their slot through records::stepIndex, bipolar switches also raise the rack's
 * display refresh through setBipolar, and the step sequencer keeps firstStep and lastStep in
 * order. ShaperData's "Z" case pairs a release fence with the acquire fence in
 * ShaperData::pointsPending.
 */
#include "SourceRecords.h"

#include "RackData.h"

namespace
{
// An empty name yields 0, which matches no case label in any record, so it falls through to
// default and changes nothing.
juce::juce_wchar letterOf (const juce::String& name) noexcept
{
    return name.isEmpty() ? 0 : name[0];
}

// Shared by the four records that have a bipolar switch; the refresh flag is raised on every
// write, even when the switch keeps its value.
void setBipolar (vo::Relaxed<bool>& field, ModSrcData& rack, float value)
{
    field = vo::isOn (value);
    rack.modDisplayRefresh = true;
}
} // namespace

// Example: "h13" has the tail "13", so 13 - 10 = 3. "h26" gives 16, outside 0..15, and "h9" has
// the tail "h9", which reads as 0 and gives -10, so both return -1.
int vo::records::stepIndex (const juce::String& name, int count) noexcept
{
    const int index = name.getLastCharacters (2).getIntValue() - 10;
    return (index >= 0 && index < count) ? index : -1;
}

void LfoData::setParamVal (const juce::String& name, float value)
{
    switch (letterOf (name))
    {
        case 'a': power = vo::isOn (value); break;
        case 'b': tempoSync = vo::isOn (value); break;
        case 'c': setBipolar (bipolar, modSrcData, value); break;
        case 'd': wave1 = vo::truncToInt (value); break;
        case 'e': wave2 = vo::truncToInt (value); break;
        case 'f': rate.handleParamVals (name, value); break;
        case 'g': morph.handleParamVals (name, value); break;
        case 'h': level.handleParamVals (name, value); break;
        case 'i': phase1 = vo::clamp01 (value); break;
        case 'j': phase2 = vo::clamp01 (value); break;
        default: break;
    }
}

void TwodLfoData::setParamVal (const juce::String& name, float value)
{
    switch (letterOf (name))
    {
        case 'a': power = vo::isOn (value); break;
        case 'b': tempoSync = vo::isOn (value); break;
        case 'c': figure = vo::truncToInt (value); break;
        case 'd': rate.handleParamVals (name, value); break;
        case 'e': shape.handleParamVals (name, value); break;
        case 'f': size.handleParamVals (name, value); break;
        default: break;
    }
}

void RndData::setParamVal (const juce::String& name, float value)
{
    switch (letterOf (name))
    {
        case 'a': power = vo::isOn (value); break;
        case 'b': tempoSync = vo::isOn (value); break;
        case 'c': setBipolar (bipolar, modSrcData, value); break;
        case 'd': linearGlide = vo::isOn (value); break;
        case 'e': rate.handleParamVals (name, value); break;
        case 'f': smooth.handleParamVals (name, value); break;
        case 'g': level.handleParamVals (name, value); break;
        default: break;
    }
}

void EnvfData::setParamVal (const juce::String& name, float value)
{
    switch (letterOf (name))
    {
        case 'a': power = vo::isOn (value); break;
        case 'b': sideChain = vo::isOn (value); break;
        case 'c': inGain.handleParamVals (name, value); break;
        case 'd': filterFreq.handleParamVals (name, value); break;
        case 'e': rise.handleParamVals (name, value); break;
        case 'f': fall.handleParamVals (name, value); break;
        case 'g': dynamicMode = vo::isOn (value); break;
        case 'h': threshold.handleParamVals (name, value); break;
        case 'i': filterType = vo::truncToRange (value, 0, 3); break;
        default: break;
    }
}

void XyData::setParamVal (const juce::String& name, float value)
{
    switch (letterOf (name))
    {
        case 'a': power = vo::isOn (value); break;
        case 'b': x.handleParamVals (name, value); break;
        case 'c': y.handleParamVals (name, value); break;
        default: break;
    }
}

void StepSeqData::setParamVal (const juce::String& name, float value)
{
    switch (letterOf (name))
    {
        case 'a': power = vo::isOn (value); break;
        case 'b': tempoSync = vo::isOn (value); break;
        case 'c': setBipolar (bipolar, modSrcData, value); break;
        case 'd': rate.handleParamVals (name, value); break;
        case 'e': jitter.handleParamVals (name, value); break;
        case 'f': gate.handleParamVals (name, value); break;
        case 'g': level.handleParamVals (name, value); break;
        case 'h':
            // A name with a bad index leaves every step untouched; a good one stores the value
            // clamped to 0..1.
            if (const int i = vo::records::stepIndex (name, numSteps); i >= 0)
                stepValues[(size_t) i] = vo::clamp01 (value);
            break;
        case 'i':
            if (const int i = vo::records::stepIndex (name, numSteps); i >= 0)
            {
                // A shape number outside the seven shapes plays flat.
                const int shape = vo::truncToInt (value);
                stepShapes[(size_t) i] = (shape >= 0 && shape <= 6) ? shape : 0;
            }
            break;
        case 'j':
            // Fifteen connections link the sixteen steps, so the count is numSteps - 1 and "j25"
            // (index 15) is rejected.
            if (const int i = vo::records::stepIndex (name, numSteps - 1); i >= 0)
                stepConnections[(size_t) i] = vo::isOn (value);
            break;
        case 'k':
        {
            // Moving one end past the other drags the other along: with lastStep at 8, a "k" value
            // of 12 sets both to 12. The "l" case mirrors this downward, so firstStep never ends
            // up above lastStep after either write.
            const int first = vo::truncToRange (value, 0, numSteps - 1);
            firstStep = first;
            if (first > lastStep.load())
                lastStep = first;
            break;
        }
        case 'l':
        {
            const int last = vo::truncToRange (value, 0, numSteps - 1);
            lastStep = last;
            if (last < firstStep.load())
                firstStep = last;
            break;
        }
        default: break;
    }
}

void GateSeqData::setParamVal (const juce::String& name, float value)
{
    switch (letterOf (name))
    {
        case 'a': power = vo::isOn (value); break;
        case 'b': tempoSync = vo::isOn (value); break;
        case 'c': reverse = vo::isOn (value); break;
        case 'd': walkOrder = vo::truncToRange (value, 0, 10); break;
        case 'e': rate.handleParamVals (name, value); break;
        case 'f': probability.handleParamVals (name, value); break;
        case 'g':
            // Only "g10" to "g25" reach a cell; any other tail leaves the gates as they were.
            if (const int i = vo::records::stepIndex (name, numCells); i >= 0)
                gates[(size_t) i] = vo::isOn (value);
            break;
        // The sequence walks lastPos + 1 positions: at least two, and never past the last cell.
        case 'h': lastPos = vo::truncToRange (value, 1, numCells - 1); break;
        default: break;
    }
}

void ShaperData::setParamVal (const juce::String& name, float value)
{
    switch (letterOf (name))
    {
        case 'a': power = vo::isOn (value); break;
        case 'b': tempoSync = vo::isOn (value); break;
        case 'c': setBipolar (bipolar, modSrcData, value); break;
        case 'd': rate.handleParamVals (name, value); break;
        case 'e': jitter.handleParamVals (name, value); break;
        case 'f': smooth.handleParamVals (name, value); break;
        case 'g': level.handleParamVals (name, value); break;
        case 'Z':
            // The editor wrote the new list into shaperPointMap before toggling "Z":
            // publish the flag after that write.
            std::atomic_thread_fence (std::memory_order_release);
            // Raised whatever the value and even when already true; the source reads it through
            // pointsPending.
            pointsChanged = true;
            break;
        default: break;
    }
}

void SpareSrcData::setParamVal (const juce::String& name, float value)
{
    switch (letterOf (name))
    {
        case 'a': on = vo::isOn (value); break;
        case 'b': paramB.handleParamVals (name, value); break;
        case 'c': paramC.handleParamVals (name, value); break;
        case 'd': paramD.handleParamVals (name, value); break;
        case 'e': paramE.handleParamVals (name, value); break;
        default: break;
    }
}

/*
 * Supplies the plumbing shared by the modulation sources. The constructor binds a source to the
 * child "M" + id of the master tree, getting or creating it, and listens to it. Both live property
 * changes and loadUnitStateFromVt go through the virtual setParamVal. prepare stores the spec and
 * copies the scratch block views again. prepareBlk builds the output block in a single heap
 * allocation, and the publish helpers write one sample per block to modSigMap.
 */
#include "VoModEngineBase.h"

#include "engine/CalcUtils.h"
#include "engine/VoFxEngineBase.h"

#include <cmath>
#include <cstdint>

VoModEngineBase::VoModEngineBase (int id, juce::ValueTree& masterTree, MasterData& md, const SharedTablesHandle& sharedTables)
    : tables (sharedTables),
      modId (id),
      dispKeyBase (id * 100),
      // A source listed without its tree gets an empty one (no undo; sources are built on the
      // message thread), so what the editor writes into it later reaches the source.
      unitVt (masterTree.isValid() ? masterTree.getOrCreateChildWithName ("M" + juce::String (id), nullptr) : juce::ValueTree()),
      masterData (md)
{
    // The work blocks are AudioBlock views onto the master data's slots 1 and 2; prepare and
    // prepareSliders copy them again to pick up the slots as they stand then.
    copyScratchBlocks();
    // Touching the bus entry here, on the message thread, means the audio thread only ever updates
    // an existing key.
    masterData.modSigMap.touch (modId);
    // The listener added here is removed in the destructor, so every property change reaches
    // setParamVal for the source's whole lifetime.
    unitVt.addListener (this);
}

VoModEngineBase::~VoModEngineBase()
{
    unitVt.removeListener (this);
}

void VoModEngineBase::copyScratchBlocks() noexcept
{
    workBlk1 = masterData.audioBlockSlots[1];
    workBlk2 = masterData.audioBlockSlots[2];
}

void VoModEngineBase::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    copyScratchBlocks();
}

void VoModEngineBase::prepareSliders()
{
    copyScratchBlocks();
    // At 48000 Hz this gives 512 steps; at 4000 Hz, floor(0.064 x 4000) = 256 steps.
    slider0.reset (rampSteps (spec.sampleRate));
    slider0.setCurrentAndTargetValue (0.0f);
}

void VoModEngineBase::resetSliders()
{
    // After a reset the level ramp sits at its target, so no glide carries over.
    slider0.setCurrentAndTargetValue (slider0.getTargetValue());
}

void VoModEngineBase::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Every changed property is converted by VoFxEngineBase::propertyToFloat before dispatch, so
    // setParamVal only ever sees floats.
    setParamVal (property.toString(), VoFxEngineBase::propertyToFloat (tree.getProperty (property)));
}

void VoModEngineBase::loadUnitStateFromVt (const juce::ValueTree& vt)
{
    // An invalid tree reports no properties, so the loop does nothing.
    const int count = vt.getNumProperties();
    for (int i = 0; i < count; ++i)
    {
        const auto name = vt.getPropertyName (i);
        setParamVal (name.toString(), VoFxEngineBase::propertyToFloat (vt.getProperty (name)));
    }
}

void VoModEngineBase::prepareBlk (int numSamples, int numChannels)
{
    // A negative sample count becomes 0, and at least one channel is always built.
    numSamples = juce::jmax (0, numSamples);
    numChannels = juce::jmax (1, numChannels);

    // One allocation: the channel pointer table, then the channels, the first one at the
    // next 16-byte boundary after the table.
    const size_t tableBytes = sizeof (float*) * (size_t) numChannels;
    const size_t channelBytes = sizeof (float) * (size_t) numSamples;
    outHeap.free();
    // The 16 extra bytes leave room to round the channel data up to a 16-byte boundary. For
    // example, with 64-bit pointers, 2 channels of 512 samples need 16 + 16 + 4096 bytes. The
    // allocation is zero-filled.
    outHeap.allocate (tableBytes + 16 + channelBytes * (size_t) numChannels, true);

    auto* const table = reinterpret_cast<float**> (outHeap.getData());
    auto dataStart = reinterpret_cast<std::uintptr_t> (outHeap.getData() + tableBytes);
    // Rounds the address up to the next multiple of 16.
    dataStart = (dataStart + 15u) & ~(std::uintptr_t) 15u;
    auto* const data = reinterpret_cast<float*> (dataStart);

    for (int ch = 0; ch < numChannels; ++ch)
        table[ch] = data + (size_t) ch * (size_t) numSamples;

    outBlock = juce::dsp::AudioBlock<float> (table, (size_t) numChannels, 0, (size_t) numSamples);
    outBlock.clear();
}

int VoModEngineBase::renderLength (const juce::dsp::ProcessContextReplacing<float>& context) const noexcept
{
    // If no output block was allocated, this returns 0.
    return (int) juce::jmin (context.getOutputBlock().getNumSamples(), outBlock.getNumSamples());
}

float VoModEngineBase::modulationOf (const MyParam<float>& param, int k) noexcept
{
    float sum = 0.0f;
    // The sum comes from CalcUtils::modSigHandler reading the current bus values for this
    // parameter.
    CalcUtils::modSigHandler (sum, masterData.modSigMap, param);
    setDisp (k, sum);
    return sum;
}

void VoModEngineBase::publishRendered (int busId, int n, int channel) noexcept
{
    float value = 0.0f;
    // With nothing allocated, or a channel past the last one, 0 is published.
    if (outBlock.getNumSamples() > 0 && channel < (int) outBlock.getNumChannels())
        value = outBlock.getSample (channel, juce::jmin (publishIndex (n), (int) outBlock.getNumSamples() - 1));
    masterData.modSigMap.set (busId, value);
}

void VoModEngineBase::publishOff (int n) noexcept
{
    if (n > 0)
        outBlock.getSubBlock (0, (size_t) n).clear();
    // Always published under modId, whatever bus id publishRendered would use.
    masterData.modSigMap.set (modId, 0.0f);
}

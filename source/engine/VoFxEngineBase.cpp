#include "VoFxEngineBase.h"

#include "core/Intake.h"

#include <cmath>

VoFxEngineBase::VoFxEngineBase (int id, juce::ValueTree& stateTree, MasterData& md)
    : fxId (id),
      dispKeyBase (id * 100),
      masterData (md)
{
    copyScratchBlocks();
    unitVt = stateTree.getChildWithName (unitTreeId (fxId));
    unitVt.addListener (this);
}

VoFxEngineBase::~VoFxEngineBase()
{
    unitVt.removeListener (this);
}

//==============================================================================
void VoFxEngineBase::prepareBase (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    copyScratchBlocks();
    needsUpdate = true;
}

void VoFxEngineBase::copyScratchBlocks() noexcept
{
    modSigBlk = masterData.audioBlockSlots[1];
    workBlk3 = masterData.audioBlockSlots[3];
    workBlk4 = masterData.audioBlockSlots[4];
    workBlk5 = masterData.audioBlockSlots[5];
}

void VoFxEngineBase::prepareSliders()
{
    copyScratchBlocks();

    const double rate = spec.sampleRate;
    slider0.reset (rate > 8000.0 ? 512 : vo::rampSteps (0.064, rate));
    slider0.setCurrentAndTargetValue (0.0f);
    slider1.reset (vo::rampSteps (shortRampSec, rate));
    slider1.setCurrentAndTargetValue (1.0f);
}

void VoFxEngineBase::resetSliders()
{
    slider0.setCurrentAndTargetValue (slider0.getTargetValue());
    slider1.setCurrentAndTargetValue (slider1.getTargetValue());
}

bool VoFxEngineBase::checkPower (bool powerOn)
{
    if (! powerOn)
    {
        wasOff = true;
        return false;
    }

    if (wasOff.load())
    {
        reset();
        needsUpdate = true;
        wasOff = false;
    }
    return true;
}

//==============================================================================
float VoFxEngineBase::propertyToFloat (const juce::var& v)
{
    if (v.isInt() || v.isInt64() || v.isDouble() || v.isBool())
        return (float) (double) v;
    return (float) v.toString().getDoubleValue();
}

void VoFxEngineBase::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    setParamVal (property.toString(), propertyToFloat (tree.getProperty (property)));
}

void VoFxEngineBase::loadUnitStateFromVt (const juce::ValueTree& vt)
{
    const int n = vt.getNumProperties();
    for (int i = 0; i < n; ++i)
    {
        const auto name = vt.getPropertyName (i);
        setParamVal (name.toString(), propertyToFloat (vt.getProperty (name)));
    }
    needsUpdate = true;
}

void VoFxEngineBase::rebindUnitTree (juce::ValueTree& masterTree)
{
    unitVt.removeListener (this);
    unitVt = masterTree.getChildWithName (unitTreeId (fxId));
    unitVt.addListener (this);
    loadUnitStateFromVt (unitVt);
}

//==============================================================================
void VoFxEngineBase::sanitise (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto n = (int) block.getNumSamples();
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        vo::sanitise (block.getChannelPointer (ch), n);
}

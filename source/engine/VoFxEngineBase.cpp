/*
 * Common engine of an effect unit. It claims its entries in the master data, views the master's
 * scratch blocks, and listens to its own child of the state tree, turning each changed property
 * into a float for setParamVal. prepareBase and prepareSliders fit it to a spec, and checkPower
 * resets it once when power returns. processOrRest calls process on each block unless the unit
 * rests: after enough silent input, once the output stays under restLevel past the tail, later
 * silent blocks skip process until input, a setting or the tempo wakes it.
 */
#include "VoFxEngineBase.h"

#include "core/Intake.h"
#include "core/SampleGuard.h"

#include <algorithm>
#include <cmath>

VoFxEngineBase::VoFxEngineBase (int id, juce::ValueTree& stateTree, MasterData& md)
    : fxId (id),
      dispKeyBase (id * 100),
      masterData (md)
{
    // Claimed here and given back in the destructor, so the entries last exactly as long as the
    // engine.
    masterData.takeUnitEntries (fxId);
    // The scratch views are taken at once and copied again in prepareBase and prepareSliders, so
    // they follow whatever the master slots hold at those times.
    copyScratchBlocks();
    unitVt = boundTreeOf (stateTree);
    unitVt.addListener (this);
}

juce::ValueTree VoFxEngineBase::boundTreeOf (juce::ValueTree& masterTree) const
{
    // A unit listed without its tree (a state or preset written so) gets an empty one, outside
    // the undo history: whatever the editor writes into it later reaches this engine, which an
    // invalid tree would never tell. Engines are built and rebound on the message thread.
    return masterTree.isValid() ? masterTree.getOrCreateChildWithName (unitTreeId (fxId), nullptr) : juce::ValueTree();
}

VoFxEngineBase::~VoFxEngineBase()
{
    unitVt.removeListener (this);
    masterData.giveBackUnitEntries (fxId);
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
    // Above 8 kHz slider0 glides over a fixed 512 steps, about 10.7 ms at 48 kHz. At lower rates
    // it glides over 0.064 s of samples.
    slider0.reset (rate > 8000.0 ? 512 : vo::rampSteps (0.064, rate));
    slider0.setCurrentAndTargetValue (0.0f);
    slider1.reset (vo::rampSteps (shortRampSec, rate));
    slider1.setCurrentAndTargetValue (1.0f);
}

void VoFxEngineBase::resetSliders()
{
    // Jumping each ramp to its target ends any glide without changing the value it settles on.
    slider0.setCurrentAndTargetValue (slider0.getTargetValue());
    slider1.setCurrentAndTargetValue (slider1.getTargetValue());
}

bool VoFxEngineBase::checkPower (bool powerOn)
{
    if (! powerOn)
    {
        // Remembered so that the first block after power returns resets the unit once and forces
        // an update.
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
    // Called after the value is set, so the source scan and the wake flag reflect the change.
    settingsTouched (tree);
}

void VoFxEngineBase::settingsTouched (const juce::ValueTree& vt) noexcept
{
    // A knob's slot source is "<letter>1", "<letter>3" or "<letter>5" (an id of 1 or more).
    bool sources = false;
    for (int i = 0; i < vt.getNumProperties() && ! sources; ++i)
    {
        const auto name = vt.getPropertyName (i).toString();
        const auto last = name.getLastCharacter();
        // The scan stops at the first match. A property "f3" holding 2 sets sources; one holding
        // 0, or a one-letter name, does not.
        sources = name.length() >= 2 && (last == '1' || last == '3' || last == '5')
               && propertyToFloat (vt.getProperty (vt.getPropertyName (i))) >= 1.0f;
    }
    followsSources = sources;
    wakeRaised = true;
}

bool VoFxEngineBase::staysRestingOnSilence() const noexcept
{
    // The resting branch of processOrRest, read without taking the wake flag.
    const bool mustRun = (followsSources.load() && ! followsControlsAtRest()) || keepsRunningInSilence();
    return resting && ! wakeRaised.load() && masterData.bpm.load() == restTempo && ! mustRun;
}

void VoFxEngineBase::processOrRest (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    if (silentRest == SilentRest::never)
    {
        process (context);
        return;
    }

    const auto& block = context.getOutputBlock();
    const int n = (int) block.getNumSamples();
    const bool silentIn = vo::isSilentBlock (block, n);
    const float tempo = masterData.bpm.load();
    // A setting or the tempo moved: ramps and glides may run again.
    const bool woken = (wakeRaised.load() && wakeRaised.exchange (false)) || (resting && tempo != restTempo);
    const bool mustRun = (followsSources.load() && ! followsControlsAtRest()) || keepsRunningInSilence();

    if (resting)
    {
        if (silentIn && ! woken && ! mustRun)
        {
            advanceWhileResting (n);
            publishDisplay (n, true);
            return; // the silent input is the output
        }
        resting = false;
    }

    if (! silentIn || woken)
        wake();

    process (context);

    if (! silentIn || mustRun)
        return;

    silentSamples += n;
    silentBlocks = std::min (silentBlocks + 1, minAwakeBlocks);
    const double rate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
    // Resting needs both minAwakeSeconds of silent samples and minAwakeBlocks silent blocks.
    if ((double) silentSamples < minAwakeSeconds * rate || silentBlocks < minAwakeBlocks)
        return;

    const double tail = getTailSeconds();
    // A negative, NaN or infinite tail keeps the unit awake. A 2 s tail at 48 kHz needs 96000
    // silent samples.
    if (! (tail >= 0.0 && std::isfinite (tail)) || (double) silentSamples < tail * rate)
        return;

    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        const auto* y = block.getChannelPointer (ch);
        for (int i = 0; i < n; ++i)
            if (! (std::abs (y[i]) <= restLevel))
                return;
    }
    resting = true;
    // The tempo at rest is kept, so a later tempo change wakes the unit.
    restTempo = tempo;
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
    settingsTouched (vt);
}

void VoFxEngineBase::rebindUnitTree (juce::ValueTree& masterTree)
{
    // The listener moves from the old tree to the new one before the state is reloaded from it.
    unitVt.removeListener (this);
    unitVt = boundTreeOf (masterTree);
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

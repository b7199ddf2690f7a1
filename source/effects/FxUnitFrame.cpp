#include "FxUnitFrame.h"

#include <algorithm>

FxUnitFrame::FxUnitFrame (int id, juce::ValueTree& masterTree, MasterData& md, Setup s)
    : VoFxEngineBase (id, masterTree, md),
      setup (s),
      mixer (s.maxDryDelay)
{
    if (setup.mixRule != processorMixes)
        mixer.setMixingRule (setup.mixRule);
    mixer.setWetMixProportion (1.0f);
}

bool FxUnitFrame::takePower (const juce::String& name, float value) noexcept
{
    if (name != "a")
        return false;
    power = isOn (value);
    return true;
}

void FxUnitFrame::setDryDelay (int samples) noexcept
{
    mixer.setWetLatency ((float) std::clamp (samples, 0, setup.maxDryDelay));
}

//==============================================================================
void FxUnitFrame::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    prepareBase (newSpec);
    prepareSliders();
    const auto stereo = vo::fx::stereoSpec (newSpec);
    if (setup.mixRule != processorMixes)
    {
        mixer.prepare (stereo);
        mixer.setDryBlock (workBlk5);
        pieceLength = vo::fx::chunkLimit (stereo, workBlk5);
        if (setup.stageDryPath)
            dryScratch.setSize (2, (int) stereo.maximumBlockSize, false, true, false);
    }
    else
    {
        pieceLength = stereo.maximumBlockSize;
    }
    prepareUnit (stereo);
    reset();
}

void FxUnitFrame::setDryBlk (juce::dsp::AudioBlock<float>& blk)
{
    if (setup.mixRule == processorMixes)
        return;
    mixer.setDryBlock (blk);
    if (pieceLength > 0)
        pieceLength = vo::fx::chunkLimit (spec, blk);
}

void FxUnitFrame::reset()
{
    const bool on = power.load();
    // A unit that is off (built so, or switched off) stands on its dry path at once.
    if (! on)
        powerOff();
    resetUnit();
    if (setup.mixRule != processorMixes)
    {
        if (! on)
            mixer.setWetMixProportion (0.0f);
        mixer.reset();
        stageDry.reset();
        mixerActive = true;
    }
    if (! on)
        wasOff = true;
    startPending = true;
    needsUpdate = true;
}

//==============================================================================
void FxUnitFrame::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    const auto& block = context.getOutputBlock();
    if (pieceLength == 0) // not prepared
    {
        sanitise (block);
        return;
    }
    const auto channels = std::min<size_t> (2, block.getNumChannels());
    if (channels == 0 || block.getNumSamples() == 0)
        return;

    // Denormals are off for the whole engine (the plug-in's block frame); the frame does not
    // switch them again (each switch costs about as much as a cheap unit's block).
    const auto own = block.getSubsetChannelBlock (0, channels);
    vo::fx::limitInput (own);

    if (power.load())
    {
        startPoweredBlock();
    }
    else
    {
        wasOff = true;
        powerOff();
        if (setup.mixRule != processorMixes)
            mixer.setWetMixProportion (0.0f);
    }

    beginAudio();
    if (setup.mixRule != processorMixes)
        runPieces (own);
    else
        processPiece (block);
    sanitise (own);
    publishDisplay ((int) block.getNumSamples(), false);
}

void FxUnitFrame::startPoweredBlock() noexcept
{
    const bool comingOn = wasOff.load();
    if (comingOn)
    {
        if (setup.resetsOnPowerOn)
        {
            resetUnit();
            startPending = true;
        }
        wasOff = false;
    }
    if (startPending)
        starting = comingOn ? Start::poweredOn : (created ? Start::created : Start::reset);

    const float wet = readControls();
    if (setup.mixRule != processorMixes)
    {
        mixer.setWetMixProportion (wet);
        if (starting.has_value() && *starting != Start::poweredOn)
            mixer.reset(); // a start lands the mix too; coming back on it fades in
    }
    lockToHost (starting.has_value());
    takeNeedsUpdate();

    starting.reset();
    startPending = false;
    created = false;
}

void FxUnitFrame::runPieces (const juce::dsp::AudioBlock<float>& block) noexcept
{
    vo::fx::forEachPiece (block, 2, pieceLength, [this] (const juce::dsp::AudioBlock<float>& piece) {
        // Settled at full wet (and no dry delay) the mix is the wet signal itself: passed by.
        const auto target = mixer.getTargetGains();
        const bool active = mixer.isRamping() || target.wet != 1.0f || target.dry != 0.0f || mixer.getWetLatency() > 0.0f;
        if (active)
        {
            pushDry (piece);
        }
        else if (setup.stageDryPath)
        {
            for (size_t ch = 0; ch < piece.getNumChannels(); ++ch)
                stageDry.remember ((int) ch, piece.getChannelPointer (ch), (int) piece.getNumSamples());
        }
        mixerActive = active;
        processPiece (piece);
        if (active)
            mixer.mixWetSamples (piece);
    });
}

void FxUnitFrame::pushDry (const juce::dsp::AudioBlock<float>& piece) noexcept
{
    if (! setup.stageDryPath)
    {
        mixer.pushDrySamples (juce::dsp::AudioBlock<const float> (piece));
        return;
    }
    if (! mixerActive) // passed by until now: the path picks up from what it remembers
        stageDry.resume();
    const auto n = (int) piece.getNumSamples();
    for (size_t ch = 0; ch < piece.getNumChannels(); ++ch)
        stageDry.process ((int) ch, piece.getChannelPointer (ch), dryScratch.getWritePointer ((int) ch), n);
    const auto dry = juce::dsp::AudioBlock<const float> (dryScratch).getSubBlock (0, (size_t) n).getSubsetChannelBlock (0, piece.getNumChannels());
    mixer.pushDrySamples (dry);
}

//==============================================================================
void FxUnitFrame::advanceWhileResting (int numSamples) noexcept
{
    // Modulated knobs are read as in a powered block, so glides head where the twin's head;
    // a tempo-synced LFO keeps to the song position while the unit rests, as in a powered
    // block (a unit switched off does not read its controls).
    const bool following = followsModulation() && followsControlsAtRest();
    if (isPowered())
    {
        if (following)
        {
            const float wet = readControls();
            if (setup.mixRule != processorMixes)
                mixer.setWetMixProportion (wet);
        }
        lockToHost (false);
    }
    skipSilence (numSamples);
    if (following && setup.mixRule != processorMixes)
        mixer.skipRamps (numSamples);
    // The dry path's past is silence (a unit rests only long after its input fell silent).
    stageDry.reset();
}

bool FxUnitFrame::keepsRunningInSilence() const noexcept
{
    // A moving mix keeps the unit running (a resting block that sets it moving skips its
    // ramp, and the next block wakes). Following modulation, the unit's glides move on at
    // rest: only what it cannot skip keeps it running.
    if (setup.mixRule != processorMixes && mixer.isRamping())
        return true;
    if (followsModulation() && followsControlsAtRest())
        return holdsAwake();
    return anyWatchedMoves() || holdsAwake();
}

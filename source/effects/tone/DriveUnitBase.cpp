#include "DriveUnitBase.h"

#include "core/SampleGuard.h"

#include <algorithm>

DriveUnitBase::DriveUnitBase (int id, juce::ValueTree& masterTree, MasterData& md, int highPassCurve, int lowPassCurve)
    : VoFxEngineBase (id, masterTree, md),
      hasTone (highPassCurve != noTone && lowPassCurve != noTone),
      tone (std::max (0, highPassCurve), std::max (0, lowPassCurve))
{
    mixer.setMixingRule (VoDryWetMixer<float>::squareRoot3dB);
    mixer.setWetMixProportion (1.0f);
    outputGain.setGainLinear (1.0f);
}

void DriveUnitBase::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    prepareBase (newSpec);
    prepareSliders();
    const auto stereo = vo::fx::stereoSpec (newSpec);

    mixer.prepare (stereo);
    mixer.setDryBlock (workBlk5);
    chunkLen = vo::fx::chunkLimit (stereo, workBlk5);

    outputGain.prepare (stereo);
    outputGain.setRampDurationSeconds (gainRampSec);
    prepareUnit (stereo);
    tone.prepare (stereo);
    dryDelay = std::clamp (getNumLatency(), 0, maxDryDelay);
    dryDelayed.setSize (2, (int) stereo.maximumBlockSize);
    reset();
}

void DriveUnitBase::reset()
{
    resetUnit();
    outputGain.reset();
    tone.reset();
    mixer.reset();
    dryHistory = {};
    needsUpdate = true;
    snapNext = true;
}

void DriveUnitBase::setDryBlk (juce::dsp::AudioBlock<float>& blk)
{
    mixer.setDryBlock (blk);
    if (chunkLen > 0)
        chunkLen = vo::fx::chunkLimit (spec, blk);
}

void DriveUnitBase::updateOutputGain (const MyParam<float>& param, int k, bool snap) noexcept
{
    outputGain.setGainLinear (vo::fx::knobGain (evalKnob (param, k, 0.00001f, 1.0f).v));
    if (snap)
        outputGain.reset();
}

void DriveUnitBase::updateMix (const MyParam<float>& param, int k) noexcept
{
    mixer.setWetMixProportion (vo::drive::mixShare (evalKnob (param, k, 0.0f, 1.0f).v));
    if (snapNext)
        mixer.reset();
}

void DriveUnitBase::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    const auto& block = context.getOutputBlock();
    if (chunkLen == 0) // not prepared
    {
        sanitise (block);
        return;
    }

    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        vo::sanitiseAndClip (block.getChannelPointer (ch), (int) block.getNumSamples(), vo::fx::kMaxSignal);

    if (power.load())
    {
        updateUnit (snapNext);
        takeNeedsUpdate();
    }
    else
        mixer.setWetMixProportion (0.0f);
    snapNext = false;

    vo::fx::forEachPiece (block, 2, chunkLen, [this] (const juce::dsp::AudioBlock<float>& piece) { processPiece (piece); });
    sanitise (block);
    afterBlock();
}

juce::dsp::AudioBlock<float> DriveUnitBase::delayedDry (const juce::dsp::AudioBlock<float>& piece, bool historyOnly) noexcept
{
    if (dryDelay == 0)
        return piece;

    const auto n = (int) piece.getNumSamples();
    const int d = dryDelay;
    for (size_t ch = 0; ch < piece.getNumChannels(); ++ch)
    {
        const float* in = piece.getChannelPointer (ch);
        float* out = dryDelayed.getWritePointer ((int) ch);
        float* h = dryHistory[ch].data();
        if (n >= d)
        {
            if (! historyOnly)
            {
                std::copy (h, h + d, out);
                std::copy (in, in + n - d, out + d);
            }
            std::copy (in + n - d, in + n, h);
        }
        else
        {
            if (! historyOnly)
                std::copy (h, h + n, out);
            std::copy (h + n, h + d, h);
            std::copy (in, in + n, h + d - n);
        }
    }
    return juce::dsp::AudioBlock<float> (dryDelayed).getSubBlock (0, (size_t) n).getSubsetChannelBlock (0, piece.getNumChannels());
}

void DriveUnitBase::processPiece (const juce::dsp::AudioBlock<float>& piece)
{
    // Fully wet and settled, the mix is the wet signal itself: the mixer is passed by (the
    // dry delay still keeps its history, so a later mix starts with the right samples).
    const auto target = mixer.getTargetGains();
    const bool wetOnly = target.wet == 1.0f && target.dry == 0.0f && ! mixer.isRamping();
    const auto dry = delayedDry (piece, wetOnly);
    if (! wetOnly)
        mixer.pushDrySamples (dry);
    processWet (piece);
    if (hasTone)
        tone.process (piece);
    if (! wetOnly)
        mixer.mixWetSamples (piece);
}

#include "DriveUnitBase.h"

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
    mixer.setWetLatency ((float) getNumLatency());
    reset();
}

void DriveUnitBase::reset()
{
    resetUnit();
    outputGain.reset();
    tone.reset();
    mixer.reset();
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
        vo::fx::limitInput (block.getChannelPointer (ch), (int) block.getNumSamples());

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

void DriveUnitBase::processPiece (const juce::dsp::AudioBlock<float>& piece)
{
    mixer.pushDrySamples (piece);
    processWet (piece);
    if (hasTone)
        tone.process (piece);
    mixer.mixWetSamples (piece);
}

#pragma once

#include "FilterUnitCommon.h"
#include "engine/VoFxEngineBase.h"

// The block frame of the filter units: every block's input is limited (NaN to 0, at most
// +120 dBFS), the controls are read once (`beginBlock`, which returns the wet share: 1
// while on, 0 while off), then the block runs in pieces no longer than the prepared size
// and the mixer's dry store: dry in, `filterPiece`, dry/wet mix, sanitised output. After
// the block `endBlock` publishes display data.
class FilterUnitBase : public VoFxEngineBase
{
public:
    using VoFxEngineBase::VoFxEngineBase;

    void process (const juce::dsp::ProcessContextReplacing<float>& context) final
    {
        const auto& block = context.getOutputBlock();
        if (chunkLen == 0) // not prepared
        {
            sanitise (block);
            return;
        }
        vo::tone::limitBlock (block);
        const bool resuming = getWasOff();
        const float wet = beginBlock();
        mixer.setWet (wet);
        if (mixerSnapPending && wet > 0.0f)
        {
            // After a reset the mix starts at its new setting; after a pause it fades in.
            if (! resuming)
                mixer.reset();
            mixerSnapPending = false;
        }
        vo::fx::forEachPiece (block, block.getNumChannels(), chunkLen, [this] (const juce::dsp::AudioBlock<float>& piece) {
            mixer.push (piece);
            filterPiece (piece);
            mixer.mix (piece);
            sanitise (piece);
        });
        endBlock();
    }

    void setDryBlk (juce::dsp::AudioBlock<float>& blk) override
    {
        mixer.setDryBlock (blk);
        if (chunkLen > 0)
            chunkLen = vo::fx::chunkLimit (spec, blk);
    }

protected:
    // The common part of prepare; returns the two-channel spec the filters use.
    juce::dsp::ProcessSpec prepareUnit (const juce::dsp::ProcessSpec& newSpec)
    {
        prepareBase (newSpec);
        prepareSliders();
        const auto stereo = vo::fx::stereoSpec (newSpec);
        rate = stereo.sampleRate;
        mixer.prepare (stereo, workBlk5);
        if (! power.load())
            mixer.setWet (0.0f); // a unit built switched off starts on its dry path
        chunkLen = vo::fx::chunkLimit (stereo, workBlk5);
        return stereo;
    }

    virtual float beginBlock() = 0;
    virtual void filterPiece (const juce::dsp::AudioBlock<float>& piece) = 0;
    virtual void endBlock() {}

    vo::tone::UnitMixer mixer;
    size_t chunkLen = 0;
    double rate = 44100.0;
    // Set by reset: the next powered block starts at its targets.
    void requestSnap() noexcept { snapPending = mixerSnapPending = true; }
    bool snapPending = false;
    bool mixerSnapPending = false;
    vo::Relaxed<bool> power { true };
};

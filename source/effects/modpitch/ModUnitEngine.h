#pragma once

#include "effects/FxCommon.h"
#include "effects/FxEngineFrame.h"
#include "engine/VoFxEngineBase.h"

// The block frame that the barber-pole flanger, phaser, dual comb, tremolo/auto-pan and
// wow-and-flutter engines share:
//   prepare   base and sliders, the processor, then reset;
//   reset     the processor's reset; the next powered block settles it;
//   process   input limited to +-1e6 (NaN 0); power on: controls evaluated (each knob once,
//             publishing its offset), then, on the first block after a reset, the processor
//             settled at this block's targets (fading in when the unit was switched on
//             again); power off: the processor's wet share (or depth) to 0. The processor
//             runs in both cases; the output is sanitised.
// Rest in silence (see VoFxEngineBase): an engine whose processor can skip silence overrides
// advanceWhileResting and keepsRunningInSilence; by default nothing keeps time.
class ModUnitEngine : public VoFxEngineBase
{
public:
    using VoFxEngineBase::VoFxEngineBase;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override
    {
        prepareBase (newSpec);
        prepareSliders();
        prepareProcessor (newSpec);
        reset();
    }

    void reset() override
    {
        resetProcessor();
        settlePending = true;
        needsUpdate = true;
    }

    void process (const juce::dsp::ProcessContextReplacing<float>& context) override
    {
        juce::ScopedNoDenormals noDenormals;
        const auto& block = context.getOutputBlock();
        vo::fx::limitInput (block);

        const bool fadeIn = getWasOff();
        if (checkPower (isPowered()))
        {
            updateControls();
            takeNeedsUpdate();
            if (settlePending)
                settleProcessor (fadeIn);
            settlePending = false;
        }
        else
        {
            powerOff();
        }

        runProcessor (context);
        sanitise (block);
        afterBlock();
    }

protected:
    virtual bool isPowered() const noexcept = 0;
    virtual void prepareProcessor (const juce::dsp::ProcessSpec& spec) = 0;
    virtual void resetProcessor() = 0;
    // Reads the controls of this block into the processor (power on).
    virtual void updateControls() = 0;
    // First powered block after a reset: every glide at this block's targets; `fadeIn`
    // when the unit has just been switched on again.
    virtual void settleProcessor (bool fadeIn) = 0;
    virtual void powerOff() = 0;
    virtual void runProcessor (const juce::dsp::ProcessContextReplacing<float>& context) = 0;
    // Display values written after every block, power on or off.
    virtual void afterBlock() {}

    // For advanceWhileResting: a synced LFO keeps its lock to the host's position as the
    // controls of a powered block would lock it (see vo::fx::lockPhaseToHost).
    template <typename Phasor>
    void lockWhileResting (Phasor& phasor, bool synced, const MyParam<float>& rate) noexcept
    {
        if (isPowered())
            vo::fx::lockPhaseToHost (phasor, synced, rate.modulated.load(), masterData);
    }

private:
    bool settlePending = false;
};

#pragma once

#include "VoModEngineBase.h"
#include "VoStepClock.h"

// What the step and gate sequencers share: the step clock, its rate knob (knob 0) and sync
// switch, the alignment to the host position and the restart on a host loop jump.
class VoStepSourceBase : public VoModEngineBase
{
public:
    // Stores the spec, readies the level ramp, the clock and the one-channel output block.
    // Derived sources prepare their own parts and then reset.
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;

    // The clock's phase, cycle count and phase block cleared (its step kept), the level ramp
    // at its target, the output block cleared.
    void reset() override;

    // Places the clock from the host position. A first block, a pending loop restart or
    // `force` also takes the unmodulated rate at once; see VoStepClock::syncToHost.
    void syncToHost (double ppq, bool force) override;

    // The host jumped back inside its loop: the clock restarts at phase 0 with its cycle
    // count at 0, and the next host sync takes the rate at once.
    void loopBackToStart() override;

    const VoStepClock& getClock() const noexcept { return clock; }

protected:
    VoStepSourceBase (int modId, juce::ValueTree& masterTree, MasterData& masterData, const SharedTablesHandle& tables);

    // The source's Rate knob.
    virtual const MyParam<float>& clockRate() const noexcept = 0;

    // Per block, before the clock runs: sync switch, host tempo and rate (its modulation is
    // published as knob 0), then the host sync: at every block while synced, unmodulated
    // and the host plays, otherwise only on the first block.
    void startClockBlock (bool synced) noexcept;

    // The block length the source renders: the host's count within the prepared blocks.
    int clockBlockLength (const juce::dsp::ProcessContextReplacing<float>& context) const noexcept
    {
        return juce::jmin (renderLength (context), clock.blockLength());
    }

    VoStepClock clock;
};

/*
 * Shared clock handling for the step sources. prepare and reset set up the clock and the output
 * block. startClockBlock sets sync, tempo and rate each block and may place the clock from the
 * host. The firstBlock and loopRestart flags decide when a host sync also sets the increment of
 * the unmodulated rate without a glide.
 */
#include "VoStepSourceBase.h"

VoStepSourceBase::VoStepSourceBase (int id, juce::ValueTree& masterTree, MasterData& md, const SharedTablesHandle& sharedTables)
    : VoModEngineBase (id, masterTree, md, sharedTables),
      clock (sharedTables.table())
{
}

void VoStepSourceBase::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    VoModEngineBase::prepare (newSpec);
    prepareSliders();
    clock.prepare (newSpec);
    prepareBlk ((int) newSpec.maximumBlockSize, 1);
}

void VoStepSourceBase::reset()
{
    clock.reset();
    resetSliders();
    outBlock.clear();
}

void VoStepSourceBase::syncToHost (double ppq, bool force)
{
    // Alignment happens on force, the first block or a pending loop restart. Free-rate placement
    // happens only on force or the first block, not after a loop restart; both flags are cleared
    // afterwards.
    clock.syncToHost (ppq, force || firstBlock || loopRestart, force || firstBlock, clockRate().value.load());
    firstBlock = false;
    loopRestart = false;
}

void VoStepSourceBase::loopBackToStart()
{
    loopRestart = true;
    clock.restart();
}

void VoStepSourceBase::startClockBlock (bool synced) noexcept
{
    const auto& rate = clockRate();
    clock.setSynced (synced);
    clock.setTempo (masterData.bpm.load());
    clock.setRate (rate.value.load() + modulationOf (rate, 0));

    // A modulated rate skips the per-block placement. The first block always syncs, even while the
    // host is stopped or the clock runs free.
    if ((synced && ! rate.modulated.load() && masterData.isPlaying.load()) || firstBlock)
        syncToHost (masterData.ppqPos.load(), false);
}

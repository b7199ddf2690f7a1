/*
 * Runs the engine one block at a time. takeTransport updates the position, tempo and loop state in
 * MasterData. The modulation engine then publishes its sources, and route splits and sends the
 * block through the three lanes using MasterData's scratch slots 7 to 9, before the output fade
 * runs. A timer on the message thread builds lane packages and rests once all lanes are idle.
 * getLatency reads each lane's unit latency and sets its alignment delay so that every routing
 * path has the same total latency.
 */
#include "EngineMain.h"

#include "core/Intake.h"

#include <algorithm>
#include <cmath>

EngineMain::EngineMain (juce::ValueTree& tree, MasterData& md, const ModSourceRegistry& sources)
    : masterData (md),
      modEngine (tree, md, tables, sources),
      lanes { FxEngineMain (0, tree, md), FxEngineMain (1, tree, md), FxEngineMain (2, tree, md) }
{
    // The fade starts silent, and outputFadeRequest also starts raised, so the first block ramps
    // up from zero instead of starting at full level.
    outputFade.setGainLinear (0.0f);
    setRestingInterval (restingIntervalMs);
    startTimer (messageIntervalMs);
}

EngineMain::~EngineMain()
{
    stopTimer();
}

void EngineMain::setUnitFactory (FxEngineMain::UnitFactory factory) noexcept
{
    for (auto& lane : lanes)
        lane.setUnitFactory (factory);
}

void EngineMain::handleMessageThreadWork()
{
    for (auto& lane : lanes)
        lane.handleMessageThreadWork();
}

void EngineMain::timerCallback()
{
    // A load or a save on a host's thread holds the trees: this round leaves the lanes to it (a
    // load builds them itself) and the poll ticks again at its interval. Never waits (see
    // MasterData::treeLock).
    const juce::ScopedTryLock trees (masterData.treeLock);
    if (! trees.isLocked())
        return;
    handleMessageThreadWork();
    // The poll drops to its resting interval only when every lane's message side has nothing in
    // flight. Otherwise it keeps ticking every messageIntervalMs.
    if (std::all_of (lanes.begin(), lanes.end(), [] (FxEngineMain& lane) { return lane.messageSideAtRest(); }))
        rest();
}

void EngineMain::buildAfterLoad()
{
    // Lane packages are built first, then the modulation chain, both from the trees that were just
    // loaded.
    handleMessageThreadWork();
    modEngine.updateModChain();
}

//==============================================================================
void EngineMain::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    splitter.prepare (spec);
    modEngine.prepare (spec);
    for (auto& lane : lanes)
        lane.prepare (spec);

    outputFade.prepare (spec);
    outputFade.setRampDurationSeconds ((double) outputFadeSeconds);
    // The reset clears the lanes, the sources and the transport flags. The splitter and the fade
    // keep the state that prepare gave them.
    reset();
}

void EngineMain::reset() noexcept
{
    modEngine.reset();
    for (auto& lane : lanes)
        lane.reset();

    masterData.midiCcMap.zeroAll();
    masterData.lastNote = 0;
    masterData.lastVelocity = 0.0f;
    loopJumped = false;
    // Clearing wasStopped here means the reset that takeTransport triggers after a stop runs only
    // once, not on every later playing block.
    wasStopped = false;
}

//==============================================================================
void EngineMain::takeTransport (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position) noexcept
{
    if (! position.hasValue() || ! position->getIsPlaying())
    {
        // With no play head, or with the transport stopped, the position and tempo keep their last
        // values. Only the stop is recorded, so the next playing block resets.
        wasStopped = true;
        masterData.isPlaying = false;
        return;
    }

    const auto ppq = position->getPpqPosition();
    // A non-finite PPQ is ignored. Because inLoop also requires a usable PPQ, the later reads of
    // *ppq are guarded.
    const bool hasPpq = ppq.hasValue() && std::isfinite (*ppq);
    if (hasPpq)
        masterData.ppqPos = *ppq;

    bool inLoop = false;
    if (hasPpq && position->getIsLooping())
        if (const auto loop = position->getLoopPoints())
            inLoop = loop->ppqStart <= *ppq && *ppq <= loop->ppqEnd;

    // Only a usable tempo is taken, and only within 10..999 BPM.
    if (const auto hostBpm = position->getBpm(); hostBpm.hasValue() && std::isfinite (*hostBpm) && *hostBpm > 0.0)
    {
        // For example, a host tempo of 1200 is stored as 999 with a reciprocal of about 0.001001,
        // and a tempo of 4 is stored as 10.
        const float bpm = juce::jlimit (minHostBpm, maxHostBpm, (float) *hostBpm);
        // MasterData is written only when the clamped tempo changes. Since lastHostBpm starts at
        // 0, the first tempo is always taken.
        if (! juce::approximatelyEqual (bpm, lastHostBpm))
        {
            lastHostBpm = bpm;
            masterData.bpm = bpm;
            masterData.bpmRecip = 1.0f / bpm;
        }
    }

    // The first playing block after a stop starts every unit and source from a clean state.
    if (wasStopped)
        reset();

    if (inLoop)
    {
        // A backward step inside the loop counts as a jump. For example, in a loop from 4 to 8,
        // going from 7.9 to 4.0 is a jump. lastLoopPpq starts at -1, so the first block inside a
        // loop never counts.
        if (lastLoopPpq > *ppq)
            loopJumped = true;
        lastLoopPpq = *ppq;
    }

    if (loopJumped)
    {
        modEngine.loopBackToStart(); // every source, in run order
        ++numLoopRestarts;
        loopJumped = false;
    }

    masterData.isPlaying = true;
}

bool EngineMain::process (const juce::dsp::ProcessContextReplacing<float>& context,
                          juce::Optional<juce::AudioPlayHead::PositionInfo>& position, bool silentIn) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto n = block.getNumSamples();

    takeTransport (position);

    // Output fade, part one: a load request dips the output, then it rises again.
    if (outputFadeRequest.exchange (false))
        outputFade.setGainLinear (0.0f);
    // Once the dip has finished falling (no longer smoothing, gain at or below 0.001), the target
    // goes back to 1 and the gain rises over outputFadeSeconds.
    if (! outputFade.isSmoothing() && outputFade.getGainLinear() <= 0.001f)
        outputFade.setGainLinear (1.0f);

    // Every source publishes its value for this block before any lane runs.
    modEngine.process (context);

    // The band scratch holds one maximum block; hosts never send more.
    if (n == 0 || n > (size_t) spec.maximumBlockSize)
        return false;

    if (silentIn && restThroughSilence ((int) n))
        return true;

    // Only the first two channels are routed. Any further channels pass through unchanged.
    route (block.getSubsetChannelBlock (0, juce::jmin ((size_t) 2, block.getNumChannels())));

    // Output fade, part two.
    if (outputFade.isSmoothing() || outputFade.getGainLinear() < 1.0f)
        outputFade.process (context);
    return false;
}

bool EngineMain::restThroughSilence (int numSamples) noexcept
{
    // Silence through a split at rest stays silence; its frequency glides move on as route
    // would move them. Every lane reads its controls first, as it would in its process.
    const int bandMode = vo::clampInt (masterData.bandMode.load(), 0, 2);
    // The fade's ramp moves only inside outputFade.process, so the engine cannot rest while it is
    // moving or below unity.
    if (outputFade.isSmoothing() || outputFade.getGainLinear() < 1.0f)
        return false;
    // A split whose states still ring has to process the block. With one band there is no split to
    // check.
    if ((bandMode == 1 && ! splitter.twoBand().isAtRest()) || (bandMode == 2 && ! splitter.isAtRest()))
        return false;
    for (auto& lane : lanes)
        if (! lane.restsThroughSilence())
            return false;

    // The glide targets are the same frequencies route would pass, so resting and processing leave
    // the crossovers in the same place.
    if (bandMode == 1)
    {
        splitter.twoBand().glideTo (freqMap (masterData.xoverLowHi.load()));
    }
    else if (bandMode == 2)
    {
        splitter.crossover (0).glideTo (freqMap (masterData.xoverMidHi.load()));
        splitter.crossover (1).glideTo (freqMap (masterData.xoverLowMid.load()));
    }
    for (auto& lane : lanes)
        lane.restThroughSilence (numSamples);
    return true;
}

bool EngineMain::restsWithNothingToMove() noexcept
{
    // A unit or a source keeps time even in silence, so its presence means there is still
    // something to move.
    for (auto& lane : lanes)
        if (lane.getNumUnits() > 0)
            return false;
    if (modEngine.hasSources())
        return false;
    switch (vo::clampInt (masterData.bandMode.load(), 0, 2))
    {
        case 1: return ! splitter.twoBand().isGliding();
        case 2: return ! splitter.crossover (0).isGliding() && ! splitter.crossover (1).isGliding();
        default: return true;
    }
}

void EngineMain::runLane (int index, juce::dsp::AudioBlock<float> block) noexcept
{
    lanes[(size_t) index].process (juce::dsp::ProcessContextReplacing<float> (block));
}

void EngineMain::route (juce::dsp::AudioBlock<float> b) noexcept
{
    const auto n = b.getNumSamples();
    // Each slot view is trimmed to b's channel count and length, so lanes and sums work on blocks
    // the same shape as b.
    const auto slot = [&] (size_t i) {
        const auto& s = masterData.audioBlockSlots[i];
        return s.getSubsetChannelBlock (0, juce::jmin (s.getNumChannels(), b.getNumChannels())).getSubBlock (0, n);
    };
    const auto s7 = slot (7), s8 = slot (8), s9 = slot (9);

    // Lanes 0, 1 and 2 on the bands in s7, s8 and s9, summed back into b.
    const auto runThreeInParallel = [&] (float gain) {
        runLane (0, s7);
        runLane (1, s8);
        runLane (2, s9);
        // With three identical unity outputs, the sum is 3 × 0.34641016 ≈ 1.039.
        b.replaceWithSumOf (s7, s8).add (s9).multiplyBy (gain);
    };
    // Lanes 0 and 2 in parallel on copies of b, summed back into b.
    const auto runOuterPairInParallel = [&] {
        s7.copyFrom (b);
        s8.copyFrom (b);
        runLane (0, s7);
        runLane (2, s8);
        // Two identical outputs times 0.5 give back unity.
        b.replaceWithSumOf (s7, s8).multiplyBy (pairGain);
    };

    const int bandMode = vo::clampInt (masterData.bandMode.load(), 0, 2);

    if (bandMode == 0)
    {
        switch (vo::clampInt (masterData.routing1Band.load(), 0, 3))
        {
            case 0:
                s7.copyFrom (b);
                s8.copyFrom (b);
                s9.copyFrom (b);
                runThreeInParallel (parallelGain);
                break;
            case 1:
                runLane (0, b);
                runLane (1, b);
                runLane (2, b);
                break;
            case 2:
                runLane (1, b);
                runOuterPairInParallel();
                break;
            default:
                runOuterPairInParallel();
                runLane (1, b);
                break;
        }
        return;
    }

    if (bandMode == 1)
    {
        // In routing 0, lane 1 processes the whole signal before the split. In routing 1, it
        // processes the band sum after the split.
        const bool midFirst = vo::clampInt (masterData.routing2Band.load(), 0, 1) == 0;
        if (midFirst)
            runLane (1, b);
        // The low band goes to s9 and the high band to s7, feeding lanes 2 and 0 respectively.
        splitter.twoBand().processBlock (b, s9, s7, freqMap (masterData.xoverLowHi.load()), (int) n);
        runLane (0, s7);
        runLane (2, s9);
        b.replaceWithSumOf (s7, s9);
        if (! midFirst)
            runLane (1, b);
        // The 0.96 band-sum gain is applied last in both orders, so lane 1 sees either the
        // unscaled input or the unscaled sum.
        b.multiplyBy (bandSumGain);
        return;
    }

    // Low, mid and high bands are written to s9, s8 and s7, which feed lanes 2, 1 and 0.
    splitter.process (juce::dsp::ProcessContextReplacing<float> (b), s9, s8, s7,
                      freqMap (masterData.xoverLowMid.load()), freqMap (masterData.xoverMidHi.load()), (int) n);
    runThreeInParallel (bandSumGain);
}

//==============================================================================
int EngineMain::getLatency() noexcept
{
    // Lane latencies are read once here, so the alignment delays below are all computed from the
    // same snapshot.
    for (size_t k = 0; k < lanes.size(); ++k)
        laneLatency[k] = lanes[k].getUnitLatency();

    const int l0 = laneLatency[0], l1 = laneLatency[1], l2 = laneLatency[2];
    const int bandMode = vo::clampInt (masterData.bandMode.load(), 0, 2);
    const int routing = vo::clampInt (masterData.routing1Band.load(), 0, 3);

    int total = 0;
    if (bandMode == 2 || (bandMode == 0 && routing == 0))
    {
        // Each lane is padded up to the slowest one. For example, latencies of 100, 0 and 40 give
        // delays of 0, 100 and 60, for a total of 100.
        const int m = juce::jmax (l0, l1, l2);
        for (size_t k = 0; k < lanes.size(); ++k)
            lanes[k].setAlignDelay ((float) (m - laneLatency[k]));
        total = m;
    }
    else if (bandMode == 0 && routing == 1)
    {
        for (auto& lane : lanes)
            lane.setAlignDelay (0.0f);
        // In series, each lane's latency adds to the total and no lane needs padding.
        total = l0 + l1 + l2;
    }
    else
    {
        // Lanes 0 and 2 in parallel, lane 1 in series with them.
        const int m = juce::jmax (l0, l2);
        lanes[0].setAlignDelay ((float) (m - l0));
        lanes[1].setAlignDelay (0.0f);
        lanes[2].setAlignDelay ((float) (m - l2));
        total = m + l1;
    }

    // The reported total is clamped to 0..maxLatencySamples.
    return juce::jlimit (0, maxLatencySamples, total);
}

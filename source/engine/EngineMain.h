#pragma once

#include "BnadSplitter2.h"
#include "FxEngineMain.h"
#include "SharedTablesHandle.h"
#include "core/LockFree.h"
#include "core/MasterData.h"
#include "core/PollClock.h"
#include "modulation/ModEngineMain.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_events/juce_events.h>

#include <array>

// The audio engine that the processor calls once per block, between its input and output
// stages. In one block it takes the host transport into MasterData, runs the modulation
// engine, splits the signal into one, two or three bands, routes it through the three
// effect lanes ("Hi", "Mid", "Lo") by band mode and routing, sums the result and applies
// the output fade that follows a state load. getLatency gives the engine's total latency
// and sets each lane's alignment delay, so every path through the engine has that latency.
//
// Routing (B the block, S7..S9 the band scratch slots of MasterData):
//   one band, routing 0: B -> S7, S8, S9 through lanes 0, 1, 2; B = sum x 0.34641016
//   one band, routing 1: lanes 0, 1, 2 in series on B
//   one band, routing 2: lane 1 on B, then lanes 0 and 2 in parallel, x 0.5
//   one band, routing 3: lanes 0 and 2 in parallel, x 0.5, then lane 1
//   two bands, routing 0: lane 1, then split (high -> lane 0, low -> lane 2), sum x 0.96
//   two bands, routing 1: split, lanes 0 and 2, sum, lane 1, x 0.96
//   three bands: split (high -> lane 0, mid -> lane 1, low -> lane 2), sum x 0.96
//
// Threads: process, reset and getLatency run on the audio thread. Unit engines and
// modulation sources are built, loaded and destroyed on the message thread only: the
// engine's poll calls handleMessageThreadWork every 10 ms, which lets each lane build what
// its new order needs and destroy what its audio side handed back (see FxEngineMain); the
// modulation engine does the same for the rack with a poll of its own. Both tick from the
// process's one poll clock (VoPollTimer). While nothing is on its way and no flag is raised
// both rest, ticking every restingIntervalMs, until whoever raises a flag wakes them
// (VoPollTimer::wakeRestingPolls). A state load builds both at once instead
// (buildAfterLoad). prepare runs on the message thread while audio is stopped (as the host's
// prepareToPlay does).
class EngineMain : private VoPollTimer
{
public:
    // The largest latency the engine reports, in samples; the processor sizes its dry delay
    // for it so that the dry path always stays aligned with the wet path.
    static constexpr int maxLatencySamples = 8192;
    static_assert (FxEngineMain::maxAlignDelay >= maxLatencySamples && FxEngineMain::maxDryDelay >= maxLatencySamples,
                   "every latency the engine reports can be aligned");
    static constexpr int messageIntervalMs = 10;
    // The poll's interval while the lanes' message sides rest (see VoPollTimer::rest): a
    // unit's request for a new engine of itself, the one thing the audio side raises
    // unannounced, is served within it.
    static constexpr int restingIntervalMs = 100;
    static constexpr float outputFadeSeconds = 0.04f;
    static constexpr float minHostBpm = 10.0f, maxHostBpm = 999.0f;
    static constexpr float parallelGain = 0.34641016f; // three parallel lanes
    static constexpr float pairGain = 0.5f;            // two parallel lanes
    static constexpr float bandSumGain = BnadSplitter2::bandSumGain;

    // Message thread; starts the engine's poll. `sources` serves the modulation engine.
    EngineMain (juce::ValueTree& masterTree, MasterData& masterData,
                const ModSourceRegistry& sources = ModSourceRegistry::builtIn());
    ~EngineMain() override;

    // Message thread, audio stopped: prepares the splitter, the lanes (and their units) and
    // the output fade, then resets.
    void prepare (const juce::dsp::ProcessSpec& spec);
    // Audio thread: one block in place. The position is empty when the host has no play head.
    // `silentIn`: the block is exact silence and has been for longer than every delay line
    // of the band split and the lanes holds, with silence out. The engine may then rest
    // through it: when no lane, unit, fade or crossover has anything to do but move on in
    // time, only that is done (the block stays silent) and process returns true.
    bool process (const juce::dsp::ProcessContextReplacing<float>& context,
                  juce::Optional<juce::AudioPlayHead::PositionInfo>& position, bool silentIn = false) noexcept;
    // Audio thread: resets the modulation sources and the lanes and clears the MIDI state.
    void reset() noexcept;

    // Audio thread: takes the host transport into MasterData (position, tempo, the reset of
    // the first playing block after a stop, loop restarts). `process` calls it for its own
    // block; the processor calls it once more before it reads the block's MIDI, so that the
    // reset of the first playing block clears the MIDI state before this block's notes and
    // controllers arrive rather than after. A second call with the same position changes
    // nothing.
    void takeTransport (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position) noexcept;

    // Audio thread, after a block that `process` rested through: no lane holds a unit, no
    // source runs and the crossovers in use have reached their frequencies, so further silence
    // with the same controls would change nothing (no unit or source keeps time, no glide
    // moves on).
    bool restsWithNothingToMove() noexcept;

    // Audio thread: total latency in samples (0..maxLatencySamples); sets the lanes'
    // alignment delays for the current band mode and routing.
    int getLatency() noexcept;

    // Message thread: the lanes' unit building and garbage collection (the timer's work;
    // tests call it directly).
    void handleMessageThreadWork();

    // The thread that loads a state (the message thread, or a host's own; never the audio
    // thread), right after the load raised the reload flags: builds every lane's package and
    // the modulation chain from the loaded trees at once, so that they are on their way to the
    // audio thread when the load returns. The next block starts the lanes' fades, whenever it
    // comes: a render right after a load does not depend on when the timers run.
    void buildAfterLoad();

    // Message thread: the function that builds unit engines for every lane (the registry by
    // default). Tests hand in units of their own.
    void setUnitFactory (FxEngineMain::UnitFactory factory) noexcept;

    FxEngineMain& getLane (int index) noexcept { return lanes[(size_t) juce::jlimit (0, 2, index)]; }
    ModEngineMain& getModEngine() noexcept { return modEngine; }
    const juce::dsp::ProcessSpec& getSpec() const noexcept { return spec; }
    float getOutputFadeGain() const noexcept { return outputFade.getGainLinear(); }
    // Backwards jumps inside a host loop seen so far (audio thread).
    int getNumLoopRestarts() const noexcept { return numLoopRestarts; }

    // Raised by the state loader after every state or preset load: the next block dips the
    // output to silence over 0.04 s and brings it back over 0.04 s.
    vo::Relaxed<bool> outputFadeRequest { true };

private:
    void timerCallback() override;

    void route (juce::dsp::AudioBlock<float> block) noexcept;
    bool restThroughSilence (int numSamples) noexcept;
    void runLane (int index, juce::dsp::AudioBlock<float> block) noexcept;

    MasterData& masterData;
    juce::dsp::ProcessSpec spec { 1000.0, 10, 2 };

    // Transport.
    bool loopJumped = false;
    bool wasStopped = true;
    double lastLoopPpq = -1.0;
    float lastHostBpm = 0.0f; // below every tempo taken (10..999), so the first one is always stored
    int numLoopRestarts = 0;

    juce::dsp::Gain<float> outputFade;
    BnadSplitter2 splitter;
    XoverFreqMap freqMap;
    SharedTablesHandle tables; // keeps the shared tables alive while sources use them
    ModEngineMain modEngine;
    std::array<FxEngineMain, 3> lanes;
    std::array<int, 3> laneLatency {};

    JUCE_DECLARE_NON_COPYABLE (EngineMain)
};

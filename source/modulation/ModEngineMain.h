#pragma once

#include "ModSourceRegistry.h"
#include "VoModEngineBase.h"
#include "core/PollClock.h"
#include "core/Handover.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <memory>
#include <vector>

// The modulation rack's engine. Once per block, before the effect lanes, it publishes the
// eight macros on the modulation bus (ids 20100..20107) and runs every source in run order;
// each source publishes its value on the bus, from which every modulatable parameter reads
// its modulation.
//
// Run order: a source keeps its place from creation to destruction; new sources run after
// all older ones, so moving a source in the rack does not change when it runs. A value read
// from a source that runs later arrives one block late; macros are always current.
//
// Threads. Sources are built, loaded, prepared and destroyed on the message thread only:
// - updateModChain (message thread; ModEngineMain's own poll calls it every 25 ms, every
//   100 ms while it rests with nothing on its way and no flag raised) consumes
//   the rack's modChainChanged / modReload flags, builds and prepares the new sources
//   (replaying their "M" + id trees) and pushes a rebuild package (the new run list) to the
//   audio thread through a lock-free queue. On modReload every source is rebuilt from its
//   tree. It also destroys the packages that the audio thread has handed back. A load's
//   package (modReload) rebuilds every source and so replaces every package before it: those
//   the audio thread has not taken yet come back and are destroyed, and it goes out however
//   many are on their way, so a load is complete when it returns.
// - process / reset (audio thread) first swap in every waiting package (no fade) and hand
//   each one back, now holding the previous list with the removed sources. Nothing on the
//   audio thread allocates, locks or waits.
// - prepare (message thread, audio stopped) re-prepares every source.
// The message-thread side keeps its own plan of the run list (the list as it will be once
// every pushed package is applied), so it never reads the audio thread's list.
class ModEngineMain : public juce::dsp::ProcessorBase,
                      private VoPollTimer
{
public:
    static constexpr int macroBaseId = 20100;
    static constexpr int maxSources = vo::OrderList::maxItems();
    static constexpr int timerIntervalMs = 25;
    // The poll's interval while nothing is on its way and no flag is raised (see
    // VoPollTimer::rest); the rack's raisers wake it.
    static constexpr int restingIntervalMs = 100;
    // Rebuild packages that may be on their way or waiting to be destroyed at once (a load's
    // package goes out whatever the count).
    static constexpr int maxPackagesInFlight = 4;

    // Without a tables handle the engine holds its own (building the shared tables when no
    // other user exists yet). Message thread; starts the poll.
    ModEngineMain (juce::ValueTree& masterTree, MasterData& masterData);
    ModEngineMain (juce::ValueTree& masterTree, MasterData& masterData, const SharedTablesHandle& tables,
                   const ModSourceRegistry& registry = ModSourceRegistry::builtIn());
    ~ModEngineMain() override;

    // Stores the spec for every source built later, prepares and resets every source and
    // sets the block length to 0. Message thread, audio stopped.
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;

    // The block. The context holds the main input (after the input gain): the sources read
    // its sample count, and the envelope follower also reads its audio, which nothing
    // changes. Audio thread.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // A block of `numSamples` without audio (the envelope follower hears silence).
    void process (int numSamples) noexcept;

    // Block length 0; every source resets. Audio thread.
    void reset() override;

    // Forwarded to every source in run order. Audio thread.
    void syncToHost (double ppq, bool force) noexcept;
    void loopBackToStart() noexcept;

    // Message-thread work: destroys handed-back packages, then, when the rack raised
    // modChainChanged or modReload, builds and pushes the next package. Flags stay raised
    // while maxPackagesInFlight packages are outstanding.
    void updateModChain();

    // The live sources in run order. Audio thread (or any thread while audio is stopped).
    const std::vector<std::unique_ptr<VoModEngineBase>>& getSources() const noexcept { return sources; }
    bool hasSources() const noexcept
    {
        return std::any_of (sources.begin(), sources.end(), [] (const auto& s) { return s != nullptr; });
    }

private:
    struct RebuildPackage
    {
        // The new run list. Entries taken over from the live list are empty until the audio
        // thread moves the live source in; after the swap it holds the previous list.
        std::vector<std::unique_ptr<VoModEngineBase>> list;
        // Per entry: the live source to take over, or nullptr for a new source.
        std::vector<VoModEngineBase*> keep;
        RebuildPackage* handoverNext = nullptr;
    };

    struct PlannedSource
    {
        int id;
        VoModEngineBase* source;
    };

    ModEngineMain (juce::ValueTree& masterTree, MasterData& masterData, std::unique_ptr<SharedTablesHandle> ownTables,
                   const SharedTablesHandle* tables, const ModSourceRegistry& registry);

    void timerCallback() override;

    // Audio thread: one block.
    void run (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;
    // Audio thread: applies every waiting package.
    void applyPackages() noexcept;
    // Message thread.
    void collectGarbage();
    std::unique_ptr<RebuildPackage> buildPackage (bool rebuildAll);

    juce::ValueTree& masterTree;
    MasterData& masterData;
    std::unique_ptr<SharedTablesHandle> ownTables;
    const SharedTablesHandle& tables;
    const ModSourceRegistry registry;

    juce::dsp::ProcessSpec spec {};

    // Audio-thread side.
    std::vector<std::unique_ptr<VoModEngineBase>> sources;
    float* noChannels[1] = { nullptr };

    // Message-thread side (the lock only orders prepare against the poll when a host
    // prepares from another thread; the audio thread never takes it).
    juce::CriticalSection messageLock;
    std::vector<PlannedSource> planned;
    int packagesInFlight = 0;

    vo::Handover<RebuildPackage> handover;

    JUCE_DECLARE_NON_COPYABLE (ModEngineMain)
};

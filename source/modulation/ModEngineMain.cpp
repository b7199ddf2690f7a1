#include "ModEngineMain.h"

#include <algorithm>
#include <array>

ModEngineMain::ModEngineMain (juce::ValueTree& tree, MasterData& md)
    : ModEngineMain (tree, md, std::make_unique<SharedTablesHandle>(), nullptr, ModSourceRegistry::builtIn())
{
}

ModEngineMain::ModEngineMain (juce::ValueTree& tree, MasterData& md, const SharedTablesHandle& sharedTables,
                              const ModSourceRegistry& sourceRegistry)
    : ModEngineMain (tree, md, nullptr, &sharedTables, sourceRegistry)
{
}

ModEngineMain::ModEngineMain (juce::ValueTree& tree, MasterData& md, std::unique_ptr<SharedTablesHandle> own,
                              const SharedTablesHandle* sharedTables, const ModSourceRegistry& sourceRegistry)
    : masterTree (tree),
      masterData (md),
      ownTables (std::move (own)),
      tables (sharedTables != nullptr ? *sharedTables : *ownTables),
      registry (sourceRegistry)
{
    sources.reserve ((size_t) maxSources);
    planned.reserve ((size_t) maxSources);

    // The macro entries exist from the start, so the audio thread only updates them.
    for (int i = 0; i < MasterData::numMacros; ++i)
        masterData.modSigMap.touch (macroBaseId + i);

    setRestingInterval (restingIntervalMs);
    startTimer (timerIntervalMs);
}

ModEngineMain::~ModEngineMain()
{
    stopTimer();

    // Audio has stopped: the live sources go here, what is still on its way or spent with the
    // handover.
    const juce::ScopedLock sl (messageLock);
    sources.clear();
}

//==============================================================================
void ModEngineMain::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    const juce::ScopedLock sl (messageLock);
    spec = newSpec;

    // The planned list holds every source that will run again: the live ones that stay and
    // those still on their way to the audio thread.
    for (auto& p : planned)
        p.source->prepare (spec);
    for (auto& p : planned)
        p.source->reset();

    masterData.blockLen = 0;
}

void ModEngineMain::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    run (context);
}

void ModEngineMain::process (int numSamples) noexcept
{
    juce::dsp::AudioBlock<float> block (noChannels, 0, (size_t) juce::jmax (0, numSamples));
    run (juce::dsp::ProcessContextReplacing<float> (block));
}

void ModEngineMain::run (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    applyPackages();

    const int n = (int) context.getOutputBlock().getNumSamples();
    masterData.blockLen = n;

    for (int i = 0; i < MasterData::numMacros; ++i)
        masterData.modSigMap.set (macroBaseId + i, masterData.macroVals[(size_t) i].load());

    for (auto& source : sources)
        if (source != nullptr)
            source->process (context);

    for (auto& source : sources)
        if (source != nullptr)
            source->updateDispSig();
}

void ModEngineMain::reset()
{
    applyPackages();
    masterData.blockLen = 0;

    for (auto& source : sources)
        if (source != nullptr)
            source->reset();
}

void ModEngineMain::syncToHost (double ppq, bool force) noexcept
{
    for (auto& source : sources)
        if (source != nullptr)
            source->syncToHost (ppq, force);
}

void ModEngineMain::loopBackToStart() noexcept
{
    for (auto& source : sources)
        if (source != nullptr)
            source->loopBackToStart();
}

//==============================================================================
void ModEngineMain::applyPackages() noexcept
{
    // In the order sent; each goes back holding what it replaced (nothing is destroyed here).
    auto* arrived = handover.receive();
    for (auto* package = arrived; package != nullptr; package = package->handoverNext)
    {
        auto& next = package->list;
        for (size_t i = 0; i < next.size(); ++i)
        {
            if (auto* kept = package->keep[i])
            {
                for (auto& live : sources)
                {
                    if (live.get() == kept)
                    {
                        next[i] = std::move (live);
                        break;
                    }
                }
            }
        }

        // Both lists were reserved for maxSources entries on the message thread.
        std::swap (sources, next);
    }
    handover.giveBack (arrived);
}

//==============================================================================
void ModEngineMain::timerCallback()
{
    // As the lanes' poll: never waits for a load or a save on a host's thread, which holds the
    // trees (and builds the chain itself).
    const juce::ScopedTryLock trees (masterData.treeLock);
    if (! trees.isLocked())
        return;
    updateModChain();

    // Nothing on its way and no flag raised: the poll rests until a raiser wakes it.
    const bool atRest = [this] {
        const juce::ScopedLock sl (messageLock);
        const auto& rack = masterData.modSrcData;
        return packagesInFlight == 0 && ! rack.modChainChanged.load() && ! rack.modReload.load();
    }();
    if (atRest)
        rest();
}

void ModEngineMain::collectGarbage()
{
    packagesInFlight -= handover.collect();
}

void ModEngineMain::updateModChain()
{
    const juce::ScopedLock sl (messageLock);
    collectGarbage();

    auto& rack = masterData.modSrcData;
    if (! rack.modChainChanged.load() && ! rack.modReload.load())
        return;
    // Only a load's package goes out while the most are on their way.
    if (packagesInFlight >= maxPackagesInFlight && ! rack.modReload.load())
        return;

    // The flags are consumed here, on the message thread, where the package is built.
    rack.modChainChanged.exchange (false);
    const bool rebuildAll = rack.modReload.exchange (false);

    if (auto package = buildPackage (rebuildAll))
    {
        // Every source built anew: the packages not taken yet are pointless (the plan no longer
        // names their sources), and come back to be destroyed.
        if (rebuildAll)
            packagesInFlight -= handover.dropUntaken();
        handover.send (std::move (package));
        ++packagesInFlight;
        masterData.breakRest();
    }
}

std::unique_ptr<ModEngineMain::RebuildPackage> ModEngineMain::buildPackage (bool rebuildAll)
{
    // The wanted ids: the rack order without repeats and without ids that have no engine.
    std::array<int, (size_t) maxSources> order {};
    const int count = masterData.modSrcData.modOrder.read (order.data());

    std::vector<int> wanted;
    wanted.reserve ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        const int id = order[(size_t) i];
        if (registry.hasEngine (id) && std::find (wanted.begin(), wanted.end(), id) == wanted.end())
            wanted.push_back (id);
    }

    auto isWanted = [&] (int id) { return std::find (wanted.begin(), wanted.end(), id) != wanted.end(); };
    auto isPlanned = [&] (int id)
    {
        return std::any_of (planned.begin(), planned.end(), [id] (const PlannedSource& p) { return p.id == id; });
    };

    // Sources that stay keep their places; new ones follow in the order's sequence.
    std::vector<PlannedSource> next;
    next.reserve ((size_t) maxSources);
    if (! rebuildAll)
        for (const auto& p : planned)
            if (isWanted (p.id))
                next.push_back (p);

    const size_t keptCount = next.size();
    for (int id : wanted)
        if (rebuildAll || ! isPlanned (id))
            next.push_back ({ id, nullptr });

    if (! rebuildAll && keptCount == planned.size() && next.size() == planned.size())
        return nullptr; // nothing added, nothing removed

    auto package = std::make_unique<RebuildPackage>();
    package->list.reserve ((size_t) maxSources);
    package->list.resize (next.size());
    package->keep.resize (next.size(), nullptr);

    for (size_t i = 0; i < next.size(); ++i)
    {
        if (i < keptCount)
        {
            package->keep[i] = next[i].source;
            continue;
        }

        auto source = registry.create (next[i].id, masterTree, masterData, tables);
        source->loadUnitStateFromVt (source->getUnitTree());
        source->prepare (spec);
        next[i].source = source.get();
        package->list[i] = std::move (source);
    }

    planned = std::move (next);
    return package;
}

#pragma once

#include "FxUnitRegistry.h"
#include "VoDryWetMixer.h"
#include "VoFxEngineBase.h"
#include "WholeSampleDelay.h"
#include "core/MasterData.h"
#include "core/Handover.h"
#include "core/SpscQueue.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <limits>
#include <memory>
#include <vector>

// One effect lane: an ordered chain of unit engines with the lane's mute, solo, bypass,
// gain and dry/wet mix, an alignment delay that lines the lane up with its parallel
// partners, and fades that hide every change of the chain.
//
// Per block (audio thread): effective mute and the pass-dry rule of serial positions,
// mix and gain from the lane's FxData, then dry into the mixer -> alignment delay ->
// units in order -> mix -> gain -> mute ramp -> rebuild fade.
//
// Threads. Unit engines are built, loaded, prepared and destroyed on the message thread
// only; the audio thread only moves owning pointers:
//  - handleMessageThreadWork (message thread; EngineMain's timer calls it) destroys what
//    the audio thread handed back, and when the lane's orderChanged is raised it reads
//    fxOrder, builds and prepares the engines of ids that are new to the lane (every id
//    when reloadUnits asks for a reload), and pushes a rebuild package (the new order plus
//    the new engines) to the audio thread.
//  - process (audio thread) fades the lane out over 30 ms when a package arrives (a
//    further package restarts the fall from the current level), applies every waiting
//    package at the bottom of the fade (moving kept units into the new order, new
//    engines in, and the units that left into the package), fades back in and raises
//    latencyChanged; the spent packages go back to the message side, which destroys them.
//  - A load's package (reloadUnits) builds every unit anew and so makes every package
//    before it pointless: the message side takes back those the audio thread has not taken
//    yet, and the audio thread gives back unapplied those it holds, so any number of loads
//    with no audio block between them leaves one package, that of the last load, and a load
//    is complete when it returns. Other packages wait while maxPackagesInFlight are out.
//  - prepare (message thread, audio stopped) applies any waiting package at once and
//    prepares every unit for the new spec.
//  - A unit that asks for a new engine of itself (VoFxEngineBase::requestRebuild) is noted
//    by process, which passes its id to the message side through a queue; the message side
//    then builds, prepares and pushes a package with the same order and a new engine for
//    that id, which arrives like any other package (behind the lane's fade).
// The message side keeps its own plan of the lane (the ids as they will be once every
// pushed package is applied) and never reads the audio side's list.
class FxEngineMain : public juce::dsp::ProcessorBase
{
public:
    static constexpr int maxUnits = 32;               // ids past it in fxOrder are ignored
    // Samples: the alignment covers every latency difference the engine can report, and the
    // dry part of the lane's mix follows alignment plus unit latency, which is at most the
    // latency of the lane's group, the most the engine reports.
    static constexpr int maxAlignDelay = 8192;
    static constexpr int maxDryDelay = 8192;
    static constexpr float fadeSeconds = 0.03f;       // mute and rebuild fades
    static constexpr float gainRampSeconds = 0.04f;
    static constexpr float silentLevel = 0.001f;      // the rebuild runs below this fade level
    static constexpr int maxPackagesInFlight = 4;
    static constexpr int maxRenewRequests = 64;

    using UnitFactory = FxUnitRegistry::Factory;

    // laneIndex 0 "Hi", 1 "Mid", 2 "Lo". The master tree is where unit trees are found
    // when engines are built (message thread); it must outlive the lane.
    FxEngineMain (int laneIndex, juce::ValueTree& masterTree, MasterData& masterData);
    ~FxEngineMain() override;

    // Message thread, audio stopped.
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    // Audio thread: one block in place.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // Audio thread, a block of exact silence in: true when processing it would change
    // nothing but time (every control settled, no fade or rebuild under way, every unit
    // resting and staying so); then restThroughSilence moves the lane on in place of
    // process. The controls are read as process reads them either way.
    bool restsThroughSilence() noexcept;
    void restThroughSilence (int numSamples) noexcept;
    // Audio thread: resets every unit; the mute and rebuild fades settle (a pending rebuild
    // stays pending and runs at the next block); the alignment delay clears.
    void reset() override;

    // Audio thread (EngineMain::getLatency): alignment delay in samples, limited to
    // 0..maxAlignDelay. The mixer's dry part follows alignment plus unit latency.
    void setAlignDelay (float samples) noexcept;
    float getAlignDelay() const noexcept { return alignDelaySamples; }
    // Audio thread: the sum of the units' latencies.
    int getUnitLatency() noexcept;

    // Message thread; see the class comment.
    void handleMessageThreadWork();
    // Message thread: nothing is on its way to or from the audio side and no order change
    // waits, so the message side has nothing to do until a flag is raised or a unit asks for
    // a new engine of itself.
    bool messageSideAtRest();

    // Message thread: the function that builds unit engines (FxUnitRegistry::create by
    // default). Tests hand in engines of their own.
    void setUnitFactory (UnitFactory factory) noexcept { unitFactory = factory != nullptr ? factory : &FxUnitRegistry::create; }

    // Ids that the lane will hold once every pushed package is applied. Message thread.
    std::vector<int> getPlannedIds() const;

    // Audio thread (or any thread while audio is stopped).
    int getNumUnits() const noexcept { return numUnits; }
    VoFxEngineBase* getUnit (int index) const noexcept;
    bool isRebuildPending() const noexcept { return rebuildPending; }
    bool isMuted() const noexcept { return muted; }
    float getFadeLevel() const noexcept { return fadeRamp.getCurrentValue(); }
    float getMuteLevel() const noexcept { return muteRamp.getCurrentValue(); }
    int getFadeSteps() const noexcept { return fadeSteps; }
    int getLaneIndex() const noexcept { return laneIndex; }
    float getDryDelay() const noexcept { return mixer.getWetLatency(); }

private:
    void updateControls() noexcept;
    void takeUnitRequests() noexcept;

    struct RebuildPackage
    {
        // The new order: only ids that yield a unit, each once, at most maxUnits.
        std::array<int, maxUnits> ids {};
        int numIds = 0;
        // Per entry: a new engine, or empty to keep the lane's unit of that id.
        std::array<std::unique_ptr<VoFxEngineBase>, maxUnits> fresh;
        // Filled by the audio thread: the units that left the lane.
        std::array<std::unique_ptr<VoFxEngineBase>, maxUnits> retired;
        int numRetired = 0;
        // A load's package: every unit new, so it replaces every package before it.
        bool replacesAll = false;
        RebuildPackage* handoverNext = nullptr;
    };
    using PackagePtr = std::unique_ptr<RebuildPackage>;

    // Audio side.
    bool takeArrivals() noexcept;
    void applyPending() noexcept;
    void applyPackage (RebuildPackage& package) noexcept;
    void updateDryDelay() noexcept;
    void computeMute() noexcept;

    // Message side.
    void collectSpent();
    // The package for `order` (count ids): kept units stay, every other id gets a new
    // engine, and so do all ids when `reload` is set and the ids in renewIds.
    PackagePtr buildPackage (const int* order, int count, bool reload);

    const int laneIndex;
    juce::ValueTree& masterTree;
    MasterData& masterData;
    FxData& data;

    bool muted = false;
    bool rebuildPending = false;
    float wetProportion = 1.0f;
    juce::dsp::ProcessSpec spec {};
    VoDryWetMixer<float> mixer { maxDryDelay };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> muteRamp { 0.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> fadeRamp { 0.0f };
    int fadeSteps = 0;
    juce::dsp::Gain<float> laneGain;
    float gainDbSet = std::numeric_limits<float>::quiet_NaN(); // the target laneGain was last given
    WholeSampleDelay alignDelay { maxAlignDelay }; // latencies are whole samples
    float alignDelaySamples = 0.0f;

    std::array<std::unique_ptr<VoFxEngineBase>, maxUnits> units;
    int numUnits = 0;

    // Packages the audio side holds: arrived and not applied yet, oldest first.
    RebuildPackage* pending = nullptr;
    vo::Handover<RebuildPackage> handover;
    vo::SpscQueue<int, (size_t) maxRenewRequests> renewRequests; // ids of units that asked for a new engine

    // Message side (the lock orders a host's prepare against the timer; the audio thread
    // never takes it).
    juce::CriticalSection messageLock;
    std::vector<int> planned;
    std::vector<int> renewIds; // requests not yet answered by a package
    int packagesInFlight = 0;
    UnitFactory unitFactory = &FxUnitRegistry::create;

    JUCE_DECLARE_NON_COPYABLE (FxEngineMain)
};

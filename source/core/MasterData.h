#pragma once

#include "AudioBufferQueue.h"
#include "LockFree.h"
#include "RackData.h"
#include "SharedMaps.h"
#include "VoDataModelBase.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <mutex>
#include <utility>
#include <vector>

// The hub through which the processor, the engines, the modulation sources and the editor
// exchange live state. It holds the master values of the host parameters, the transport
// and MIDI state, the lane and rack data, the macros, the modulation bus and display maps,
// the shared scratch blocks and the scope queues. It processes no audio; consumers read and
// write its fields directly and request structural changes by raising flags.
//
// The audio thread takes no lock: every scalar and flag is a relaxed atomic, the order lists
// are sequence-counted buffers and the maps are fixed-capacity lock-free tables (readers use
// get/find, which never insert; a missing key reads 0). The trees have a lock of their own
// off the audio thread (treeLock).
//
// Large (the maps are preallocated): hold it on the heap.
class MasterData : public VoDataModelBase
{
public:
    static constexpr int numLanes = 3, numMacros = 8, numBlockSlots = 10, numScopeBuffers = 16;

    explicit MasterData (juce::UndoManager* undoManager);
    ~MasterData() override;

    // Binds this model, the rack data and the three lanes to the master tree and starts
    // listening to the master tree's own properties. Message thread, once.
    void bindMasterTree (juce::ValueTree& masterTree);

    // Applies one master value (a host parameter, or one of the master tree's order
    // properties). Runs on the thread that made the change. The value is stored before the
    // rest break is counted, so a block that sees the break also sees the value.
    void setParamVal (const juce::String& id, float value) override;

    // Forwards the master tree's own properties that carry master values ("Z_b", "Z_c" +
    // digit and the view and macro-name properties); every other property, and every
    // change inside a unit tree, is ignored, so the tree cannot move host parameters.
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    // True for the master-tree property names that valueTreePropertyChanged forwards.
    static bool isMasterTreeProperty (const juce::String& name);

    // Queue of the scope unit `unitId`: index unitId mod 100, clamped to 0..15.
    AudioBufferQueue<float>& scopeBufferFor (int unitId) noexcept;

    // The display entries of an effect unit id (its curve, its filter coefficients, its
    // display values id x 100 + 0..99) live as long as an engine of the id does: every engine
    // takes them in its constructor and gives them back in its destructor (both off the
    // audio thread), and when the last engine of an id goes its entries are freed for the
    // units that come later. (A reload builds a unit's new engine while the old one still
    // runs: the id keeps its entries.)
    void takeUnitEntries (int unitId);
    void giveBackUnitEntries (int unitId);

    juce::UndoManager* const undoManager;

    // The master tree, the unit trees in it and the undo manager are touched by one thread at a
    // time. A host loads and saves from whichever thread it likes (its own UI thread while our
    // window is closed, a worker), while our polls build and destroy units and sources on the
    // plug-in's message thread, which with no window attached is a thread of the framework's
    // own: every load and save holds this lock throughout, and so does every piece of
    // message-thread work that touches the trees (the engines' and the modulation chain's
    // builds, the undo history's clearing). A poll round only tries it and leaves its work to
    // the next round when it is taken, so no load waits for a poll that waits for the load (a
    // round holds the poll clock, which a load takes to wake the polls). Nothing holds it while
    // calling the host. Never taken on the audio thread. Re-entrant: a load builds the lanes
    // through the same work as the polls.
    juce::CriticalSection treeLock;

    // Transport (written by the engine).
    vo::Relaxed<float> bpm { 120.0f };
    vo::Relaxed<float> bpmRecip { 1.0f / 120.0f };
    vo::Relaxed<double> ppqPos { 0.0 };   // the host position in quarter notes, in full
    vo::Relaxed<int> blockLen { 0 };
    vo::Relaxed<bool> isPlaying { false };
    vo::Relaxed<bool> srcDragging { false };
    vo::Relaxed<bool> latencyChanged { false };
    // Counts the writes that an engine resting on silence may have to act upon: every value
    // set here, every package sent to a lane or the modulation chain, a load's output dip.
    // A block that passes silence without waking the engine sees no new one since the last
    // block that ran whole.
    std::atomic<uint32_t> restBreaks { 0 };
    // A writer stores what it wrote first and then counts the break (release; the block
    // reads the count with acquire before it reads any value).
    void breakRest() noexcept { restBreaks.fetch_add (1, std::memory_order_release); }

    // MIDI input (written by the processor's block).
    vo::Relaxed<int> lastNote { 0 };
    vo::Relaxed<float> lastVelocity { 0.0f };
    vo::MidiCcTable midiCcMap;

    // Master values of the host parameters.
    vo::Relaxed<float> inGainDb { 0.0f };       // "Z_i", -60..6
    vo::Relaxed<float> outGainDb { 0.0f };      // "Z_j", -60..6
    vo::Relaxed<float> masterMix { 1.0f };      // "Z_p", 0..1
    vo::Relaxed<float> xoverLowMid { 0.3333f }; // "Z_d", 0..1
    vo::Relaxed<float> xoverMidHi { 0.6666f };  // "Z_e", 0..1
    vo::Relaxed<float> xoverLowHi { 0.5f };     // "Z_k", 0..1
    vo::Relaxed<int> bandMode { 2 };            // "Z_a", 0..2 (one, two, three bands)
    vo::Relaxed<int> routing2Band { 0 };        // "Z_g", 0..1
    vo::Relaxed<int> routing1Band { 0 };        // "Z_h", 0..3
    vo::Relaxed<bool> masterPower { true };     // "Z_q"

    ModSrcData modSrcData;
    std::array<FxData, numLanes> fxData;
    std::array<vo::Relaxed<float>, numMacros> macroVals {}; // "A_a".."A_h", 0..1

    vo::ModDispSigMap modDispSigMap;
    vo::ModSigMap modSigMap;
    vo::ModPolarityMap modPolarityMap;
    vo::ShaperPointMap shaperPointMap;
    vo::FxDispSigMap fxDispSigMap;
    vo::FilterCoefMap filterCoefMap;
    vo::CurveDataMap curveDataMap;

    // 0 side-chain (mono); 1..5 unit and source scratch; 6 lane scratch; 7..9 band scratch.
    std::array<juce::dsp::AudioBlock<float>, numBlockSlots> audioBlockSlots {};
    std::array<AudioBufferQueue<float>, numScopeBuffers> scopeBuffers;

private:
    void storeParamVal (const juce::String& id, float value);
    void setLaneControl (juce::juce_wchar which, float value);
    void reloadLaneOrder (int lane);

    std::mutex unitEntriesLock;                        // never taken on the audio thread
    std::vector<std::pair<int, int>> unitEntryHolders; // (unit id, engines holding its entries)

    JUCE_DECLARE_NON_COPYABLE (MasterData)
};

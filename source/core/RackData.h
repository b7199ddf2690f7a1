#pragma once

#include "LockFree.h"
#include "SourceRecords.h"
#include "VoDataModelBase.h"

#include <juce_events/juce_events.h>

#include <array>

namespace vo
{
// Unit or source ids of a lane or of the modulation rack, in order, handed from the
// message thread (writer) to the audio thread (tryRead; on failure retry next block).
using OrderList = SeqBuffer<int, 64>;

// Parses an order text ("FX:" or "MOD:" followed by ids separated by blanks): drops the
// first `prefixLength` characters and publishes the blank-separated tokens as ints.
// An empty text gives an empty list; an empty or non-numeric token gives 0; ids past the
// list's capacity are dropped. Message thread.
void parseOrderText (const juce::String& text, int prefixLength, OrderList& out);
} // namespace vo

// What a lane needs from the model: its unit order, its controls and its rebuild flags.
// The fields are written by MasterData::setParamVal and read by the lane.
class FxData : public VoDataModelBase
{
public:
    FxData (int laneIndex, juce::UndoManager* undoManager);

    void setParamVal (const juce::String&, float) override {}

    juce::UndoManager* const undoManager;
    const int laneIndex;                     // 0 "Hi", 1 "Mid", 2 "Lo"; digit of "Z_c"
    vo::Relaxed<bool> orderChanged { false }; // raised when fxOrder was re-read; the lane clears it
    vo::Relaxed<bool> reloadUnits { false };  // raised after a load; the lane clears it
    vo::OrderList fxOrder;                    // unit ids in processing order
    vo::Relaxed<bool> mute { false };
    vo::Relaxed<bool> solo { false };
    vo::Relaxed<bool> bypass { false };
    vo::Relaxed<float> gain { 0.0f };         // normalised 0..1 (24x - 12 dB)
    vo::Relaxed<float> mix { 1.0f };          // dry/wet 0..1
};

// The modulation rack: its order, the rebuild flags of the modulation engine and one
// parameter record per possible source.
class ModSrcData : public VoDataModelBase,
                   public juce::MultiTimer
{
public:
    static constexpr int numLfo = 8, numTwodLfo = 4, numRnd = 8, numEnvf = 4, numXy = 4,
                         numStepSeq = 4, numGateSeq = 4, numShaper = 4, numSpare = 2;

    // Timer 0 raises the rebuild flags; timer 1 re-reads the order.
    static constexpr int chainTimerId = 0, reorderTimerId = 1;
    static constexpr int chainDelayMs = 100;

    explicit ModSrcData (juce::UndoManager* undoManager);
    ~ModSrcData() override;

    // Addresses a record: third character of `id` the kind ('A' LFO .. 'H' shaper,
    // 'I' spare), fourth character the index. The whole id goes to the record. An id
    // naming no record changes nothing.
    void setParamVal (const juce::String& id, float value) override;

    // Re-reads the rack order "Z_b" of the master tree and (re)starts timer 0, so several
    // re-reads within 100 ms raise the rebuild flags once, 100 ms after the last.
    void updateModOrder();

    void timerCallback (int timerID) override;

    juce::UndoManager* const undoManager;
    std::array<LfoData, numLfo> lfoData;
    std::array<TwodLfoData, numTwodLfo> twodLfoData;
    std::array<RndData, numRnd> rndData;
    std::array<EnvfData, numEnvf> envfData;
    std::array<XyData, numXy> xyData;
    std::array<StepSeqData, numStepSeq> stepSeqData;
    std::array<GateSeqData, numGateSeq> gateSeqData;
    std::array<ShaperData, numShaper> shaperData;
    std::array<SpareSrcData, numSpare> spareData;

    vo::Relaxed<bool> modChainChanged { false }; // the modulation engine rebuilds and clears it
    vo::Relaxed<bool> modOrderChanged { false }; // the processor tells the editor and clears it
    vo::Relaxed<bool> modReload { false };       // after a load; cleared by the engine's rebuild
    vo::OrderList modOrder;                      // source ids of the rack in order
    vo::Relaxed<bool> modDisplayRefresh { true }; // a display-relevant source setting changed

private:
    vo::Relaxed<juce::uint32> lastOrderReadMs { 0 };
};

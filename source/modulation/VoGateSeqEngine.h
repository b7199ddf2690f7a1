#pragma once

#include "VoStepSourceBase.h"
#include "core/SourceRecords.h"

#include <array>

// The walking orders of the gate sequencer over its 4 x 4 grid (cells 0..15, row by row).
struct GateSeqDirShapeHelper
{
    static constexpr int numOrders = 11;
    static constexpr int numCells = 16;

    // The four spirals, orders 7 to 10: the cell visited at each position.
    static constexpr std::array<std::array<int, numCells>, 4> spirals { {
        { 0, 1, 2, 3, 7, 11, 15, 14, 13, 12, 8, 4, 5, 6, 10, 9 },  // clockwise from the top left
        { 3, 2, 1, 0, 4, 8, 12, 13, 14, 15, 11, 7, 6, 5, 9, 10 },  // anticlockwise from the top right
        { 0, 4, 8, 12, 13, 14, 15, 11, 7, 3, 2, 1, 5, 9, 10, 6 },  // anticlockwise from the top left
        { 3, 7, 11, 15, 14, 13, 12, 8, 4, 0, 1, 2, 6, 10, 9, 5 },  // clockwise from the top right
    } };

    // The cell of position p (0..15) in walking order `order`:
    //   0, 1 (and anything above 10) rows left to right, top to bottom; 2 every row right to
    //   left; 3 columns top to bottom, left to right; 4 columns top to bottom, right to left;
    //   5 a snake starting left to right; 6 a snake starting right to left; 7..10 spirals.
    // Positions outside 0..15 are clamped.
    static int cellAt (int order, int p) noexcept;
};

// The gate sequencer (type 18, ids 18100..18103). It steps through the sixteen on/off gates
// of a 4 x 4 grid in one of eleven walking orders, over the positions 0.."h", and outputs 1
// while the current gate is open and 0 otherwise. At every step a draw against Prob decides
// whether the step's gate is honoured at all. The step clock is the step sequencer's: free
// 0.01..64 steps per second or one step per tempo division, placed from the host position
// while the host plays. The output is unipolar, without level or smoothing.
//
// Tree properties: "a" power, "b" sync, "c" rev (stored only), "d" walking order (0..10),
// "e" Rate, "f" Prob (modulatable; knobs k = 0, 1), "g10".."g25" the gates, "h" the last
// position (1..15). Display keys: id x 100 + 50 the cell being played (-1 when none).
class VoGateSeqEngine : public VoStepSourceBase
{
public:
    static constexpr int typeCode = 18;
    static constexpr int numCells = GateSeqData::numCells;

    VoGateSeqEngine (int modId, juce::ValueTree& masterTree, MasterData& masterData, const SharedTablesHandle& tables);
    ~VoGateSeqEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override;
    void updateDispSig() override;
    void loopBackToStart() override;
    void setParamVal (const juce::String& name, float value) override;

    const GateSeqData& getRecord() const noexcept { return record; }
    // Cell of the current gate after the walking order; -1 when none.
    int getPlayedPosition() const noexcept { return playedPosition; }
    bool isGateOpen() const noexcept { return gateOpen; }

    // The number of positions the sequence walks: "h" + 1, with "h" kept to 1..15 (the
    // record's construction default 16 plays all sixteen cells).
    static int sequenceLength (int lastPos) noexcept { return vo::clampInt (lastPos, 1, numCells - 1) + 1; }

private:
    const MyParam<float>& clockRate() const noexcept override { return record.rate; }

    int playedPosition = -1;
    bool gateOpen = false;
    juce::Random random;
    GateSeqData record;
};

#pragma once

#include "FX_BandCtrlPanel.h"
#include "FX_BandMainPanel.h"
#include "FX_UnFocusBndPnl.h"

#include "gui/base/VoGuiBase.h"

#include <array>
#include <functional>
#include <memory>

class MasterData;
class VoUndoChanges;

// The three lanes: a column of lane control strips on the left and, on the right, the
// expanded lane's full view (master-tree property "Z_f", written without undo) and the
// compact strips of the two others.
class FX_MainPanel : public VoGuiBase
{
public:
    static constexpr int numLanes = 3;
    // The stored expanded lane is applied this long after the panel is built (without
    // beginning an undo transaction).
    static constexpr int focusDelayMs = 500;
    static constexpr int controlStripHeights[2] = { 106, 108 }; // lanes 0 and 1; lane 2 takes the rest

    FX_MainPanel (juce::AudioProcessorValueTreeState&, juce::ValueTree masterTree, juce::UndoManager&, MasterData&);
    ~FX_MainPanel() override;

    // The master-tree property that holds a lane's order text ("FX:" and the unit ids).
    static juce::Identifier orderProperty (int lane);
    static const juce::Identifier focusedLaneProperty; // "Z_f"

    // The compact strips rebuild from the order texts (after a move, an undo, a load).
    void updateCompactStrips();
    // The band mode or a routing changed: the control strips name their lanes anew, lane 0
    // first. The band selector calls it.
    void bndAndRouteChanged();
    // The model was replaced: the lane's rack is emptied and rebuilt from its order text.
    void rebuildLane (int lane, const juce::String& orderText);
    // After an undo or redo: the compact strips and racks re-sync with their order texts
    // and tell each unit panel whose tree the undo or redo changed (every panel without
    // `changes`).
    void undoRedoRefresh (const VoUndoChanges* changes = nullptr);

    // The expanded lane: "Z_f" read as a whole number (0 when missing). A value outside
    // 0..2 expands no lane.
    int getCurFocusedBandIdx() const;
    // Expands the lane: the compact strips rebuild, "Z_f" is written without undo after a
    // new undo transaction began, onFocusApplied is told and the lanes lay out again.
    void setCurFocusedBandIdx (int lane);

    // Told the expanded lane whenever one is applied (the stored one, once the panel is
    // built, and every change): the editor draws its background's lane frames with it.
    std::function<void (int lane)> onFocusApplied;

    void resized() override;

    FX_BandMainPanel& getLaneView (int lane) noexcept { return *laneViews[(size_t) lane]; }
    FX_CenterContent& getRack (int lane) noexcept { return laneViews[(size_t) lane]->getRack(); }
    FX_BandCtrlPanel& getControlStrip (int lane) noexcept { return *controlStrips[(size_t) lane]; }
    FX_UnFocusBndPnlView& getCompactStrip (int lane) noexcept { return *compactStrips[(size_t) lane]; }

private:
    void applyFocus (int lane, bool newUndoTransaction);

    std::array<std::unique_ptr<FX_BandCtrlPanel>, numLanes> controlStrips;
    std::array<std::unique_ptr<FX_BandMainPanel>, numLanes> laneViews;
    std::array<std::unique_ptr<FX_UnFocusBndPnlView>, numLanes> compactStrips;
    juce::ValueTree masterTree;
    juce::UndoManager& undoManager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_MainPanel)
};

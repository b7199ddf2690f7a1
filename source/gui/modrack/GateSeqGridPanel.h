#pragma once

#include "core/MasterData.h"
#include "gui/base/VoFrameFollower.h"
#include "gui/base/VoGuiBase.h"
#include "gui/laf/VoCLAF_Buttons.h"

#include <array>

// A gate sequencer's 4 x 4 grid of gates: cell i (row i / 4, column i % 4) is step i, 21 x 21
// px at (4 + 21 column, 4 + 21 row), a disc lit while on. The grid takes the mouse itself: a
// press inverts the cell under it, and a drag paints every cell it enters with the pressed
// cell's new state; a press outside every cell changes nothing. Cells are bound to the unit
// tree by the panel, so every change is an edit through the undo manager. While the grid is
// showing and enabled, a marker (a disc inset by 1 px) follows the cell the engine publishes
// as playing under unit id x 100 + 50, every 55 ms; a published index below 0 (the source
// stopped, off or restarted) shows no marker. Disabled, the grid shows no marker.
class GateSeqGridPanel : public VoGuiBase, public VoShownAware
{
public:
    static constexpr int numCells = 16, columns = 4, cellSize = 21, margin = 4, intervalMs = 55;
    static constexpr juce::uint32 markerColour = 0xffefa1d2;
    // The gate-sequencer accent brightened by 0.1 (on), and each channel x 0.34482756 (off).
    static constexpr juce::uint32 onColour = 0xff3fbab4, offColour = 0xff0f3e3b;
    // A cell is switched on by Dice when its draw exceeds this.
    static constexpr float diceThreshold = 0.55f;

    GateSeqGridPanel (MasterData&, int unitId);
    ~GateSeqGridPanel() override;

    // The cell whose bounds hold the point (left and top inclusive); -1 for none or a
    // disabled or hidden cell.
    int cellAt (juce::Point<float>) const;
    // One step of the marker.
    void updateMarker();
    int getShownStep() const noexcept { return shownStep; }
    // Every cell on exactly when its draw (juce::Random::nextFloat, one per cell in order)
    // from a generator seeded with `seed` exceeds diceThreshold. dice() seeds at random.
    void dice();
    void diceWith (juce::int64 seed);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void resized() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    // Scrolled or folded into or out of its rack's view: the follower looks at once.
    void shownChanged() override { follower.update(); }
    void enablementChanged() override;

    const int unitId, keyBase;
    juce::SharedResourcePointer<VoCLAF_GridButton> gridLaf;
    std::array<juce::TextButton, numCells> cells;
    juce::DrawablePath marker;

private:
    void highlight (int cell);
    void clearHighlight();

    MasterData& masterData;
    VoFrameFollower follower { *this, [this] { updateMarker(); }, {}, intervalMs };
    int current = -1, shownStep = -1;
    bool paintValue = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GateSeqGridPanel)
};

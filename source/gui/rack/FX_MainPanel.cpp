/*
 * Builds the three lanes' control strips, full lane views and compact strips, and lays them out:
 * the control strips stack in a column left of the lane area, and in that area the focused lane
 * gets its full view while every other lane shows its compact strip. The focused lane lives in the
 * master tree's "Z_f" property, and resized reads it, so applyFocus writes the property before
 * laying out. Half a second after construction the views are made visible and the stored focus is
 * applied without opening an undo transaction. Reloads and undo or redo are passed on to the
 * racks, which re-sync with their order texts.
 */
#include "FX_MainPanel.h"

#include "core/StateIO.h"
#include "gui/base/VoGuiTiming.h"

using namespace juce;

const Identifier FX_MainPanel::focusedLaneProperty ("Z_f");

FX_MainPanel::FX_MainPanel (AudioProcessorValueTreeState& params, ValueTree tree, UndoManager& undo,
                            MasterData& hub)
    : masterTree (tree), undoManager (undo)
{
    // Each lane gets its three components, all sharing the same master tree and undo manager; the
    // compact strip needs neither the parameters nor the hub.
    for (int lane = 0; lane < numLanes; ++lane)
    {
        controlStrips[(size_t) lane] = std::make_unique<FX_BandCtrlPanel> (lane, params, tree, undo, hub);
        laneViews[(size_t) lane] = std::make_unique<FX_BandMainPanel> (lane, params, tree, undo, hub);
        compactStrips[(size_t) lane] = std::make_unique<FX_UnFocusBndPnlView> (lane, tree, undo);
    }
    for (auto& c : controlStrips)
        addAndMakeVisible (*c);
    for (auto& v : laneViews)
        addAndMakeVisible (*v);
    for (auto& c : compactStrips)
        addAndMakeVisible (*c);

    VoGuiTiming::callAfterDelayIfAlive (this, focusDelayMs,
                                        [this]
                                        {
                                            for (auto& v : laneViews)
                                                v->setVisible (true);
                                            // No new undo transaction: a knob held since before
                                            // this step stays one undo step.
                                            applyFocus (getCurFocusedBandIdx(), false);
                                        });
}

FX_MainPanel::~FX_MainPanel() = default;

Identifier FX_MainPanel::orderProperty (int lane)
{
    // Lane 1 gives "Z_c1".
    return "Z_c" + String (lane);
}

//==============================================================================
void FX_MainPanel::updateCompactStrips()
{
    for (auto& view : compactStrips)
        view->getStrip().updateOrderComp();
}

void FX_MainPanel::bndAndRouteChanged()
{
    for (auto& strip : controlStrips)
        strip->bndAndRouteChanged();
}

void FX_MainPanel::rebuildLane (int lane, const String& orderText)
{
    // A lane index outside 0..2 is ignored.
    if (lane >= 0 && lane < numLanes)
        getRack (lane).rebuildFrom (orderText);
}

void FX_MainPanel::undoRedoRefresh (const VoUndoChanges* changes)
{
    updateCompactStrips();
    for (int lane = 0; lane < numLanes; ++lane)
    {
        // Each rack re-syncs with its order text and calls undoRedoTrigged on each panel the
        // changes touched.
        getRack (lane).recallAfterUndoRedo (changes, [] (auto& panel) { panel.undoRedoTrigged(); });
    }
}

int FX_MainPanel::getCurFocusedBandIdx() const
{
    // A missing property reads as 0. A value outside 0..2 matches no lane in resized, so every
    // lane shows its compact strip.
    return vo::state::wholeNumberValue (masterTree.getProperty (focusedLaneProperty, 0));
}

void FX_MainPanel::setCurFocusedBandIdx (int lane)
{
    applyFocus (lane, true);
}

void FX_MainPanel::applyFocus (int lane, bool newUndoTransaction)
{
    updateCompactStrips();
    // View state: outside the history, and the edits before it stay a step of their own.
    if (newUndoTransaction)
        undoManager.beginNewTransaction();
    // No undo manager is passed, so the focus never becomes an undo step.
    masterTree.setProperty (focusedLaneProperty, lane, nullptr);

    if (onFocusApplied != nullptr)
        onFocusApplied (lane);
    // Laid out directly, because the new focus may leave this panel's bounds unchanged.
    resized();
}

//==============================================================================
void FX_MainPanel::resized()
{
    const int W = getWidth(), H = getHeight();
    // M is the header plus gap. The band column c is clamped to the space left: with M = 30 and a
    // 200 px band column, W = 1000 gives x = 230 and w = 770, while W = 100 gives c = 70 and w =
    // 0.
    const int M = colours->laneHeaderWidth + colours->laneGap;
    const int c = jmin (colours->bandColumnWidth, jmax (0, W - M));
    const int x = M + c, w = jmax (0, W - M) - c;

    // Lanes 0 and 1 take up to 106 and 108 px and lane 2 takes the rest: H = 330 gives 106, 108
    // and 116. Strips are inset 2 px, and strip 1 starts at h0 + 3 with height h1 - 6.
    const int h0 = jmin (H, controlStripHeights[0]);
    const int h1 = jmin (H - h0, controlStripHeights[1]);
    const int h2 = H - h0 - h1;
    const int cw = jmax (0, c - 4);
    controlStrips[0]->setBounds (M + 2, 2, cw, jmax (0, h0 - 4));
    controlStrips[1]->setBounds (M + 2, h0 + 3, cw, jmax (0, jmax (0, h1 - 2) - 4));
    controlStrips[2]->setBounds (M + 2, h0 + h1 + 2, cw, jmax (0, h2 - 4));

    const int focused = getCurFocusedBandIdx();
    int y = 0, rest = H;
    // Lanes stack top to bottom, each after a gap except lane 0. Each lane's share is clamped to
    // the height still left, so lanes near the bottom can shrink to zero.
    for (int lane = 0; lane < numLanes; ++lane)
    {
        const int G = lane == 0 ? 0 : colours->laneGap;
        auto& view = *laneViews[(size_t) lane];
        auto& strip = *compactStrips[(size_t) lane];
        int e = 0;
        if (lane == focused)
        {
            e = jmin (G + colours->laneOpenHeight, rest);
            const Rectangle<int> bounds (x, y, w, e);
            view.setVisible (true);
            view.setEnabled (true);
            // Setting equal bounds would not call resized, so it is called directly.
            if (view.getBounds() == bounds)
                view.resized(); // the units may have changed
            else
                view.setBounds (bounds);
            strip.setVisible (false);
        }
        else
        {
            e = jmin (G + colours->laneClosedHeight, rest);
            // The strip sits below the lane's gap.
            strip.setBounds (x, y + G, w, e - G);
            strip.setVisible (true);
            view.setVisible (false);
            // Besides being hidden, the unfocused full view is disabled.
            view.setEnabled (false);
        }
        y += e;
        rest -= e;
    }
}

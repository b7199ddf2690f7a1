/*
 * Builds a narrow panel from the knob list that a subclass passes in and stacks the knobs in one
 * column. layOutStrip lays out the title items first and yields the work area only while the panel
 * is unfolded; the default resized uses it to place each knob in a third of that area.
 */
#include "FX_NarrowPanelBase.h"

using namespace juce;

FX_NarrowPanelBase::FX_NarrowPanelBase (int id, const String& title, const ValueTree& tree, UndoManager& undo,
                                        MasterData& hub, std::vector<FxKnobDef> knobs, int row)
    : FX_EffectPanelBase (id, title, tree, undo, hub), firstRow (row)
{
    FxPanelControls c;
    c.width = width;
    c.knobs = std::move (knobs);
    buildControls (std::move (c));
}

std::optional<Rectangle<int>> FX_NarrowPanelBase::layOutStrip()
{
    // The global items are laid out before the fold check, so the title strip stays placed even
    // while the panel is folded.
    resizedGlobalItems();
    if (foldButton.getToggleState())
        return std::nullopt;
    return workArea();
}

void FX_NarrowPanelBase::resized()
{
    if (const auto work = layOutStrip())
        for (int k = 0; k < getNumKnobs(); ++k)
            getKnob (k).setBounds (FxLayout::knobThird (*work, firstRow + k));
}

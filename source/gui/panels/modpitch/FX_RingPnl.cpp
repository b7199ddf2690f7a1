/*
 * Builds the ring modulator's three-knob panel: carrier Freq, bipolar LR Ofst and Mix on "b".."d".
 * It lays them out as a single column under the shared panel items.
 */
#include "FX_RingPnl.h"

#include "gui/panels/FxValueTexts.h"

using namespace juce;
using namespace vo::fxtext;

FX_RingPnl::FX_RingPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_EffectPanelBase (id, title, tree, undo, hub)
{
    FxPanelControls c;
    c.width = width;
    c.knobs = {
        { .letter = "b", .caption = "Freq", .defaultValue = 0.5, .text = carrierText, .tooltip = "." },
        { .letter = "c", .caption = "LR Ofst", .defaultValue = 0.5, .text = floorSignedText,
          .tooltip = ".", .bipolar = true },
        { .letter = "d", .caption = "Mix", .defaultValue = 1.0, .text = percentText, .tooltip = "." },
    };
    buildControls (std::move (c));
}

void FX_RingPnl::resized()
{
    resizedGlobalItems();
    // While the panel is folded, only the shared items are laid out and the knobs are not placed
    // at all.
    if (foldButton.getToggleState())
        return;
    // One column: each knob in a third of the work area, less 1 above and below.
    for (int k = 0; k < getNumKnobs(); ++k)
        getKnob (k).setBounds (FxLayout::knobThird (workArea(), k));
}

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
        { "b", "Freq", 0.5, carrierText, "." },
        { "c", "LR Ofst", 0.5, floorSignedText, ".", true },
        { "d", "Mix", 1.0, percentText, "." },
    };
    buildControls (std::move (c));
}

void FX_RingPnl::resized()
{
    resizedGlobalItems();
    if (foldButton.getToggleState())
        return;
    // One column: each knob in a third of the height, less 1 above and below.
    const int margin = colours->innerMargin;
    const int x = contentBounds.getX() + margin, y = contentBounds.getY() + margin + 1;
    const int h = jmax (0, jmax (0, contentBounds.getHeight() - 2 * margin) - 1);
    const int d = (int) (0.333333f * (float) h);
    for (int k = 0; k < getNumKnobs(); ++k)
        getKnob (k).setBounds (x, y + k * d + 1, FxLayout::knobColumnWidth, jmax (0, d - 2));
}

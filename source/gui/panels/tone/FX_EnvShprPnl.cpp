#include "FX_EnvShprPnl.h"

#include "gui/panels/FxValueTexts.h"

using namespace juce;

namespace
{
// "+" rule, (int) (201 x - 100.5): -100 .. +100, "+0" just above the centre.
String emphasisText (double x)
{
    return vo::fxtext::plusRule (x) + String ((int) (201.0 * x - 100.5));
}
} // namespace

FX_EnvShprPnl::FX_EnvShprPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_NarrowPanelBase (id, title, tree, undo, hub,
                          {
                              { "b", "Attack", 0.5, emphasisText, "(De)Emphasizes the attack of transients.", true },
                              { "c", "Sustain", 0.5, emphasisText,
                                "Increases/Decreases the sustain portion of the incoming signal.", true },
                              { "d", "Mix", 1.0, vo::fxtext::percentText, "Adjusts the mix balance." },
                          })
{
}

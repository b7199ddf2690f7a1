/*
 * Builds the envelope shaper's narrow panel by handing the narrow base three knob definitions: the
 * bipolar Attack and Sustain share one value text, and Mix uses the plain percent text.
 */
#include "FX_EnvShprPnl.h"

#include "gui/panels/FxValueTexts.h"

using namespace juce;

namespace
{
// "+" rule, (int) (201 x - 100.5): -100 .. +100, "+0" just above the centre.
String emphasisText (double x)
{
    // The cast truncates toward zero, so x = 0.5 gives 100.5 - 100.5 = 0 and reads "+0". x = 1
    // gives 100 and x = 0 gives -100.5, cut to -100. plusRule supplies the sign text in front.
    return vo::fxtext::plusRule (x) + String ((int) (201.0 * x - 100.5));
}
} // namespace

FX_EnvShprPnl::FX_EnvShprPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_NarrowPanelBase (id, title, tree, undo, hub,
                          {
                              { .letter = "b", .caption = "Attack", .defaultValue = 0.5, .text = emphasisText,
                                .tooltip = "(De)Emphasizes the attack of transients.", .bipolar = true },
                              { .letter = "c", .caption = "Sustain", .defaultValue = 0.5, .text = emphasisText,
                                .tooltip = "Increases/Decreases the sustain portion of the incoming signal.",
                                .bipolar = true },
                              { .letter = "d", .caption = "Mix", .defaultValue = 1.0, .text = vo::fxtext::percentText,
                                .tooltip = "Adjusts the mix balance." },
                          })
{
}

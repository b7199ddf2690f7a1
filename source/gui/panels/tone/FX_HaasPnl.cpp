/*
 * Builds the Haas panel by handing the narrow base a single bipolar Delay knob whose value text
 * names the delayed side.
 */
#include "FX_HaasPnl.h"

#include <cmath>

using namespace juce;

namespace
{
// "---" at the centre, else the delayed side and (int) |80 x - 40| ms.
String delayText (double x)
{
    if (x == 0.5)
        return "---";
    // Only exactly 0.5 gives "---". x = 0.75 gives "R: 20 ms", and x = 0.51 gives "R: 0 ms"
    // because the cast truncates.
    return String (x > 0.5 ? "R: " : "L: ") + String ((int) std::abs (80.0 * x - 40.0)) + " ms";
}
} // namespace

FX_HaasPnl::FX_HaasPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_NarrowPanelBase (id, title, tree, undo, hub, { { .letter = "b", .caption = "Delay", .defaultValue = 0.5,
                                                          .text = delayText,
                                                          .tooltip = "Sets the delay time.", .bipolar = true } },
                          1)
{
}

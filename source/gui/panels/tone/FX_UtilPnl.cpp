/*
 * Supplies the utility panel's three knob definitions, with their value texts, to
 * FX_NarrowPanelBase, which builds and lays out the panel from them.
 */
#include "FX_UtilPnl.h"

#include "gui/panels/FxValueTexts.h"

#include <cmath>

using namespace juce;

namespace
{
// "+" rule, floor (2400 x - 1200) hundredths of a dB.
String gainText (double x)
{
    // x = 0.75 gives floor(600) x 0.01, which is 6 dB, and x = 0 gives -12 dB.
    return vo::fxtext::plusRule (x) + String (std::floor (2400.0 * x - 1200.0) * 0.01) + " dB";
}

// "C" at the centre, else the side and (int) |200 x - 100|.
String panText (double x)
{
    if (x == 0.5)
        return "C";
    // x = 0.3 gives |60 - 100| = 40, which reads "L: 40".
    return String (x > 0.5 ? "R: " : "L: ") + String ((int) std::abs (200.0 * x - 100.0));
}

String widthText (double x)
{
    // Rounded to the nearest percent: x = 0.5 gives "100 %" and x = 1 gives "200 %".
    return String (roundToInt (200.0 * x)) + " %";
}
} // namespace

FX_UtilPnl::FX_UtilPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_NarrowPanelBase (id, title, tree, undo, hub,
                          {
                              { .letter = "b", .caption = "Gain", .defaultValue = 0.5, .text = gainText,
                                .tooltip = "Sets the gain level.", .bipolar = true },
                              { .letter = "c", .caption = "Pan", .defaultValue = 0.5, .text = panText,
                                .tooltip = "Controls the pan position.", .bipolar = true },
                              { .letter = "d", .caption = "Width", .defaultValue = 0.5, .text = widthText,
                                .tooltip = "Controls the stereo width." },
                          })
{
}

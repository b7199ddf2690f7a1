#include "FX_UtilPnl.h"

#include "gui/panels/FxValueTexts.h"

#include <cmath>

using namespace juce;

namespace
{
// "+" rule, floor (2400 x - 1200) hundredths of a dB.
String gainText (double x)
{
    return vo::fxtext::plusRule (x) + String (std::floor (2400.0 * x - 1200.0) * 0.01) + " dB";
}

// "C" at the centre, else the side and (int) |200 x - 100|.
String panText (double x)
{
    if (x == 0.5)
        return "C";
    return String (x > 0.5 ? "R: " : "L: ") + String ((int) std::abs (200.0 * x - 100.0));
}

String widthText (double x)
{
    return String (roundToInt (200.0 * x)) + " %";
}
} // namespace

FX_UtilPnl::FX_UtilPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_NarrowPanelBase (id, title, tree, undo, hub,
                          {
                              { "b", "Gain", 0.5, gainText, "Sets the gain level.", true },
                              { "c", "Pan", 0.5, panText, "Controls the pan position.", true },
                              { "d", "Width", 0.5, widthText, "Controls the stereo width." },
                          })
{
}

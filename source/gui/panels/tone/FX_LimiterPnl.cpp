/*
 * Defines the limiter's three knobs and their value texts and passes them to the narrow panel
 * base, which builds them and stacks them in its single column.
 */
#include "FX_LimiterPnl.h"

#include "gui/panels/FxValueTexts.h"

#include <cmath>

using namespace juce;

namespace
{
// floor (10 (6 x - 6)) / 10 " dB": -6 .. 0 dB, rounded down to tenths.
String thresholdText (double x)
{
    // floor rounds toward minus infinity. At the default x = 0.84 the value is 10 (5.04 - 6) =
    // -9.6, which floors to -10 and shows "-1 dB", not "-0.9 dB".
    return String (std::floor (10.0 * (6.0 * x - 6.0)) / 10.0) + " dB";
}

// t = 3000.9 (256^x - 1) / 255 + 0.1 ms, cut to hundredths below 100, tenths below 1000,
// whole milliseconds above.
String releaseText (double x)
{
    // At x = 0 this gives 0.1 ms, and at x = 1 it gives 3000.9 + 0.1 = 3001 ms, shown as "3001
    // ms". The default 0.7 lands near 559 ms and is cut to tenths.
    const double t = 3000.9 * (std::pow (256.0, x) - 1.0) / 255.0 + 0.1;
    const double shown = t < 100.0 ? std::floor (100.0 * t) / 100.0 : t < 1000.0 ? std::floor (10.0 * t) / 10.0 : std::floor (t);
    return String (shown) + " ms";
}
} // namespace

FX_LimiterPnl::FX_LimiterPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_NarrowPanelBase (id, title, tree, undo, hub,
                          {
                              { .letter = "b", .caption = "Thresh", .defaultValue = 0.84, .text = thresholdText,
                                .tooltip = "Sets the threshold level." },
                              { .letter = "c", .caption = "InGain", .defaultValue = 0.5, .text = vo::fxtext::gain12Text,
                                .tooltip = "Sets the input gain.", .bipolar = true },
                              { .letter = "d", .caption = "Release", .defaultValue = 0.7, .text = releaseText,
                                .tooltip = "Sest the release time." },
                          })
{
}

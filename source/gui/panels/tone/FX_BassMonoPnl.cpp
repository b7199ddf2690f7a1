#include "FX_BassMonoPnl.h"

#include "gui/panels/FxValueTexts.h"

#include <cmath>

using namespace juce;

namespace
{
// f = 50.09 (500.1 / 50.09)^x Hz: below 100 cut to tenths (times the float 0.1), else to
// whole hertz.
String freqText (double x)
{
    const double f = std::exp (2.300986691055333 * x + 3.9138213873695253);
    const double shown = f < 100.0 ? std::trunc (10.0 * f) * (double) 0.1f : std::trunc (f);
    return String (shown) + " Hz";
}

// "+" rule, floor (240 x - 120) tenths of a dB (times the float 0.1).
String bassGainText (double x)
{
    return vo::fxtext::plusRule (x) + String (std::floor (240.0 * x - 120.0) * (double) 0.1f) + " dB";
}
} // namespace

FX_BassMonoPnl::FX_BassMonoPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_NarrowPanelBase (id, title, tree, undo, hub,
                          {
                              { .letter = "b", .caption = "Freq", .defaultValue = 0.5, .text = freqText,
                                .tooltip = "Signal below this frequency will become mono." },
                              { .letter = "c", .caption = "Bass Gain", .defaultValue = 0.5, .text = bassGainText,
                                .tooltip = "Sets the gain level of the mono signal.", .bipolar = true },
                          })
{
}

void FX_BassMonoPnl::resized()
{
    const auto work = layOutStrip();
    if (! work)
        return;
    // Two halves v of the height less 1, each knob 14 below its half's top and 26 shorter.
    const int c = jmax (0, work->getHeight() - 1);
    const int v = (int) (0.5 * c);
    const int x = work->getX(), y = work->getY();
    getKnob (freqKnob).setBounds (x, y + 14, FxLayout::knobColumnWidth, jmax (0, v - 26));
    getKnob (bassGainKnob).setBounds (x, y + v + 14, FxLayout::knobColumnWidth, jmax (0, jmin (v, c - v) - 26));
}

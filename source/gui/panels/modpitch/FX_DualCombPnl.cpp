/*
 * Builds the dual comb's panel and lays it out by hand. Three toggles, six knobs and the HP and LP
 * boxes go to buildControls. The two Long toggles then get the shared text-button look, which the
 * destructor takes off again. Each delay text comes from combDelayText with its comb's toggle
 * state from isLong. resized places the knobs, toggles and boxes on the frame grid.
 */
#include "FX_DualCombPnl.h"

#include "engine/SharedFuncs.h"
#include "gui/panels/FxValueTexts.h"

#include <cmath>

using namespace juce;
using namespace vo::fxtext;

String FX_DualCombPnl::combDelayText (double x, bool longRange)
{
    // x = 0 gives L (0) = 0, so 0.001 s, and floor (100) x 0.01 = 1 ms. A larger hi only stretches
    // the same curve.
    const double lo = 0.001, hi = longRange ? 0.30032 : 0.03504;
    const double seconds = lo + (hi - lo) * SharedFuncs::getLogScaledLinDouble (x);
    return String (std::floor (100000.0 * seconds) * 0.01) + " ms";
}

FX_DualCombPnl::FX_DualCombPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_EffectPanelBase (id, title, tree, undo, hub)
{
    FxPanelControls c;
    c.width = width;
    // The toggles follow ToggleIndex's order: long1, long2, then xfb.
    c.toggles = {
        { .letter = "b", .text = "Long", .defaultOn = false, .cornerFlags = "0010" },
        { .letter = "c", .text = "Long", .defaultOn = false },
        { .letter = "d", .text = "xfb", .defaultOn = false,
          .tooltip = "Enables cross feedback.", .cornerFlags = "0001" },
    };
    c.knobs = {
        { .letter = "e", .caption = "Delay1", .defaultValue = 0.3,
          .text = [this] (double x) { return combDelayText (x, isLong (long1Toggle)); },
          .tooltip = "Sets the delay time of the first comb filter." },
        { .letter = "f", .caption = "Delay2", .defaultValue = 0.3,
          .text = [this] (double x) { return combDelayText (x, isLong (long2Toggle)); },
          .tooltip = "Sets the delay time of the second comb filter." },
        { .letter = "g", .caption = "FB", .defaultValue = 0.5, .text = percentText,
          .tooltip = "Sets the feedback level." },
        { .letter = "h", .caption = "Tone", .defaultValue = 0.5, .text = signedNumberText,
          .tooltip = "Controls the tone of the feedback signal.", .bipolar = true },
        { .letter = "i", .caption = "Gain", .defaultValue = 0.5, .text = [] (double x) { return gainText (x); },
          .tooltip = "Sets the output gain.", .bipolar = true },
        { .letter = "j", .caption = "Mix", .defaultValue = 0.5, .text = percentText,
          .tooltip = "Adjusts the mix balance." },
    };
    c.boxes = filterBoxes ("k", "l", 0.8);
    buildControls (std::move (c));

    for (const int t : { long1Toggle, long2Toggle })
        getToggle (t).setLookAndFeel (&textButtonLaf.get());
}

FX_DualCombPnl::~FX_DualCombPnl()
{
    // textButtonLaf is destroyed right after this body, so the toggles drop their pointer to it
    // first.
    for (const int t : { long1Toggle, long2Toggle })
        getToggle (t).setLookAndFeel (nullptr);
}

bool FX_DualCombPnl::isLong (int toggle) const
{
    return getToggle (toggle).getToggleState();
}

void FX_DualCombPnl::resized()
{
    const auto grid = layOutFrame (3);
    // With no grid, nothing is placed and the components keep their old bounds.
    if (! grid)
        return;
    placeKnobs (*grid, { delay1Knob, delay2Knob, fbKnob }, { toneKnob, gainKnob, mixKnob });

    // The toggles draw their own backgrounds in the selector row: the plate is the top box alone.
    panelPath.setPath (FxLayout::topBoxPlate (*grid, colours->unitCorner));
    // long1 takes the row's toggle slot. From the plate, long2 gets the next 56 px, then one pixel
    // of gap, and xfb gets the rest, so a 120 px plate leaves 63 px for xfb.
    const auto row = FxLayout::splitSelectorRow (*grid, longToggleWidth);
    getToggle (long1Toggle).setBounds (row.toggle);
    auto rest = row.plate;
    getToggle (long2Toggle).setBounds (rest.removeFromLeft (longToggleWidth));
    rest.removeFromLeft (1);
    getToggle (xfbToggle).setBounds (rest);
    placeBoxPair (*grid, hpBox, lpBox);
}

/*
 * Builds the vibrato panel's controls from one FxPanelControls description and places them on
 * layout. The wave selector sits on letter "b", the Rate, Depth, Stereo and Gain knobs on "c" to
 * "f", and the HP and LP boxes on "g" and "h"; buildControls takes the whole description at once.
 */
#include "FX_VibratoPnl.h"

#include "gui/panels/FxValueTexts.h"

using namespace juce;
using namespace vo::fxtext;

FX_VibratoPnl::FX_VibratoPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_EffectPanelBase (id, title, tree, undo, hub)
{
    FxPanelControls c;
    c.width = width;
    // The selector starts on sine and is hidden while the unit's power is off.
    c.selectors = { { .selector = &wave, .letter = "b", .initIndex = SinTriBtn::sine, .hiddenWhenOff = true } };
    c.knobs = {
        { .letter = "c", .caption = "Rate", .defaultValue = 0.5,
          .text = [] (double x) { return rateText (x, 0.1, 10.0); },
          .tooltip = "Sets the modulation speed." },
        // a single-precision default: stored as 0.3499999940395355
        { .letter = "d", .caption = "Depth", .defaultValue = 0.35f, .text = percentText,
          .tooltip = "Sets the modulation depth." },
        { .letter = "e", .caption = "Stereo", .defaultValue = 0.0, .text = percentText,
          .tooltip = "Sets the stereo width." },
        { .letter = "f", .caption = "Gain", .defaultValue = 0.5, .text = [] (double x) { return gainText (x); },
          .tooltip = "Sets the output gain level.", .bipolar = true },
    };
    // The third argument is the LP box's default, so a new unit's low-pass starts at 1.
    c.boxes = filterBoxes ("g", "h", 1.0);
    buildControls (std::move (c));
}

void FX_VibratoPnl::resized()
{
    // The knob indices follow the order of c.knobs, so Rate and Depth fill the upper row and
    // Stereo and Gain the lower one, with the wave selector in its own row.
    layOutKnobsSelectorAndBoxes (2, { rateKnob, depthKnob }, { stereoKnob, gainKnob }, wave);
}

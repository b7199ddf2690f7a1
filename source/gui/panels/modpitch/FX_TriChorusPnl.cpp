/*
 * Builds the tri-chorus panel: the wave selector on "b", six knobs on "c".."h", and the HP and LP
 * boxes on "i" and "j", all created in one buildControls call. resized() hands the shared layout
 * the knob order for two rows of three, together with the selector.
 */
#include "FX_TriChorusPnl.h"

#include "gui/panels/FxValueTexts.h"

using namespace juce;
using namespace vo::fxtext;

FX_TriChorusPnl::FX_TriChorusPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo,
                                  MasterData& hub)
    : FX_EffectPanelBase (id, title, tree, undo, hub)
{
    FxPanelControls c;
    c.width = width;
    // On a reset the wave selector returns to sine, and it is hidden while the power is off.
    c.selectors = { { .selector = &wave, .letter = "b", .initIndex = SinTriBtn::sine, .hiddenWhenOff = true } };
    c.knobs = {
        { .letter = "c", .caption = "Left", .defaultValue = 0.5, .text = percentText,
          .tooltip = "Sets the modulation depth of the left signal." },
        { .letter = "d", .caption = "Right", .defaultValue = 0.5, .text = percentText,
          .tooltip = "Sets the modulation depth of the right signal." },
        { .letter = "e", .caption = "Center", .defaultValue = 0.5, .text = percentText,
          .tooltip = "Sets the modulation depth of the center signal." },
        { .letter = "f", .caption = "Rate", .defaultValue = 0.7,
          .text = [] (double x) { return rateText (x, 0.1, 7.0); },
          .tooltip = "Sets the modulation speed." },
        { .letter = "g", .caption = "Stereo", .defaultValue = 1.0, .text = percentText,
          .tooltip = "Sets the stereo width." },
        { .letter = "h", .caption = "Mix", .defaultValue = 1.0, .text = percentText,
          .tooltip = "Adjusts the mix balance." },
    };
    c.boxes = filterBoxes ("i", "j", 0.8);
    buildControls (std::move (c));
}

void FX_TriChorusPnl::resized()
{
    // The on-screen order is Left, Center, Right, which differs from the list and letter order c,
    // d, e (Left, Right, Center). The indices are chosen by name, not by position in the list.
    layOutKnobsSelectorAndBoxes (3, { leftKnob, centerKnob, rightKnob }, { rateKnob, stereoKnob, mixKnob }, wave);
}

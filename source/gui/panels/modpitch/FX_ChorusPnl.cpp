/*
 * Builds the chorus's panel on the plain effect base. One wave selector, six knobs and the HP and
 * LP boxes go into a fresh control set, and buildControls turns that set into components. resized
 * hands the knobs, named by KnobIndex, and the selector to the shared layout.
 */
#include "FX_ChorusPnl.h"

#include "gui/panels/FxValueTexts.h"

using namespace juce;
using namespace vo::fxtext;

FX_ChorusPnl::FX_ChorusPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_EffectPanelBase (id, title, tree, undo, hub)
{
    FxPanelControls c;
    c.width = width;
    c.selectors = { { .selector = &wave, .letter = "b", .initIndex = SinTriBtn::sine, .hiddenWhenOff = true } };
    c.knobs = {
        { .letter = "c", .caption = "Rate", .defaultValue = 0.7,
          .text = [] (double x) { return rateText (x, 0.1, 5.0); },
          .tooltip = "Sets the modulation speed." },
        { .letter = "d", .caption = "Delay", .defaultValue = 0.2, .text = chorusDelayText,
          .tooltip = "Sets the delay time." },
        { .letter = "e", .caption = "Depth", .defaultValue = 0.4, .text = percentText,
          .tooltip = "ets the modulation depth." },
        { .letter = "f", .caption = "FB", .defaultValue = 0.0, .text = percentText,
          .tooltip = "Sets the feedback level." },
        { .letter = "g", .caption = "Stereo", .defaultValue = 1.0, .text = percentText,
          .tooltip = "Sets the stereo width." },
        { .letter = "h", .caption = "Mix", .defaultValue = 1.0, .text = percentText,
          .tooltip = "Adjusts the mix balance." },
    };
    c.boxes = filterBoxes ("i", "j", 0.8);
    buildControls (std::move (c));
}

void FX_ChorusPnl::resized()
{
    // The rows name knobs by KnobIndex, whose order follows the knob list above: Rate, Delay and
    // Depth on top, FB, Stereo and Mix below.
    layOutKnobsSelectorAndBoxes (3, { rateKnob, delayKnob, depthKnob }, { fbKnob, stereoKnob, mixKnob }, wave);
}

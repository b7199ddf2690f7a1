#include "FX_ChorusPnl.h"

#include "gui/panels/FxValueTexts.h"

using namespace juce;
using namespace vo::fxtext;

FX_ChorusPnl::FX_ChorusPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_EffectPanelBase (id, title, tree, undo, hub)
{
    FxPanelControls c;
    c.width = width;
    c.selectors = { { &wave, "b", SinTriBtn::sine, true } };
    c.knobs = {
        { "c", "Rate", 0.7, [] (double x) { return rateText (x, 0.1, 5.0); }, "Sets the modulation speed." },
        { "d", "Delay", 0.2, chorusDelayText, "Sets the delay time." },
        { "e", "Depth", 0.4, percentText, "ets the modulation depth." },
        { "f", "FB", 0.0, percentText, "Sets the feedback level." },
        { "g", "Stereo", 1.0, percentText, "Sets the stereo width." },
        { "h", "Mix", 1.0, percentText, "Adjusts the mix balance." },
    };
    c.boxes = filterBoxes ("i", "j", 0.8);
    buildControls (std::move (c));
}

void FX_ChorusPnl::resized()
{
    layOutKnobsSelectorAndBoxes (3, { rateKnob, delayKnob, depthKnob }, { fbKnob, stereoKnob, mixKnob }, wave);
}

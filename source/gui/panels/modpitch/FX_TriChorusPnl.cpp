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
    c.selectors = { { &wave, "b", SinTriBtn::sine, true } };
    c.knobs = {
        { "c", "Left", 0.5, percentText, "Sets the modulation depth of the left signal." },
        { "d", "Right", 0.5, percentText, "Sets the modulation depth of the right signal." },
        { "e", "Center", 0.5, percentText, "Sets the modulation depth of the center signal." },
        { "f", "Rate", 0.7, [] (double x) { return rateText (x, 0.1, 7.0); }, "Sets the modulation speed." },
        { "g", "Stereo", 1.0, percentText, "Sets the stereo width." },
        { "h", "Mix", 1.0, percentText, "Adjusts the mix balance." },
    };
    c.boxes = filterBoxes ("i", "j", 0.8);
    buildControls (std::move (c));
}

void FX_TriChorusPnl::resized()
{
    layOutKnobsSelectorAndBoxes (3, { leftKnob, centerKnob, rightKnob }, { rateKnob, stereoKnob, mixKnob }, wave);
}

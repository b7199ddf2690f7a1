#include "FX_VibratoPnl.h"

#include "gui/panels/FxValueTexts.h"

using namespace juce;
using namespace vo::fxtext;

FX_VibratoPnl::FX_VibratoPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_EffectPanelBase (id, title, tree, undo, hub)
{
    FxPanelControls c;
    c.width = width;
    c.selectors = { { &wave, "b", SinTriBtn::sine, true } };
    c.knobs = {
        { "c", "Rate", 0.5, [] (double x) { return rateText (x, 0.1, 10.0); }, "Sets the modulation speed." },
        // a single-precision default: stored as 0.3499999940395355
        { "d", "Depth", 0.35f, percentText, "Sets the modulation depth." },
        { "e", "Stereo", 0.0, percentText, "Sets the stereo width." },
        { "f", "Gain", 0.5, [] (double x) { return gainText (x); }, "Sets the output gain level.", true },
    };
    c.boxes = filterBoxes ("g", "h", 1.0);
    buildControls (std::move (c));
}

void FX_VibratoPnl::resized()
{
    layOutKnobsSelectorAndBoxes (2, { rateKnob, depthKnob }, { stereoKnob, gainKnob }, wave);
}

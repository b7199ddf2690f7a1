#include "FX_PlsMdPnl.h"

#include "gui/panels/FxValueTexts.h"

using namespace juce;
using namespace vo::fxtext;

PlsModeButton::PlsModeButton() : FxModeButtonRow ({ "---", "Half Rect", "Full Rect" }, 10.5)
{
}

//==============================================================================
FX_PlsMdPnl::FX_PlsMdPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_EffectPanelBase (id, title, tree, undo, hub)
{
    FxPanelControls c;
    c.width = width;
    c.selectors = { { &mode, "b", -1, true } }; // initialize() resets it its own way
    c.knobs = {
        { "c", "PW", 0.5, numberText, "Sets the pulse width." },
        { "d", "Train", 0.5, numberText, "Controls the pulse train." },
        { "e", "Amp", 0.8, numberText, "Adjusts the amp level." },
        { "f", "Gain", 0.5, [] (double x) { return gainText (x); }, "Sets the output gain.", true },
        { "g", "Mix", 1.0, percentText, "Adjusts the mix balance." },
    };
    // Single-precision defaults: HP 30.0 Hz, LP 18002.4 Hz.
    c.boxes = filterBoxes ("h", "i", 0.96731f);
    c.boxes[hpBox].defaultValue = 0.1033f;
    buildControls (std::move (c));
}

void FX_PlsMdPnl::initialize()
{
    FX_EffectPanelBase::initialize();
    mode.hiddenSlider.setValue (PlsModeButton::none, sendNotificationAsync);
}

void FX_PlsMdPnl::resized()
{
    layOutKnobsSelectorAndBoxes (3, { pwKnob, trainKnob, ampKnob }, { gainKnob, mixKnob }, mode);
}

/*
 * Builds the pulse modulator's panel from one control table: the rectifier selector on "b", five
 * knobs on "c".."g" and the HP and LP filter boxes on "h" and "i", all handed to the base in a
 * single buildControls call. After the base reset, initialize() puts the rectifier back to "---"
 * itself. resized() places PW, Train and Amp over Gain and Mix, with the selector and the boxes.
 */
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
    c.selectors = { { .selector = &mode, .letter = "b", .initIndex = -1, // initialize() resets it its own way
                      .hiddenWhenOff = true } };
    c.knobs = {
        { .letter = "c", .caption = "PW", .defaultValue = 0.5, .text = numberText, .tooltip = "Sets the pulse width." },
        { .letter = "d", .caption = "Train", .defaultValue = 0.5, .text = numberText,
          .tooltip = "Controls the pulse train." },
        { .letter = "e", .caption = "Amp", .defaultValue = 0.8, .text = numberText,
          .tooltip = "Adjusts the amp level." },
        { .letter = "f", .caption = "Gain", .defaultValue = 0.5, .text = [] (double x) { return gainText (x); },
          .tooltip = "Sets the output gain.", .bipolar = true },
        { .letter = "g", .caption = "Mix", .defaultValue = 1.0, .text = percentText,
          .tooltip = "Adjusts the mix balance." },
    };
    // Single-precision defaults: HP 30.0 Hz, LP 18002.4 Hz.
    c.boxes = filterBoxes ("h", "i", 0.96731f);
    // filterBoxes builds both boxes first. Only the HP entry is overridden here, and the LP keeps
    // the value passed in.
    c.boxes[hpBox].defaultValue = 0.1033f;
    buildControls (std::move (c));
}

void FX_PlsMdPnl::initialize()
{
    FX_EffectPanelBase::initialize();
    // This runs after the base reset, so this value is the one that stays. The slider takes it
    // now, but its listeners hear of it on a later message-loop pass, not inside initialize().
    mode.hiddenSlider.setValue (PlsModeButton::none, sendNotificationAsync);
}

void FX_PlsMdPnl::resized()
{
    // The upper row is PW, Train and Amp, and the lower row is Gain and Mix. The KnobIndex values
    // follow the order of the knob list above.
    layOutKnobsSelectorAndBoxes (3, { pwKnob, trainKnob, ampKnob }, { gainKnob, mixKnob }, mode);
}

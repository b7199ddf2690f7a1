/*
 * Builds the frequency shifter's panel by giving the shifter base its readout settings and passing
 * four knob definitions to buildShifterControls: Freq, Fine, Gain and Mix.
 */
#include "FX_FrqShftrPnl.h"

#include "gui/panels/FxValueTexts.h"

using namespace juce;
using namespace vo::fxtext;

FX_FrqShftrPnl::FX_FrqShftrPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_ShifterPanelBase (id, title, tree, undo, hub, { 1, " Hz", 20.0f })
{
    // Freq and Fine both default to 0.5, where their texts read "0 Hz".
    buildShifterControls ({
        { .letter = "b", .caption = "Freq", .defaultValue = 0.5, .text = frequencyShiftText,
          .tooltip = "Sets the frequency shift in Hz.", .bipolar = true },
        { .letter = "c", .caption = "Fine", .defaultValue = 0.5, .text = fineShiftText,
          .tooltip = "Sets the frequency shift in Hz.", .bipolar = true },
        { .letter = "d", .caption = "Gain", .defaultValue = 0.5, .text = [] (double x) { return gainText (x); },
          .tooltip = "Sets the output gain.", .bipolar = true },
        { .letter = "e", .caption = "Mix", .defaultValue = 1.0, .text = percentText,
          .tooltip = "Adjusts the mix balance." },
    });
}

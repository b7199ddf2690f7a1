/*
 * Builds the pitch shifter's panel by giving the shifter base its readout settings and passing
 * four knobs to buildShifterControls: Tune, Fine, Grain and Mix.
 */
#include "FX_PchShftrPnl.h"

#include "gui/panels/FxValueTexts.h"

using namespace juce;
using namespace vo::fxtext;

FX_PchShftrPnl::FX_PchShftrPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_ShifterPanelBase (id, title, tree, undo, hub, { 2, " st", 22.0f })
{
    // Tune and Fine default to 0.5, which their texts show as "0 st" and "0 cent".
    buildShifterControls ({
        // On the semitone grid, so that 0.5 and 1 are positions of their own.
        { .letter = "b", .caption = "Tune", .defaultValue = 0.5, .text = tuneText,
          .tooltip = "Sets the pitch shift in semitones.", .bipolar = true, .step = semitoneStep },
        { .letter = "c", .caption = "Fine", .defaultValue = 0.5, .text = fineText,
          .tooltip = "Sets the pitch shift in cents.", .bipolar = true },
        { .letter = "d", .caption = "Grain", .defaultValue = 0.6f, .text = grainText,
          .tooltip = "Sets the grain size." }, // stored as 0.6000000238418579
        { .letter = "e", .caption = "Mix", .defaultValue = 1.0, .text = percentText,
          .tooltip = "Adjusts the mix balance." },
    });
}

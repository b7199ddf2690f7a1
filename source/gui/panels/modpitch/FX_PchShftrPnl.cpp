#include "FX_PchShftrPnl.h"

#include "gui/panels/FxValueTexts.h"

using namespace juce;
using namespace vo::fxtext;

FX_PchShftrPnl::FX_PchShftrPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_ShifterPanelBase (id, title, tree, undo, hub, { 2, " st", 22.0f })
{
    buildShifterControls ({
        // On the semitone grid, so that 0.5 and 1 are positions of their own.
        { "b", "Tune", 0.5, tuneText, "Sets the pitch shift in semitones.", true, semitoneStep },
        { "c", "Fine", 0.5, fineText, "Sets the pitch shift in cents.", true },
        { "d", "Grain", 0.6f, grainText, "Sets the grain size." }, // stored as 0.6000000238418579
        { "e", "Mix", 1.0, percentText, "Adjusts the mix balance." },
    });
}

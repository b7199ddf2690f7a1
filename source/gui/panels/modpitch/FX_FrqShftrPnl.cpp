#include "FX_FrqShftrPnl.h"

#include "gui/panels/FxValueTexts.h"

using namespace juce;
using namespace vo::fxtext;

FX_FrqShftrPnl::FX_FrqShftrPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_ShifterPanelBase (id, title, tree, undo, hub, { 1, " Hz", 20.0f })
{
    buildShifterControls ({
        { "b", "Freq", 0.5, frequencyShiftText, "Sets the frequency shift in Hz.", true },
        { "c", "Fine", 0.5, fineShiftText, "Sets the frequency shift in Hz.", true },
        { "d", "Gain", 0.5, [] (double x) { return gainText (x); }, "Sets the output gain.", true },
        { "e", "Mix", 1.0, percentText, "Adjusts the mix balance." },
    });
}

#include "FX_FlangerPnl.h"

#include "gui/panels/FxValueTexts.h"

using namespace juce;
using namespace vo::fxtext;

FX_FlangerPnl::FX_FlangerPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_SyncLfoPanelBase (id, title, tree, undo, hub)
{
    auto c = syncLfoControls ("k");
    // Rate, Depth, FB and LP take single-precision defaults (0.2 is stored as 0.20000000298023224).
    c.knobs = {
        rateKnobDef ("c", 0.2f, 10.0),
        { "d", "Delay", 0.5, chorusDelayText, "Sets the delay time." },
        { "e", "Depth", 0.9f, percentText, "Sets the modulation depth." },
        { "f", "FB", 0.8f, bipolarPercentText, "Sets the feedback level.", true },
        { "g", "Stereo", 0.0, percentText, "Sets the stereo width." },
        { "h", "Mix", 1.0, percentText, "Adjusts the mix balance." },
    };
    c.boxes = filterBoxes ("i", "j", 0.9f);
    buildControls (std::move (c));
}

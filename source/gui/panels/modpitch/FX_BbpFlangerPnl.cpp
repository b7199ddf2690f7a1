#include "FX_BbpFlangerPnl.h"

#include "gui/panels/FxValueTexts.h"

using namespace juce;
using namespace vo::fxtext;

FX_BbpFlangerPnl::FX_BbpFlangerPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo,
                                    MasterData& hub)
    : FX_SyncLfoPanelBase (id, title, tree, undo, hub)
{
    auto c = syncLfoControls ("k");
    c.knobs = {
        rateKnobDef ("c", 0.25, 10.0),
        { "d", "Depth", 0.5, percentText, "Sets the modulation depth." },
        // single precision: stored as 0.8500000238418579
        { "e", "FB", 0.85f, bipolarPercentText, "Sets the feedback level.", true },
        { "f", "Stereo", 0.0, percentText, "Sets the stereo width." },
        { "g", "Gain", 0.5, [] (double x) { return gainText (x); }, "Sets the output gain level.", true },
        { "h", "Mix", 0.5, percentText, "Adjusts the mix balance." },
    };
    c.boxes = filterBoxes ("i", "j", 0.9f);
    buildControls (std::move (c));

    // The ramps of the wave-shape icons: falling for 0, rising for 1.
    wave.getWaveButton (0).setButtonText ("13");
    wave.getWaveButton (1).setButtonText ("12");
}

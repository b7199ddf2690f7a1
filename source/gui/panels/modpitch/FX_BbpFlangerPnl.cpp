/*
 * Builds the barber-pole flanger's panel on the sync-LFO base. It takes that base's control set,
 * fills in six knobs and the HP and LP boxes, and passes everything to buildControls. It then
 * relabels the two wave buttons.
 */
#include "FX_BbpFlangerPnl.h"

#include "gui/panels/FxValueTexts.h"

using namespace juce;
using namespace vo::fxtext;

FX_BbpFlangerPnl::FX_BbpFlangerPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo,
                                    MasterData& hub)
    : FX_SyncLfoPanelBase (id, title, tree, undo, hub)
{
    auto c = syncLfoControls ("k");
    // Gain goes through a lambda because the text slot takes functions of one double, as
    // percentText shows, while gainText has a second, defaulted span of 12 dB.
    c.knobs = {
        rateKnobDef ("c", 0.25, 10.0),
        { .letter = "d", .caption = "Depth", .defaultValue = 0.5, .text = percentText,
          .tooltip = "Sets the modulation depth." },
        // single precision: stored as 0.8500000238418579
        { .letter = "e", .caption = "FB", .defaultValue = 0.85f, .text = bipolarPercentText,
          .tooltip = "Sets the feedback level.", .bipolar = true },
        { .letter = "f", .caption = "Stereo", .defaultValue = 0.0, .text = percentText,
          .tooltip = "Sets the stereo width." },
        { .letter = "g", .caption = "Gain", .defaultValue = 0.5, .text = [] (double x) { return gainText (x); },
          .tooltip = "Sets the output gain level.", .bipolar = true },
        { .letter = "h", .caption = "Mix", .defaultValue = 0.5, .text = percentText,
          .tooltip = "Adjusts the mix balance." },
    };
    c.boxes = filterBoxes ("i", "j", 0.9f);
    buildControls (std::move (c));

    // The ramps of the wave-shape icons: falling for 0, rising for 1.
    wave.getWaveButton (0).setButtonText ("13");
    wave.getWaveButton (1).setButtonText ("12");
}

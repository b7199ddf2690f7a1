/*
 * Builds the flanger's panel on the sync-LFO base in the same steps as the barber-pole flanger. It
 * takes the base's control set, six knobs with their letters, defaults and texts, and the HP and
 * LP boxes, then calls buildControls.
 */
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
        { .letter = "d", .caption = "Delay", .defaultValue = 0.5, .text = chorusDelayText,
          .tooltip = "Sets the delay time." },
        { .letter = "e", .caption = "Depth", .defaultValue = 0.9f, .text = percentText,
          .tooltip = "Sets the modulation depth." },
        { .letter = "f", .caption = "FB", .defaultValue = 0.8f, .text = bipolarPercentText,
          .tooltip = "Sets the feedback level.", .bipolar = true },
        { .letter = "g", .caption = "Stereo", .defaultValue = 0.0, .text = percentText,
          .tooltip = "Sets the stereo width." },
        { .letter = "h", .caption = "Mix", .defaultValue = 1.0, .text = percentText,
          .tooltip = "Adjusts the mix balance." },
    };
    // The boxes take letters i and j, after the knobs' c to h, with a single-precision default
    // like the knobs noted above.
    c.boxes = filterBoxes ("i", "j", 0.9f);
    buildControls (std::move (c));
}

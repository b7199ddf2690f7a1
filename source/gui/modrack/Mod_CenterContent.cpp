/*
 * Builds and keeps the modulation rack: a compile-time table maps each source type to the panel
 * class that `getModPtr` makes, and a `static_assert` keeps that table in step with the type
 * texts. Order ids come from the stored order text, with the "MOD:" prefix skipped and ids of
 * types without a panel dropped. New sources get an instance that neither the stored text nor the
 * shown panels use. A drop swaps two panels and saves at once, other changes go through the
 * restartable save timer, and a load rebuilds the rack from the stored text. The constructor
 * defers the first recall by `recallDelayMs`.
 */
#include "Mod_CenterContent.h"

#include "Mod_EnvfPanel.h"
#include "Mod_GateSeqPanel.h"
#include "Mod_LfoPanel.h"
#include "Mod_MainPanel.h"
#include "Mod_MidiCcPanel.h"
#include "Mod_MidiNotePanel.h"
#include "Mod_MidiVelPanel.h"
#include "Mod_NotePanel.h"
#include "Mod_RndPanel.h"
#include "Mod_ShaperPanel.h"
#include "Mod_StepSeqPanel.h"
#include "Mod_TdLfoPanel.h"
#include "Mod_XyPanel.h"

#include "core/StateIO.h"
#include "gui/base/ModSourceTypes.h"
#include "gui/base/VoGuiTiming.h"
#include "gui/rack/RackOrder.h"

using namespace juce;

// Ties the rack's limit to the number of order ids a state keeps, so a change to either side stops
// the build instead of losing sources at the next load.
static_assert (Mod_CenterContent::maxSources == vo::state::Limits::maxUnitsPerOrder,
               "the rack holds what a state keeps of its order text");

const Identifier Mod_CenterContent::orderProperty ("Z_b");

namespace
{
// Only its length is used when reading ids: `readOrderIds` skips the first four characters of the
// text.
const String modOrderPrefix ("MOD:");

// The panel class of each source type that has one: one row per type, for exactly the types
// whose texts give a title (gui/base/ModSourceTypes.h).
using Rack = RackContentBase<Mod_UnitPanelBase>;
// The array size must equal the number of types that have a title; a row whose code has no title,
// or a titled type with no row, fails the check below.
constexpr std::array<Rack::PanelRow, 12> panelRows { {
    { 10, &Rack::panelOf<Mod_LfoPanel> },
    { 11, &Rack::panelOf<Mod_TdLfoPanel> },
    { 13, &Rack::panelOf<Mod_RndPanel> },
    { 14, &Rack::panelOf<Mod_EnvfPanel> },
    { 15, &Rack::panelOf<Mod_XyPanel> },
    { Mod_CenterContent::stepSeqType, &Rack::panelOf<Mod_StepSeqPanel> },
    { 18, &Rack::panelOf<Mod_GateSeqPanel> },
    { 19, &Rack::panelOf<Mod_ShaperPanel> },
    { 21, &Rack::panelOf<Mod_MidiNotePanel> },
    { 22, &Rack::panelOf<Mod_MidiVelPanel> },
    { 23, &Rack::panelOf<Mod_MidiCcPanel> },
    { Mod_CenterContent::notePadType, &Rack::panelOf<Mod_NotePanel> },
} };

// Evaluated at compile time. For every type text, "has a panel" must agree with "has a row here"
// in both directions.
constexpr bool panelRowsFollowTheTypeTexts()
{
    for (const auto& type : ModSourceTypes::rows)
        if (ModSourceTypes::hasPanel (type.code) != (vo::rows::find (panelRows, type.code) != nullptr))
            return false;
    return true;
}
static_assert (panelRowsFollowTheTypeTexts(), "one panel row per source type with a title");
} // namespace

// `hasPanelFor` treats the empty string returned here as "no panel", so this check and the panel
// table decide together which types can be added.
String Mod_CenterContent::titleOf (int typeCode)
{
    return ModSourceTypes::hasPanel (typeCode) ? String (ModSourceTypes::find (typeCode)->title) : String();
}

// Other types pass their code scaled to an id, with type 14 giving 14000, because ids carry the
// type in their thousands.
Colour Mod_CenterContent::accentOf (const ZiZEDEV3_ColorTheme& theme, int typeCode)
{
    // The note pad wears the MIDI sources' accent.
    return typeCode == notePadType ? theme.midiColour : getSourceAccent (theme, typeCode * 1000);
}

// "M" is the prefix of each source's child tree, and `maxSources` caps the rack.
Mod_CenterContent::Mod_CenterContent (Mod_MainPanel& owner, AudioProcessorValueTreeState&, ValueTree tree,
                                      UndoManager& undo, MasterData& hub)
    : RackContentBase (owner, tree, undo, Mod_CenterContent::orderProperty, modOrderPrefix, "M", maxSources), masterData (hub)
{
    // Deferred by `recallDelayMs` (500 ms), and skipped if the content is gone by then.
    VoGuiTiming::callAfterDelayIfAlive (this, recallDelayMs, [this] { recallModuleState(); });
}

Mod_CenterContent::~Mod_CenterContent() = default;

//==============================================================================
std::vector<int> Mod_CenterContent::readOrderIds (const String& orderText)
{
    // The filter divides each id by 1000 to get its type: 14100 keeps type 14, while an id of type
    // 12 (no title) is dropped.
    return RackOrder::readIds (orderText, modOrderPrefix.length(), [] (int id) { return ModSourceTypes::hasPanel (id / 1000); });
}

int Mod_CenterContent::getUnitIdx (int typeCode) const
{
    // Duplicates between the two lists are harmless, since only membership matters to
    // `freeInstance`.
    auto used = readOrderIds (storedOrderText());
    const auto shown = getUnitIds(); // a source added a moment ago is here before its text is written
    used.insert (used.end(), shown.begin(), shown.end());
    return RackOrder::freeInstance (typeCode, used);
}

void Mod_CenterContent::getModPtr (std::unique_ptr<Mod_UnitPanelBase>& out, int unitId, int typeCode, ValueTree unitTree)
{
    // Cleared first, so a type with no row leaves `out` empty.
    out.reset();
    if (const auto* row = vo::rows::find (panelRows, typeCode))
        out = row->make (unitId, titleOf (typeCode), unitTree, undoManager, masterData);
}

// Swapping changes only the panel list. The stored text follows through `saveRackState`.
void Mod_CenterContent::unitOrderChanged (int draggedId, int targetId)
{
    // A dragged source that is no longer here (or the target itself) trades with nobody.
    if (draggedId == targetId || ! RackOrder::swapPanels (unitPanels, draggedId, targetId))
        return;
    // Re-lays the view out so the swapped panels change places on screen before the state is
    // saved.
    rackView.resized();
    saveRackState();
}

//==============================================================================
void Mod_CenterContent::recallModuleState2()
{
    // Runs before the stored text is read, so whatever it writes is part of what the rack is
    // rebuilt from.
    writeMissingOrder();
    rebuildFrom (storedOrderText());
}

void Mod_CenterContent::startSave (int delayMs)
{
    // Restarting the same timer drops a pending write, so several calls inside the delay lead to
    // one write.
    restartTimer (saveTimer, delayMs);
}

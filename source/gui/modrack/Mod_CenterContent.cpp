#include "Mod_CenterContent.h"

#include "Mod_EmptyPanel.h"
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
#include "gui/base/VoGuiTiming.h"
#include "gui/rack/RackOrder.h"

using namespace juce;

static_assert (Mod_CenterContent::maxSources == vo::state::Limits::maxUnitsPerOrder,
               "the rack holds what a state keeps of its order text");

const Identifier Mod_CenterContent::orderProperty ("Z_b");

namespace
{
const String modOrderPrefix ("MOD:");
} // namespace

const std::vector<Mod_CenterContent::SourceType>& Mod_CenterContent::sourceTypes()
{
    static const std::vector<SourceType> types {
        { 10, "LFO", 148 },      { 11, "2DLFO", 180 },     { 13, "RND", 148 },     { 14, "ENVF", 200 },
        { 15, "XY", 148 },       { 17, "STPSQ", 262 },     { 18, "GATESQ", 148 },  { 19, "SHAPER", 262 },
        { 21, "MIDI NOTE", 89 }, { 22, "MIDI VELO", 89 },  { 23, "MIDI CC", 89 },  { notePadType, "NOTEPAD", 180 },
    };
    return types;
}

const Mod_CenterContent::SourceType* Mod_CenterContent::typeOf (int typeCode)
{
    for (const auto& t : sourceTypes())
        if (t.code == typeCode)
            return &t;
    return nullptr;
}

Colour Mod_CenterContent::accentOf (const ZiZEDEV3_ColorTheme& theme, int typeCode)
{
    // The note pad wears the MIDI sources' accent.
    return typeCode == notePadType ? theme.midiColour : getSourceAccent (theme, typeCode * 1000);
}

Mod_CenterContent::Mod_CenterContent (Mod_MainPanel& owner, AudioProcessorValueTreeState&, ValueTree tree,
                                      UndoManager& undo, MasterData& hub)
    : RackContentBase (owner, tree, undo, Mod_CenterContent::orderProperty, modOrderPrefix, "M", maxSources), masterData (hub)
{
    VoGuiTiming::callAfterDelayIfAlive (this, recallDelayMs, [this] { recallModuleState(); });
}

Mod_CenterContent::~Mod_CenterContent() = default;

//==============================================================================
std::vector<int> Mod_CenterContent::readOrderIds (const String& orderText)
{
    return RackOrder::readIds (orderText, modOrderPrefix.length(), [] (int id) { return typeOf (id / 1000) != nullptr; });
}

int Mod_CenterContent::getUnitIdx (int typeCode) const
{
    auto used = readOrderIds (storedOrderText());
    const auto shown = getUnitIds(); // a source added a moment ago is here before its text is written
    used.insert (used.end(), shown.begin(), shown.end());
    return RackOrder::freeInstance (typeCode, used);
}

void Mod_CenterContent::getModPtr (std::unique_ptr<Mod_UnitPanelBase>& out, int unitId, int typeCode, ValueTree unitTree)
{
    out.reset();
    const auto* type = typeOf (typeCode);
    if (type == nullptr)
        return;
    switch (typeCode)
    {
        case 10: out = std::make_unique<Mod_LfoPanel> (unitId, type->name, unitTree, undoManager, masterData); return;
        case 11: out = std::make_unique<Mod_TdLfoPanel> (unitId, type->name, unitTree, undoManager, masterData); return;
        case 13: out = std::make_unique<Mod_RndPanel> (unitId, type->name, unitTree, undoManager, masterData); return;
        case 14: out = std::make_unique<Mod_EnvfPanel> (unitId, type->name, unitTree, undoManager, masterData); return;
        case 15: out = std::make_unique<Mod_XyPanel> (unitId, type->name, unitTree, undoManager, masterData); return;
        case 18: out = std::make_unique<Mod_GateSeqPanel> (unitId, type->name, unitTree, undoManager, masterData); return;
        case 19: out = std::make_unique<Mod_ShaperPanel> (unitId, type->name, unitTree, undoManager, masterData); return;
        case 21: out = std::make_unique<Mod_MidiNotePanel> (unitId, type->name, unitTree, undoManager, masterData); return;
        case 22: out = std::make_unique<Mod_MidiVelPanel> (unitId, type->name, unitTree, undoManager, masterData); return;
        case 23: out = std::make_unique<Mod_MidiCcPanel> (unitId, type->name, unitTree, undoManager, masterData); return;
        case notePadType: out = std::make_unique<Mod_NotePanel> (unitId, type->name, unitTree, undoManager, masterData); return;
        case stepSeqType: out = std::make_unique<Mod_StepSeqPanel> (unitId, type->name, unitTree, undoManager, masterData); return;
        default: break;
    }
    out = std::make_unique<Mod_EmptyPanel> (unitId, type->name, unitTree, undoManager, masterData, type->width,
                                            accentOf (*colours, typeCode));
}

void Mod_CenterContent::unitOrderChanged (int draggedId, int targetId)
{
    // A dragged source that is no longer here (or the target itself) trades with nobody.
    if (draggedId == targetId || ! RackOrder::swapPanels (unitPanels, draggedId, targetId))
        return;
    rackView.resized();
    saveRackState();
}

//==============================================================================
void Mod_CenterContent::recallModuleState2()
{
    writeMissingOrder();
    rebuildFrom (storedOrderText());
}

void Mod_CenterContent::startSave (int delayMs)
{
    restartTimer (saveTimer, delayMs);
}

#include "Mod_CenterContent.h"

#include "Mod_EmptyPanel.h"
#include "Mod_MainPanel.h"

#include "core/StateIO.h"
#include "gui/base/VoGuiTiming.h"
#include "gui/rack/RackOrder.h"

using namespace juce;

static_assert (Mod_CenterContent::maxSources == vo::state::Limits::maxUnitsPerOrder,
               "the rack holds what a state keeps of its order text");

const Identifier Mod_CenterContent::orderProperty ("Z_b");

namespace
{
const String orderPrefix ("MOD:");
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
    : view (owner), masterTree (tree), undoManager (undo), masterData (hub)
{
    VoGuiTiming::callAfterDelayIfAlive (this, recallDelayMs, [this] { recallModuleState(); });
}

Mod_CenterContent::~Mod_CenterContent()
{
    const bool writeDue = isTimerRunning (saveTimer);
    stopTimer (saveTimer);
    if (writeDue)
        saveRackState();
}

//==============================================================================
std::vector<int> Mod_CenterContent::readOrderIds (const String& orderText)
{
    return RackOrder::readIds (orderText, orderPrefix.length(), [] (int id) { return typeOf (id / 1000) != nullptr; });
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
    if (const auto* type = typeOf (typeCode))
        out = std::make_unique<Mod_EmptyPanel> (unitId, type->name, unitTree, undoManager, masterData, type->width,
                                                accentOf (*colours, typeCode));
}

Mod_UnitPanelBase& Mod_CenterContent::insertPanel (std::unique_ptr<Mod_UnitPanelBase> panel, int position)
{
    // Bound before anything else: binding creates what is missing outside the history.
    auto& p = *panel;
    p.setComponentID (childPrefix + String (p.unitId)); // as its unit tree is named
    addAndMakeVisible (p);
    p.setAttaches (p.unitTree);
    const auto at = position < 0 ? unitPanels.size() : std::min ((size_t) position, unitPanels.size());
    unitPanels.insert (unitPanels.begin() + (std::ptrdiff_t) at, std::move (panel));
    return p;
}

Mod_UnitPanelBase* Mod_CenterContent::createModUnitPanel (int unitId, int position, bool isNew, bool noChild)
{
    const int type = unitId / 1000;
    if (typeOf (type) == nullptr)
        return nullptr;

    const Identifier childName (childPrefix + String (unitId));
    auto tree = noChild ? masterTree.getChildWithName (childName)
                        : RackOrder::unitTreeFor (masterTree, childName, isNew ? &undoManager : nullptr);

    std::unique_ptr<Mod_UnitPanelBase> built;
    getModPtr (built, unitId, type, tree);
    if (built == nullptr)
        return nullptr;
    auto& panel = insertPanel (std::move (built), position);
    if (isNew)
        panel.initialize();
    return &panel;
}

int Mod_CenterContent::addSource (int typeCode, int position)
{
    if (typeOf (typeCode) == nullptr || isFull())
        return 0;
    const int instance = getUnitIdx (typeCode);
    if (instance < 0)
        return 0;
    const int id = typeCode * 1000 + instance;

    // The tree and its defaults are one undo step, the order text (10 ms later) another.
    undoManager.beginNewTransaction();
    if (createModUnitPanel (id, position, true, false) == nullptr)
        return 0;
    updateAddCompsSize();
    layOut (id);
    startSave();
    return id;
}

void Mod_CenterContent::duplicate (int sourceId)
{
    const int type = sourceId / 1000;
    if (findPanel (sourceId) == nullptr || isFull() || typeOf (type) == nullptr)
        return;
    const int instance = getUnitIdx (type);
    if (instance < 0)
        return;
    const int id = type * 1000 + instance;

    undoManager.beginNewTransaction();
    const auto copy = RackOrder::attachCopy (masterTree, masterTree.getChildWithName (childPrefix + String (sourceId)),
                                             childPrefix + String (id), undoManager);

    std::unique_ptr<Mod_UnitPanelBase> built;
    getModPtr (built, id, type, copy);
    if (built == nullptr)
        return;
    const auto after = RackOrder::positionOf (unitPanels, sourceId);
    insertPanel (std::move (built), (int) (after - unitPanels.begin()) + 1);
    updateAddCompsSize();
    layOut (id);
    startSave();
}

void Mod_CenterContent::deleteModule (int unitId)
{
    const auto it = RackOrder::positionOf (unitPanels, unitId);
    if (it != unitPanels.end())
    {
        (*it)->closeAdvPanel();
        removeChildComponent (it->get());
        unitPanels.erase (it);
        updateAddCompsSize();
        layOut();
    }
    startSave();
}

void Mod_CenterContent::unitOrderChanged (int draggedId, int targetId)
{
    // A dragged source that is no longer here (or the target itself) trades with nobody.
    if (draggedId == targetId || ! RackOrder::swapPanels (unitPanels, draggedId, targetId))
        return;
    layOut();
    saveRackState();
}

//==============================================================================
String Mod_CenterContent::storedOrderText() const
{
    return masterTree.getProperty (orderProperty, orderPrefix).toString();
}

void Mod_CenterContent::recallModuleState()
{
    if (! masterTree.hasProperty (orderProperty))
        masterTree.setProperty (orderProperty, orderPrefix, nullptr);
    const auto text = storedOrderText();

    if (text.isEmpty())
    {
        removeAllPanels();
        updateAddCompsSize();
        layOut();
        return;
    }

    const auto ids = readOrderIds (text);
    for (const int id : ids)
        if (findPanel (id) == nullptr)
            createModUnitPanel (id, -1, false, false);

    for (const int id : getUnitIds())
        if (std::find (ids.begin(), ids.end(), id) == ids.end())
            deleteModule (id);

    RackOrder::sortIntoListOrder (unitPanels, ids);
    updateAddCompsSize();
    layOut();
}

void Mod_CenterContent::recallModuleState2()
{
    removeAllPanels();
    for (auto& slot : addSlots)
        removeChildComponent (slot.get());
    addSlots.clear();

    if (! masterTree.hasProperty (orderProperty))
        masterTree.setProperty (orderProperty, orderPrefix, nullptr);
    for (const int id : readOrderIds (storedOrderText()))
        createModUnitPanel (id, -1, false, true);
    updateAddCompsSize();
    layOut();
}

String Mod_CenterContent::buildOrderText() const
{
    return RackOrder::textOf (orderPrefix, getUnitIds());
}

void Mod_CenterContent::saveRackState()
{
    RackOrder::saveIfChanged (masterTree, orderProperty, buildOrderText(), orderPrefix, undoManager);
}

void Mod_CenterContent::updateAddCompsSize()
{
    for (auto& slot : addSlots)
        removeChildComponent (slot.get());
    addSlots.clear();
    for (size_t n = 0; n <= unitPanels.size(); ++n)
        addAndMakeVisible (*addSlots.emplace_back (std::make_unique<AddComp> ((int) n)));
}

void Mod_CenterContent::removeAllPanels()
{
    // A rebuild after a load destroys the panels without their pre-delete hook.
    for (auto& p : unitPanels)
        removeChildComponent (p.get());
    unitPanels.clear();
}

void Mod_CenterContent::layOut (int scrollToUnit)
{
    view.resized();
    if (scrollToUnit != 0)
        view.updateViewPosForNewUnit (scrollToUnit);
}

void Mod_CenterContent::startSave (int delayMs)
{
    stopTimer (saveTimer);
    startTimer (saveTimer, delayMs);
}

void Mod_CenterContent::timerCallback (int timerID)
{
    stopTimer (timerID);
    if (timerID == saveTimer)
        saveRackState();
}

//==============================================================================
std::vector<int> Mod_CenterContent::getUnitIds() const
{
    return RackOrder::idsOf (unitPanels);
}

Mod_UnitPanelBase* Mod_CenterContent::findPanel (int unitId) const
{
    return RackOrder::findById (unitPanels, unitId);
}

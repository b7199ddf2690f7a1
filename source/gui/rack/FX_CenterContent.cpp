#include "FX_CenterContent.h"

#include "FX_BandMainPanel.h"
#include "FX_MainPanel.h"
#include "FX_StripOnlyPnl.h"

#include "gui/panels/modpitch/FX_ChorusPnl.h"
#include "gui/panels/modpitch/FX_TriChorusPnl.h"
#include "gui/panels/modpitch/FX_VibratoPnl.h"
#include "gui/panels/time/FX_FltDlPnl.h"
#include "gui/panels/time/FX_GrnDlPnl.h"
#include "gui/panels/time/FX_ModDlPnl.h"
#include "gui/panels/time/FX_ModverbPnl.h"
#include "gui/panels/time/FX_RepeatPnl.h"
#include "gui/panels/time/FX_ReversePnl.h"
#include "gui/panels/time/FX_RvrbPnl.h"
#include "gui/panels/time/FX_SmpDlPnl.h"
#include "gui/panels/time/FX_TapeDlPnl.h"
#include "gui/panels/time/FX_TapeStpPnl.h"
#include "gui/panels/time/FX_TremverbPnl.h"

#include "core/StepSeqOps.h"
#include "engine/FxEngineMain.h"
#include "gui/base/VoEditorLink.h"
#include "gui/base/VoGuiTiming.h"

#include <algorithm>
#include <array>

using namespace juce;

static_assert (FX_CenterContent::maxUnits == FxEngineMain::maxUnits, "a lane holds what the engine plays");

namespace
{
// The title strip's text of types 10..51.
constexpr std::array<const char*, 42> unitTitles {
    "DELAY", "GRAIN DELAY", "FILTER DELAY", "MOD DELAY", "TAPE DELAY",                                // 10-14
    "CHORUS", "TRI CHORUS", "VIBRATO", "FLANGER", "BBP FLANGER", "PHASER", "DUAL COMB", "TREPAN",    // 15-22
    "WOW FLUTTER",                                                                                   // 23
    "BIQUAD", "LADDER", "3BAND EQ", "FORMANT", "TILT EQ",                                            // 24-28
    "LOFI", "CLIPPER", "OD|DIST", "FOLD DIST", "PULSEMOD", "RINGMOD",                                // 29-34
    "PITCH SHIFTER", "FREQ SHIFTER",                                                                 // 35-36
    "COMPRESSOR", "GATE", "ENV SHAPER", "LIMITER",                                                   // 37-40
    "REVERB", "MODVERB", "TREMVERB",                                                                 // 41-43
    "TAPE STOP", "REVERSE", "REPEAT", "ENVTRIG",                                                     // 44-47
    "UTILITY", "HAAS", "BASS MONO", "SCOPE"                                                          // 48-51
};
static_assert (unitTitles.size() == FX_CenterContent::lastType - FX_CenterContent::firstType + 1);
} // namespace

FX_CenterContent::FX_CenterContent (int laneIndex, FX_BandMainPanel& view, AudioProcessorValueTreeState&,
                                    ValueTree tree, UndoManager& undo, MasterData& hub)
    : lane (laneIndex),
      masterTree (tree),
      undoManager (undo),
      orderProperty (FX_MainPanel::orderProperty (laneIndex)),
      laneView (view),
      masterData (hub)
{
    VoGuiTiming::callAfterDelayIfAlive (this, recallDelayMs, [this] { recallModuleState(); });
}

FX_CenterContent::~FX_CenterContent()
{
    const bool writeDue = isTimerRunning (saveTimer);
    for (const int id : { saveTimer, settleTimer, stripsTimer })
        stopTimer (id);
    if (writeDue)
        saveRackState();
}

//==============================================================================
std::vector<int> FX_CenterContent::readOrderIds (const String& orderText)
{
    StringArray pieces;
    pieces.addTokens (orderText.substring (3), " \t\r\n", {});
    pieces.removeEmptyStrings();

    std::vector<int> ids;
    for (const auto& piece : pieces)
    {
        const int id = vo::stepseq::wholeNumberValue (piece);
        if (titleOf (id / 1000).isNotEmpty() && std::find (ids.begin(), ids.end(), id) == ids.end())
            ids.push_back (id);
    }
    return ids;
}

String FX_CenterContent::titleOf (int typeCode)
{
    if (typeCode < firstType || typeCode > lastType)
        return {};
    return unitTitles[(size_t) (typeCode - firstType)];
}

Point<float> FX_CenterContent::defaultMouseScreenPosition()
{
    return Desktop::getInstance().getMainMouseSource().getScreenPosition();
}

//==============================================================================
FX_MainPanel* FX_CenterContent::findLanes() const
{
    return findParentComponentOfClass<FX_MainPanel>();
}

FX_CenterContent* FX_CenterContent::rackOfLane (int laneIndex) const
{
    if (auto* lanes = findLanes())
        return &lanes->getRack (jlimit (0, FX_MainPanel::numLanes - 1, laneIndex));
    return nullptr;
}

bool FX_CenterContent::hasPanelFor (int typeCode) const
{
    if (titleOf (typeCode).isEmpty())
        return false;
    // The scope's panel reads its queue through the editor.
    return typeCode != scopeType || VoEditorLink::findOf (*this) != nullptr;
}

int FX_CenterContent::getUnitIdx (int typeCode) const
{
    std::array<bool, lastInstance + 1> taken {};
    const auto note = [&] (int id)
    {
        const int instance = id - typeCode * 1000;
        if (id / 1000 == typeCode && instance >= firstInstance && instance <= lastInstance)
            taken[(size_t) instance] = true;
    };

    for (int l = 0; l < FX_MainPanel::numLanes; ++l)
        for (const int id : readOrderIds (masterTree.getProperty (FX_MainPanel::orderProperty (l)).toString()))
            note (id);

    // A unit added a moment ago is in its rack before its order text is written.
    if (auto* lanes = findLanes())
    {
        for (int l = 0; l < FX_MainPanel::numLanes; ++l)
            for (const int id : lanes->getRack (l).getUnitIds())
                note (id);
    }
    else
    {
        for (const int id : getUnitIds())
            note (id);
    }

    for (int n = firstInstance; n <= lastInstance; ++n)
        if (! taken[(size_t) n])
            return n;
    return -1;
}

std::array<bool, 52> FX_CenterContent::chooserEnableTable() const
{
    std::array<bool, 52> enabled {};
    for (int type = firstType; type <= lastType; ++type)
        enabled[(size_t) type] = hasPanelFor (type) && getUnitIdx (type) >= 0;
    return enabled;
}

void FX_CenterContent::getFxPtr (std::unique_ptr<FX_UnitPanelBase>& out, int unitId, int typeCode, ValueTree unitTree)
{
    out.reset();
    if (! hasPanelFor (typeCode))
        return;
    const auto title = titleOf (typeCode);
    switch (typeCode)
    {
        case 10: out = std::make_unique<FX_SmpDlPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 11: out = std::make_unique<FX_GrnDlPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 12: out = std::make_unique<FX_FltDlPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 13: out = std::make_unique<FX_ModDlPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 14: out = std::make_unique<FX_TapeDlPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 15: out = std::make_unique<FX_ChorusPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 16: out = std::make_unique<FX_TriChorusPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 17: out = std::make_unique<FX_VibratoPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 41: out = std::make_unique<FX_RvrbPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 42: out = std::make_unique<FX_ModverbPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 43: out = std::make_unique<FX_TremverbPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 44: out = std::make_unique<FX_TapeStpPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 45: out = std::make_unique<FX_ReversePnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 46: out = std::make_unique<FX_RepeatPnl> (unitId, title, unitTree, undoManager, masterData); break;
        // Every other type shows its title strip until its own panel is there.
        default: out = std::make_unique<FX_StripOnlyPnl> (unitId, title, unitTree, undoManager, masterData); break;
    }
}

FX_UnitPanelBase& FX_CenterContent::insertPanel (std::unique_ptr<FX_UnitPanelBase> panel, int position)
{
    // Bound before anything else: binding creates what is missing outside the history.
    auto& p = *panel;
    addAndMakeVisible (p);
    p.setAttaches (p.unitTree);
    const auto at = position < 0 ? unitPanels.size() : std::min ((size_t) position, unitPanels.size());
    unitPanels.insert (unitPanels.begin() + (std::ptrdiff_t) at, std::move (panel));
    return p;
}

FX_UnitPanelBase* FX_CenterContent::createFxUnitPanel (int unitId, int position, bool isNew)
{
    const int type = unitId / 1000;
    if (! hasPanelFor (type))
        return nullptr;

    const Identifier childName (childPrefix + String (unitId));
    auto tree = masterTree.getChildWithName (childName);
    if (! tree.isValid())
    {
        // A new unit's tree is part of its undo step; one that a recall or a rebuild finds
        // missing is made outside the history (rebuilding adds no undo step).
        tree = ValueTree (childName);
        masterTree.appendChild (tree, isNew ? &undoManager : nullptr);
    }

    std::unique_ptr<FX_UnitPanelBase> built;
    getFxPtr (built, unitId, type, tree);
    if (built == nullptr)
        return nullptr;
    auto& panel = insertPanel (std::move (built), position);
    if (isNew)
        panel.initialize();
    return &panel;
}

int FX_CenterContent::addUnit (int typeCode, int position)
{
    if (! hasPanelFor (typeCode) || isFull())
        return 0;
    const int instance = getUnitIdx (typeCode);
    if (instance < 0)
        return 0;
    const int id = typeCode * 1000 + instance;

    // The tree and its defaults are one undo step, the order text (10 ms later) another.
    undoManager.beginNewTransaction();
    if (createFxUnitPanel (id, position, true) == nullptr)
        return 0;
    updateAddCompsSize();
    laneView.resized();
    laneView.updateViewPosForNewUnit (id);
    startSave();
    return id;
}

//==============================================================================
void FX_CenterContent::recallModuleState()
{
    if (! masterTree.hasProperty (orderProperty))
        masterTree.setProperty (orderProperty, "FX:", nullptr);
    const auto text = masterTree.getProperty (orderProperty).toString();

    if (text.isEmpty())
    {
        removeAllPanels();
        updateAddCompsSize();
        laneView.resized();
        return;
    }

    const auto ids = readOrderIds (text);
    for (const int id : ids)
        if (findPanel (id) == nullptr)
            createFxUnitPanel (id, -1, false);

    for (const int id : getUnitIds())
        if (std::find (ids.begin(), ids.end(), id) == ids.end())
            deleteModule (id);

    // Into list order (every panel left is listed; an id without a panel has no place).
    const auto rank = [&ids] (const std::unique_ptr<FX_UnitPanelBase>& p)
    { return std::find (ids.begin(), ids.end(), p->unitId) - ids.begin(); };
    std::stable_sort (unitPanels.begin(), unitPanels.end(),
                      [&rank] (const auto& a, const auto& b) { return rank (a) < rank (b); });

    updateAddCompsSize();
    laneView.resized();
}

void FX_CenterContent::rebuildFrom (const String& orderText)
{
    removeAllPanels();
    for (const int id : readOrderIds (orderText))
        createFxUnitPanel (id, -1, false);
    updateAddCompsSize();
    laneView.restoreStoredViewPosition();
    laneView.resized();
    for (auto& p : unitPanels)
        p->presetChanged();
}

String FX_CenterContent::buildOrderText() const
{
    StringArray ids;
    for (const auto& p : unitPanels)
        ids.add (String (p->unitId));
    return "FX:" + ids.joinIntoString (" ");
}

void FX_CenterContent::writeOrderText()
{
    const auto text = buildOrderText();
    if (masterTree.getProperty (orderProperty, "FX:").toString() != text)
        masterTree.setProperty (orderProperty, text, &undoManager);
}

void FX_CenterContent::saveRackState()
{
    if (masterTree.getProperty (orderProperty, "FX:").toString() == buildOrderText())
        return;
    undoManager.beginNewTransaction();
    writeOrderText();
}

void FX_CenterContent::updateAddCompsSize()
{
    for (auto& slot : addSlots)
        removeChildComponent (slot.get());
    addSlots.clear();
    for (size_t n = 0; n <= unitPanels.size(); ++n)
    {
        auto& slot = *addSlots.emplace_back (std::make_unique<AddComp> ((int) n));
        slot.setEnabled (! isFull());
        addAndMakeVisible (slot);
    }
}

//==============================================================================
void FX_CenterContent::removePanel (int unitId)
{
    const auto it = std::find_if (unitPanels.begin(), unitPanels.end(),
                                  [unitId] (const auto& p) { return p->unitId == unitId; });
    if (it == unitPanels.end())
        return;
    (*it)->closeAdvPanel();
    removeChildComponent (it->get());
    unitPanels.erase (it);
    updateAddCompsSize();
    laneView.resized();
}

void FX_CenterContent::removeAllPanels()
{
    for (auto& p : unitPanels)
    {
        p->closeAdvPanel();
        removeChildComponent (p.get());
    }
    unitPanels.clear();
}

void FX_CenterContent::deleteModule (int unitId)
{
    removePanel (unitId);
    startSave();
}

void FX_CenterContent::duplicate (int sourceId)
{
    const auto* source = findPanel (sourceId);
    const int type = sourceId / 1000;
    if (source == nullptr || isFull() || ! hasPanelFor (type))
        return;
    const int instance = getUnitIdx (type);
    if (instance < 0)
        return;
    const int id = type * 1000 + instance;

    ValueTree copy (childPrefix + String (id));
    syncValueTreeNotifyListeners (masterTree.getChildWithName (childPrefix + String (sourceId)), copy);

    undoManager.beginNewTransaction();
    // A deleted unit's tree of the same id makes way for the copy.
    if (auto stale = masterTree.getChildWithName (copy.getType()); stale.isValid())
        masterTree.removeChild (stale, &undoManager);
    masterTree.appendChild (copy, &undoManager);

    std::unique_ptr<FX_UnitPanelBase> built;
    getFxPtr (built, id, type, copy);
    if (built == nullptr)
        return;
    const auto after = std::find_if (unitPanels.begin(), unitPanels.end(),
                                     [sourceId] (const auto& p) { return p->unitId == sourceId; });
    insertPanel (std::move (built), (int) (after - unitPanels.begin()) + 1);
    updateAddCompsSize();
    laneView.resized();
    laneView.updateViewPosForNewUnit (id);
    startSave();
}

void FX_CenterContent::unitOrderChanged (int sourceLane, int draggedId, int targetId)
{
    FX_CenterContent* source = nullptr;
    const bool movesIn = sourceLane != lane && findPanel (draggedId) == nullptr;
    if (movesIn)
    {
        // A full lane takes no unit from another lane; a unit without a tree has no panel.
        const auto tree = masterTree.getChildWithName (childPrefix + String (draggedId));
        if (isFull() || ! tree.isValid())
            return;
        std::unique_ptr<FX_UnitPanelBase> built;
        getFxPtr (built, draggedId, draggedId / 1000, tree);
        if (built == nullptr)
            return;
        insertPanel (std::move (built), -1);
        updateAddCompsSize();

        source = rackOfLane (sourceLane);
        if (source == this)
            source = nullptr;
        if (source != nullptr)
            source->removePanel (draggedId);
        restartTimer (stripsTimer, stripsDelayMs);
    }

    if (targetId >= 0 && unitPanels.size() > 1)
    {
        const auto ids = getUnitIds();
        const auto d = std::find (ids.begin(), ids.end(), draggedId);
        const auto x = std::find (ids.begin(), ids.end(), targetId);
        if (d != ids.end() && x != ids.end())
            std::iter_swap (unitPanels.begin() + (d - ids.begin()), unitPanels.begin() + (x - ids.begin()));
    }

    if (source != nullptr)
    {
        // Both lanes change in one undo step: the unit is never in two lanes, not even
        // for a moment (it leaves first).
        undoManager.beginNewTransaction();
        source->writeOrderText();
        writeOrderText();
        source->stopTimer (saveTimer);
    }
    else
    {
        saveRackState();
    }

    if (auto* lanes = findLanes())
        lanes->resized();
    else
        laneView.resized();
}

//==============================================================================
bool FX_CenterContent::isInterestedInDragSource (const SourceDetails& details)
{
    bool accepted = false;
    const int dragged = FX_UnitPanelBase::draggedFxUnitId (details.description);
    if (dragged != 0 && vo::stepseq::wholeNumberValue (details.description[1]) != lane && ! isFull())
    {
        // Only right of the last unit (the framework hands this call no current position).
        const auto at = getLocalPoint (nullptr, mouseScreenPosition());
        accepted = unitPanels.empty() || at.x >= (float) unitPanels.back()->getRight();
    }
    laneView.showDropIndicator (accepted);
    return accepted;
}

void FX_CenterContent::itemDragEnter (const SourceDetails&)
{
    laneView.showDropIndicator (true);
}

void FX_CenterContent::itemDragExit (const SourceDetails&)
{
    laneView.showDropIndicator (false);
}

void FX_CenterContent::itemDropped (const SourceDetails& details)
{
    unitPaelIsDropped (details);
}

void FX_CenterContent::unitPaelIsDropped (const SourceDetails& details)
{
    const auto* values = details.description.getArray();
    const int dragged = vo::stepseq::wholeNumberValue (details.description[0]);
    const int sourceLane = values != nullptr && values->size() >= 2 ? vo::stepseq::wholeNumberValue ((*values)[1]) : -1;
    laneView.showDropIndicator (false);
    unitOrderChanged (sourceLane, dragged, -1);
}

//==============================================================================
void FX_CenterContent::visibilityChanged()
{
    for (auto& p : unitPanels)
    {
        p->setVisible (isVisible());
        VoShownAware::tellAll (*p);
    }
}

void FX_CenterContent::restartTimer (int timerID, int intervalMs)
{
    stopTimer (timerID);
    startTimer (timerID, intervalMs);
}

void FX_CenterContent::startSave()
{
    restartTimer (saveTimer, saveDelayMs);
    restartTimer (settleTimer, settleDelayMs);
}

void FX_CenterContent::timerCallback (int timerID)
{
    stopTimer (timerID);
    if (timerID == saveTimer)
        saveRackState();
    else if (timerID == stripsTimer)
        if (auto* lanes = findLanes())
            lanes->updateCompactStrips();
}

//==============================================================================
std::vector<int> FX_CenterContent::getUnitIds() const
{
    std::vector<int> ids;
    ids.reserve (unitPanels.size());
    for (const auto& p : unitPanels)
        ids.push_back (p->unitId);
    return ids;
}

FX_UnitPanelBase* FX_CenterContent::findPanel (int unitId) const
{
    for (const auto& p : unitPanels)
        if (p->unitId == unitId)
            return p.get();
    return nullptr;
}

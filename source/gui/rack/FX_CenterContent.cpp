/*
 * Holds one lane's effect units and keeps them in step with the master tree. Panels are built from
 * a per-type table. Instance ids are chosen across all three lanes. The order text is written with
 * undo only when it changes. A unit can move here from another lane by a drag onto the free end
 * right of the last unit, or by a swap with a target. Both lanes' order texts are then written as
 * one undo step, and the compact strips are refreshed after stripsDelayMs. Saves are debounced
 * through the base's save timer, and module state is recalled once, recallDelayMs after
 * construction.
 */
#include "FX_CenterContent.h"

#include "FX_BandMainPanel.h"
#include "FX_MainPanel.h"
#include "RackOrder.h"
#include "UnitDrag.h"

#include "gui/panels/modpitch/FX_BbpFlangerPnl.h"
#include "gui/panels/modpitch/FX_ChorusPnl.h"
#include "gui/panels/modpitch/FX_DualCombPnl.h"
#include "gui/panels/modpitch/FX_FlangerPnl.h"
#include "gui/panels/modpitch/FX_FrqShftrPnl.h"
#include "gui/panels/modpitch/FX_PchShftrPnl.h"
#include "gui/panels/modpitch/FX_PhaserPnl.h"
#include "gui/panels/modpitch/FX_PlsMdPnl.h"
#include "gui/panels/modpitch/FX_RingPnl.h"
#include "gui/panels/modpitch/FX_TrePanPnl.h"
#include "gui/panels/modpitch/FX_TriChorusPnl.h"
#include "gui/panels/modpitch/FX_VibratoPnl.h"
#include "gui/panels/modpitch/FX_WowFlutterPnl.h"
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
#include "gui/panels/tone/FX_3BndEQPnl.h"
#include "gui/panels/tone/FX_BassMonoPnl.h"
#include "gui/panels/tone/FX_BiquadPnl.h"
#include "gui/panels/tone/FX_ClipPnl.h"
#include "gui/panels/tone/FX_CompPnl.h"
#include "gui/panels/tone/FX_EnvShprPnl.h"
#include "gui/panels/tone/FX_FoldPnl.h"
#include "gui/panels/tone/FX_FormantPnl.h"
#include "gui/panels/tone/FX_GatePnl.h"
#include "gui/panels/tone/FX_HaasPnl.h"
#include "gui/panels/tone/FX_LadderPnl.h"
#include "gui/panels/tone/FX_LimiterPnl.h"
#include "gui/panels/tone/FX_LofiPnl.h"
#include "gui/panels/tone/FX_OdDistPnl.h"
#include "gui/panels/tone/FX_ScopePnl.h"
#include "gui/panels/tone/FX_TiltEqPnl.h"
#include "gui/panels/tone/FX_TrigEnvPnl.h"
#include "gui/panels/tone/FX_UtilPnl.h"

#include "engine/FxEngineMain.h"
#include "gui/base/VoGuiTiming.h"

#include <algorithm>
#include <array>

using namespace juce;

static_assert (FX_CenterContent::maxUnits == FxEngineMain::maxUnits, "a lane holds what the engine plays");
static_assert (FX_CenterContent::saveTimer == FX_CenterContent::saveTimerId);

namespace
{
// The panel class of each effect type: one row per type, in the order of the type texts
// (core/FxNameData.h), whose codes they must carry.
using Rack = RackContentBase<FX_UnitPanelBase>;
constexpr std::array<Rack::PanelRow, fxTypeTexts.size()> panelRows { {
    { 10, &Rack::panelOf<FX_SmpDlPnl> },
    { 11, &Rack::panelOf<FX_GrnDlPnl> },
    { 12, &Rack::panelOf<FX_FltDlPnl> },
    { 13, &Rack::panelOf<FX_ModDlPnl> },
    { 14, &Rack::panelOf<FX_TapeDlPnl> },
    { 15, &Rack::panelOf<FX_ChorusPnl> },
    { 16, &Rack::panelOf<FX_TriChorusPnl> },
    { 17, &Rack::panelOf<FX_VibratoPnl> },
    { 18, &Rack::panelOf<FX_FlangerPnl> },
    { 19, &Rack::panelOf<FX_BbpFlangerPnl> },
    { 20, &Rack::panelOf<FX_PhaserPnl> },
    { 21, &Rack::panelOf<FX_DualCombPnl> },
    { 22, &Rack::panelOf<FX_TrePanPnl> },
    { 23, &Rack::panelOf<FX_WowFlutterPnl> },
    { 24, &Rack::panelOf<FX_BiquadPnl> },
    { 25, &Rack::panelOf<FX_LadderPnl> },
    { 26, &Rack::panelOf<FX_3BndEQPnl> },
    { 27, &Rack::panelOf<FX_FormantPnl> },
    { 28, &Rack::panelOf<FX_TiltEqPnl> },
    { 29, &Rack::panelOf<FX_LofiPnl> },
    { 30, &Rack::panelOf<FX_ClipPnl> },
    { 31, &Rack::panelOf<FX_OdDistPnl> },
    { 32, &Rack::panelOf<FX_FoldPnl> },
    { 33, &Rack::panelOf<FX_PlsMdPnl> },
    { 34, &Rack::panelOf<FX_RingPnl> },
    { 35, &Rack::panelOf<FX_PchShftrPnl> },
    { 36, &Rack::panelOf<FX_FrqShftrPnl> },
    { 37, &Rack::panelOf<FX_CompPnl> },
    { 38, &Rack::panelOf<FX_GatePnl> },
    { 39, &Rack::panelOf<FX_EnvShprPnl> },
    { 40, &Rack::panelOf<FX_LimiterPnl> },
    { 41, &Rack::panelOf<FX_RvrbPnl> },
    { 42, &Rack::panelOf<FX_ModverbPnl> },
    { 43, &Rack::panelOf<FX_TremverbPnl> },
    { 44, &Rack::panelOf<FX_TapeStpPnl> },
    { 45, &Rack::panelOf<FX_ReversePnl> },
    { 46, &Rack::panelOf<FX_RepeatPnl> },
    { 47, &Rack::panelOf<FX_TrigEnvPnl> },
    { 48, &Rack::panelOf<FX_UtilPnl> },
    { 49, &Rack::panelOf<FX_HaasPnl> },
    { 50, &Rack::panelOf<FX_BassMonoPnl> },
    { 51, &Rack::panelOf<FX_ScopePnl> },
} };

// getFxPtr picks a row by typeCode - firstType, so this check that each row's code matches its
// type text is what keeps a type from getting another type's panel.
static_assert (vo::rows::sameCodes (panelRows, fxTypeTexts), "one panel row per type, in the order of the type texts");
} // namespace

FX_CenterContent::FX_CenterContent (int laneIndex, FX_BandMainPanel& view, AudioProcessorValueTreeState&,
                                    ValueTree tree, UndoManager& undo, MasterData& hub)
    : RackContentBase (view, tree, undo, FX_MainPanel::orderProperty (laneIndex), "FX:", "F", maxUnits),
      lane (laneIndex),
      laneView (view),
      masterData (hub)
{
    // Runs only if this rack still exists when the delay ends.
    VoGuiTiming::callAfterDelayIfAlive (this, recallDelayMs, [this] { recallModuleState(); });
}

FX_CenterContent::~FX_CenterContent()
{
    // Neither timer then fires into this rack while it is being destroyed.
    for (const int id : { settleTimer, stripsTimer })
        stopTimer (id);
}

//==============================================================================
std::vector<int> FX_CenterContent::readOrderIds (const String& orderText)
{
    // The predicate keeps only ids whose type, id / 1000, has a title: 24003 is kept as type 24,
    // while an id whose type has no texts is dropped.
    return RackOrder::readIds (orderText, 3, [] (int id) { return titleOf (id / 1000).isNotEmpty(); });
}

String FX_CenterContent::titleOf (int typeCode)
{
    // An unknown type gives an empty title, which both hasPanelFor and readOrderIds read as "no
    // such effect".
    const auto* texts = FxNameData::textsOf (typeCode);
    return texts != nullptr ? String (texts->title) : String();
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
    // Null when this rack is not inside the lanes panel; an out-of-range lane is clamped to
    // 0..numLanes - 1.
    if (auto* lanes = findLanes())
        return &lanes->getRack (jlimit (0, FX_MainPanel::numLanes - 1, laneIndex));
    return nullptr;
}

bool FX_CenterContent::hasPanelFor (int typeCode) const
{
    // The scope's panel takes its queue from the hub, so it is built inside an editor or not.
    return titleOf (typeCode).isNotEmpty();
}

int FX_CenterContent::getUnitIdx (int typeCode) const
{
    // Every lane's stored ids are gathered, because an instance number must be free across all
    // lanes, not just this one.
    std::vector<int> used;
    const auto add = [&used] (const std::vector<int>& ids) { used.insert (used.end(), ids.begin(), ids.end()); };
    for (int l = 0; l < FX_MainPanel::numLanes; ++l)
        add (readOrderIds (masterTree.getProperty (FX_MainPanel::orderProperty (l)).toString()));

    // A unit added a moment ago is in its rack before its order text is written.
    if (auto* lanes = findLanes())
    {
        for (int l = 0; l < FX_MainPanel::numLanes; ++l)
            add (lanes->getRack (l).getUnitIds());
    }
    else
    {
        // Without the lanes panel only this rack's live ids can be added to the stored ones.
        add (getUnitIds());
    }
    // The result is taken as a free id when it is zero or more; chooserEnableTable greys out a
    // type when it is negative.
    return RackOrder::freeInstance (typeCode, used);
}

std::array<bool, 52> FX_CenterContent::chooserEnableTable() const
{
    // Indexed directly by type code, so codes below firstType stay false; a type is offered only
    // when it has a panel and a free instance.
    std::array<bool, 52> enabled {};
    for (int type = firstType; type <= lastType; ++type)
        enabled[(size_t) type] = hasPanelFor (type) && getUnitIdx (type) >= 0;
    return enabled;
}

void FX_CenterContent::getFxPtr (std::unique_ptr<FX_UnitPanelBase>& out, int unitId, int typeCode, ValueTree unitTree)
{
    // Cleared first, so a type without a panel leaves out null and callers can test for that.
    out.reset();
    if (hasPanelFor (typeCode))
        out = panelRows[(size_t) (typeCode - firstType)].make (unitId, titleOf (typeCode), unitTree, undoManager, masterData);
}

//==============================================================================
void FX_CenterContent::writeOrderText()
{
    // Comparing first avoids a tree write, and with it an undo step, when the order is unchanged.
    const auto text = buildOrderText();
    if (storedOrderText() != text)
        masterTree.setProperty (orderProperty, text, &undoManager);
}

//==============================================================================
void FX_CenterContent::unitOrderChanged (int sourceLane, int draggedId, int targetId)
{
    FX_CenterContent* source = nullptr;
    // A unit moves in only when it comes from another lane and has no panel here yet; a drag
    // within the lane only reorders.
    const bool movesIn = sourceLane != lane && findPanel (draggedId) == nullptr;
    if (movesIn)
    {
        // A full lane takes no unit from another lane; a unit without a tree has no panel.
        const auto tree = masterTree.getChildWithName (childPrefix + String (draggedId));
        // The unit's settings tree stays under the master tree under childPrefix + id whichever
        // lane holds it, so it is looked up here and reused.
        if (isFull() || ! tree.isValid())
            return;
        std::unique_ptr<FX_UnitPanelBase> built;
        // The type code is the id's thousands: id 24003 builds a type 24 panel.
        getFxPtr (built, draggedId, draggedId / 1000, tree);
        if (built == nullptr)
            return;
        insertPanel (std::move (built), -1);
        // One more unit changes the add slots' count and positions, so they are resized at once.
        updateAddCompsSize();

        source = rackOfLane (sourceLane);
        if (source == this)
            source = nullptr;
        // Leaving source null when the lane has no rack makes the write below fall to a plain
        // saveRackState of this lane.
        if (source != nullptr)
            source->removePanel (draggedId);
        // Restarting delays the compact strips' refresh until moves stop for stripsDelayMs.
        restartTimer (stripsTimer, stripsDelayMs);
    }

    // A drop at the free end passes -1 and only appends; a swap needs a target and at least two
    // panels.
    if (targetId >= 0 && unitPanels.size() > 1)
        RackOrder::swapPanels (unitPanels, draggedId, targetId);

    if (source != nullptr)
    {
        // Both lanes change in one undo step: the unit is never in two lanes, not even
        // for a moment (it leaves first).
        undoManager.beginNewTransaction();
        source->writeOrderText();
        writeOrderText();
        // The source's order text is already written in this step, so any save it had queued is
        // cancelled.
        source->stopTimer (saveTimer);
    }
    else
    {
        saveRackState();
    }

    // A move between lanes changes two racks' widths, so the whole lanes panel lays out again;
    // otherwise only this view does.
    if (auto* lanes = findLanes())
        lanes->resized();
    else
        laneView.resized();
}

//==============================================================================
bool FX_CenterContent::isInterestedInDragSource (const SourceDetails& details)
{
    bool accepted = false;
    const auto dragged = UnitDrag::readFxUnit (details.description);
    // The free end takes units of other lanes only (its own would stay where they are).
    if (dragged && dragged->sourceLane != lane && UnitDrag::laneTakes (*dragged, lane, isFull()))
    {
        // Only right of the last unit (the framework hands this call no current position).
        const auto at = getLocalPoint (nullptr, mouseScreenPosition());
        // Example: with the last unit's right edge at x = 400, a pointer at x = 380 is refused and
        // one at x = 410 is accepted. An empty rack accepts anywhere.
        accepted = unitPanels.empty() || at.x >= (float) unitPanels.back()->getRight();
    }
    // The indicator follows every answer, so it also goes away when a drag turns out to be
    // refused.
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
    // Hidden before the move, which may rebuild this lane and relayout the view.
    laneView.showDropIndicator (false);
    if (const auto dragged = UnitDrag::readFxUnit (details.description))
        unitOrderChanged (dragged->sourceLane, dragged->unitId, -1);
}

//==============================================================================
void FX_CenterContent::visibilityChanged()
{
    for (auto& p : unitPanels)
    {
        // Each panel follows the rack's visibility, and tellAll then lets its shown-aware parts
        // (such as display poll gates) check their state again.
        p->setVisible (isVisible());
        VoShownAware::tellAll (*p);
    }
}

void FX_CenterContent::startSave()
{
    // restartTimer restarts a running timer, so a burst of edits ends in one save saveDelayMs
    // after the last one.
    restartTimer (saveTimer, saveDelayMs);
    restartTimer (settleTimer, settleDelayMs);
}

void FX_CenterContent::timerCallback (int timerID)
{
    // The base handles the save and settle timers; only the strips timer is handled here.
    RackContentBase::timerCallback (timerID);
    if (timerID == stripsTimer)
        if (auto* lanes = findLanes())
            lanes->updateCompactStrips();
}

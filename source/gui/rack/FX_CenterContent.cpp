#include "FX_CenterContent.h"

#include "FX_BandMainPanel.h"
#include "FX_MainPanel.h"
#include "FX_StripOnlyPnl.h"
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
    : RackContentBase (view, tree, undo, FX_MainPanel::orderProperty (laneIndex), "FX:", "F", maxUnits),
      lane (laneIndex),
      laneView (view),
      masterData (hub)
{
    VoGuiTiming::callAfterDelayIfAlive (this, recallDelayMs, [this] { recallModuleState(); });
}

FX_CenterContent::~FX_CenterContent()
{
    for (const int id : { settleTimer, stripsTimer })
        stopTimer (id);
}

//==============================================================================
std::vector<int> FX_CenterContent::readOrderIds (const String& orderText)
{
    return RackOrder::readIds (orderText, 3, [] (int id) { return titleOf (id / 1000).isNotEmpty(); });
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
    // The scope's panel takes its queue from the hub, so it is built inside an editor or not.
    return titleOf (typeCode).isNotEmpty();
}

int FX_CenterContent::getUnitIdx (int typeCode) const
{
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
        add (getUnitIds());
    }
    return RackOrder::freeInstance (typeCode, used);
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
        case 18: out = std::make_unique<FX_FlangerPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 19: out = std::make_unique<FX_BbpFlangerPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 20: out = std::make_unique<FX_PhaserPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 21: out = std::make_unique<FX_DualCombPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 24: out = std::make_unique<FX_BiquadPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 25: out = std::make_unique<FX_LadderPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 26: out = std::make_unique<FX_3BndEQPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 27: out = std::make_unique<FX_FormantPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 28: out = std::make_unique<FX_TiltEqPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 29: out = std::make_unique<FX_LofiPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 30: out = std::make_unique<FX_ClipPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 31: out = std::make_unique<FX_OdDistPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 32: out = std::make_unique<FX_FoldPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 41: out = std::make_unique<FX_RvrbPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 42: out = std::make_unique<FX_ModverbPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 43: out = std::make_unique<FX_TremverbPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 44: out = std::make_unique<FX_TapeStpPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 45: out = std::make_unique<FX_ReversePnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 46: out = std::make_unique<FX_RepeatPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 22: out = std::make_unique<FX_TrePanPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 23: out = std::make_unique<FX_WowFlutterPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 33: out = std::make_unique<FX_PlsMdPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 34: out = std::make_unique<FX_RingPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 35: out = std::make_unique<FX_PchShftrPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 36: out = std::make_unique<FX_FrqShftrPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 37: out = std::make_unique<FX_CompPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 38: out = std::make_unique<FX_GatePnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 39: out = std::make_unique<FX_EnvShprPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 40: out = std::make_unique<FX_LimiterPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 47: out = std::make_unique<FX_TrigEnvPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 48: out = std::make_unique<FX_UtilPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 49: out = std::make_unique<FX_HaasPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 50: out = std::make_unique<FX_BassMonoPnl> (unitId, title, unitTree, undoManager, masterData); break;
        case 51: out = std::make_unique<FX_ScopePnl> (unitId, title, unitTree, undoManager, masterData); break;
        // Every other type shows its title strip until its own panel is there.
        default: out = std::make_unique<FX_StripOnlyPnl> (unitId, title, unitTree, undoManager, masterData); break;
    }
}

//==============================================================================
void FX_CenterContent::writeOrderText()
{
    const auto text = buildOrderText();
    if (storedOrderText() != text)
        masterTree.setProperty (orderProperty, text, &undoManager);
}

//==============================================================================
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
        RackOrder::swapPanels (unitPanels, draggedId, targetId);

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
    const auto dragged = UnitDrag::readFxUnit (details.description);
    // The free end takes units of other lanes only (its own would stay where they are).
    if (dragged && dragged->sourceLane != lane && UnitDrag::laneTakes (*dragged, lane, isFull()))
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
    laneView.showDropIndicator (false);
    if (const auto dragged = UnitDrag::readFxUnit (details.description))
        unitOrderChanged (dragged->sourceLane, dragged->unitId, -1);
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

void FX_CenterContent::startSave()
{
    restartTimer (saveTimer, saveDelayMs);
    restartTimer (settleTimer, settleDelayMs);
}

void FX_CenterContent::timerCallback (int timerID)
{
    RackContentBase::timerCallback (timerID);
    if (timerID == stripsTimer)
        if (auto* lanes = findLanes())
            lanes->updateCompactStrips();
}

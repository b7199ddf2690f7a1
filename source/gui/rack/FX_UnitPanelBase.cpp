#include "FX_UnitPanelBase.h"

#include "FX_CenterContent.h"
#include "FX_MainPanel.h"
#include "UnitDrag.h"

using namespace juce;

FX_UnitPanelBase::FX_UnitPanelBase (int id, const String& title, const ValueTree& tree, UndoManager& undo,
                                    MasterData& hub)
    : RackPanelBase (id, title, tree, undo, hub)
{
    isFxUnit = true;
    // The lanes lay out again with the new width after a fold.
    initChromeButtons ([this] { pwrStateChanged(); },
                       [this]
                       {
                           if (auto* lanes = findParentComponentOfClass<FX_MainPanel>())
                               lanes->resized();
                       });

    // Effect units are dragged by their strip, not by a handle.
    titleBar.dragHandle.setVisible (false);
}

FX_UnitPanelBase::~FX_UnitPanelBase() = default;


String FX_UnitPanelBase::getDragSrcIdStr()
{
    return String (unitId);
}

bool FX_UnitPanelBase::canAcceptDragSrc (const SourceDetails& details)
{
    const auto dragged = UnitDrag::readFxUnit (details.description);
    if (! dragged || dragged->unitId == unitId)
        return false;
    // Outside a rack the panel belongs to no lane, which has room.
    const auto* rack = FxRackLink::findOf (*this);
    return UnitDrag::laneTakes (*dragged, rack != nullptr ? rack->getLane() : -1, rack != nullptr && rack->isLaneFull());
}

void FX_UnitPanelBase::unitPaelIsDropped (const SourceDetails& details)
{
    if (! canAcceptDragSrc (details))
        return;
    const auto dragged = UnitDrag::readFxUnit (details.description);
    if (auto* rack = FxRackLink::findOf (*this))
        rack->unitOrderChanged (dragged->sourceLane, dragged->unitId, unitId); // rebuilds the panels, this one included
}

void FX_UnitPanelBase::duplicate()
{
    if (auto* rack = FxRackLink::findOf (*this))
        rack->duplicate (unitId);
}

void FX_UnitPanelBase::deleteThisModule()
{
    if (auto* rack = FxRackLink::findOf (*this))
        rack->deleteModule (unitId); // destroys this panel
}

#include "FX_UnitPanelBase.h"

#include "FX_CenterContent.h"
#include "FX_MainPanel.h"

#include "core/StateIO.h"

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

int FX_UnitPanelBase::draggedFxUnitId (const var& description)
{
    const auto* values = description.getArray();
    if (values == nullptr || values->size() < 2)
        return 0;
    const auto text = values->getReference (0).toString();
    if (! text.endsWith ("_panel"))
        return 0;
    const int id = vo::state::wholeNumberValue (text);
    return vo::state::isValidFxUnitId (id) ? id : 0;
}

bool FX_UnitPanelBase::canAcceptDragSrc (const SourceDetails& details)
{
    const int dragged = draggedFxUnitId (details.description);
    return dragged != 0 && dragged != unitId;
}

void FX_UnitPanelBase::unitPaelIsDropped (const SourceDetails& details)
{
    if (! canAcceptDragSrc (details))
        return;
    const int dragged = draggedFxUnitId (details.description);
    const int sourceLane = vo::state::wholeNumberValue (details.description[1]);
    if (auto* rack = FxRackLink::findOf (*this))
        rack->unitOrderChanged (sourceLane, dragged, unitId); // rebuilds the panels, this one included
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

/*
 * A unit panel that has only its title strip: it is as wide as the title bar, initialize sets up
 * its power and minimise buttons, and setAttaches binds the power button to the unit tree's "a"
 * property through the undo manager and tags the title bar with the kind prefix plus the unit id.
 */
#include "FX_StripOnlyPnl.h"

#include "gui/base/VoParamAttacher2.h"

FX_StripOnlyPnl::FX_StripOnlyPnl (int id, const juce::String& title, const juce::ValueTree& tree,
                                  juce::UndoManager& undo, MasterData& hub)
    : FX_UnitPanelBase (id, title, tree, undo, hub)
{
    panelWidth = colours->titleBarWidth;
    updateSideWidgetBgColor();
}

void FX_StripOnlyPnl::initialize()
{
    initPowerMinButton();
}

void FX_StripOnlyPnl::setAttaches (juce::ValueTree tree)
{
    VoParamAttacher2::attachToButton (tree, &undoManager, "a", true, titleBar.powerButton);
    titleBar.setItemId (kindPrefix + juce::String (unitId));
}

int FX_StripOnlyPnl::getPnlW() const
{
    return panelWidth;
}

void FX_StripOnlyPnl::resized()
{
    resizedGlobalItems();
}

/*
 * Placeholder source panel: it takes its width and strip colour from the caller and keeps the
 * usual frame with an empty body. `initialize` sets up the power toggle, and `setAttaches` binds
 * that toggle to "a" and names the drag handle "MA" plus the unit id.
 */
#include "Mod_EmptyPanel.h"

#include "Mod_CenterContent.h"

#include "gui/base/VoParamAttacher2.h"

using namespace juce;

Mod_EmptyPanel::Mod_EmptyPanel (int id, const String& name, const ValueTree& tree, UndoManager& undo,
                                MasterData& hub, int width, Colour accent)
    : Mod_UnitPanelBase (id, name, tree, undo, hub)
{
    panelWidth = width;
    // Uses the rack's darkening factor, so this strip matches the strips of the real panels.
    titleBar.setBarColor (accent.darker (Mod_CenterContent::stripDarkening));
    updateSideWidgetBgColor();
}

void Mod_EmptyPanel::initialize()
{
    initPowerMinButton();
}

void Mod_EmptyPanel::setAttaches (ValueTree tree)
{
    // For example, unit 14100 gets the handle id "MA14100".
    titleBar.setItemId ("MA" + String (unitId));
    VoParamAttacher2::attachToButton (tree, &undoManager, "a", true, titleBar.powerButton);
}

void Mod_EmptyPanel::resized()
{
    resizedGlobalItems();
}

// The panel menu of every unit panel (right click on its background or title strip).
#include "RackPanelBase.h"

#include "gui/base/VoEditorLink.h"

using namespace juce;

PopupMenu RackPanelBase::getMyPanelMenu (bool)
{
    PopupMenu menu;
    menu.setLookAndFeel (&popupMenuLaf.get());
    menu.addItem (menuInitialize, "Initialize");
    menu.addSeparator();
    menu.addItem (menuDuplicate, "Duplicate");
    menu.addSeparator();
    menu.addItem (menuDelete, "Delete This Device");
    return menu;
}

void RackPanelBase::openPanelMenu (Component* target, const MouseEvent&)
{
    auto* editor = VoEditorLink::findOf (target != nullptr ? *target : *this);
    if (editor == nullptr)
        return;
    // Inside the window's scaled content, so the menu scales with the window.
    auto& window = editor->getPopupParent();
    const int w = window.getWidth(), h = window.getHeight();
    if (w <= 0 || h <= 0)
        return;

    const auto mouse = Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
    // A state load or an undo may rebuild the racks while the menu is open: the answer then
    // reaches no panel.
    getMyPanelMenu (false).showMenuAsync (PopupMenu::Options()
                                              .withMinimumWidth ((int) (0.1 * w))
                                              .withMaximumNumColumns (16)
                                              .withStandardItemHeight ((int) (0.01 * h))
                                              .withParentComponent (&window)
                                              .withTargetScreenArea ({ mouse.x, mouse.y, 0, 0 }),
                                          [safe = SafePointer<RackPanelBase> (this)] (int result)
                                          {
                                              if (safe != nullptr)
                                                  safe->panelMenuItemChosen (result);
                                          });
}

void RackPanelBase::panelMenuItemChosen (int itemId)
{
    switch (itemId)
    {
        case menuInitialize: initialize(); break;
        case menuDelete: deleteThisModule(); break;
        case menuDuplicate: duplicate(); break;
        default: break;
    }
}

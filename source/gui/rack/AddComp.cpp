#include "AddComp.h"

#include "FX_CenterContent.h"
#include "FxAddMenuContent.h"

#include "gui/base/ModSourceTypes.h"
#include "gui/base/VoEditorLink.h"
#include "gui/icons/VoIconPaths.h"
#include "gui/icons/VoStoredIcons.h"

using namespace juce;

namespace
{
// The menu offers every source type that has a panel, once.
constexpr bool menuOffersEveryPanel()
{
    int offered = 0;
    for (const auto& row : ModSourceTypes::rows)
    {
        int listed = 0;
        for (const int code : AddComp::sourceMenuOrder)
            listed += code == row.code ? 1 : 0;
        if (listed != (ModSourceTypes::hasPanel (row.code) ? 1 : 0) || (listed == 1 && row.menuText[0] == 0))
            return false;
        offered += listed;
    }
    return offered == (int) AddComp::sourceMenuOrder.size();
}
static_assert (menuOffersEveryPanel());
} // namespace

PopupMenu AddComp::sourceMenu (bool enabled)
{
    PopupMenu menu;
    for (const int code : sourceMenuOrder)
    {
        if (code == 25)
            menu.addColumnBreak();
        else if (code == 21)
            menu.addSeparator();
        menu.addItem (code, ModSourceTypes::find (code)->menuText, enabled);
    }
    return menu;
}

AddComp::AddComp (int index) : slotIndex (index)
{
    setTooltip (tooltipText);
    // The anchors mark where the pop-ups open; clicks go through them to the slot.
    for (auto* anchor : { &chooserAnchor, &menuAnchor })
    {
        anchor->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*anchor);
    }
}

AddComp::~AddComp()
{
    if (auto* chooser = openChooser.getComponent())
        chooser->removeComponentListener (this);
}

void AddComp::paint (Graphics& g)
{
    if (hovered)
    {
        g.setColour (Colours::white.withAlpha (0.1f));
        g.fillRoundedRectangle (1.0f, 1.0f, (float) jmax (0, getWidth() - 2), (float) jmax (0, getHeight() - 2), 2.0f);
    }
    g.setColour (Colour (plusColour));
    g.fillPath (plusPath);
}

void AddComp::resized()
{
    const int w = getWidth(), h = getHeight();
    plusPath = VoIcons::fitted (VoIcons::load (VoIcons::svgPlus), { 0.0f, 0.0f, (float) w, (float) h });

    const int wq = jmax (0, w);
    const int d = jmax (0, h - 2 * (int) (0.33 * h));
    chooserAnchor.setBounds (w / 2 - wq / 2, h / 2 - d / 2, wq, d);
    menuAnchor.setBounds (chooserAnchor.getX() + (int) (0.9 * wq), chooserAnchor.getY() - 3 * d, wq, d);
}

void AddComp::mouseEnter (const MouseEvent&)
{
    hovered = true;
    repaint();
}

void AddComp::mouseExit (const MouseEvent&)
{
    hovered = false;
    repaint();
}

void AddComp::componentBeingDeleted (Component&)
{
    hovered = false;
    repaint();
}

void AddComp::mouseDown (const MouseEvent&)
{
    if (isEnabled())
        OpenPopupMenu();
}

void AddComp::OpenPopupMenu()
{
    auto* editor = VoEditorLink::findOf (*this);
    auto* rack = findParentComponentOfClass<FX_CenterContent>();
    if (auto* sources = SourceAddRack::findOf (*this); editor != nullptr && sources != nullptr)
    {
        // The answer comes after the menu closed, when a state load or an undo may have rebuilt
        // the slots: it reaches this slot only while it exists, and the rack makes the unit.
        sourceMenu (sources->canAddSource())
            .showMenuAsync (PopupMenu::Options().withParentComponent (&editor->getPopupParent()).withTargetComponent (&menuAnchor),
                            [safe = SafePointer<AddComp> (this)] (int result)
                            {
                                if (safe != nullptr && result > 0)
                                    safe->resultFromCallOut (result);
                            });
    }
    else if (editor != nullptr && rack != nullptr)
    {
        auto& parent = editor->getPopupParent(); // the window's scaled content
        const auto size = chooserSizeFor (parent);
        auto chooser = std::make_unique<FxAddMenuContent> (size.x, size.y, Colours::white, *this, rack->chooserEnableTable());
        if (auto* old = openChooser.getComponent())
            old->removeComponentListener (this);
        openChooser = chooser.get();
        chooser->addComponentListener (this);

        PopupMenu menu;
        menu.setLookAndFeel (&chooserLaf.get());
        menu.addCustomItem (chooserItemId, std::move (chooser), nullptr, chooserTitle);
        // No result callback: the chooser's buttons act themselves.
        menu.showMenuAsync (PopupMenu::Options().withParentComponent (&parent).withTargetComponent (&chooserAnchor));
    }
    hovered = false;
    repaint();
}

void AddComp::resultFromCallOut (int typeCode)
{
    // The rack makes the unit, rebuilds its slots (deleting this one), lays the lane out,
    // scrolls the new unit into view and writes the order text 10 ms later.
    const int position = slotIndex;
    if (auto* sources = SourceAddRack::findOf (*this))
        sources->addSource (typeCode, position);
    else if (auto* rack = findParentComponentOfClass<FX_CenterContent>())
        rack->addUnit (typeCode, position);
}

/*
 * Implements the shared chrome and default behaviour of rack panels. The constructor builds the
 * background, title strip and fold toggle. resizedGlobalItems splits the bounds into strip and
 * body and hands the outline paths to the background. Most virtual operations are empty defaults
 * for subclasses to override. Drag callbacks route through canAcceptDragSrc and unitPaelIsDropped,
 * and a base panel accepts no drag. Right-clicks open the panel menu, double-clicks flip the fold
 * toggle, and the two delete commands call deleteThisModule.
 */
#include "RackPanelBase.h"

#include "gui/base/VoParamAttacher2.h"

using namespace juce;

// Members are built in declaration order, so titleBar receives *this before unitId, unitTree and
// the references are set; its constructor must not read them.
RackPanelBase::RackPanelBase (int id, const String& title, const ValueTree& tree, UndoManager& undo,
                              MasterData& hub)
    : titleBar (*this, title), unitId (id), unitTree (tree), undoManager (undo), masterData (hub)
{
    addAndMakeVisible (background);
    // popupMenuLaf is a SharedResourcePointer, so these colours apply to the one popup look shared
    // by every panel, and each new panel sets the same values again.
    popupMenuLaf->setColour (PopupMenu::backgroundColourId, Colour (0xff252525));
    popupMenuLaf->setColour (PopupMenu::textColourId, Colour (0xffc5c5c5));
    popupMenuLaf->setColour (PopupMenu::highlightedTextColourId, Colour (0xff101010));
    popupMenuLaf->setColour (PopupMenu::highlightedBackgroundColourId, Colour (0xffa5a5a5));
    // setOutlines later fills outline 1 with bodyBgColor and outline 0 with sideWidgetBgColor.
    bodyBgColor = colours->plateColour;
    sideWidgetBgColor = colours->panelBodyColour;
    addAndMakeVisible (titleBar);
    titleBar.setTooltip ("Double click to Fold/Unfold the panel. Right-click to open the menu.");

    // The toggle flips its own state on click, which is what the "z" attachment below reads and
    // writes through the undo manager.
    foldButton.setClickingTogglesState (true);
    VoParamAttacher2::attachToButton (unitTree, &undoManager, "z", false, foldButton);

    // Keeps the background beneath the title strip and any other child added before this point.
    background.toBack();
}

RackPanelBase::~RackPanelBase() = default;

//==============================================================================
void RackPanelBase::calloutBoxButtonIsClicked (int) {}
void RackPanelBase::initialize() {}
void RackPanelBase::duplicate() {}

void RackPanelBase::syncValueTreeNotifyListeners (const ValueTree& source, ValueTree target)
{
    VoGuiBase::syncValueTreeNotifyListeners (source, target);
}

void RackPanelBase::setAttaches (AudioProcessorValueTreeState&) {}
void RackPanelBase::setAttaches (ValueTree) {}

// setAttaches is virtual, so the subclass binding runs again against the same unitTree.
void RackPanelBase::presetChanged()
{
    setAttaches (unitTree);
}

int RackPanelBase::getPnlW() const
{
    // Zero until a subclass sets panelWidth.
    return panelWidth;
}

void RackPanelBase::createParamMap() {}
void RackPanelBase::ctrlSqTargetIsChanged() {}
void RackPanelBase::checkMacroAssignState (std::array<int, 8>&) {}
void RackPanelBase::pwrStateChanged() {}
void RackPanelBase::minimizedButtonClicked() {}
void RackPanelBase::deleteThisModule() {}
void RackPanelBase::undoRedoTrigged() {}
void RackPanelBase::closeAdvPanel() {}

std::unique_ptr<XmlElement> RackPanelBase::getXmlStateForSaveingPreset (const String&)
{
    return nullptr;
}

void RackPanelBase::presetLoadHandler (int) {}
void RackPanelBase::loadUnitStateFromVt (ValueTree) {}

String RackPanelBase::getPresetFolderPath()
{
    return {};
}

void RackPanelBase::openPresetFolder() {}
void RackPanelBase::setPresetFolderPath() {}

//==============================================================================
bool RackPanelBase::isInterestedInDragSource (const SourceDetails& details)
{
    // The base canAcceptDragSrc returns false, so a plain RackPanelBase is never offered enter,
    // exit or drop callbacks.
    return canAcceptDragSrc (details);
}

bool RackPanelBase::shouldDrawDragImageWhenOver()
{
    return true;
}

void RackPanelBase::itemDragEnter (const SourceDetails&)
{
    showDropHighlight (true);
}

void RackPanelBase::itemDragExit (const SourceDetails&)
{
    showDropHighlight (false);
}

void RackPanelBase::itemDropped (const SourceDetails& details)
{
    // The highlight is cleared first because the drop handler can destroy this panel.
    showDropHighlight (false);
    unitPaelIsDropped (details); // may rebuild the rack, this panel included: nothing after it
}

void RackPanelBase::showDropHighlight (bool on)
{
    // Keeps the flag, the background's white lines and the strip highlight in step.
    dragOver = on;
    background.dragEnterFlag (on);
    titleBar.setDragHighlight (on);
}

bool RackPanelBase::canAcceptDragSrc (const SourceDetails&)
{
    return false;
}

void RackPanelBase::unitPaelIsDropped (const SourceDetails&) {}

String RackPanelBase::getDragSrcIdStr()
{
    return {};
}

//==============================================================================
void RackPanelBase::resizedGlobalItems()
{
    const auto area = getLocalBounds().toFloat();
    background.setBounds (getLocalBounds());

    // Every path is cleared, and only path 1 (the body) is rebuilt, and only while unfolded, so a
    // folded panel keeps no body outline.
    for (auto& p : outlinePaths)
        p.clear();

    if (! foldButton.getToggleState())
    {
        // Example: width 300 and titleBarWidth 24 give a strip from 0 to 24 and a body 276 wide
        // starting at 24; a panel narrower than the strip gets a strip of its full width and a
        // body of zero width.
        const float strip = jmin (area.getWidth(), (float) colours->titleBarWidth);
        titleBounds = area.withWidth (strip);
        const auto body = area.withTrimmedLeft (strip);
        contentBounds = { roundToInt (body.getX()), roundToInt (body.getY()), roundToInt (body.getWidth()),
                          roundToInt (body.getHeight()) };
        // Square on the left, where the strip's own rounded corners are the panel's.
        outlinePaths[1].addRoundedRectangle (body.getX(), body.getY(), body.getWidth(), body.getHeight(),
                                             colours->unitCorner, colours->unitCorner, false, true, false, true);
    }
    else
    {
        titleBounds = area; // the strip is the whole panel; contentBounds keeps its last value
    }

    titleBar.setBounds (titleBounds.toNearestInt());
    background.setOutlines (outlinePaths, sideWidgetBgColor, bodyBgColor);
    titleBar.createDpath();
}

void RackPanelBase::updateSideWidgetBgColor()
{
    for (auto* b : { &titleBar.powerButton, &titleBar.delButton, &foldButton })
    {
        // Both the off and the on colour are set, so the fill stays the same whichever state the
        // toggle is in.
        b->setColour (TextButton::buttonColourId, sideWidgetBgColor);
        b->setColour (TextButton::buttonOnColourId, sideWidgetBgColor);
    }
}

void RackPanelBase::initShowHideButton (TextButton& button, const String& text, Colour on, Colour off,
                                        Colour iconOn, Colour iconOff)
{
    TitleBar::initIconButton (button, *this, svgButtonLaf.get(), text, "minimize", 0.9f, true, "Minimize this panel",
                              on, off, iconOn, iconOff);
}

void RackPanelBase::initChromeButtons (std::function<void()> onPowerClick, std::function<void()> onFoldClick)
{
    const auto& c = *colours;
    titleBar.initPowerButton ("Power", c.titleBtnOnColour, c.titleBtnOffColour, c.titleBtnTextOnColour,
                              c.titleBtnTextOffColour);
    titleBar.powerButton.onClick = std::move (onPowerClick);
    titleBar.initDelButton ("Remove", c.titleBtnOnColour, c.titleBtnOffColour, c.titleBtnTextOnColour,
                            c.titleBtnTextOffColour);
    initShowHideButton (foldButton, "Minimize", c.titleBtnOnColour, c.titleBtnOffColour, c.titleBtnTextOnColour,
                        c.titleBtnTextOffColour);
    foldButton.onClick = std::move (onFoldClick);
}

void RackPanelBase::initPowerMinButton()
{
    // sendNotification runs the power toggle's click handler as a real click would; the fold
    // toggle changes silently, so onFoldClick does not run.
    titleBar.powerButton.setToggleState (true, sendNotification);
    foldButton.setToggleState (false, dontSendNotification);
}

//==============================================================================
void RackPanelBase::mouseMove (const MouseEvent&) {}
void RackPanelBase::mouseDrag (const MouseEvent&) {}
void RackPanelBase::mouseUp (const MouseEvent&) {}

void RackPanelBase::mouseDown (const MouseEvent& e)
{
    // The event's own buttons count as well as the real-time state, which lags behind
    // events that did not come through the window system.
    if (e.mods.isRightButtonDown() || ModifierKeys::getCurrentModifiersRealtime().isRightButtonDown())
        openPanelMenu (&background, e);
}

void RackPanelBase::mouseDoubleClick (const MouseEvent&)
{
    // Sent with notification, so the fold toggle's click handler runs as it would for a button
    // click.
    foldButton.setToggleState (! foldButton.getToggleState(), sendNotification);
}

void RackPanelBase::handleCommandMessage (int commandId)
{
    // Any other command id is ignored.
    if (commandId == deleteCommand || commandId == deleteButtonCommand)
        deleteThisModule(); // destroys this panel: nothing may follow
}

/*
 * Builds the top bar's eight buttons, each sending its work to the nearest parent
 * VoMainMenuHandler; without one the handlers do nothing. The preset name reaches the preset
 * button through a Value that is never shown: the hidden label's text value is redirected with
 * referTo, and each change rewrites the button caption. Save questions are asynchronous popup
 * menus parented inside the editor, and their two menu ids are mapped to answers 0 and 1. resized
 * cuts the left block into seven sections from one base unit and keeps a fixed right block for
 * Undo and Redo, recording all eight rectangles for getSections.
 */
#include "MenuPanel.h"

#include "VoMainMenuHandler.h"
#include "gui/base/VoEditorLink.h"

namespace
{
// Middle buttons join on both sides; Save As joins only on its left, Undo on its right and Redo on
// its left, closing each group.
constexpr int bothEdges = juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight;

// Returns null outside an editor, and every handler checks for that.
VoMainMenuHandler* editorOf (const juce::Component& c) { return c.findParentComponentOfClass<VoMainMenuHandler>(); }
} // namespace

MenuPanel::MenuPanel()
{
    setUpButton (menuButton, "menu", "Menu", "Opens plugin menu", bothEdges);
    setUpButton (presetButton, "preset", "Preset", "Selects preset", bothEdges);
    setUpButton (previousButton, "preset_left", "<", "Previous preset", bothEdges);
    setUpButton (nextButton, "preset_right", ">", "Next preset", bothEdges);
    setUpButton (saveButton, "save", "Save", "Overwrites the existing preset", bothEdges);
    setUpButton (saveAsButton, "saveas", "Save as", "Saves as a new preset", juce::Button::ConnectedOnLeft);
    setUpButton (undoButton, "undo", "Undo", "Undo", juce::Button::ConnectedOnRight);
    setUpButton (redoButton, "redo", "Redo", "Redo", juce::Button::ConnectedOnLeft);
    // Kept disabled until setUndoRedoEnabled reports something to undo or redo.
    undoButton.setEnabled (false);
    redoButton.setEnabled (false);

    menuButton.onClick = [this]
    {
        // Reset before the menu opens, so the button does not keep its pressed or hover look
        // behind the menu.
        returnToNormal (menuButton);
        if (auto* editor = editorOf (*this))
            editor->openMyPluginMenu (menuButton);
    };
    presetButton.onClick = [this]
    {
        returnToNormal (presetButton);
        if (auto* editor = editorOf (*this))
            editor->openPresetMenuAt (presetButton);
        // Reset again after the call as well, whatever state the button reached meanwhile.
        returnToNormal (presetButton);
    };
    previousButton.onClick = [this]
    {
        // 0 asks for the previous preset; the next button sends 1.
        if (auto* editor = editorOf (*this))
            editor->presetArrow (0);
    };
    nextButton.onClick = [this]
    {
        if (auto* editor = editorOf (*this))
            editor->presetArrow (1);
    };
    // Save does not save at once; it asks overwrite or save as new first.
    saveButton.onClick = [this] { openOverWritePresetWndw(); };
    saveAsButton.onClick = [this]
    {
        if (auto* editor = editorOf (*this))
            editor->menuItemSelected (VoMainMenuHandler::idSaveAs);
        returnToNormal (saveAsButton);
    };
    undoButton.onClick = [this]
    {
        if (auto* editor = editorOf (*this))
            editor->undoRedoPressed (false);
    };
    redoButton.onClick = [this]
    {
        if (auto* editor = editorOf (*this))
            editor->undoRedoPressed (true);
    };

    // Registered on the label's own Value object, so the listener stays in place when
    // setPresetNameValue redirects it with referTo.
    presetNameLabel.getTextValue().addListener (this);
}

MenuPanel::~MenuPanel()
{
    presetNameLabel.getTextValue().removeListener (this);
    // Every one of the eight buttons drops the shared look and feel before the pointer holding it
    // is released.
    for (auto* b : buttons)
        b->setLookAndFeel (nullptr);
}

void MenuPanel::setUpButton (juce::TextButton& b, const char* id, const char* caption, const char* tooltip,
                             int connectedEdges)
{
    b.setLookAndFeel (&presetLaf.get());
    b.setComponentID (id);
    b.setButtonText (caption);
    b.setTooltip (tooltip);
    b.setConnectedEdges (connectedEdges);
    // These properties, and the colours below, are read by the shared button look and feel.
    b.getProperties().set ("outlinecolor", "ff161616");
    b.getProperties().set ("fontsize", 0.5);
    b.setColour (juce::TextButton::buttonColourId, colours->editorBgColour.brighter (0.1f));
    b.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffcccccc));
    b.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffc0c0c0));
    b.setColour (juce::TextButton::textColourOnId, juce::Colour (0x00000000));
    addAndMakeVisible (b);
}

void MenuPanel::returnToNormal (juce::Button& b)
{
    // Changes the state only when it is not already normal.
    if (b.getState() != juce::Button::buttonNormal)
        b.setState (juce::Button::buttonNormal);
}

//==============================================================================================
void MenuPanel::setPresetNameValue (juce::Value& presetName)
{
    // showPresetName is called directly, so the caption is right even if the redirect reports no
    // change.
    presetNameLabel.getTextValue().referTo (presetName);
    showPresetName();
}

void MenuPanel::valueChanged (juce::Value&) { showPresetName(); }

void MenuPanel::showPresetName()
{
    // A load that clears the name shows the neutral caption, never the previous preset's.
    const auto name = presetNameLabel.getTextValue().toString();
    // An empty name gives "Preset"; "Lead 1" shows as "Lead 1".
    presetButton.setButtonText (name.isNotEmpty() ? name : juce::String ("Preset"));
}

void MenuPanel::setSaveButtonsReady()
{
    // These final captions replace the ones set at construction ("Save as" becomes "Save As").
    saveButton.setButtonText ("Save");
    saveAsButton.setButtonText ("Save As");
    saveButton.setEnabled (true);
    saveAsButton.setEnabled (true);
}

void MenuPanel::setUndoRedoEnabled (bool canUndo, bool canRedo)
{
    // Example: canUndo = true while Undo is disabled, so Undo is enabled and repainted; an
    // unchanged Redo is left alone.
    for (auto [button, enabled] : { std::pair { &undoButton, canUndo }, std::pair { &redoButton, canRedo } })
        if (button->isEnabled() != enabled)
        {
            button->setEnabled (enabled);
            button->repaint();
        }
}

//==============================================================================================
void MenuPanel::calloutBoxButtonIsClicked (int index)
{
    // Without an editor, neither answer does anything.
    auto* editor = editorOf (*this);
    if (editor == nullptr)
        return;
    if (index == 0)
        editor->menuItemSelected (VoMainMenuHandler::idSave);
    else if (index == 1)
        editor->menuItemSelected (VoMainMenuHandler::idSaveAs);
}

void MenuPanel::openOverWritePresetWndw()
{
    // No heading is added, because the empty string skips the section header. The SafePointer
    // drops the answer if this panel is gone when the menu closes.
    askBelow (saveButton, {},
              [safe = juce::Component::SafePointer<MenuPanel> (this)] (int answer)
              {
                  if (safe != nullptr)
                      safe->calloutBoxButtonIsClicked (answer);
              });
    returnToNormal (saveButton);
}

void MenuPanel::openReplacePresetWndw (const juce::String& presetName, std::function<void (int)> answered)
{
    // `answered` goes straight to the menu callback and is called even if this panel has been
    // deleted by then.
    askBelow (saveAsButton, "\"" + presetName + "\" exists", std::move (answered));
}

void MenuPanel::askBelow (juce::Button& anchor, const juce::String& heading, std::function<void (int)> answered)
{
    // Inside the window's scaled content, so the question scales with the window.
    juce::Component* parent = nullptr;
    // The editor link's popup parent comes first and the editor itself second; with neither, no
    // menu appears and `answered` is never called.
    if (auto* link = VoEditorLink::findOf (*this))
        parent = &link->getPopupParent();
    else
        parent = dynamic_cast<juce::Component*> (editorOf (*this));
    if (parent == nullptr)
        return;

    juce::PopupMenu menu;
    if (heading.isNotEmpty())
        menu.addSectionHeader (heading);
    menu.addItem (overwriteAnswerId, "Overwrite");
    menu.addItem (saveAsNewAnswerId, "Save as new");
    // The menu is at least as wide as its anchor, with item height 1.5 times the anchor's height:
    // a 30 px button gives 45 px items.
    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withParentComponent (parent)
                            .withTargetComponent (&anchor)
                            .withMinimumWidth (anchor.getWidth())
                            .withStandardItemHeight ((int) (1.5 * anchor.getHeight())),
                        [answered = std::move (answered)] (int result)
                        {
                            // Dismissing gives 0, which is below overwriteAnswerId and so reports
                            // nothing. 1000 maps to 0 and 1001 to 1.
                            if (result >= overwriteAnswerId && answered)
                                answered (result - overwriteAnswerId);
                        });
}

//==============================================================================================
void MenuPanel::resized()
{
    const int x = 0, y = 0, w = getWidth(), h = getHeight();
    // Example with w = 634 and h = 37: usable = 630, the right block is 85 px at x = 547, and
    // leftWidth = 521. Then s0 = 67 and the cuts are 67, 46, 241, 25, 25 and 50, leaving 67 for
    // Save As.
    const int rowTop = y + 5, rowHeight = juce::jmax (h - 10, 0);

    const int usable = juce::jmax (w - 4, 0);
    const int rightWidth = juce::jmin (85, usable);
    const int rightX = x + 2 + usable - rightWidth;
    const int leftWidth = (usable - rightWidth) - juce::jmin (24, usable - rightWidth);

    // Rebuilt from scratch on each resize: seven left sections, then the right block.
    sections.clearQuick();
    int left = x + 2, remaining = leftWidth;
    const auto cut = [&] (int width)
    {
        // Clamped to what is left, so on a narrow bar the later sections shrink to zero instead of
        // overflowing.
        width = juce::jlimit (0, remaining, width);
        sections.add ({ left, rowTop, width, rowHeight });
        left += width;
        remaining -= width;
    };

    const int s0 = (int) (0.13 * leftWidth);
    cut (s0);                   // no control
    cut ((int) (0.7 * s0));     // Menu
    cut ((int) (3.6 * s0));     // preset
    cut ((int) (0.38 * s0));    // previous
    cut ((int) (0.38 * s0));    // next
    cut ((int) (0.76 * s0));    // Save
    cut (remaining);            // Save As
    sections.add ({ rightX, rowTop, rightWidth, rowHeight });

    for (int i = menuIndex; i <= saveAsIndex; ++i)
    {
        // The offset by one skips the blank first section; each button is inset 1 px on its left.
        const auto& s = sections.getReference (i + 1);
        buttons[(size_t) i]->setBounds (s.getX() + 1, s.getY(), juce::jmax (s.getWidth() - 1, 0), s.getHeight());
    }

    // With an 85 px block, Undo takes 42 px after a 1 px gap and Redo takes the remaining 42.
    const int undoWidth = juce::jmin (43, rightWidth);
    undoButton.setBounds (rightX, rowTop, juce::jmax (undoWidth - 1, 0), rowHeight);
    redoButton.setBounds (rightX + undoWidth, rowTop, rightWidth - undoWidth, rowHeight);
}

/*
 * Keeps one free text in the bound tree's textProperty and shows it in two editors: the small
 * inline one and a larger one inside a window the panel owns. Typing restarts a 200 ms timer, and
 * when it fires updateTree writes the whole text of the editor last typed into as one undo
 * transaction. Each change of the property, undo, redo or command 1000 copies the stored text back
 * into both editors without change messages. "Open" adds the window to the editor component found
 * through VoEditorLink and removes it on the next click; a component listener notices when it
 * loses its parent and restores the inline editor and the button. Until setAttaches has given a
 * valid tree, updateTree writes nothing.
 */
#include "Mod_NotePanel.h"

#include "Mod_CenterContent.h"

#include "gui/base/VoEditorLink.h"
#include "gui/base/VoParamAttacher2.h"
#include "gui/base/VoTypefaces.h"

using namespace juce;

// The one property this panel reads and writes; it is created empty when a tree lacks it.
const Identifier Mod_NotePanel::textProperty ("A_J_b");

namespace
{
// Placeholder shared by both editors, drawn in a different grey in each.
const String emptyText ("Enter your text here.");
} // namespace

NotePadFloatPanel::NotePadFloatPanel()
{
    addAndMakeVisible (editor);
}

void NotePadFloatPanel::resized()
{
    // The editor keeps a 12 px margin on every side and is clamped at zero, so a 20 px wide panel
    // gives the editor width 0, not -4.
    editor.setBounds (inset, inset, jmax (0, getWidth() - 2 * inset), jmax (0, getHeight() - 2 * inset));
}

//==============================================================================
Mod_NotePanel::Mod_NotePanel (int id, const String& name, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : Mod_UnitPanelBase (id, name, tree, undo, hub),
      window ("Notepad", Colour (0xff353738), DocumentWindow::closeButton, id)
{
    const auto& theme = *colours;

    auto& big = floatPanel.editor;
    // Word wrap set here is overridden by the second setMultiLine call below, which leaves it off.
    big.setMultiLine (true, true);
    big.setReturnKeyStartsNewLine (true);
    big.setCaretPosition (0);
    big.setColour (TextEditor::textColourId, Colour (0xffd0d0d0));
    big.setColour (TextEditor::backgroundColourId, Colours::black);
    big.setColour (TextEditor::outlineColourId, Colours::black);
    big.setColour (TextEditor::focusedOutlineColourId, Colour (0xffd0d0d0).withAlpha (0.4f));
    big.setColour (ScrollBar::thumbColourId, Colour (0xffd0d0d0).withAlpha (0.5f));
    big.setFont (VoFont::withHeight ("Regular", 20.0f));
    big.setTextToShowWhenEmpty (emptyText, Colour (0xff808080));
    big.setMultiLine (true, false);
    // Typing in the float editor marks that editor as the source of the next write.
    big.onTextChange = [this] { typed (floatPanel.editor); };

    // The rack gives this panel a fixed width of 180.
    panelWidth = width;
    titleBar.setBarColor (theme.midiColour.darker (Mod_CenterContent::stripDarkening));
    // Nothing in this panel reads a power state, so the strip shows neither the power toggle nor
    // the drag handle.
    titleBar.powerButton.setVisible (false);
    titleBar.dragHandle.setVisible (false);

    addAndMakeVisible (inlineEditor);
    inlineEditor.setMultiLine (true, false);
    inlineEditor.setReturnKeyStartsNewLine (true);
    inlineEditor.setTextToShowWhenEmpty (emptyText, Colour (0xff686868));
    inlineEditor.setCaretPosition (0);
    inlineEditor.setColour (TextEditor::textColourId, Colour (0xffd0d0d0));
    inlineEditor.setColour (TextEditor::backgroundColourId, theme.panelBgColour);
    inlineEditor.setColour (TextEditor::outlineColourId, theme.panelBgColour);
    inlineEditor.setColour (TextEditor::focusedOutlineColourId, Colour (0xffa0a0a0));
    inlineEditor.setColour (ScrollBar::thumbColourId, Colours::black);
    inlineEditor.setFont (VoFont::withHeight ("Regular", 14.0f));
    inlineEditor.setScrollBarThickness (8);
    inlineEditor.setIndents (4, 4);
    inlineEditor.onTextChange = [this] { typed (inlineEditor); };

    // "Open" toggles, so a click flips its state before openOrClose runs; openOrClose then sets
    // the state to match the window.
    setUpButton (openButton, "Open", true, "Opens the float window.", "0001");
    openButton.onClick = [this] { openOrClose(); };
    setUpButton (trashButton, "Trash2", false, "Clear current text.", "0010");
    trashButton.onClick = [this]
    {
        // The change message this may send can schedule a write, but that write finds the text
        // equal to the stored one and adds no second undo step.
        inlineEditor.setText ({}, true);
        // The write below must take the cleared inline text even if the float editor was typed
        // into last.
        lastTyped = &inlineEditor;
        updateTree();
    };

    // openOrClose looks the window up by this id among the editor's children, so each note pad
    // finds only its own window.
    window.setComponentID (String (unitId));
    floatPanel.setSize (100, 100);
    // The window neither owns nor resizes to floatPanel; the panel keeps the content, and
    // openOrClose sets the window's size.
    window.setContentNonOwned (&floatPanel, false);
    window.setUsingNativeTitleBar (false);
    window.setTitleBarHeight (titleBarHeight);
    window.setTitleBarButtonsRequired (DocumentWindow::closeButton, true);
    window.setDropShadowEnabled (true);
    window.setResizable (true, true);
    // Makes componentParentHierarchyChanged fire when the window is added to or taken off the
    // editor.
    window.addComponentListener (this);

    updateSideWidgetBgColor();
}

Mod_NotePanel::~Mod_NotePanel()
{
    // The listener goes first, so taking the window off below no longer calls back into a panel
    // being destroyed.
    window.removeComponentListener (this);
    // The panel owns the window, so it must leave whatever parent shows it before it is destroyed.
    if (auto* parent = window.getParentComponent())
        parent->removeChildComponent (&window);
    // Detaches floatPanel, a member, from the window before either is destroyed.
    window.clearContentComponent();
    if (boundTree.isValid())
        boundTree.removeListener (this);
    // The buttons drop the shared icon look-and-feel before the members are destroyed.
    openButton.setLookAndFeel (nullptr);
    trashButton.setLookAndFeel (nullptr);
}

void Mod_NotePanel::setUpButton (AniButton& b, const String& text, bool toggles, const String& tooltip,
                                 const String& cornerFlags)
{
    const auto& theme = *colours;
    // Sets the theme's on and off colours, corner and tooltip for the button, with this panel
    // passed as the last argument.
    SharedGuiFuncs::initButton (b, text, toggles, 12.0f, theme.btnCorner, 0, theme.btnOnColour, theme.panelBgColour,
                                theme.btnTextOnColour, theme.btnTextOffColour, tooltip, *this);
    b.setLookAndFeel (&iconButtonLaf.get());
    b.baseOnColour = theme.btnOnColour;
    b.baseColour = theme.panelBgColour;
    b.onBrighten = hoverBrightOn;
    b.offBrighten = hoverBrightOff;
    // The corner flags are stored on the button under "cnrflg" as given.
    b.getProperties().set ("cnrflg", cornerFlags);
}

//==============================================================================
void Mod_NotePanel::setAttaches (ValueTree tree)
{
    // A missing property is created with no undo manager, so building the text entry never becomes
    // an undo step.
    if (! tree.hasProperty (textProperty))
        tree.setProperty (textProperty, String(), nullptr);
    // The listener moves only when the tree changes: the old tree stops notifying this panel, and
    // attaching the same tree twice adds nothing.
    if (boundTree != tree)
    {
        if (boundTree.isValid())
            boundTree.removeListener (this);
        boundTree = tree;
        boundTree.addListener (this);
    }
    loadTxtFromVt();
}

void Mod_NotePanel::initialize()
{
    // A new pad starts unfolded.
    foldButton.setToggleState (false, dontSendNotification);
    // A new note pad starts empty: a text its id kept from a deleted pad is cleared within the
    // step that adds it, not by a write of its own later.
    stopTimer (writeTimer);
    // If the property changes, the listener reloads both editors.
    if (storedText().isNotEmpty())
        boundTree.setProperty (textProperty, String(), &undoManager); // both editors follow
    // These calls cover a text that was already empty, where no property change arrives.
    inlineEditor.setText ({}, false);
    floatPanel.editor.setText ({}, false);
}

String Mod_NotePanel::storedText() const
{
    // Gives an empty string when the tree is invalid or lacks the property.
    return boundTree.getProperty (textProperty, String()).toString();
}

void Mod_NotePanel::typed (TextEditor& source)
{
    // The editor typed into last is the one whose text the next write takes.
    lastTyped = &source;
    // Restarting the timer on each change delays the write: keys at 0, 150 and 300 ms give one
    // write at 500 ms.
    stopTimer (writeTimer);
    startTimer (writeTimer, quietMs);
}

void Mod_NotePanel::timerCallback (int timerId)
{
    // Only the write timer is used; any other id is ignored.
    if (timerId == writeTimer)
        updateTree();
}

void Mod_NotePanel::updateTree()
{
    // Stopping the timer here means a direct call (Trash, Open) also cancels a pending write, so
    // the same text is not written twice.
    stopTimer (writeTimer);
    if (! boundTree.isValid())
        return;
    const auto text = lastTyped->getText();
    // An unchanged text writes nothing, so no empty undo transaction is opened.
    if (text == storedText())
        return;
    // During an undo or redo the write joins the running transaction instead of opening a new one.
    if (! undoManager.isPerformingUndoRedo())
        undoManager.beginNewTransaction();
    // The property listener then copies the written text into both editors.
    boundTree.setProperty (textProperty, text, &undoManager);
}

void Mod_NotePanel::loadTxtFromVt()
{
    // Both editors get the stored text, whichever one was typed into.
    const auto text = storedText();
    // Without a change message: showing the stored text is no typing.
    inlineEditor.setText (text, false);
    floatPanel.editor.setText (text, false);
}

void Mod_NotePanel::valueTreePropertyChanged (ValueTree& tree, const Identifier& property)
{
    // Child trees and other properties of the bound tree also reach this listener; only
    // textProperty on the bound tree itself reloads.
    if (tree == boundTree && property == textProperty)
        loadTxtFromVt();
}

void Mod_NotePanel::undoRedoTrigged()
{
    // Both editors are reloaded from the tree after an undo or redo.
    loadTxtFromVt();
}

void Mod_NotePanel::handleCommandMessage (int commandId)
{
    // Id 1000 only reloads the text.
    if (commandId == 1000)
        loadTxtFromVt();
    else
        Mod_UnitPanelBase::handleCommandMessage (commandId); // deletes the unit: nothing after it
}

//==============================================================================
void Mod_NotePanel::openOrClose()
{
    // Without an editor link there is nowhere to show the window, so the toggle that the click set
    // is undone.
    auto* link = VoEditorLink::findOf (*this);
    if (link == nullptr)
    {
        openButton.setToggleState (false, dontSendNotification);
        return;
    }
    auto& editor = link->getEditorComponent();
    // A window already shown is taken off; componentParentHierarchyChanged then resets the button
    // and the inline editor.
    if (auto* open = editor.findChildWithID (String (unitId)))
    {
        editor.removeChildComponent (open);
        return;
    }

    // Typing not written yet is written first, so that the window shows it.
    if (isTimerRunning (writeTimer))
        updateTree();

    // The window is centred and sized from the editor's height: an 800 x 600 area at 0,0 gives w
    // 360, h 240 at x 220, y 180.
    const auto area = editor.getLocalBounds();
    const int w = (int) (0.6 * area.getHeight()), h = (int) (0.4 * area.getHeight());
    window.setBounds (area.getX() + (area.getWidth() - w) / 2, area.getY() + (area.getHeight() - h) / 2, w, h);
    window.setName ("NotePad");
    // The float panel gets the same tree the inline editor writes to.
    floatPanel.unitTree = boundTree;
    floatPanel.editor.setText (storedText(), false);
    // Only one editor shows at a time; the inline one returns when the window goes.
    inlineEditor.setVisible (false);
    editor.addAndMakeVisible (window);
    // The button state is set explicitly, so it also matches the window when the click came from
    // elsewhere.
    openButton.setToggleState (true, dontSendNotification);
}

void Mod_NotePanel::componentParentHierarchyChanged (Component& c)
{
    // Reacts only when the window itself has lost its parent, not to other components or to it
    // being added.
    if (&c != &window || window.getParentComponent() != nullptr)
        return;
    // The window was taken off the editor (its close button, "Open" again).
    openButton.setToggleState (false, dontSendNotification);
    inlineEditor.setVisible (true);
}

//==============================================================================
void Mod_NotePanel::resized()
{
    // The base lays out the shared parts; a folded panel shows nothing more.
    resizedGlobalItems();
    if (foldButton.getToggleState())
        return;

    const int m = colours->innerMargin;
    const auto body = contentBounds;
    const int x = body.getX() + m, y = body.getY() + m;
    const int w = jmax (0, body.getWidth() - 2 * m), h = jmax (0, body.getHeight() - 2 * m);
    // The button row is at most 24 px and sits at the bottom; with h 90 the editor takes 65 px,
    // then a 1 px gap, then the row.
    const int row = jmin (buttonRowHeight, h), rowTop = y + h - row;
    inlineEditor.setBounds (x, y, w, jmax (0, h - row - 1));
    // With w 170, half is 85: Open takes the right 85 px and Trash the left 84, leaving a 1 px gap
    // between them.
    const int half = jmin (w, (int) ((float) w * 0.5f));
    openButton.setBounds (x + w - half, rowTop, half, row);
    trashButton.setBounds (x, rowTop, jmax (0, w - half - 1), row);
}

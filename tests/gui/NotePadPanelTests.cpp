// The note pad offscreen: what a new one stores, typing written in one undo step per pause
// from either editor, "Trash2", both editors following undo and loads, the floating window
// shown over an editor stand-in and closed by "Open" or its close button, and the layout as
// drawn at 1x and 1.5x. Through the bundle: tests/host/GuiMidiNotePadHostTests.cpp.
#include "EffectPanelTestRig.h"
#include "GuiEditorStub.h"
#include "GuiTestSupport.h"
#include "ModRackTestRig.h"

#include "gui/base/VoWindowHost.h"
#include "gui/modrack/Mod_NotePanel.h"

#include <memory>

using namespace vo::test;

namespace
{
using R = juce::Rectangle<int>;
using RF = juce::Rectangle<float>;

constexpr juce::uint32 plate = 0xff171819, btnOn = 0xffd0d0d0, windowBg = 0xff353738;
const juce::Identifier text ("A_J_b");

// An editor stand-in that takes its windows off when they ask, as the editor does.
struct WindowEditor : EditorStub, VoWindowHost
{
    void closeMessageWndw() override {}
    void removeChildWindow (const juce::String& id) override
    {
        if (auto* child = findChildWithID (id))
            removeChildComponent (child);
    }
};

// A note pad bound to its tree "M25100" of an editor stand-in, at (10, 10), 24 + 180 x 300:
// its body (24, 0, 180, 300), the inner area (28, 4, 172, 292).
struct NotePadScene
{
    static constexpr int id = 25100;

    explicit NotePadScene (const std::function<void (juce::ValueTree)>& prepare = {})
    {
        editor.unitPanel.setVisible (false);
        tree = editor.masterTree.getOrCreateChildWithName ("M" + juce::String (id), nullptr);
        if (prepare)
            prepare (tree);
        panel = std::make_unique<Mod_NotePanel> (id, "NOTEPAD", tree, editor.undo, *editor.masterData);
        editor.mainPanel.addAndMakeVisible (*panel);
        panel->setAttaches (tree);
        panel->setBounds (10, 10, 24 + Mod_NotePanel::width, 300);
    }
    ~NotePadScene() { panel.reset(); }

    // Keystrokes into `ed`, each one's change message handled before the next.
    static void type (juce::TextEditor& ed, const juce::String& s)
    {
        for (auto c : s)
        {
            ed.insertTextAtCaret (juce::String::charToString (c));
            pumpPending();
        }
    }
    juce::String stored() const { return tree[text].toString(); }
    bool storedBecomes (const juce::String& s) { return pumpUntil ([&] { return stored() == s; }); }
    int undoSteps() const { return editor.undo.getUndoDescriptions().size(); }
    juce::Component* shownWindow() { return editor.findChildWithID (juce::String (id)); }
    // Undo as the editor does it: the history step, then the panel's refresh.
    void undo()
    {
        editor.undo.undo();
        panel->undoRedoTrigged();
    }

    WindowEditor editor;
    juce::ValueTree tree;
    std::unique_ptr<Mod_NotePanel> panel;
};
} // namespace

//==============================================================================
TEST (NotePad, ANewOneHoldsOnlyAnEmptyTextAndItsFoldAndShowsNoPowerOrHandle)
{
    ModRackRig rig;
    ASSERT_EQ (rig.rack().addSource (Mod_CenterContent::notePadType, 0), 25100);
    auto* pad = dynamic_cast<Mod_NotePanel*> (&rig.panel (0));
    ASSERT_NE (pad, nullptr);
    const auto tree = rig.tree().getChildWithName ("M25100");
    EXPECT_TRUE (holds (tree, { { "A_J_b", "" }, { "z", 0 } }));
    EXPECT_FALSE (tree.hasProperty ("a"));
    EXPECT_EQ (pad->getPnlW(), 180);
    EXPECT_FALSE (pad->titleBar.powerButton.isVisible());
    EXPECT_FALSE (pad->titleBar.dragHandle.isVisible());
    EXPECT_TRUE (pad->getInlineEditor().isVisible());
    EXPECT_TRUE (pad->getInlineEditor().isMultiLine());
    EXPECT_EQ (pad->getInlineEditor().getTextToShowWhenEmpty(), "Enter your text here.");

    // Deleted with text, its tree kept: added again it starts empty, in the step that adds it.
    NotePadScene::type (pad->getInlineEditor(), "old");
    ASSERT_TRUE (pumpUntil ([&] { return tree[text] == juce::var ("old"); }));
    pad->deleteThisModule();
    ASSERT_TRUE (rig.orderBecomes ("MOD:"));
    EXPECT_EQ (tree[text], juce::var ("old"));
    rig.undo().clearUndoHistory();
    ASSERT_EQ (rig.rack().addSource (Mod_CenterContent::notePadType, 0), 25100);
    auto* again = dynamic_cast<Mod_NotePanel*> (&rig.panel (0));
    ASSERT_NE (again, nullptr);
    EXPECT_EQ (tree[text], juce::var (""));
    EXPECT_EQ (again->getInlineEditor().getText(), "");
    EXPECT_EQ (rig.undo().getUndoDescriptions().size(), 1);
    ASSERT_TRUE (rig.orderBecomes ("MOD:25100"));
    pumpPending();
    EXPECT_FALSE (again->isTimerRunning (Mod_NotePanel::writeTimer));
    while (rig.undo().canUndo()) // the order text, then the add
        rig.undoStep();
    EXPECT_EQ (tree[text].toString(), "old");
}

TEST (NotePad, BindingShowsTheStoredTextAndAddsNoUndoStep)
{
    struct Case
    {
        const char* what;
        std::function<void (juce::ValueTree)> prepare;
        juce::String shown;
    };
    const Case cases[] = {
        { "a tree without the text gets it empty", {}, "" },
        { "a tree with text shows it, line breaks kept",
          [] (juce::ValueTree t) { t.setProperty (text, "two\nlines", nullptr); }, "two\nlines" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        NotePadScene scene (c.prepare);
        EXPECT_TRUE (scene.tree.hasProperty (text));
        EXPECT_EQ (scene.stored(), c.shown);
        EXPECT_EQ (scene.panel->getInlineEditor().getText(), c.shown);
        EXPECT_EQ (scene.panel->getFloatingEditor().getText(), c.shown);
        EXPECT_FALSE (scene.editor.undo.canUndo());
        // Showing the stored text is no typing: nothing is due to be written.
        pumpPending();
        EXPECT_FALSE (scene.panel->isTimerRunning (Mod_NotePanel::writeTimer));
    }
}

// Typing is written 200 ms after the last change, as one undo step, from either editor; until
// then every keystroke only restarts the wait, so typing without a pause is one step however
// long it goes on. Undo empties both editors.
TEST (NotePad, TypingIsOneUndoStepPerPauseFromEitherEditor)
{
    for (const bool floating : { false, true })
    {
        SCOPED_TRACE (floating ? "floating" : "inline");
        NotePadScene scene;
        auto& pad = *scene.panel;
        if (floating)
        {
            pad.openOrClose();
            ASSERT_NE (scene.shownWindow(), nullptr);
        }
        auto& ed = floating ? pad.getFloatingEditor() : pad.getInlineEditor();
        auto& other = floating ? pad.getInlineEditor() : pad.getFloatingEditor();

        NotePadScene::type (ed, "abc");
        EXPECT_EQ (scene.stored(), "");
        EXPECT_EQ (pad.getTimerInterval (Mod_NotePanel::writeTimer), Mod_NotePanel::quietMs);
        ASSERT_TRUE (scene.storedBecomes ("abc"));
        EXPECT_EQ (scene.undoSteps(), 1);
        EXPECT_EQ (other.getText(), "abc");

        // A long run of keystrokes: nothing is written while they come.
        const juce::String sentence (" and a longer sentence typed on");
        for (auto c : sentence)
        {
            NotePadScene::type (ed, juce::String::charToString (c));
            EXPECT_EQ (scene.stored(), "abc");
            ASSERT_TRUE (pad.isTimerRunning (Mod_NotePanel::writeTimer));
        }
        ASSERT_TRUE (scene.storedBecomes ("abc" + sentence));
        EXPECT_EQ (scene.undoSteps(), 2);

        scene.undo();
        EXPECT_EQ (scene.stored(), "abc");
        scene.undo();
        EXPECT_EQ (scene.stored(), "");
        EXPECT_EQ (pad.getInlineEditor().getText(), "");
        EXPECT_EQ (pad.getFloatingEditor().getText(), "");
        // Showing the restored text writes nothing back.
        pumpPending();
        EXPECT_FALSE (pad.isTimerRunning (Mod_NotePanel::writeTimer));
        EXPECT_TRUE (scene.editor.undo.canRedo());
        scene.editor.undo.redo();
        EXPECT_EQ (ed.getText(), "abc");
        EXPECT_EQ (other.getText(), "abc");
    }
}

// The write opens a transaction of its own: typing after another edit does not join its step.
TEST (NotePad, TypingNeverJoinsTheStepOfAnotherEdit)
{
    NotePadScene scene;
    scene.editor.undo.beginNewTransaction();
    scene.tree.setProperty ("other", 1, &scene.editor.undo);
    NotePadScene::type (scene.panel->getInlineEditor(), "x");
    ASSERT_TRUE (scene.storedBecomes ("x"));
    EXPECT_EQ (scene.undoSteps(), 2);
    scene.undo();
    EXPECT_EQ (scene.stored(), "");
    EXPECT_EQ ((int) scene.tree["other"], 1);
}

TEST (NotePad, Trash2ClearsAtOnceAsOneStepAndUndoRestores)
{
    NotePadScene scene ([] (juce::ValueTree t) { t.setProperty (text, "keep me", nullptr); });
    auto& pad = *scene.panel;
    pad.getTrashButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return scene.stored().isEmpty(); }));
    EXPECT_EQ (pad.getInlineEditor().getText(), "");
    EXPECT_EQ (scene.undoSteps(), 1);
    // The cleared editor's own change message writes nothing more.
    ASSERT_TRUE (pumpUntil ([&] { return ! pad.isTimerRunning (Mod_NotePanel::writeTimer); }));
    EXPECT_EQ (scene.undoSteps(), 1);
    scene.undo();
    EXPECT_EQ (scene.stored(), "keep me");
    EXPECT_EQ (pad.getInlineEditor().getText(), "keep me");
    // On an empty pad it writes nothing.
    pad.getTrashButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return scene.stored().isEmpty(); }));
    EXPECT_EQ (scene.undoSteps(), 1);
    pad.getTrashButton().triggerClick();
    pumpPending();
    EXPECT_EQ (scene.undoSteps(), 1);
}

// A load (a new tree bound, or the text replaced and command 1000) shows in both editors.
TEST (NotePad, BothEditorsFollowALoad)
{
    NotePadScene scene;
    auto& pad = *scene.panel;
    scene.tree.setProperty (text, "loaded", nullptr);
    EXPECT_EQ (pad.getInlineEditor().getText(), "loaded");
    EXPECT_EQ (pad.getFloatingEditor().getText(), "loaded");

    juce::ValueTree other ("M25100");
    other.setProperty (text, "another", nullptr);
    pad.setAttaches (other);
    EXPECT_EQ (pad.getInlineEditor().getText(), "another");
    scene.tree.setProperty (text, "old tree", nullptr); // no longer shown
    EXPECT_EQ (pad.getInlineEditor().getText(), "another");
    other.setProperty (text, "after", nullptr);
    pad.handleCommandMessage (1000);
    EXPECT_EQ (pad.getFloatingEditor().getText(), "after");
    pumpPending();
    EXPECT_FALSE (scene.editor.undo.canUndo());
}

// "Open" shows the window over the editor (1276 x 836): 501 x 334 at (387, 251), titled
// "NotePad", holding the text (typing not yet written included); "Open" again or the window's
// close button takes it off, and then "Open" is off and the inline editor shows again.
TEST (NotePad, TheWindowOpensCentredOverTheEditorAndClosesByOpenOrItsCloseButton)
{
    for (const bool byCloseButton : { false, true })
    {
        SCOPED_TRACE (byCloseButton ? "close button" : "Open");
        NotePadScene scene ([] (juce::ValueTree t) { t.setProperty (text, "notes", nullptr); });
        auto& pad = *scene.panel;
        pad.getInlineEditor().moveCaretToEnd();
        NotePadScene::type (pad.getInlineEditor(), "!");

        pad.getOpenButton().triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return scene.shownWindow() != nullptr; }));
        EXPECT_EQ (scene.shownWindow(), &pad.getWindow());
        EXPECT_EQ (pad.getWindow().getBounds(), R (387, 251, 501, 334));
        EXPECT_EQ (pad.getWindow().getName(), "NotePad");
        EXPECT_TRUE (pad.getOpenButton().getToggleState());
        EXPECT_FALSE (pad.getInlineEditor().isVisible());
        EXPECT_EQ (pad.getFloatingEditor().getText(), "notes!");
        EXPECT_EQ (scene.stored(), "notes!");
        EXPECT_EQ (scene.undoSteps(), 1);
        // The floating editor fills the window's content inset by 12 pixels.
        const auto content = pad.getWindow().getContentComponent();
        ASSERT_NE (content, nullptr);
        EXPECT_EQ (pad.getFloatingEditor().getBounds(), content->getLocalBounds().reduced (12));
        EXPECT_EQ (pad.getWindow().getTitleBarHeight(), 22);

        if (byCloseButton)
        {
            auto* close = pad.getWindow().getCloseButton();
            ASSERT_NE (close, nullptr);
            // On the left of the title bar.
            EXPECT_LT (close->getBounds().getCentreX(), pad.getWindow().getWidth() / 2);
            // (Offscreen the window is never active and its buttons stay disabled: the click
            // itself is tested on screen and through the bundle.)
            pad.getWindow().closeButtonPressed();
        }
        else
        {
            pad.getOpenButton().triggerClick();
        }
        ASSERT_TRUE (pumpUntil ([&] { return scene.shownWindow() == nullptr; }));
        EXPECT_FALSE (pad.getOpenButton().getToggleState());
        EXPECT_TRUE (pad.getInlineEditor().isVisible());

        // It opens again.
        pad.getOpenButton().triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return scene.shownWindow() != nullptr; }));
    }
}

TEST (NotePad, OpenDoesNothingWithoutAnEditorAndDeletingThePadTakesItsWindowOff)
{
    juce::UndoManager undo;
    MasterData hub (&undo);
    juce::ValueTree tree ("M25100");
    {
        Mod_NotePanel loose (25100, "NOTEPAD", tree, undo, hub);
        loose.setAttaches (tree);
        loose.getOpenButton().triggerClick();
        pumpPending();
        EXPECT_FALSE (loose.getOpenButton().getToggleState());
        EXPECT_TRUE (loose.getInlineEditor().isVisible());
        EXPECT_EQ (loose.getWindow().getParentComponent(), nullptr);
    }

    NotePadScene scene;
    scene.panel->openOrClose();
    ASSERT_NE (scene.shownWindow(), nullptr);
    scene.panel.reset();
    EXPECT_EQ (scene.shownWindow(), nullptr);
}

// The editor above a row of 24, "Trash2" on the left, "Open" on the right half; as drawn.
TEST (NotePad, EditorAboveTheButtonRowAsDrawn)
{
    NotePadScene scene ([] (juce::ValueTree t) { t.setProperty (text, "", nullptr); });
    auto& pad = *scene.panel;
    EXPECT_EQ (pad.getInlineEditor().getBounds(), R (28, 4, 172, 267));
    EXPECT_EQ (pad.getTrashButton().getBounds(), R (28, 272, 85, 24));
    EXPECT_EQ (pad.getOpenButton().getBounds(), R (114, 272, 86, 24));

    pad.getInlineEditor().setText ("Hello");
    for (const bool open : { false, true })
    {
        if (open)
            pad.openOrClose();
        for (const float s : { 1.0f, secondScale })
        {
            SCOPED_TRACE (juce::String (s) + (open ? " open" : ""));
            const auto image = renderComponent (pad, s);
            // "Trash2" off: the plate beside its icon; "Open" off the same, on in its colour.
            EXPECT_TRUE (designRegionIs (image, s, RF (30, 274, 20, 20), plate, 1));
            for (const float x : { 117.0f, 177.0f })
                EXPECT_TRUE (designRegionIs (image, s, RF (x, 275, 20, 18), open ? btnOn : plate, 1)) << x;
            // The icons show.
            EXPECT_GT (countPixelsUnlike (image, coveredPixels (RF (28, 272, 85, 24), s), plate, 24), 10);
            EXPECT_GT (countPixelsUnlike (image, coveredPixels (RF (114, 272, 86, 24), s), open ? btnOn : plate, 24), 10);
            // The editor's face with its text, gone while the window is open.
            const bool face = designRegionIs (image, s, RF (150, 30, 40, 200), plate, 1);
            EXPECT_EQ (face, ! open);
            if (! open)
                EXPECT_GT (countPixelsUnlike (image, coveredPixels (RF (28, 4, 60, 24), s), plate, 48), 20) << "no text";
        }
    }
}

// The floating window as drawn: its face around the inset black editor.
TEST (NotePad, TheWindowAsDrawn)
{
    NotePadScene scene ([] (juce::ValueTree t) { t.setProperty (text, "Hello", nullptr); });
    scene.panel->openOrClose();
    auto& window = scene.panel->getWindow();
    for (const float s : { 1.0f, secondScale })
    {
        SCOPED_TRACE (s);
        const auto image = renderComponent (window, s);
        // The content starts below the 22-pixel title bar; the editor 12 further in.
        EXPECT_TRUE (designRegionIs (image, s, RF (2, 26, 8, 300), windowBg, 1));
        EXPECT_TRUE (designRegionIs (image, s, RF (200, 60, 280, 250), 0xff000000, 1));
        EXPECT_GT (countPixelsUnlike (image, coveredPixels (RF (14, 36, 80, 28), s), 0xff000000, 48), 20) << "no text";
    }
}

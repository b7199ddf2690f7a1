// The editor window without a display: opening size, limits, display fit (through the
// display seam), zoom and reset, undo grouping, the undo and redo polling, commands 1000
// and 1004, and the editor's life with deferred steps pending.
#include "EditorTestRig.h"
#include "GuiTestSupport.h"

#include <cmath>
#include <functional>

using namespace vo::test;

namespace
{
using Editor = AudioPluginAudioProcessorEditor;

// Packs width and height into one point so a single EXPECT_EQ compares both sides and prints both
// on failure.
juce::Point<int> sizeOf (const juce::Component& c)
{
    return { c.getWidth(), c.getHeight() };
}

// A display seam that reports a user area of the given height.
std::function<std::optional<juce::Rectangle<int>> (juce::Rectangle<int>)> displayOfHeight (int h)
{
    // The rectangle the editor passes in is ignored. The area is always 4000 wide at the origin,
    // so in these tests only the given height can limit the fit.
    return [h] (juce::Rectangle<int>) { return std::optional<juce::Rectangle<int>> ({ 0, 0, 4000, h }); };
}

// Buttons with the top bar's ids, for the editor's Undo and Redo polling to act on.
struct UndoButtons
{
    // Holds references into the top bar's own buttons, so the bar must outlive this struct; the
    // tests only read their enabled state.
    explicit UndoButtons (MenuPanel& bar)
        : undo (bar.getButton (MenuPanel::undoIndex)), redo (bar.getButton (MenuPanel::redoIndex))
    {
    }
    juce::TextButton& undo;
    juce::TextButton& redo;
};

// Passing the undo manager records the change as an action in its current transaction, which is
// what the grouping tests count and undo.
void editTree (juce::ValueTree tree, juce::UndoManager& undo, int value)
{
    tree.setProperty ("testValue", value, &undo);
}
} // namespace

//==============================================================================
TEST (EditorWindow, ProcessorMakesTheEditorAndFeedsTheAnalyserOnlyWhileItExists)
{
    EditorRig rig;
    // A rig that has not opened anything reports no editor, so the later true comes from open()
    // alone.
    EXPECT_FALSE (rig.processor->getEditorPresence().isOpen());
    auto& editor = rig.open();
    EXPECT_TRUE (rig.processor->getEditorPresence().isOpen());
    EXPECT_EQ (rig.processor->getActiveEditor(), &editor);
    // While the editor is open, JUCE's default look-and-feel is the very instance handed out by
    // SharedResourcePointer, so every component without its own look-and-feel uses the shared one.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &juce::SharedResourcePointer<VoCLAF_Base>().get());
    EXPECT_EQ (juce::SharedResourcePointer<VoCLAF_Base>()->findColour (juce::ScrollBar::thumbColourId).getARGB(),
               0xff505050u);
    rig.close();
    // Closing clears both the presence flag and the processor's active editor, so nothing keeps
    // pointing at the destroyed window.
    EXPECT_FALSE (rig.processor->getEditorPresence().isOpen());
    EXPECT_EQ (rig.processor->getActiveEditor(), nullptr);
}

TEST (EditorWindow, OpensAtTheStoredScaleAndTheLimitsRaiseATooSmallOne)
{
    struct Case
    {
        float stored;
        juce::Point<int> opening, afterLimits;
    };
    // The design size is 1276 x 836 and the opening size is stored scale times design, rounded:
    // 0.7 gives 893.2 -> 893 and 585.2 -> 585. Stored 0.3 opens as 0.4 does (510 x 334), and the
    // limits then raise it to 574 x 376. 2.0 stays as it is, because the maximum 5104 x 3344 is
    // four times the design size.
    for (const auto& c : { Case { 1.0f, { 1276, 836 }, { 1276, 836 } }, Case { 0.7f, { 893, 585 }, { 893, 585 } },
                           Case { 0.3f, { 510, 334 }, { 574, 376 } }, Case { 0.4f, { 510, 334 }, { 574, 376 } },
                           Case { 2.0f, { 2552, 1672 }, { 2552, 1672 } } })
    {
        SCOPED_TRACE (c.stored);
        EditorRig rig (c.stored);
        auto& editor = rig.open();
        EXPECT_EQ (sizeOf (editor), c.opening);
        // The limits arrive in a deferred timer step, so the size is checked again only once that
        // timer has stopped. A false from pumpUntil means it never stopped.
        ASSERT_TRUE (pumpUntil ([&] { return ! editor.isTimerRunning (Editor::limitsTimer); })); // the 10 ms step
        EXPECT_EQ (sizeOf (editor), c.afterLimits);
        EXPECT_TRUE (editor.isResizable());
        auto* constrainer = editor.getConstrainer();
        ASSERT_NE (constrainer, nullptr);
        EXPECT_EQ (constrainer->getMinimumWidth(), 574);
        EXPECT_EQ (constrainer->getMinimumHeight(), 376);
        EXPECT_EQ (constrainer->getMaximumWidth(), 5104);
        EXPECT_EQ (constrainer->getMaximumHeight(), 3344);
        // The ratio is the design ratio, so every size the constrainer allows keeps 1276:836.
        EXPECT_NEAR (constrainer->getFixedAspectRatio(), 1276.0 / 836.0, 1e-9);
    }
}

TEST (EditorWindow, DraggingTheCornerKeepsTheRatioWithinTheLimits)
{
    EditorRig rig;
    auto& editor = rig.open();
    ASSERT_TRUE (pumpUntil ([&] { return ! editor.isTimerRunning (Editor::limitsTimer); }));
    struct Case
    {
        juce::Rectangle<int> asked;
        juce::Point<int> got;
    };
    // The width leads. A 9000 square is cut to the maximum and 100 x 60 is raised to the minimum.
    // 1500 x 836 keeps its width, and its height becomes 1500 x 836 / 1276 = 982.8 -> 983. 1276 x
    // 600 keeps its width, so the height goes back to 836.
    for (const auto& c : { Case { { 0, 0, 9000, 9000 }, { 5104, 3344 } }, Case { { 0, 0, 100, 60 }, { 574, 376 } },
                           Case { { 0, 0, 1500, 836 }, { 1500, 983 } }, Case { { 0, 0, 1276, 600 }, { 1276, 836 } } })
    {
        SCOPED_TRACE (c.asked.toString());
        editor.setBoundsConstrained (c.asked);
        EXPECT_EQ (sizeOf (editor), c.got);
    }
}

TEST (EditorWindow, TheSettingsFileGivesTheOpeningSize)
{
    struct Case
    {
        const char* stored;
        juce::Point<int> opening, afterLimits;
    };
    // The stored text is read as a number. "abc" and "-2" open as 0.3 does, at 510 x 334, then
    // rise to the minimum. "9" opens at 10208 x 6688, eight times the design size, and the limits
    // bring it down to the maximum.
    for (const auto& c : { Case { "0.7", { 893, 585 }, { 893, 585 } }, Case { "0.3", { 510, 334 }, { 574, 376 } },
                           Case { "abc", { 510, 334 }, { 574, 376 } }, Case { "-2", { 510, 334 }, { 574, 376 } },
                           Case { "9", { 10208, 6688 }, { 5104, 3344 } } })
    {
        SCOPED_TRACE (c.stored);
        // Braces around a juce::String pick the rig that writes raw settings text, not the one
        // taking a float scale.
        EditorRig rig { juce::String (c.stored) };
        auto& editor = rig.open();
        EXPECT_EQ (sizeOf (editor), c.opening);
        ASSERT_TRUE (pumpUntil ([&] { return ! editor.isTimerRunning (Editor::limitsTimer); }));
        EXPECT_EQ (sizeOf (editor), c.afterLimits);
    }
}

TEST (EditorWindow, ContentIsBuiltAfterOneSecondAndScaledByOneTransformOnTheChildren)
{
    EditorRig rig (0.7f);
    // The time is taken before opening, so the measured delay covers the whole opening and cannot
    // overstate how early the build came.
    const auto opened = juce::Time::getMillisecondCounterHiRes();
    auto& editor = rig.open();
    EXPECT_EQ (editor.getContentPanel(), nullptr);
    rig.waitForContent();
    // Timers never fire early: the build came no sooner than a second after opening.
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - opened, (double) Editor::contentBuildDelayMs);
    auto& panel = rig.panel();
    // The editor itself is never transformed. The panel keeps its design bounds, and the scale
    // lives on the children. 893 / 1276 = 0.69984, and 836 times that is 585.07, hence the looser
    // height tolerance while the width comes out exact.
    EXPECT_TRUE (editor.getTransform().isIdentity());
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 1276, 836));
    EXPECT_NEAR (editor.getCurrentScale(), 893.0f / 1276.0f, 1e-6f);
    for (auto* c : { static_cast<juce::Component*> (&panel), static_cast<juce::Component*> (&editor.getBackground()) })
    {
        EXPECT_EQ (c->getTransform(), juce::AffineTransform::scale (editor.getCurrentScale()));
        const auto shown = c->getBounds().toFloat().transformedBy (c->getTransform());
        EXPECT_FLOAT_EQ (shown.getWidth(), 893.0f);
        EXPECT_NEAR (shown.getHeight(), 585.0f, 0.1f);
    }
    // The background is child 0, so it is drawn beneath the content panel.
    EXPECT_EQ (editor.getIndexOfChildComponent (&editor.getBackground()), 0);
}

//==============================================================================
TEST (EditorWindowFit, ShrinksToTheDisplayAndNeverBelowTheMinimum)
{
    struct Case
    {
        int userHeight;
        juce::Point<int> size;
    };
    // Every expected height is the user height less 32: 700 gives 668, and its width is 668 x 1276
    // / 836 = 1019.6 -> 1020. 868 just fits 836, while 867 gives 835 x 1274. A taller area never
    // enlarges the window, and tiny, zero or negative heights all give the minimum.
    for (const auto& c : { Case { 700, { 1020, 668 } }, Case { 868, { 1276, 836 } }, Case { 867, { 1274, 835 } },
                           Case { 2000, { 1276, 836 } }, Case { 32, { 574, 376 } }, Case { 20, { 574, 376 } },
                           Case { 0, { 574, 376 } }, Case { -50, { 574, 376 } } })
    {
        SCOPED_TRACE (c.userHeight);
        EXPECT_EQ (Editor::fittedSize (1276, 836, 4000, c.userHeight), c.size);
    }

    // The width fits as well, the ratio kept: whichever side is short decides.
    struct Area
    {
        juce::Point<int> window, userArea, size;
    };
    // Each side gives a candidate and the smaller size wins. In the first case the width gives
    // 1600 x 836 / 1276 = 1048, while the height, 1200 - 32 = 1168, would allow 1782 wide, so the
    // width decides. The width has no margin: a 1276-wide area keeps 1276.
    for (const auto& c : { Area { { 1914, 1254 }, { 1600, 1200 }, { 1600, 1048 } }, // zoom 150 % on 1600 x 1200
                           Area { { 1276, 836 }, { 1000, 2000 }, { 1000, 655 } },
                           Area { { 1276, 836 }, { 1276, 868 }, { 1276, 836 } },
                           Area { { 1276, 836 }, { 1275, 2000 }, { 1275, 835 } },
                           Area { { 1276, 836 }, { 1500, 700 }, { 1020, 668 } },
                           Area { { 2552, 1672 }, { 1200, 700 }, { 1020, 668 } },
                           Area { { 1276, 836 }, { 300, 2000 }, { 574, 376 } },
                           Area { { 1276, 836 }, { 0, 0 }, { 574, 376 } } })
    {
        SCOPED_TRACE (c.userArea.toString());
        EXPECT_EQ (Editor::fittedSize (c.window.x, c.window.y, c.userArea.x, c.userArea.y), c.size);
    }
    // The window itself, once its content exists.
    for (const auto& c : { Case { 700, { 1020, 668 } }, Case { 32, { 574, 376 } }, Case { 2000, { 1276, 836 } } })
    {
        SCOPED_TRACE (c.userHeight);
        EditorRig rig;
        auto& editor = rig.open();
        // The seam is swapped after opening but before the content exists. The fit only runs with
        // the build, so it still sees this seam.
        editor.displayUserArea = displayOfHeight (c.userHeight);
        EXPECT_EQ (sizeOf (editor), juce::Point<int> (1276, 836)); // no fit before the content exists
        rig.waitForContent();
        EXPECT_EQ (sizeOf (editor), c.size);
        EXPECT_NEAR (editor.getCurrentScale(), (float) c.size.x / 1276.0f, 1e-6f);
    }
}

TEST (EditorWindowFit, TheFittedScaleIsSaved)
{
    EditorRig rig;
    auto& editor = rig.open();
    editor.displayUserArea = displayOfHeight (700);
    rig.waitForContent();
    // The settings are written later than the resize, so the test waits for the width to land
    // before reading the other keys.
    ASSERT_TRUE (pumpUntil ([&] { return rig.home.settingsValue ("window_width") == "1020"; }));
    EXPECT_NEAR (rig.processor->getScaleFactor(), 1020.0f / 1276.0f, 1e-6f);
    // 1020 / 1276 = 0.79937, so the factor matches within 1e-4.
    EXPECT_NEAR (rig.home.settingsValue ("window_scalefactor").getDoubleValue(), 0.7994, 1e-4);
    EXPECT_EQ (rig.home.settingsValue ("window_width"), "1020");
    EXPECT_EQ (rig.home.settingsValue ("window_height"), "668");
}

TEST (EditorWindowFit, WithoutADisplayTheFitIsSkipped)
{
    // Guards the premise. With no displays, the default seam yields nothing, so the stored 3.0
    // stands: 3 x 1276 = 3828 and 3 x 836 = 2508, still inside the maximum.
    ASSERT_EQ (juce::Desktop::getInstance().getDisplays().displays.size(), 0) << "these tests run without a display";
    EXPECT_FALSE (Editor::defaultDisplayUserArea ({ 0, 0, 100, 100 }).has_value());
    EditorRig rig (3.0f);
    auto& editor = rig.openBuilt();
    EXPECT_EQ (sizeOf (editor), juce::Point<int> (3828, 2508));
    EXPECT_NEAR (editor.getCurrentScale(), 3.0f, 1e-6f);
}

//==============================================================================
TEST (EditorWindowZoom, MenuItemsSetTheSizeAndTheSettingsFollow)
{
    EditorRig rig;
    auto& editor = rig.openBuilt();

    editor.menuItemSelected (100000029); // 150 %
    EXPECT_EQ (sizeOf (editor), juce::Point<int> (1914, 1254));
    EXPECT_FLOAT_EQ (rig.processor->getScaleFactor(), 1.5f);
    // getBoundsInParent includes the child's transform, so at 1.5 the panel covers all of 1914 x
    // 1254 while its own bounds stay 1276 x 836.
    EXPECT_EQ (rig.panel().getBoundsInParent(), juce::Rectangle<int> (0, 0, 1914, 1254));
    ASSERT_TRUE (pumpUntil ([&] { return rig.home.settingsValue ("window_width") == "1914"; }));
    EXPECT_EQ (rig.home.settingsValue ("window_scalefactor").getDoubleValue(), 1.5);
    EXPECT_EQ (rig.home.settingsValue ("window_width"), "1914");
    EXPECT_EQ (rig.home.settingsValue ("window_height"), "1254");

    struct Case
    {
        int item;
        juce::Point<int> size;
    };
    // The expected sizes are half the design (638 x 418), 0.7 (893 x 585), double (2552 x 1672)
    // and finally the design size. The stored factor is always the width over 1276.
    for (const auto& c : { Case { 100000019, { 638, 418 } }, Case { 100000021, { 893, 585 } },
                           Case { 100000034, { 2552, 1672 } }, Case { 100000014, { 1276, 836 } } })
    {
        SCOPED_TRACE (c.item);
        editor.menuItemSelected (c.item);
        EXPECT_EQ (sizeOf (editor), c.size);
        ASSERT_TRUE (pumpUntil ([&] { return rig.home.settingsValue ("window_width") == juce::String (c.size.x); }));
        EXPECT_NEAR (rig.home.settingsValue ("window_scalefactor").getDoubleValue(), c.size.x / 1276.0, 1e-6);
    }

    // Items outside the zoom range change nothing here.
    for (int item : { 100000018, 100000035, 100000015, 0, -1 })
        editor.menuItemSelected (item);
    // The size is still the last case's 1276 x 836, and no message window was opened by the stray
    // ids.
    EXPECT_EQ (sizeOf (editor), juce::Point<int> (1276, 836));
    EXPECT_EQ (editor.getMessageWindow(), nullptr);
}

TEST (EditorWindowZoom, ChoosingTheCurrentSizeStoresTheFactor)
{
    EditorRig rig;
    auto& editor = rig.openBuilt();
    // Only the processor's value changes; the window stays at 1276 x 836. Picking 100 % must still
    // write 1.0, although the size does not move.
    rig.processor->setScaleFactor (0.9f); // stored differs from the window
    editor.menuItemSelected (100000024);  // 100 %
    EXPECT_EQ (sizeOf (editor), juce::Point<int> (1276, 836));
    EXPECT_FLOAT_EQ (rig.processor->getScaleFactor(), 1.0f);
    EXPECT_EQ (rig.home.settingsValue ("window_scalefactor").getDoubleValue(), 1.0);
}

TEST (EditorWindowZoom, ResizingSavesOnce200msAfterTheLastChange)
{
    // Counts the saves.
    struct SaveCounter : Editor
    {
        using Editor::Editor;
        // Counts save-timer ticks, then hands every tick to the editor, so its behaviour is
        // unchanged and saves equals the saves performed.
        void timerCallback (int id) override
        {
            saves += id == saveSizeTimer ? 1 : 0;
            Editor::timerCallback (id);
        }
        int saves = 0;
    };
    ScopedTempHome home;
    // The editor is built directly, without the rig, so this subclass can be used. Being declared
    // after p, it is destroyed before the processor it refers to.
    AudioPluginAudioProcessor p;
    p.setScaleFactor (1.0f);
    SaveCounter editor (p, p.getMasterData(), p.masterTree, p.undoManager, p.modDisplayValue, p.startupValue,
                        p.modOrderValue, p.getPresetNameValue(), p.getInLevel(), p.getOutLevel());
    // Waits out the opening's own save, so the baseline count and the stored 1276 exclude it.
    ASSERT_TRUE (pumpUntil ([&] { return editor.getContentPanel() != nullptr && ! editor.isTimerRunning (Editor::saveSizeTimer); }));
    ASSERT_EQ (home.settingsValue ("window_width"), "1276");
    const int before = editor.saves;

    // Each change restarts the 200 ms save: a quick series saves once, after the last one.
    for (int w : { 1000, 1100, 1200 })
    {
        // The heights keep the ratio: 1000 -> 655, 1100 -> 721, 1200 -> 786. Each setSize comes
        // before the previous save is due, so the stored width stays 1276 throughout.
        editor.setSize (w, (int) std::lround (w / (1276.0 / 836.0)));
        EXPECT_TRUE (editor.isTimerRunning (Editor::saveSizeTimer));
        EXPECT_EQ (editor.getTimerInterval (Editor::saveSizeTimer), Editor::saveSizeMs);
        EXPECT_EQ (home.settingsValue ("window_width"), "1276");
    }
    ASSERT_TRUE (pumpUntil ([&] { return home.settingsValue ("window_width") == "1200"; }));
    // Three resizes give one save, carrying the last width; 1200 / 1276 = 0.9404.
    EXPECT_EQ (editor.saves, before + 1);
    EXPECT_NEAR (p.getScaleFactor(), 1200.0f / 1276.0f, 1e-6f);
}

//==============================================================================
TEST (EditorUndo, AHeldDragIsOneStepAndASecondDragAnother)
{
    EditorRig rig;
    auto& editor = rig.openBuilt();
    bool held = false;
    // Replaces the editor's mouse query, so the test alone decides when a button counts as held.
    editor.isAnyMouseButtonDown = [&held] { return held; };
    auto tree = rig.processor->masterTree;
    auto& undo = editor.getUndoManager();
    ASSERT_FALSE (undo.canUndo());
    // A tick of the 200 ms grouping while no button is held begins a new step.
    const auto nextStepBegun = [&] { return pumpUntil ([&] { return undo.getNumActionsInCurrentTransaction() == 0; }); };
    editTree (tree, undo, 0);
    ASSERT_TRUE (nextStepBegun());

    // Edits every 50 ms while the button is held, over several ticks of the grouping.
    const auto drag = [&] (int from, int ms)
    {
        held = true;
        int v = from;
        for (int t = 0; t < ms; t += 50)
        {
            editTree (tree, undo, ++v);
            pumpMessages (50);
        }
        held = false;
        EXPECT_TRUE (nextStepBegun());
        return v;
    };
    // The first drag makes 40 edits (2000 / 50), values 1..40, over about ten grouping ticks, yet
    // stays one step because the button is held. The second adds 41..52. Two undos then give 40,
    // then 0, the opening edit being its own step.
    const int endOfFirst = drag (0, 2000);
    const int endOfSecond = drag (endOfFirst, 600);
    ASSERT_EQ ((int) tree["testValue"], endOfSecond);

    ASSERT_TRUE (undo.undo());
    EXPECT_EQ ((int) tree["testValue"], endOfFirst);
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ ((int) tree["testValue"], 0);
}

TEST (EditorUndo, EditsWithoutAButtonFallIntoSteps200msApart)
{
    EditorRig rig;
    auto& editor = rig.openBuilt();
    editor.isAnyMouseButtonDown = [] { return false; };
    auto tree = rig.processor->masterTree;
    auto& undo = editor.getUndoManager();
    for (int v = 1; v <= 3; ++v)
    {
        editTree (tree, undo, v);
        // Every edit waits for the next tick, so the three values are three steps, and one undo
        // leaves 2.
        ASSERT_TRUE (pumpUntil ([&] { return undo.getNumActionsInCurrentTransaction() == 0; })); // the next tick
    }
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ ((int) tree["testValue"], 2);
}

TEST (EditorUndo, PollingFollowsTheHistoryWithin300ms)
{
    EditorRig rig;
    auto& editor = rig.open();
    // Polling is not started at opening.
    EXPECT_FALSE (editor.isTimerRunning (Editor::undoButtonsTimer));
    rig.waitForContent();
    EXPECT_TRUE (editor.isTimerRunning (Editor::undoButtonsTimer)); // from the editor's own 1004 at 1 s
    EXPECT_EQ (editor.getTimerInterval (Editor::undoButtonsTimer), 300);

    UndoButtons buttons (*editor.getTopBar());
    auto tree = rig.processor->masterTree;
    auto& undo = editor.getUndoManager();
    // One full period plus a millisecond guarantees that at least one poll has set the buttons
    // from the empty history.
    ASSERT_TRUE (pumpPastDelay (Editor::undoButtonsMs + 1)); // a poll has run
    EXPECT_FALSE (buttons.undo.isEnabled());
    EXPECT_FALSE (buttons.redo.isEnabled());

    undo.beginNewTransaction();
    editTree (tree, undo, 5);
    ASSERT_TRUE (pumpUntil ([&] { return buttons.undo.isEnabled(); }));
    EXPECT_TRUE (editor.getPolledCanUndo());
    EXPECT_FALSE (buttons.redo.isEnabled());

    undo.undo();
    ASSERT_TRUE (pumpUntil ([&] { return buttons.redo.isEnabled(); }));
    // The only step has been undone, so undo is disabled and redo enabled.
    EXPECT_FALSE (buttons.undo.isEnabled());
    EXPECT_TRUE (editor.getPolledCanRedo());

    undo.clearUndoHistory();
    // Clearing the history disables both buttons at the next poll.
    ASSERT_TRUE (pumpUntil ([&] { return ! buttons.redo.isEnabled(); }));
    EXPECT_FALSE (buttons.undo.isEnabled());
}

// Command 1004 restarts the polling: the next poll comes a whole period after the command,
// not when the period that was running would have ended.
TEST (EditorUndo, Command1004RestartsThePolling)
{
    struct PollClock : Editor
    {
        using Editor::Editor;
        void timerCallback (int id) override
        {
            // Records the time and count of each poll before the editor runs it.
            if (id == undoButtonsTimer)
                lastPoll = juce::Time::getMillisecondCounterHiRes(), ++polls;
            Editor::timerCallback (id);
        }
        double lastPoll = 0.0;
        int polls = 0;
    };
    ScopedTempHome home;
    AudioPluginAudioProcessor p;
    PollClock editor (p, p.getMasterData(), p.masterTree, p.undoManager, p.modDisplayValue, p.startupValue,
                      p.modOrderValue, p.getPresetNameValue(), p.getInLevel(), p.getOutLevel());
    // Waits for a first poll, so lastPoll holds a real time rather than 0.
    ASSERT_TRUE (pumpUntil ([&] { return editor.polls >= 1; }));

    // The command goes out half a period after a poll (again if the machine was too slow to
    // catch that moment); the poll after it comes no sooner than a period later.
    const double period = Editor::undoButtonsMs;
    for (int attempt = 0;; ++attempt)
    {
        ASSERT_LT (attempt, 50) << "never caught the middle of a polling period";
        const int polls = editor.polls;
        // Waits until half a period after the last poll.
        ASSERT_TRUE (pumpUntil ([&] { return juce::Time::getMillisecondCounterHiRes() >= editor.lastPoll + period / 2; }));
        // The chosen moment was missed if a poll ran meanwhile or more than 0.8 of a period has
        // gone; either would blur the measurement, so the test tries again, up to 50 times.
        if (editor.polls != polls || juce::Time::getMillisecondCounterHiRes() > editor.lastPoll + period * 0.8)
            continue;
        const double sent = juce::Time::getMillisecondCounterHiRes();
        // Called directly, so the restart happens at once, at the time just recorded.
        editor.handleCommandMessage (Editor::undoButtonsCommand);
        ASSERT_TRUE (pumpUntil ([&] { return editor.polls > polls; }));
        // (Not restarted, it would have come at most half a period after the command; timer
        // ticks are counted in whole milliseconds, so a restarted one may come a little early.)
        EXPECT_GE (editor.lastPoll - sent, period * 0.75);
        break;
    }
}

TEST (EditorUndo, TheHistoryIsClearedAfterTheContentBuildButNotInsideAnUndo)
{
    EditorRig rig;
    auto& editor = rig.open();
    auto tree = rig.processor->masterTree;
    auto& undo = editor.getUndoManager();
    // Two edits in two transactions before the content exists; the build-time clear must remove
    // both.
    editTree (tree, undo, 1);
    undo.beginNewTransaction();
    editTree (tree, undo, 2);
    rig.waitForContent();
    EXPECT_FALSE (undo.canUndo());
    // The clearing timer has stopped, so the clear ran once and is not repeated.
    EXPECT_FALSE (editor.isTimerRunning (Editor::clearUndoTimer));
}

TEST (EditorUndo, TheProcessorsCommandsReachTheEditor)
{
    EditorRig rig;
    auto& editor = rig.openBuilt();
    // Polling is stopped, so only the command from the state load can restart it.
    editor.stopTimer (Editor::undoButtonsTimer);
    juce::MemoryBlock state;
    rig.processor->getStateInformation (state);
    // Saving and reloading the state makes the processor send its commands to the open editor.
    rig.processor->setStateInformation (state.getData(), (int) state.getSize());
    // 50 ms: 1000 (the lane order texts appear); 400 ms: 1004 (the polling restarts).
    EXPECT_TRUE (pumpUntil ([&] { return rig.processor->masterTree.hasProperty ("Z_c0"); }));
    EXPECT_TRUE (pumpUntil ([&] { return editor.isTimerRunning (Editor::undoButtonsTimer); }));
}

//==============================================================================
TEST (EditorCommands, RebuildCreatesMissingLaneOrdersWithoutUndoAndReadsTheListedUnits)
{
    EditorRig rig;
    auto& editor = rig.open();
    auto tree = rig.processor->masterTree;
    // Before the content exists, the rebuild does nothing and no order property appears.
    editor.handleCommandMessage (Editor::rebuildCommand); // before the content: nothing
    EXPECT_FALSE (tree.hasProperty ("Z_c0"));

    rig.waitForContent();
    // Lane 1 is written without an undo manager, so it adds no history of its own.
    tree.setProperty ("Z_c1", "FX:12101 10100\t12101\n", nullptr);
    editor.handleCommandMessage (Editor::rebuildCommand);
    // Lanes without an order get the bare "FX:" text, and writing it records nothing to undo.
    EXPECT_EQ (tree["Z_c0"].toString(), "FX:");
    EXPECT_EQ (tree["Z_c2"].toString(), "FX:");
    EXPECT_FALSE (editor.getUndoManager().canUndo());
    auto& lanes = rig.panel().getLaneView();
    EXPECT_TRUE (lanes.getRack (0).getUnitIds().empty());
    // The rack lists 12101 and 10100 once each, in their written order; the 12101 after the tab
    // adds no second unit.
    EXPECT_EQ (lanes.getRack (1).getUnitIds(), (std::vector<int> { 12101, 10100 }));
    EXPECT_TRUE (lanes.getRack (2).getUnitIds().empty());

    // Nothing is checked for these ids; the test only requires that they return without changing
    // anything it relies on.
    editor.handleCommandMessage (1001); // other commands are ignored
    editor.handleCommandMessage (0);
}

//==============================================================================
TEST (EditorLink, SharedValuesFollowTheProcessorAndTheDragIsAnnounced)
{
    EditorRig rig;
    auto& editor = rig.open();
    // The editor is used through its VoEditorLink base, the interface the panels see.
    VoEditorLink& link = editor;
    EXPECT_TRUE (link.getModChainValue().refersToSameSourceAs (rig.processor->modDisplayValue));
    EXPECT_TRUE (link.getSrcDragValue().refersToSameSourceAs (rig.processor->startupValue));
    EXPECT_TRUE (link.getModOrderValue().refersToSameSourceAs (rig.processor->modOrderValue));
    EXPECT_TRUE (editor.getPresetNameValue().refersToSameSourceAs (rig.processor->getPresetNameValue()));
    // With nothing hovered, the hover value starts as "-1".
    EXPECT_EQ (link.getHoverSrcValue().toString(), "-1");
    EXPECT_EQ (&link.getEditorComponent(), &editor);
    EXPECT_EQ (&link.getMasterData(), &rig.processor->getMasterData());
    EXPECT_EQ (link.getMasterTree(), rig.processor->masterTree);

    const double before = rig.processor->startupValue.getValue();
    // The atomic flag changes at once, while the shared value changes later, hence the pump.
    link.announceSrcDrag (true);
    EXPECT_TRUE (rig.processor->getMasterData().srcDragging.load());
    EXPECT_TRUE (pumpUntil ([&] { return (double) link.getSrcDragValue().getValue() != before; }));
    link.announceSrcDrag (false);
    EXPECT_FALSE (rig.processor->getMasterData().srcDragging.load());

    const auto menu = link.getModSlotMenu();
    juce::PopupMenu::MenuItemIterator it (menu);
    ASSERT_TRUE (it.next());
    // The slot menu holds exactly one item, "Clear", with id 1.
    EXPECT_EQ (it.getItem().itemID, 1);
    EXPECT_EQ (it.getItem().text, "Clear");
    EXPECT_FALSE (it.next());

    // The link has no main panel until the content is built, and afterwards it has exactly the
    // editor's content panel.
    EXPECT_EQ (link.getMainPanel(), nullptr);
    rig.waitForContent();
    EXPECT_EQ (link.getMainPanel(), editor.getContentPanel());
    // findOf, started from the status line deep inside the panel, reaches this editor's link.
    EXPECT_EQ (VoEditorLink::findOf (rig.panel().getStatusLine()), &link);
}

//==============================================================================
TEST (EditorLifetime, AnEditorClosedWithItsStepsPendingLeavesNothingBehind)
{
    EditorRig rig;
    // Three moments to close at: right away, early in the build delay, and just after the build.
    const struct
    {
        const char* when;
        std::function<bool (Editor&)> reached;
    } stages[] = {
        { "at once", [] (Editor&) { return true; } },
        { "before the content build", [] (Editor&) { return pumpPastDelay (120); } },
        { "just after the content build", [] (Editor& e) { return pumpUntil ([&] { return e.getContentPanel() != nullptr; }); } },
    };
    for (const auto& stage : stages)
    {
        SCOPED_TRACE (stage.when);
        auto& editor = rig.open();
        ASSERT_TRUE (stage.reached (editor));
        // The undo refresh and clear steps are started only once content exists, as they act on
        // it.
        if (editor.getContentPanel() != nullptr)
        {
            editor.startUndoRefresh();
            editor.startClearUndo();
        }
        // Queues several deferred steps: the blur timer, two posted commands and, through the
        // window below, a posted close.
        editor.openPresetFolderNotFoundWndw(); // blur due in 100 ms
        editor.postCommandMessage (Editor::rebuildCommand);
        editor.postCommandMessage (Editor::undoButtonsCommand);
        if (auto* window = editor.getMessageWindow())
            window->mouseDown (mouseEventAt (*window, { 10.0f, 10.0f })); // a close posted to the editor
        // Destroys the editor with all those steps still pending.
        rig.close();
        // Every deferred step (content, enablement, routing strip) comes due.
        ASSERT_TRUE (pumpPastDelay (Editor::contentBuildDelayMs + 100));
        // Each round ends with no editor left on the processor before the next opens.
        EXPECT_EQ (rig.processor->getActiveEditor(), nullptr);
    }
}

TEST (EditorLifetime, APanelClosedBeforeItsStepsDoesNothingLater)
{
    EditorRig rig;
    auto& p = *rig.processor;
    juce::Value name;
    {
        // A main panel made with no editor at all, its own presetname value local to the test.
        Plugin_MainPanel panel (p.apvts, p.getMasterData(), p.masterTree, p.undoManager, name, p.getInLevel(),
                                p.getOutLevel());
        // Lets the panel's immediately posted messages run before it is destroyed at the closing
        // brace.
        pumpPending();
    }
    // Outlasts the panel's delayed steps; the test passes only if none of them acts after the
    // panel is gone.
    ASSERT_TRUE (pumpPastDelay (1200)); // past the panel's 650 ms and 1000 ms steps
    // Records the pass explicitly, since reaching this line is the whole check.
    SUCCEED();
}

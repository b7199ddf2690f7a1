// The full-size step-sequencer editor as a user meets it through the VST3 bundle: opened from
// STPSQ1's "Open" over the routing strip, steps 2 to 4 joined to step 1 and step 1 given the
// down shape, heard through a utility's Gain while audio plays, closed, saved and reloaded; the
// shaper's editor and this one replacing each other; the sequencer's deletion closing it; a
// loop drag in the editor undone from the top bar on its own; the editor's grid drawn anew by
// the top bar's Undo and Redo after a shape click and after Dice.
// Offscreen: tests/gui/StepSeqEditorFrameTests.cpp.
#include "GuiLanePanels.h"
#include "GuiUnitPanelSession.h"

#include <cmath>
#include <vector>

using namespace vo::test;

namespace
{
// STPSQ1 is the rack's first panel at design (66, 286), 262 x 180: its compact grid at
// (97, 308), 224 x 71, fourteen pixels per step; "Open" at (265, 383, 59, 22). A panel 262
// wide follows 20 further right: SHAPER1 at (348, 286), its "Open" at (547, 383, 59, 22).
const juce::Rectangle<float> stepOpen { 265, 383, 59, 22 }, shaperOpen { 547, 383, 59, 22 };
const juce::String clickStepSync = "click 122 394", clickStepOpen = "click 294 394", clickShaperOpen = "click 576 394", rclickStepPanel = "rclick 78 380";
// The compact grid's steps 2 to 4 (joined to step 1) and the twelve after them.
const juce::Rectangle<float> compactJoined { 111, 308, 42, 71 }, compactRest { 153, 308, 168, 71 };

// The editor fills the strip's editor area from (56, 43), 996 x 218: its grid at (70, 65),
// 832 x 107, 52 px a step; the join toggles under it at y 174, 16 high, toggle k (joining step
// k + 2 to step k + 1) from x 122 + 52k; the shape choosers from y 192, 16 px a row: a step's
// "Down shape" is the left half of its second row. Close at (1016, 225, 26, 26).
const juce::Rectangle<float> editorGrid { 70, 65, 832, 107 };
juce::String clickJoin (int k) { return "click " + juce::String (148 + 52 * k) + " 182"; }
juce::String clickDownShape (int step) { return "click " + juce::String (83 + 52 * step) + " 216"; }
const juce::String clickClose = "click 1029 238";
// The editor's loop range at (70, 46), 832 x 14: the lower thumb starts at its left end.
constexpr int editorLoopX = 70, editorLoopY = 53;
juce::String editorLoopStep (int step) { return juce::String (editorLoopX + 52 * step + 26) + " " + juce::String (editorLoopY); }

// The top bar's Undo and Redo buttons; they are enabled by a poll every 300 ms.
const juce::String clickUndo = "click 890 16", undoEnabled = "until enabled undo", clickRedo = "click 925 16",
                   redoEnabled = "until enabled redo";
// The editor's Dice at (918, 54, 124, 24); a right click sets every step to 0.
const juce::String rclickDice = "rclick 980 66";

const juce::String editorShown = "until shown StepSeq_AdvancedPanel", editorGone = "until gone StepSeq_AdvancedPanel",
                   shaperEditorShown = "until shown Shaper_AdvancedPanel", shaperEditorGone = "until gone Shaper_AdvancedPanel";
// The strip's sections that the editor covers while it is open.
const juce::StringArray sectionsGone { "until gone BandSelnPanel", "until gone AnalyzMainPanel", "until gone MacroPanel" },
    sectionsBack { "until shown BandSelnPanel", "until shown AnalyzMainPanel", "until shown MacroPanel" };

// The sequencer synced at "1/16" (an eighth of a second per step at 120 BPM) modulating a
// utility's Gain (-12 dB at rest) fully, so that the gain follows the output from -12 to
// +12 dB. Steps 1 to 4 stand at the top, the others at the bottom.
constexpr int stepSamples = 6000; // 125 ms at 48 kHz
juce::String sequenceState (const GuiSession& session, const juce::String& rack = "MOD:17100")
{
    juce::String steps;
    for (int s = 0; s < 16; ++s)
        steps << " h" << (10 + s) << "=\"" << (s < 4 ? "1" : "0") << "\"";
    return session.writeState ("in.bin", "Z_b=\"" + rack + "\" Z_c0=\"FX:48100\"",
                               "<M17100 a=\"1\" b=\"1\" d0=\"0.83\"" + steps + "/>"
                                   + (rack.contains ("19100") ? "<M19100 a=\"1\"/>" : "")
                                   + "<F48100 a=\"1\" b0=\"0\" b1=\"17100\" b2=\"100\"/>",
                               oneBandInSeries);
}

// The level in dB of the left channel over every quarter step of one pass, from the start of
// step 1: found from the steepest rise of the level (step 16, at the bottom, to step 1).
std::vector<double> quarterStepLevels (const juce::AudioBuffer<float>& out)
{
    constexpr int window = 240; // 5 ms: five periods of the 1 kHz sine
    constexpr int quarter = stepSamples / 4;
    std::vector<double> levels;
    for (int from = 0; from + window <= out.getNumSamples(); from += window)
        levels.push_back (vohost::rmsDb (out, 0, from, window));
    // The rise is searched for where a whole pass follows it.
    const int lastStart = (out.getNumSamples() - 16 * stepSamples) / window - 1;
    int rise = -1;
    double steepest = 0.0;
    for (int i = 0; i < lastStart && i + 2 < (int) levels.size(); ++i)
        if (const double d = levels[(size_t) i + 2] - levels[(size_t) i]; d > steepest)
        {
            steepest = d;
            rise = i + 1;
        }
    std::vector<double> result;
    if (rise < 0)
        return result;
    for (int q = 0; q < 64; ++q)
        result.push_back (vohost::rmsDb (out, 0, rise * window + q * quarter, quarter));
    return result;
}

// One fall from the top over the first four steps to the bottom, where the rest of the pass
// stays: every quarter step of the four lower than the one before it, 18 dB in all. (The first
// quarter holds the smoother's rise to the top, the last the start of the next rise.)
::testing::AssertionResult fallsOnceOverFourSteps (const std::vector<double>& q)
{
    if (q.size() != 64)
        return ::testing::AssertionFailure() << "no pass found";
    for (size_t i = 2; i < 16; ++i)
        if (q[i] > q[i - 1] - 0.1)
            return ::testing::AssertionFailure() << "quarter " << i << " at " << q[i] << " dB after " << q[i - 1];
    if (q[1] - q[15] < 18.0)
        return ::testing::AssertionFailure() << "falls only " << q[1] - q[15] << " dB over the four steps";
    for (size_t i = 17; i < 63; ++i)
        if (std::abs (q[i] - q[40]) > 1.0)
            return ::testing::AssertionFailure() << "quarter " << i << " at " << q[i] << " dB, mid-pass " << q[40];
    if (q[15] < q[40] - 1.0)
        return ::testing::AssertionFailure() << "the fall ends at " << q[15] << " dB, below the rest at " << q[40];
    return ::testing::AssertionSuccess();
}

// The number a "tree" action printed; NaN when it printed none.
double storedNumber (const GuiRun& run, const juce::String& path)
{
    const auto shown = run.tree (path);
    return shown.startsWith ("= ") ? shown.substring (2).getDoubleValue() : std::nan ("");
}

juce::StringArray treeActions()
{
    juce::StringArray actions;
    for (int n = 10; n <= 24; ++n)
        actions.add ("tree M17100/j" + juce::String (n));
    for (int n = 10; n <= 25; ++n)
        actions.add ("tree M17100/i" + juce::String (n));
    return actions;
}
} // namespace

// "Open" hides the strip's sections and shows the editor; three join clicks and the down shape
// of step 1 store "j10".."j12" and "i10"; Close switches "Open" off, brings the sections back,
// and the compact grid draws the joined steps anew. Playing, the output falls once over the
// four steps; saved and reloaded, the tree and the sound are the same.
TEST (GuiStepSeqEditor, JoinedStepsWithADownShapeAreHeardAndSurviveSaveAndReload)
{
    GuiSession session;
    juce::StringArray actions { gui::waitForContent, "until shown M17100", "until shown MacroPanel", gui::settled,
                                "png " + session.path ("start.png"), clickStepOpen, editorShown };
    actions.addArray (sectionsGone);
    actions.addArray ({ gui::settled, "png " + session.path ("open.png"), clickJoin (0), "await-tree 3000 M17100/j10 1",
                        clickJoin (1), "await-tree 3000 M17100/j11 1", clickJoin (2), "await-tree 3000 M17100/j12 1",
                        clickDownShape (0), "await-tree 3000 M17100/i10 1.0", gui::settled, "png " + session.path ("edited.png"),
                        clickClose, editorGone });
    actions.addArray (sectionsBack);
    actions.addArray ({ gui::settled, "png " + session.path ("closed.png"), "state " + session.path ("saved.bin") });
    actions.addArray (treeActions());
    actions.addArray ({ "play sine:1000:-30", "capture 300 warm.wav", "capture 4500 out.wav" });
    const auto run = session.runOk ({ "--state-in", sequenceState (session) }, actions);

    // Exactly the clicked joins and the one shape.
    for (int n = 10; n <= 24; ++n)
        EXPECT_EQ (storedNumber (run, "M17100/j" + juce::String (n)), n <= 12 ? 1.0 : 0.0) << n;
    for (int n = 10; n <= 25; ++n)
        EXPECT_EQ (storedNumber (run, "M17100/i" + juce::String (n)), n == 10 ? 1.0 : 0.0) << n;

    const auto start = keptImage (session, "start.png", "GuiStepSeqEditor.start.png"),
               open = keptImage (session, "open.png", "GuiStepSeqEditor.open.png"),
               edited = keptImage (session, "edited.png", "GuiStepSeqEditor.edited.png"),
               closed = keptImage (session, "closed.png", "GuiStepSeqEditor.closed.png");
    ASSERT_TRUE (start.isValid() && open.isValid() && edited.isValid() && closed.isValid());
    const float s = (float) start.getWidth() / 1276.0f;
    EXPECT_GT (pixelsChanged (start, open, stepOpen, s, 2), 100) << "\"Open\" did not light";
    EXPECT_GT (pixelsChanged (open, edited, editorGrid, s, 2), 1000) << "the editor's grid kept the old steps";
    EXPECT_EQ (pixelsChanged (start, closed, stepOpen, s, 2), 0) << "Close left \"Open\" on";
    EXPECT_GT (pixelsChanged (start, closed, compactJoined, s, 2), 100) << "the compact grid does not show the joins";
    EXPECT_EQ (pixelsChanged (start, closed, compactRest, s, 2), 0) << "the compact grid changed beyond step 4";

    const auto heard = quarterStepLevels (session.audio ("out.wav"));
    EXPECT_TRUE (fallsOnceOverFourSteps (heard));

    // Reloaded in a fresh instance: the same tree, the same sound.
    GuiSession again;
    ASSERT_TRUE (session.file ("saved.bin").copyFileTo (again.file ("saved.bin")));
    juce::StringArray check { gui::waitForContent, "until shown M17100" };
    check.addArray (treeActions());
    check.addArray ({ "play sine:1000:-30", "capture 300 warm.wav", "capture 4500 out.wav" });
    const auto second = again.runOk ({ "--state-in", again.path ("saved.bin") }, check);
    for (const auto& line : treeActions())
    {
        const auto path = line.fromFirstOccurrenceOf ("tree ", false, false);
        EXPECT_EQ (second.tree (path), run.tree (path)) << path;
    }
    const auto replayed = quarterStepLevels (again.audio ("out.wav"));
    ASSERT_TRUE (fallsOnceOverFourSteps (replayed));
    // (The first and last quarters hold the rise, where the captures' windows may fall apart.)
    for (size_t i = 1; i < 63; ++i)
        EXPECT_NEAR (replayed[i], heard[i], 0.75) << "quarter " << i;
}

// With STPSQ1 and SHAPER1 in the rack: each editor's opening closes the other and switches the
// other's "Open" off; deleting STPSQ1 from its menu with its editor open closes the editor and
// brings the sections back.
TEST (GuiStepSeqEditor, TheShaperEditorAndThisOneReplaceEachOtherAndDeletionClosesIt)
{
    GuiSession session;
    juce::StringArray actions { gui::waitForContent, "until shown M17100", "until shown M19100", "until shown MacroPanel",
                                gui::settled, "png " + session.path ("start.png"),
                                // the step editor, then the shaper's over it
                                clickStepOpen, editorShown, gui::settled, "png " + session.path ("step.png"), clickShaperOpen,
                                shaperEditorShown, editorGone, gui::settled, "png " + session.path ("shaper.png"),
                                // and the step editor again over the shaper's
                                clickStepOpen, editorShown, shaperEditorGone, gui::settled, "png " + session.path ("again.png"),
                                rclickStepPanel, "until item Delete This Device", "menu-click Delete This Device",
                                "until gone M17100", editorGone };
    actions.addArray (sectionsBack);
    actions.add ("await-tree 3000 Z_b MOD:19100");
    session.runOk ({ "--state-in", sequenceState (session, "MOD:17100 19100") }, actions);

    const auto start = keptImage (session, "start.png", "GuiStepSeqEditor.replace_start.png"),
               step = keptImage (session, "step.png", "GuiStepSeqEditor.replace_step.png"),
               shaper = keptImage (session, "shaper.png", "GuiStepSeqEditor.replace_shaper.png"),
               again = keptImage (session, "again.png", "GuiStepSeqEditor.replace_again.png");
    ASSERT_TRUE (start.isValid() && step.isValid() && shaper.isValid() && again.isValid());
    const float s = (float) start.getWidth() / 1276.0f;
    EXPECT_GT (pixelsChanged (start, step, stepOpen, s, 2), 100) << "STPSQ1's \"Open\" did not light";
    // (An off "Open" may differ from the first picture by a few levels at its icon's edges.)
    EXPECT_EQ (pixelsChanged (start, shaper, stepOpen, s, 24), 0) << "the shaper's editor left STPSQ1's \"Open\" on";
    EXPECT_GT (pixelsChanged (start, shaper, shaperOpen, s, 2), 100) << "SHAPER1's \"Open\" did not light";
    EXPECT_EQ (pixelsChanged (start, again, shaperOpen, s, 24), 0) << "the step editor left SHAPER1's \"Open\" on";
    EXPECT_GT (pixelsChanged (start, again, stepOpen, s, 2), 100);
}

// Sync switched off on STPSQ1, the editor opened, the loop's lower end dragged to step 5 in the
// editor: Undo takes the loop back to step 1 and leaves sync off (the older edit), and the
// editor's loop range shows step 1 again.
TEST (GuiStepSeqEditor, UndoAfterALoopDragInTheEditorTakesBackTheDragOnly)
{
    GuiSession session;
    const juce::StringArray actions { gui::waitForContent, "until shown M17100", "until shown MacroPanel", clickStepSync, "await-tree 3000 M17100/b 0",
                                      clickStepOpen, editorShown, gui::settled, "png " + session.path ("open.png"),
                                      "drag " + juce::String (editorLoopX + 2) + " " + juce::String (editorLoopY) + " "
                                          + editorLoopStep (4) + " 400",
                                      "await-tree 3000 M17100/k 4.0", undoEnabled, clickUndo, "await-tree 3000 M17100/k 0",
                                      gui::settled, "png " + session.path ("undone.png"), "tree M17100/b", "tree M17100/l" };
    const auto run = session.runOk ({ "--state-in", sequenceState (session) }, actions);
    EXPECT_EQ (storedNumber (run, "M17100/b"), 0.0) << "the undo took back the older edit";
    EXPECT_EQ (storedNumber (run, "M17100/l"), 15.0);

    // The editor's loop range is drawn as before the drag.
    const auto open = keptImage (session, "open.png", "GuiStepSeqEditor.loop_open.png"),
               undone = keptImage (session, "undone.png", "GuiStepSeqEditor.loop_undone.png");
    ASSERT_TRUE (open.isValid() && undone.isValid());
    const float s = (float) open.getWidth() / 1276.0f;
    EXPECT_EQ (pixelsChanged (open, undone, { (float) editorLoopX, 46.0f, 832.0f, 14.0f }, s, 2), 0);
}

// The editor's grid is drawn from the tree after the top bar's Undo and Redo: as it was before
// an edit after the Undo, as it was after it after the Redo. Every step stands at 3/4 in a shape
// of its own (step 2 "Up"); the edit is a click on step 2's "Down" or a right click on Dice
// (every value, shape and join 0). The chooser relit and the values came back on their own;
// the grid once kept the edited shapes until the editor was opened again.
TEST (GuiStepSeqEditor, UndoAndRedoDrawTheEditorsGridAsTheTreeSays)
{
    struct Edit
    {
        const char* name;
        juce::String action, awaitEdited;
    };
    const Edit edits[] = {
        { "shape", clickDownShape (1), "await-tree 3000 M17100/i11 1.0" },
        { "dice", rclickDice, "await-tree 3000 M17100/i11 0.0" },
    };
    const auto gridStill = "until still " + juce::String (editorGrid.getX()) + " " + juce::String (editorGrid.getY()) + " "
                           + juce::String (editorGrid.getWidth()) + " " + juce::String (editorGrid.getHeight());
    for (const auto& edit : edits)
    {
        SCOPED_TRACE (edit.name);
        GuiSession session;
        juce::String steps;
        for (int s = 0; s < 16; ++s)
            steps << " h" << (10 + s) << "=\"0.75\" i" << (10 + s) << "=\"" << (s + 3) % 7 << "\"";
        const auto state = session.writeState ("in.bin", "Z_b=\"MOD:17100\"", "<M17100 a=\"1\"" + steps + "/>",
                                               oneBandInSeries);
        const juce::StringArray actions { gui::waitForContent, "until shown M17100", "until shown MacroPanel", clickStepOpen,
                                          editorShown, gridStill, "png " + session.path ("before.png"), edit.action,
                                          edit.awaitEdited, gridStill, "png " + session.path ("edited.png"), undoEnabled,
                                          clickUndo, "await-tree 3000 M17100/i11 4", gridStill,
                                          "png " + session.path ("undone.png"), redoEnabled, clickRedo, edit.awaitEdited,
                                          gridStill, "png " + session.path ("redone.png") };
        session.runOk ({ "--state-in", state }, actions);

        const juce::String prefix = juce::String ("GuiStepSeqEditor.undo_") + edit.name + "_";
        const auto before = keptImage (session, "before.png", prefix + "before.png"),
                   edited = keptImage (session, "edited.png", prefix + "edited.png"),
                   undone = keptImage (session, "undone.png", prefix + "undone.png"),
                   redone = keptImage (session, "redone.png", prefix + "redone.png");
        ASSERT_TRUE (before.isValid() && edited.isValid() && undone.isValid() && redone.isValid());
        const float s = (float) before.getWidth() / 1276.0f;
        ASSERT_GT (pixelsChanged (before, edited, editorGrid, s, 2), 100) << "the edit left the grid as it was";
        EXPECT_EQ (pixelsChanged (before, undone, editorGrid, s, 2), 0) << "the grid after Undo is not the one before the edit";
        EXPECT_EQ (pixelsChanged (edited, redone, editorGrid, s, 2), 0) << "the grid after Redo is not the one after the edit";
    }
}

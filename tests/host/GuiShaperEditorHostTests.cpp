// The full-size shaper editor as a user meets it through the VST3 bundle: opened from SHAPER1's
// "Open" over the routing strip, a point added and a segment bent while a sine plays through a
// utility whose Gain the shaper drives, closed, saved and reloaded; another shaper's editor
// replacing it, the top bar's Undo reloading it, the unit's deletion closing it. Offscreen:
// tests/gui/ShaperEditorFrameTests.cpp.
#include "GuiLanePanels.h"
#include "GuiUnitPanelSession.h"
#include "ShaperSessions.h"

using namespace vo::test;

namespace
{
// SHAPER1's panel stands at design (66, 286): "Open" at (265, 383, 59, 22), the shape drawing
// at (99, 295, 220, 75). SHAPER2's panel is the next one, 282 to the right.
const juce::String clickOpen1 = "click 294 394", clickOpen2 = "click 576 394";
const juce::Rectangle<float> compactShape { 99, 295, 220, 75 };
// The editor fills the strip's editor area from (64, 51): its curve editor from (74, 51),
// 850 x 213; its dice at (929, 60, 121, 20), Close at (1032, 241, 26, 26).
const juce::Rectangle<float> curveArea { 74, 51, 850, 213 };
const juce::String clickDice = "click 989 70", clickClose = "click 1036 246";
// The band selector, which the editor covers while open.
const juce::Rectangle<float> bandSelector { 64, 51, 242, 218 };
const juce::String editorShown = "until shown Shaper_AdvancedPanel", editorGone = "until gone Shaper_AdvancedPanel",
                   sectionsBack = "until shown MacroPanel";
const juce::String clickUndo = "click 890 16", undoEnabled = "until enabled undo";
constexpr juce::uint32 outlineColour = 0xff89d2f5;

// SHAPER1 (about 1.8 Hz) in the Gain slot of a utility at depth 100, a 1 kHz sine playing.
juce::String drivenGainState (const GuiSession& session)
{
    return session.writeState ("in.bin", "Z_b=\"MOD:19100 19101\" Z_c0=\"FX:48100\"",
                               "<M19100 a=\"1\" d0=\"0.7\"/><M19101 a=\"1\"/><F48100 a=\"1\" b0=\"0\" b1=\"19100\" b2=\"100\"/>",
                               oneBandInSeries);
}

juce::StringArray captureActions (const GuiSession& session, const char* name)
{
    // A block's worth to settle, then two seconds.
    return { "capture 200 " + session.path (juce::String (name) + "_settle.wav"),
             "capture 2000 " + session.path (juce::String (name) + ".wav") };
}
} // namespace

// "Open" hides the strip's sections and shows the editor with the panel's shape; a double-click
// adds a point and handle 0 dragged down bends the first segment fully: the state holds them
// and the output's envelope follows at once. Close brings the sections back and the compact
// display shows the new shape; saved and reloaded, the shape plays the same.
TEST (GuiShaperEditor, ADrawnShapeIsHeardAtOnceAndAfterSaveAndReload)
{
    GuiSession session;
    // (While the sine plays, the meters and position bars never rest: only the places looked at are awaited.)
    juce::StringArray actions { gui::waitForContent, "until shown M19100", "until shown MacroPanel",
                                "play sine:1000:-20", "until still 99 295 220 75", "png " + session.path ("before.png") };
    actions.addArray (captureActions (session, "before"));
    actions.addArray ({ clickOpen1, editorShown, "until gone MacroPanel", "until still 74 51 850 160", "png " + session.path ("open.png"),
                        "dclick 698 195", "drag 281 147 281 250", "await-tree 3000 M19100/edtrvt/S3 0.75,0.25,0",
                        "await-tree 3000 M19100/edtrvt/S1 0,0,1" });
    actions.addArray (captureActions (session, "drawn"));
    actions.addArray ({ clickClose, editorGone, sectionsBack, "until still 99 295 220 75", "png " + session.path ("closed.png"),
                        "state " + session.path ("saved.bin") });
    session.runOk ({ "--state-in", drivenGainState (session) }, actions);

    const auto saved = savedShape (session, "saved.bin");
    ASSERT_EQ (saved.size(), 4) << saved.joinIntoString (" ");
    EXPECT_EQ (saved[0], "0,0,1");
    EXPECT_EQ (saved[2], "0.75,0.25,0");

    const auto before = keptImage (session, "before.png", "GuiShaperEditor.before.png"),
               open = keptImage (session, "open.png", "GuiShaperEditor.open.png"),
               closed = keptImage (session, "closed.png", "GuiShaperEditor.closed.png");
    ASSERT_TRUE (before.isValid() && open.isValid() && closed.isValid());
    const float s = (float) before.getWidth() / 1276.0f;
    EXPECT_GT (countNear (open, curveArea, s, outlineColour, 2), 300) << "no curve in the editor";
    EXPECT_EQ (countNear (before, curveArea, s, outlineColour, 2), 0);
    EXPECT_GT (pixelsChanged (before, closed, compactShape, s), 100) << "the compact display kept the old shape";
    EXPECT_EQ (pixelsChanged (before, closed, bandSelector, s, 2), 0) << "the band selector differs after Close";

    // The same shape after a reload, heard in a session of its own.
    GuiSession reloaded;
    ASSERT_TRUE (session.file ("saved.bin").copyFileTo (reloaded.file ("saved.bin")));
    juce::StringArray again { gui::waitForContent, "until shown M19100", "play sine:1000:-20" };
    again.addArray (captureActions (reloaded, "reloaded"));
    reloaded.runOk ({ "--state-in", reloaded.path ("saved.bin") }, again);

    const auto b = envelopeDb (session.audio ("before.wav")), d = envelopeDb (session.audio ("drawn.wav")),
               r = envelopeDb (reloaded.audio ("reloaded.wav"));
    ASSERT_EQ (b.size(), 200u);
    ASSERT_EQ (d.size(), 200u);
    ASSERT_EQ (r.size(), 200u);
    // Shifts of up to 0.6 s, more than one cycle of the source.
    EXPECT_GT (shapeDistanceDb (b, d, 60), 2.0) << "the drawn shape was not heard";
    EXPECT_LT (shapeDistanceDb (d, r, 60), 0.75) << "the reloaded shape plays otherwise";
}

// With SHAPER1's editor open: the editor's Dice and the top bar's Undo bring the drawing back;
// SHAPER2's "Open" replaces the editor and SHAPER1's compact display returns; deleting SHAPER2
// from its menu closes its editor and the sections return.
TEST (GuiShaperEditor, UndoAnotherShaperAndDeletion)
{
    GuiSession session;
    session.runOk ({ "--state-in", drivenGainState (session) },
                   { gui::waitForContent, "until shown M19101", "until shown MacroPanel", gui::settled,
                     "png " + session.path ("start.png"), clickOpen1, editorShown, gui::settled,
                     "png " + session.path ("open.png"), clickDice, "until still", "png " + session.path ("dice.png"),
                     undoEnabled, clickUndo, "await-tree 3000 M19100/edtrvt/S3 -1.,-1.,-1.", "until still",
                     "png " + session.path ("undone.png"), clickOpen2, gui::settled, editorShown,
                     "png " + session.path ("second.png"), "rclick 600 464", "until menu", "menu-click Delete This Device",
                     "until gone M19101", editorGone, sectionsBack });

    const auto start = keptImage (session, "start.png", "GuiShaperEditor.start.png"),
               open = keptImage (session, "open.png", "GuiShaperEditor.open1.png"),
               dice = keptImage (session, "dice.png", "GuiShaperEditor.dice.png"),
               undone = keptImage (session, "undone.png", "GuiShaperEditor.undone.png"),
               second = keptImage (session, "second.png", "GuiShaperEditor.second.png");
    ASSERT_TRUE (start.isValid() && open.isValid() && dice.isValid() && undone.isValid() && second.isValid());
    const float s = (float) start.getWidth() / 1276.0f;
    EXPECT_GT (pixelsChanged (open, dice, curveArea, s), 500) << "Dice left the editor's drawing";
    EXPECT_EQ (pixelsChanged (open, undone, curveArea, s, 2), 0) << "Undo did not reload the open editor";
    // SHAPER2's editor shows its own default triangle; SHAPER1's compact shape is back.
    EXPECT_GT (countNear (second, curveArea, s, outlineColour, 2), 300);
    EXPECT_EQ (pixelsChanged (start, second, compactShape, s, 2), 0) << "SHAPER1's compact display did not return";
}

// The three-band EQ and tilt EQ panels as a user meets them through the VST3 bundle, audio
// playing: added through the effect chooser while noise plays, each drawing its flat curve and
// saving its defaults; the EQ's "M" handle dragged moves the curve's bump and the Mid texts,
// its "Hi G" knob turned up moves "H"; the tilt display clicked and its Q knob turned, all
// saved; restored from a state with silence playing, both curves drawn with nothing changed,
// at 1.5x. Offscreen: tests/gui/EqPanelTests.cpp.
#include "CapturePixels.h"
#include "GuiEffectChooser.h"
#include "GuiLanePanels.h"

using namespace vo::test;

namespace
{
// The EQ's curve (0xfff7f6fb at 0.9 over the plate), the tilt's curve and the handles' colour.
constexpr juce::uint32 eqCurveColour = 0xffe0dfe4, tiltCurveColour = 0xffa0a0a0, handleColour = 0xfffaca55;

// The panels in lane 0 (180 high from y 494), their work area from 28 right of the left edge
// at y 498, 168 x 172. The EQ's display 1 in from its top box (499, 166 x 59), its knob rows
// from y 564 and 618; the tilt's display 2 in from its top box (500, 164 x 87), its knob row
// from y 618.
struct EqPanel
{
    int x;
    juce::Rectangle<int> display() const { return { x + 29, 499, 166, 59 }; }
    // The mid handle at the middle of its area (44 .. 135 of the display).
    juce::Point<int> midHandleCentre() const { return display().getPosition() + juce::Point<int> (44 + 38 + 7, 22 + 7); }
    juce::Rectangle<int> upperKnob (int column) const { return { x + 28 + 58 * column, 564, 56, 52 }; }
    juce::Rectangle<int> lowerKnob (int column) const { return { x + 28 + 58 * column, 618, 56, 52 }; }
    // Where a flat curve lies (0 dB, mid height) and, above it, where the bump of the mid band
    // at +4.7 dB near 2.5 kHz peaks, right of its handle (dragged to 102 .. 116) and above the
    // "H" handle in the middle of its area.
    juce::Rectangle<int> zeroDbBand() const { return { display().getX() + 4, display().getY() + 26, 20, 8 }; }
    juce::Rectangle<int> bumpTop() const { return { display().getX() + 118, display().getY() + 10, 27, 14 }; }
    juce::Rectangle<int> highArea() const { return { display().getX() + 91, display().getY(), 75, 59 }; }
};

struct TiltPanel
{
    int x;
    juce::Rectangle<int> display() const { return { x + 30, 500, 164, 87 }; }
    juce::Rectangle<int> zeroDbBand() const { return { display().getX() + 60, display().getY() + 38, 40, 8 }; }
    juce::Rectangle<int> knob (int column) const { return { x + 28 + 58 * column, 618, 56, 52 }; }
};

int pixelsNear (const juce::Image& image, juce::Rectangle<int> design, juce::uint32 colour, float scale = 1.0f)
{
    return countNear (image, design.toFloat(), scale, colour, 2);
}

} // namespace

// With noise playing, a three-band EQ and then a tilt EQ are added through the chooser (each at
// the front of lane 0): each draws its flat curve and saves its panel's defaults. Then the EQ's
// "M" handle, dragged right and up, writes the mid band's frequency and gain (its knobs read
// them) and the curve's bump rises; its "Hi G" knob turned up moves "H" to the top; a click
// in the tilt display sets Center and Tilt, and its Q knob turned up writes 1.
TEST (GuiEqPanels, AddedThroughTheChooserWhileNoisePlaysAndEditedByDragAndKnob)
{
    GuiSession session;
    const auto chooser = chooserOfEmptyLane0 (session);
    ASSERT_FALSE (chooser.isEmpty());

    const EqPanel firstEq { firstPanelX }, eq { firstPanelX + 219 };
    const TiltPanel tilt { firstPanelX };
    juce::StringArray actions (openedAfterLoad);
    actions.add ("play noise");
    actions.addArray (openChooser);
    actions.addArray ({ clickType (chooser, 2, 2), "await-tree 3000 Z_c0 FX:26100", "until no-menu",
                        untilColour (firstEq.zeroDbBand(), eqCurveColour, 20) });
    actions.addArray (openChooser);
    actions.addArray ({ clickType (chooser, 2, 4), "await-tree 3000 Z_c0 FX:28100 26100", "until no-menu",
                        untilColour (tilt.zeroDbBand(), tiltCurveColour, 30), "move 700 300", laneSettled,
                        "png " + session.path ("added.png"), "state " + session.path ("added.bin") });

    // The mid handle 20 right and 10 up: 102 of the mid area's 44 .. 121 (f 58 / 77) and 12 of 45
    // down (gain 1 - 12 / 45).
    const auto mid = eq.midHandleCentre();
    actions.addArray ({ "drag " + pointArg (mid) + " " + pointArg (mid + juce::Point<int> (20, -10)) + " 600",
                        "move " + pointArg (eq.upperKnob (1).getCentre()), "until text KnobBase = 2.48 kHz",
                        "move " + pointArg (eq.lowerKnob (1).getCentre()), "until text KnobBase = +4.7 dB", "move 700 300", laneSettled,
                        "png " + session.path ("mid.png") });
    const auto hiG = eq.lowerKnob (2).getCentre();
    actions.addArray ({ "drag " + pointArg (hiG) + " " + pointArg (hiG - juce::Point<int> (0, 450)) + " 600", "await-tree 3000 F26100/d0 1.0" });

    // The tilt display clicked pointArg (100, 20); its Q knob dragged to the top.
    const auto q = tilt.knob (2).getCentre();
    actions.addArray ({ "click " + pointArg (tilt.display().getPosition() + juce::Point<int> (100, 20)),
                        "move " + pointArg (tilt.knob (1).getCentre()), "until text KnobBase = 6.4 dB",
                        "drag " + pointArg (q) + " " + pointArg (q - juce::Point<int> (0, 450)) + " 600", "await-tree 3000 F28100/d0 1.0",
                        "move 700 300", laneSettled, "png " + session.path ("edited.png"), "state " + session.path ("edited.bin") });
    session.runOk (atScale1, actions);

    expectSaved (session, "added.bin", 26100,
                 { { "a", 1 }, { "b0", 0.5 }, { "c0", 0.5 }, { "d0", 0.5 }, { "e0", 0.5 }, { "f0", 0.5 }, { "g0", 0.5 }, { "i", 0 }, { "j", 0.8f }, { "b1", 0 } });
    expectSaved (session, "added.bin", 28100, { { "a", 1 }, { "b0", 0.5 }, { "c0", 0.5 }, { "d0", 0.5 }, { "e", 0 }, { "f", 1 } });
    expectSaved (session, "edited.bin", 26100, { { "f0", 58.0 / 77.0 }, { "c0", 1.0 - 12.0 / 45.0 }, { "d0", 1 }, { "b0", 0.5 } });
    const auto tiltSaved = savedUnit (session, "edited.bin", 28100);
    const double centre = (100.0 / 162.0 - 0.135268) / 0.809117;
    EXPECT_NEAR (tiltSaved["b0"].getDoubleValue(), centre, 0.001) << "the Center on the curve's axis";
    EXPECT_NEAR (tiltSaved["c0"].getDoubleValue(), 1.0 - 20.0 / 87.0, 1.0e-6);
    EXPECT_NEAR (tiltSaved["d0"].getDoubleValue(), 1.0, 1.0e-6);

    const auto added = keptImage (session, "added.png", "GuiEqPanels.added.png"),
               midDragged = keptImage (session, "mid.png", "GuiEqPanels.mid_dragged.png"),
               edited = keptImage (session, "edited.png", "GuiEqPanels.edited.png");
    ASSERT_TRUE (added.isValid() && midDragged.isValid() && edited.isValid());
    EXPECT_GT (pixelsNear (added, eq.zeroDbBand(), eqCurveColour), 15) << "flat at 0 dB";
    EXPECT_EQ (pixelsNear (added, eq.bumpTop(), eqCurveColour), 0);
    EXPECT_GT (pixelsNear (midDragged, eq.bumpTop(), eqCurveColour), 6) << "the bump rose";
    EXPECT_GT (pixelsNear (added, tilt.zeroDbBand(), tiltCurveColour), 30);
    // "H" at the top of the high area after its gain knob went up, none of it lower down.
    const auto high = eq.highArea();
    const auto handlePixels = [&edited] (juce::Rectangle<int> r) { return countNear (edited, r.toFloat(), 1.0f, handleColour, 50); };
    EXPECT_GT (handlePixels (high.withHeight (14)), 20);
    EXPECT_EQ (handlePixels (high.withTrimmedTop (16).withTrimmedLeft (26)), 0);
}

// Restored from a state with silence playing (the units rest): the editor shows both curves
// without anything being changed (the EQ's bell and the tilt's slope), and the state saved
// after it is the one loaded; drawn at 1.5x.
TEST (GuiEqPanels, RestoredWithSilencePlayingBothCurvesShowWithNothingChangedAt1point5)
{
    GuiSession session ("2600x1800x24");
    const auto state = writeLaneState (session, "in.bin", "26100 28100",
                                       { { 26100, "a=\"1\" b0=\"0.5\" c0=\"1\" d0=\"0.5\" e0=\"0.5\" f0=\"0.5\" g0=\"0.5\" i=\"0\" j=\"0.8\"" },
                                         { 28100, "a=\"1\" b0=\"0.5\" c0=\"0\" d0=\"0.5\" e=\"0\" f=\"1\"" } });
    const EqPanel eq { firstPanelX };
    const TiltPanel tilt { firstPanelX + 219 };
    // The tilt at 0: +12 dB in the lows, near the top of the display at its left.
    const juce::Rectangle<int> tiltLows { tilt.display().getX() + 2, tilt.display().getY() + 2, 20, 14 };
    // The EQ's bell at +10 dB around 1 kHz (0.57 of the axis): near the top.
    const juce::Rectangle<int> eqPeak { eq.display().getX() + 86, eq.display().getY(), 20, 10 };
    session.runOk ({ "--scale", "1.5", "--state-in", state },
                   { racksFilled, gui::waitForStrip, "play silence", untilColour (tiltLows, tiltCurveColour, 8),
                     untilColour (eqPeak, eqCurveColour, 8), laneSettled, "png " + session.path ("panels.png"),
                     "state " + session.path ("out.bin") });
    expectSaved (session, "out.bin", 26100, { { "a", 1 }, { "b0", 0.5 }, { "c0", 1 }, { "d0", 0.5 }, { "f0", 0.5 }, { "j", 0.8 } });
    expectSaved (session, "out.bin", 28100, { { "a", 1 }, { "b0", 0.5 }, { "c0", 0 }, { "d0", 0.5 }, { "e", 0 }, { "f", 1 } });

    const auto image = keptImage (session, "panels.png", "GuiEqPanels.panels_x1.5.png");
    ASSERT_TRUE (image.isValid());
    const float s = (float) image.getWidth() / 1276.0f;
    EXPECT_NEAR (s, 1.5f, 0.01f);
    EXPECT_GT (countNear (image, tiltLows.toFloat(), s, tiltCurveColour, 2), 8);
    EXPECT_GT (countNear (image, eqPeak.toFloat(), s, eqCurveColour, 2), 8);
    EXPECT_GT (countNear (image, eq.display().toFloat(), s, handleColour, 2), 30) << "the handles";
}

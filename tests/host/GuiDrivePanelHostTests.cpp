// The drive panels as a user meets them through the VST3 bundle, audio playing: the lo-fi,
// clipper, overdrive/distortion and wavefolder added through the effect chooser while a sine
// plays, edited and saved; a lo-fi at SR 0.5 and Bit 0.1 drawing its staircase; an overdrive
// box's value pop-up going by itself after the pointer stops; macro 1 in the fold's Drive slot
// moved by the host changing the fold curve; drawn at 1.5x. Offscreen:
// tests/gui/DrivePanelTests.cpp.
#include "CapturePixels.h"
#include "GuiEffectChooser.h"
#include "GuiLanePanels.h"

using namespace vo::test;

namespace
{
constexpr juce::uint32 waveColour = 0xffb0b0b0, curveColour = 0xffc0c0c0;

// In lane 0 (panels 180 high from y 494, their top boxes from y 498, 91 high): the lo-fi's
// display 36 right of the work area's left edge (y 500, 192 x 87); the clipper's and the fold's
// curve views.
juce::Rectangle<int> lofiDisplay (int panelX) { return { panelX + 64, 500, 192, 87 }; }
juce::Rectangle<int> foldView (int panelX) { return { panelX + 29, 499, 166, 89 }; }

// The lo-fi's wave at 8140 Hz (hold 5) and 4 levels lies at +0.5 from 0.05 to 0.15 of the cycle:
// a flat run 60 below the display's top, where a plain sine only crosses.
juce::Rectangle<int> lofiHalfStep (int panelX)
{
    const auto d = lofiDisplay (panelX);
    return { d.getX() + 13, d.getY() + 59, 12, 3 };
}
} // namespace

// With a sine playing, the four drive units are added through the chooser (each at the front
// of lane 0) and save their panels' defaults; the clipper's mode "4" clicked writes "b" 3 and
// the overdrive's "Satu" "b" 2; the lane is drawn at 1x.
TEST (GuiDrivePanels, AddedThroughTheChooserWhileASinePlaysAndTheirModesClicked)
{
    GuiSession session;
    const auto chooser = chooserOfEmptyLane0 (session);
    ASSERT_FALSE (chooser.isEmpty());

    juce::StringArray actions (openedAfterLoad);
    actions.add ("play sine:440");
    // Each added at the front: the lo-fi (row 0) first, the fold (row 3) last.
    juce::String order;
    for (int row = 0; row < 4; ++row)
    {
        order = juce::String ((29 + row) * 1000 + 100) + (order.isEmpty() ? "" : " ") + order;
        actions.addArray (openChooser);
        actions.addArray ({ clickType (chooser, 3, row), "await-tree 3000 Z_c0 FX:" + order, "until no-menu" });
    }
    // Lane 0 from the left: fold (32), overdrive (31), clipper (30), lo-fi (29).
    const auto lane = laneOf ({ 200, 200, 200, 262 });
    actions.addArray ({ "move 700 300", laneSettled,
                        "png " + session.path ("added.png"), "state " + session.path ("added.bin") });
    // The clipper's mode "4": the lowest of its column (30 + 1, 6 + 65 from the panel's corner).
    actions.addArray ({ "click " + juce::String (lane[2].x + 44) + " " + juce::String (494 + 6 + 65 + 8),
                        "await-tree 3000 F30100/b 3.0",
                        "click " + juce::String (lane[1].x + 29 + 110 + 26) + " " + juce::String (494 + 99 + 10),
                        "await-tree 3000 F31100/b 2.0", "move 700 300", laneSettled, "png " + session.path ("edited.png"),
                        "state " + session.path ("edited.bin") });
    session.runOk (atScale1, actions);

    expectSaved (session, "added.bin", 29100, { { "a", 1 }, { "b", 0 }, { "c0", 1 }, { "d0", 1 }, { "e0", 1 }, { "f0", 1 }, { "g", 0 }, { "h", 1 } });
    expectSaved (session, "added.bin", 30100, { { "a", 1 }, { "b", 0 }, { "c0", 0 }, { "d0", 0.5 }, { "e0", 1 }, { "f", 0 }, { "g", 1 } });
    expectSaved (session, "added.bin", 31100, { { "a", 1 }, { "b", 0 }, { "f", 0.5 }, { "g", 0.5 }, { "h", 0.5 } });
    expectSaved (session, "added.bin", 32100, { { "a", 1 }, { "b0", 0 }, { "c0", 0.5 }, { "d0", 1 }, { "e", 0 }, { "f", 1 } });
    expectSaved (session, "edited.bin", 30100, { { "b", 3 } });
    expectSaved (session, "edited.bin", 31100, { { "b", 2 } });

    const auto added = keptImage (session, "added.png", "GuiDrivePanels.added.png");
    const auto edited = keptImage (session, "edited.png", "GuiDrivePanels.edited.png");
    ASSERT_TRUE (added.isValid() && edited.isValid());
    EXPECT_GT (countNear (added, lofiDisplay (lane[3].x).toFloat(), 1.0f, waveColour, 2), 100) << "the lo-fi's sine";
    EXPECT_GT (countNear (added, foldView (lane[0].x).toFloat(), 1.0f, curveColour, 2), 100) << "the fold curve";
    // The clipper's curve changed with its mode.
    EXPECT_GT (pixelsChanged (added, edited, { (float) lane[2].x + 62.0f, 499.0f, 133.0f, 89.0f }, 1.0f, 8), 50);
}

// Restored with a lo-fi at SR 0.5 and Bit 0.1, an overdrive and a fold whose Drive slot holds
// macro 1, a sine playing: the lo-fi draws its staircase; the overdrive's LO box shows its
// pop-up while hovered and loses it by itself once the pointer rests; macro 1 moved by the host
// folds the curve; drawn at 1.5x.
TEST (GuiDrivePanels, AStaircaseAPopUpThatGoesAndAFoldMovedByAMacroAt1point5)
{
    GuiSession session ("2600x1800x24");
    const auto state = writeLaneState (session, "in.bin", "29100 31100 32100",
                                       { { 29100, "a=\"1\" b=\"0\" c0=\"0.5\" d0=\"0.1\" e0=\"1\" f0=\"1\" g=\"0\" h=\"1\"" },
                                         { 31100, "a=\"1\" b=\"0\" c0=\"0\" d0=\"0.5\" e0=\"1\" f=\"0.5\" g=\"0.5\" h=\"0.75\"" },
                                         { 32100, "a=\"1\" b0=\"0\" b1=\"20100\" b2=\"100\" c0=\"0.5\" d0=\"1\" e=\"0\" f=\"1\"" } });
    const auto lane = laneOf ({ 262, 200, 200 });
    const auto fold = foldView (lane[2].x);
    // Just below the middle line in the left half, where a plain sine never goes (it stays 20
    // lower there) and the folds of a full drive cross it.
    const juce::Rectangle<int> nearMiddle { fold.getX() + 16, fold.getY() + 45, 50, 12 };
    // The overdrive's LO box (36, 47, 47, 22 in the panel; 2 less high in the lane).
    const juce::Point<int> lo { lane[1].x + 36 + 23, 494 + 47 + 10 };
    session.runOk ({ "--scale", "1.5", "--state-in", state },
                   { racksFilled, gui::waitForStrip, "play sine:440", untilColour (lofiHalfStep (lane[0].x), waveColour, 12),
                     "move " + pointArg (lo), "move " + pointArg (lo + juce::Point<int> (1, 0)), "until text LO = +5.0 dB",
                     "until gone PopupDisplayComponent", "png " + session.path ("before.png"), "set A_a 1",
                     untilColour (nearMiddle, curveColour, 10), laneSettled, "png " + session.path ("after.png"),
                     "state " + session.path ("out.bin") });
    expectSaved (session, "out.bin", 32100, { { "b0", 0 }, { "b1", 20100 }, { "b2", 100 } });

    const auto before = keptImage (session, "before.png", "GuiDrivePanels.before_x1.5.png");
    const auto after = keptImage (session, "after.png", "GuiDrivePanels.after_x1.5.png");
    ASSERT_TRUE (before.isValid() && after.isValid());
    const float s = (float) before.getWidth() / 1276.0f;
    EXPECT_NEAR (s, 1.5f, 0.01f);
    EXPECT_EQ (countNear (before, nearMiddle.toFloat(), s, curveColour, 2), 0) << "a plain sine before";
    EXPECT_GT (countNear (after, nearMiddle.toFloat(), s, curveColour, 2), 10) << "folded after";
    EXPECT_GT (countNear (before, lofiHalfStep (lane[0].x).toFloat(), s, waveColour, 2), 12) << "the staircase";
}

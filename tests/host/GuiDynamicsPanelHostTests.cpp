// The compressor and gate panels as a user meets them through the VST3 bundle, a -6 dBFS sine
// playing: added through the effect chooser, each display drawing its level dot, the Makeup
// toggle clicked and the defaults saved; a compressor at Thresh 0.5 (-19.38 dB) showing its
// dot and its reduction bar, drawn at 1.5x, then folded. Offscreen:
// tests/gui/DynamicsPanelTests.cpp; on screen: tests/gui/display/DynamicsPanelsOnScreenTests.cpp.
#include "CapturePixels.h"
#include "GuiEffectChooser.h"
#include "GuiLanePanels.h"

using namespace vo::test;

namespace
{
constexpr juce::uint32 dotColour = 0xffffffff, barColour = 0xffa0a0a0, curveColour = 0xffd0d0d0,
                       buttonOnColour = 0xffd0d0d0;
constexpr int gateWidth = 148, compWidth = 262, unitGap = 19;
const juce::String sineAtMinus6 = "play sine:440:-6";

// A dynamics panel in lane 0 (180 high from y 494): the display 30 right of its left edge at
// y 500, 139 x 112 (the compressor's) or 112 x 89 (the gate's).
struct DynPanel
{
    int x;
    bool gate;

    juce::Rectangle<int> display() const { return gate ? juce::Rectangle<int> (x + 30, 500, 112, 89) : juce::Rectangle<int> (x + 30, 500, 139, 112); }
    // The plot, less its frame lines.
    juce::Rectangle<int> plot() const { return gate ? juce::Rectangle<int> (x + 37, 507, 84, 74) : juce::Rectangle<int> (x + 38, 508, 104, 95); }
    // The top of the compressor's bar region (below the frame's top 12 %).
    juce::Rectangle<int> barTop() const { return { x + 151, 521, 10, 5 }; }
    juce::Point<int> makeup() const { return { x + 215, 595 }; }
    juce::Point<int> threshKnob() const { return { x + 56, 646 }; }
};
} // namespace

// With the sine playing, a compressor and then a gate are added through the chooser (each at
// the front of lane 0); each display draws its dot; a click on the compressor's Makeup saves
// "h" = 1 and lights it, the gate's Thresh dragged to its top saves 1 and draws the knee at the
// top right; both units save their panels' other defaults.
TEST (GuiDynamicsPanels, AddedThroughTheChooserWhileASinePlaysDrawTheirDotsAndSaveTheirDefaults)
{
    GuiSession session;
    const auto chooser = chooserOfEmptyLane0 (session);
    ASSERT_FALSE (chooser.isEmpty());

    const DynPanel gate { firstPanelX, true }, comp { firstPanelX + gateWidth + unitGap, false };
    juce::StringArray actions (openedAfterLoad);
    actions.add (sineAtMinus6);
    actions.addArray (openChooser);
    actions.addArray ({ clickType (chooser, 5, 0), "await-tree 3000 Z_c0 FX:37100", "until no-menu",
                        untilColour (DynPanel { firstPanelX, false }.plot(), dotColour, 6) });
    actions.addArray (openChooser);
    actions.addArray ({ clickType (chooser, 5, 1), "await-tree 3000 Z_c0 FX:38100 37100", "until no-menu",
                        untilColour (gate.plot(), dotColour, 6), "click " + juce::String (comp.makeup().x) + " " + juce::String (comp.makeup().y),
                        "await-tree 3000 F37100/h 1", "drag " + juce::String (gate.threshKnob().x) + " " + juce::String (gate.threshKnob().y) + " "
                            + juce::String (gate.threshKnob().x) + " " + juce::String (gate.threshKnob().y - 450) + " 600",
                        "await-tree 3000 F38100/b0 1.0", "move 700 300", laneSettled, "png " + session.path ("added.png"),
                        "state " + session.path ("out.bin") });
    session.runOk (atScale1, actions);

    expectSaved (session, "out.bin", 37100,
                 { { "a", 1 }, { "b0", 0.8728 }, { "c0", 0.552 }, { "d0", 0.5 }, { "e0", 1 }, { "f", 0.15 }, { "g", 0.43 }, { "h", 1 }, { "b1", 0 }, { "e6", 0 } });
    expectSaved (session, "out.bin", 38100, { { "a", 1 }, { "b0", 1 }, { "c0", 0.552 }, { "d", 0.09 }, { "e", 0.43 }, { "c6", 0 } });

    const auto image = keptImage (session, "added.png", "GuiDynamicsPanels.added.png");
    ASSERT_TRUE (image.isValid());
    for (const auto* p : { &gate, &comp })
    {
        SCOPED_TRACE (p->gate ? "gate" : "compressor");
        EXPECT_GT (countNear (image, p->plot().toFloat(), 1.0f, dotColour, 2), 6) << "the dot";
        EXPECT_GT (countNear (image, p->plot().toFloat(), 1.0f, curveColour, 2), 15) << "the curve";
    }
    // The gate's knee at the top right: its steep segment falls from there, nothing of the
    // curve is left in the plot's left half.
    EXPECT_EQ (countNear (image, juce::Rectangle<int> (gate.x + 37, 507, 40, 74).toFloat(), 1.0f, curveColour, 2), 0);
    EXPECT_GT (countNear (image, juce::Rectangle<int> (gate.x + 100, 507, 21, 74).toFloat(), 1.0f, curveColour, 2), 5);
    // The sine stays below the compressor's threshold (0 dB): no bar.
    EXPECT_EQ (countNear (image, comp.barTop().toFloat(), 1.0f, barColour, 2), 0);
    const auto makeup = juce::Rectangle<int> (comp.makeup().x - 30, comp.makeup().y - 5, 60, 10);
    EXPECT_GT (shareNear (image, makeup.toFloat(), 1.0f, buttonOnColour), 0.5) << "Makeup lit";
}

// A compressor at Thresh 0.5 and a gate restored from a state, drawn at 1.5x while the sine
// plays: the compressor's dot and its reduction bar appear; a double click on its strip folds
// it, and its display is gone from the lane.
TEST (GuiDynamicsPanels, ACompressorAtThresh05ShowsItsDotAndBarAt1point5AndFolds)
{
    GuiSession session ("2600x1800x24");
    const auto state = writeLaneState (session, "in.bin", "37100 38100",
                                       { { 37100, "a=\"1\" b0=\"0.5\" c0=\"0.552\" d0=\"0.5\" e0=\"1\" f=\"0.15\" g=\"0.43\" h=\"0\"" },
                                         { 38100, "a=\"1\" b0=\"0.3\" c0=\"0.552\" d=\"0.09\" e=\"0.43\"" } },
                                       oneBandInSeries);
    const DynPanel comp { firstPanelX, false }, gate { firstPanelX + compWidth + unitGap, true };
    session.runOk ({ "--scale", "1.5", "--state-in", state },
                   { racksFilled, sineAtMinus6, untilColour (comp.plot(), dotColour, 6), untilColour (comp.barTop(), barColour, 20),
                     untilColour (gate.plot(), dotColour, 6), laneSettled, "png " + session.path ("playing.png"),
                     "dclick " + juce::String (firstPanelX + 12) + " 600", "await-tree 3000 F37100/z 1", laneSettled,
                     "png " + session.path ("folded.png") });

    const auto playing = keptImage (session, "playing.png", "GuiDynamicsPanels.playing_x1.5.png");
    const auto folded = keptImage (session, "folded.png", "GuiDynamicsPanels.folded_x1.5.png");
    ASSERT_TRUE (playing.isValid() && folded.isValid());
    const float s = (float) playing.getWidth() / 1276.0f;
    EXPECT_NEAR (s, 1.5f, 0.01f);
    EXPECT_GT (countNear (playing, comp.plot().toFloat(), s, dotColour, 2), 10) << "the dot";
    EXPECT_GT (shareNear (playing, comp.barTop().toFloat().reduced (1.0f), s, barColour), 0.8) << "the bar";
    EXPECT_GT (countNear (playing, gate.plot().toFloat(), s, dotColour, 2), 10) << "the gate's dot";
    // Folded, the compressor is its strip: its plot's place holds none of its drawing.
    EXPECT_EQ (countNear (folded, comp.barTop().toFloat(), s, barColour, 2), 0);
}

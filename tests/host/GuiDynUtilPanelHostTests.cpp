// The narrow dynamics and utility panels, the trigger envelope panel and the scope panel as a
// user meets them through the VST3 bundle, a sine playing: the seven added through the effect
// chooser, each saving its defaults; the scope drawing the sine, blank with its power off; a
// trigger click saved as "h0" = 0; restored from a state and drawn at 1.5x. Offscreen:
// tests/gui/DynUtilPanelTests.cpp.
#include "CapturePixels.h"
#include "GuiEffectChooser.h"
#include "GuiLanePanels.h"

using namespace vo::test;

namespace
{
constexpr juce::uint32 traceColour = 0xffd0d0d0, outlineColour = 0xffdddddd;

// The lane after the adds, left to right: scope (200), trigger envelope (262), limiter, envelope
// shaper, bass mono, Haas and utility (89 each), 19 apart. Their work areas start 28 right of
// their left edges at y 498, 172 high. The scope comes first: the trigger envelope at rest
// lets nothing through.
const auto lane = laneOf ({ 200, 262, 89, 89, 89, 89, 89 });
const int scopeX = lane[0].x, trigX = lane[1].x;

// The scope's view (2 in from its display box, above the 23-high bottom row).
const juce::Rectangle<int> scopeView { scopeX + 30, 500, 164, 145 };
// The trigger in its frame (the left half of the top row) and the envelope display (the right).
const juce::Point<int> trigButton { trigX + 28 + 29 + 28, 498 + 12 + 30 };
const juce::Rectangle<int> envDisplay { trigX + 28 + 114 + 6, 502, 106, 81 };

// The 1-wide trace and outline at scale 1 lie between pixel rows: their pixels are blends.
constexpr int thinLine = 40;

// The scope's "R" (the right half of its selector) and the Haas Delay knob (the column's middle
// third: 56 high rows from y 500).
const juce::Point<int> scopeRight { scopeX + 29 + 34 + 15, 659 };
const juce::Point<int> haasDelay { lane[5].x + 28 + 28, 556 + 27 };

int pixelsNear (const juce::Image& image, juce::Rectangle<int> design, juce::uint32 colour, float scale = 1.0f,
                int tolerance = 2)
{
    return countNear (image, design.toFloat(), scale, colour, tolerance);
}
} // namespace

// With a sine playing, the seven are added through the chooser at the front of lane 0: each
// saves its defaults, the scope draws the sine and the envelope its outline; a click on the
// trigger is saved as "h0" = 0, the scope's "R" as 1, the Haas Delay dragged down as 0; the
// scope's power off blanks its view.
TEST (GuiDynUtilPanels, AddedThroughTheChooserWithASinePlayingDrawnEditedAndSaved)
{
    GuiSession session;
    const auto chooser = chooserOfEmptyLane0 (session);
    ASSERT_FALSE (chooser.isEmpty());

    juce::StringArray actions (openedAfterLoad);
    // One band, the lanes in series: lane 0 gets the whole sine.
    actions.addArray ({ "set Z_a 0", "set Z_h 1", "play sine:440" });
    struct Add
    {
        int column, row, id;
    };
    // Utility, Haas, bass mono (UTIL), envelope shaper, limiter (DYNAMIC), the envelope trigger
    // (BUFFER), scope: each goes to the front.
    const Add adds[] = { { 8, 0, 48100 }, { 8, 1, 49100 }, { 8, 2, 50100 }, { 5, 2, 39100 },
                         { 5, 3, 40100 }, { 7, 3, 47100 }, { 8, 3, 51100 } };
    juce::String order;
    for (const auto& a : adds)
    {
        order = juce::String (a.id) + (order.isEmpty() ? "" : " " + order);
        actions.addArray (openChooser);
        actions.addArray ({ clickType (chooser, a.column, a.row), "await-tree 3000 Z_c0 FX:" + order, "until no-menu" });
    }
    actions.addArray ({ untilColour (scopeView, traceColour, 100, thinLine), untilColour (envDisplay, outlineColour, 15, thinLine),
                        "move 700 300",
                        "png " + session.path ("added.png"), "state " + session.path ("added.bin"),
                        "click " + pointArg (trigButton), "click " + pointArg (scopeRight), "await-tree 3000 F51100/b 1.0",
                        "drag " + pointArg (haasDelay) + " " + pointArg (haasDelay + juce::Point<int> (0, 450)) + " 600",
                        "await-tree 3000 F49100/b0 0.0", "state " + session.path ("fired.bin"),
                        "click " + pointArg ({ scopeX + 12, 506 }), "await-tree 3000 F51100/a 0", "move 700 300",
                        "until still " + juce::String (scopeView.getX()) + " 500 164 145", "png " + session.path ("off.png") });
    session.runOk (atScale1, actions);

    expectSaved (session, "added.bin", 39100, { { "a", 1 }, { "b0", 0.5 }, { "c0", 0.5 }, { "d0", 1 }, { "b1", 0 } });
    expectSaved (session, "added.bin", 40100, { { "a", 1 }, { "b0", 0.84 }, { "c0", 0.5 }, { "d0", 0.7 } });
    expectSaved (session, "added.bin", 47100,
                     { { "a", 1 }, { "b0", 0 }, { "c0", 0.25 }, { "d0", 0.5 }, { "e0", 1 }, { "f", 0.5 }, { "g", 0.5 }, { "h0", 0 }, { "h1", 0 } });
    expectSaved (session, "added.bin", 48100, { { "a", 1 }, { "b0", 0.5 }, { "c0", 0.5 }, { "d0", 0.5 } });
    expectSaved (session, "added.bin", 49100, { { "a", 1 }, { "b0", 0.5 } });
    expectSaved (session, "added.bin", 50100, { { "a", 1 }, { "b0", 0.5 }, { "c0", 0.5 } });
    expectSaved (session, "added.bin", 51100, { { "a", 1 }, { "b", 0 }, { "c", 0.25 } });
    expectSaved (session, "fired.bin", 47100, { { "h0", 0 } });
    expectSaved (session, "fired.bin", 51100, { { "b", 1 } });
    expectSaved (session, "fired.bin", 49100, { { "b0", 0 } });

    const auto added = keptImage (session, "added.png", "GuiDynUtilPanels.added.png"),
               off = keptImage (session, "off.png", "GuiDynUtilPanels.scope_off.png");
    ASSERT_TRUE (added.isValid() && off.isValid());
    // The -6 dB sine at x1.00 spans the view's height: trace near the top and the bottom.
    EXPECT_GT (pixelsNear (added, scopeView.withHeight (12), traceColour, 1.0f, thinLine), 10);
    EXPECT_GT (pixelsNear (added, scopeView.withTrimmedTop (133), traceColour, 1.0f, thinLine), 10);
    EXPECT_GT (pixelsNear (added, envDisplay, outlineColour, 1.0f, thinLine), 15);
    EXPECT_EQ (pixelsNear (off, scopeView, traceColour, 1.0f, thinLine), 0) << "blank with the power off";
}

// Restored from a state at 1.5x, the sine playing: the scope's trace and the envelope's outline
// are drawn, the narrow panels' knobs beside them.
TEST (GuiDynUtilPanels, RestoredAndDrawnAt1point5)
{
    GuiSession session ("2600x1800x24");
    const auto state = writeLaneState (session, "in.bin", "51100 47100 40100 39100 50100 49100 48100",
                                       { { 47100, "a=\"1\" b0=\"0.2\" c0=\"0.25\" d0=\"0.5\" e0=\"1\" f=\"0.5\" g=\"0.5\" h0=\"0\"" },
                                         { 51100, "a=\"1\" b=\"1\" c=\"0.25\"" },
                                         { 40100, "a=\"1\" b0=\"0.84\" c0=\"0.5\" d0=\"0.7\"" },
                                         { 39100, "a=\"1\" b0=\"0.5\" c0=\"0.5\" d0=\"1\"" },
                                         { 50100, "a=\"1\" b0=\"0.5\" c0=\"0.5\"" },
                                         { 49100, "a=\"1\" b0=\"0.25\"" },
                                         { 48100, "a=\"1\" b0=\"0.5\" c0=\"0.5\" d0=\"0.5\"" } },
                                       oneBandInSeries);
    session.runOk ({ "--scale", "1.5", "--state-in", state },
                   { racksFilled, gui::waitForStrip, "play sine:440", untilColour (scopeView, traceColour, 40),
                     untilColour (envDisplay, outlineColour, 20), "move 10 10", "png " + session.path ("panels.png") });
    const auto image = keptImage (session, "panels.png", "GuiDynUtilPanels.panels_x1.5.png");
    ASSERT_TRUE (image.isValid());
    const float s = (float) image.getWidth() / 1276.0f;
    EXPECT_NEAR (s, 1.5f, 0.01f);
    EXPECT_GT (pixelsNear (image, scopeView, traceColour, s), 60) << "the right channel's sine";
    EXPECT_GT (pixelsNear (image, envDisplay, outlineColour, s), 30);
}

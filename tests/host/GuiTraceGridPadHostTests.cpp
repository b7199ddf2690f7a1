// The random, envelope follower, XY pad and gate sequencer panels as a user meets them through
// the VST3 bundle: all four added from the "+" slots' menus, edited with a click and drawn at 1x
// and 1.5x; cells painted with a drag gating a utility Gain on exactly their steps while the
// marker walks the grid; a click on the XY pad moving both circles and the Gain it modulates;
// a follower fed a sine, then silence, drawing a fall and a rise; each source's handle dragged
// onto a knob slot; and power off emptying every display. Offscreen:
// tests/gui/TraceGridPadPanelTests.cpp.
#include "GuiLanePanels.h"

#include <algorithm>

using namespace vo::test;

namespace
{
// The rack at design coordinates: its first "+" slot at (51, 322, 10, 108); each source panel
// starts 15 right of the slot before it, from y 286, and the next slot lies 5 right of it. With
// RND1 (148), ENVF1 (200), XY1 (148) and GATESQ1 (148) in this order the panels stand at x 66,
// 234, 454 and 622 and the slots after them at 219, 439 and 607.
constexpr int rndX = 66, envfX = 234, xyX = 454, gateX = 622, panelY = 286;
const juce::String rackRecalled = "await-tree 8000 Z_b MOD:";

juce::String at (float x, float y)
{
    return juce::String (juce::roundToInt (x)) + " " + juce::String (juce::roundToInt (y));
}
juce::String clickAt (float x, float y)
{
    return "click " + at (x, y);
}
// A place in a panel (its own coordinates, as tests/gui/TraceGridPadPanelTests.cpp checks them).
juce::Rectangle<float> in (int panelX, juce::Rectangle<float> local)
{
    return local.translated ((float) panelX, (float) panelY);
}
juce::String clickIn (int panelX, juce::Point<float> local)
{
    return clickAt ((float) panelX + local.x, (float) panelY + local.y);
}
// The power switch and the drag handle of a panel's title strip.
juce::String clickPower (int panelX)
{
    return clickIn (panelX, { 12, 12 });
}
juce::String titleHandle (int panelX)
{
    return at ((float) panelX + 12.0f, 454.0f);
}
// "until colour" over a design rectangle: at least n pixels within 2 of the colour.
juce::String untilColour (juce::Rectangle<float> r, juce::uint32 argb, int n)
{
    return "until colour " + juce::String (r.getX()) + " " + juce::String (r.getY()) + " " + juce::String (r.getWidth()) + " "
           + juce::String (r.getHeight()) + " " + juce::String::toHexString ((int) (argb & 0xffffff)).paddedLeft ('0', 6) + " "
           + juce::String (n);
}

const juce::Rectangle<float> traceDisplay148 { 28, 4, 116, 40 }, traceDisplay200 { 28, 4, 168, 40 }, pad { 40, 4, 92, 92 };
// Grid cell i's centre, in the panel.
juce::Point<float> cellCentre (int i)
{
    return { 40.0f + 4.0f + 21.0f * (float) (i % 4) + 10.5f, 4.0f + 4.0f + 21.0f * (float) (i / 4) + 10.5f };
}

constexpr juce::uint32 rndTrace = 0xfff8cb2c, envfTrace = 0xffd15072, padColour = 0xfff8aba5, dotColour = 0xff523937,
                       cellOn = 0xff3fbab4, cellOff = 0xff0f3e3b, markerColour = 0xffefa1d2, centreLine = 0xff4c4d4e;

// Pixels of a design rectangle near a colour (smoothed strokes: within 40).
int inked (const juce::Image& image, juce::Rectangle<float> design, juce::uint32 colour, float scale = 1.0f)
{
    return countNear (image, design, scale, colour, 40);
}
// Pixels of a design rectangle within 6 of a colour (the insides of filled shapes; the output
// dot's dark colour lies within 40 of the crosshair's).
int filled (const juce::Image& image, juce::Rectangle<float> design, juce::uint32 colour)
{
    return countNear (image, design, 1.0f, colour, 6);
}

// Lane 0 holds a utility unit (Gain b0) modulated by the source at full depth, in one band with
// the lanes in series.
juce::String stateWithGain (const GuiSession& session, int sourceId, const juce::String& source, double gain)
{
    return session.writeState ("in.bin", "Z_b=\"MOD:" + juce::String (sourceId) + "\" Z_c0=\"FX:48100\"",
                               source + "<F48100 a=\"1\" b0=\"" + juce::String (gain) + "\" b1=\"" + juce::String (sourceId)
                                   + "\" b2=\"100\"/>",
                               R"(<PARAM id="Z_a" value="0"/><PARAM id="Z_h" value="1"/>)");
}

// The level of a signal in 25 ms windows, in dB.
std::vector<double> levelsOf (const juce::AudioBuffer<float>& b, int window = 1200)
{
    std::vector<double> levels;
    for (int from = 0; from + window <= b.getNumSamples(); from += window)
        levels.push_back (vohost::rmsDb (b, 0, from, window));
    return levels;
}
} // namespace

// From an empty rack, the four sources from the slots' menus: each holds a new unit's settings,
// takes a click ("Bi", "LP", the pad, a cell) as the user's edit and is drawn with its strip.
// Without audio the pad's circle follows the click at once (it is drawn from the panel's knobs).
TEST (GuiTraceGridPadPanels, AllFourAddedEditedAndDrawnAtBothScales)
{
    for (const float scale : { 1.0f, 1.5f })
    {
        SCOPED_TRACE (scale);
        GuiSession session ("2600x1800x24");
        const auto run = session.runOk (
            { "--scale", juce::String (scale) },
            { gui::waitForContent, rackRecalled, "click 56 376", "until item RND", "menu-click RND",
              "await-tree 3000 Z_b MOD:13100", "until shown M13100", "click 224 376", "until item ENVF", "menu-click ENVF",
              "await-tree 3000 Z_b MOD:13100 14100", "until shown M14100", "click 444 376", "until item XY",
              "menu-click XY", "await-tree 3000 Z_b MOD:13100 14100 15100", "until shown M15100", "click 612 376",
              "until item GATESQ", "menu-click GATESQ", "await-tree 3000 Z_b MOD:13100 14100 15100 18100",
              "until shown M18100", "await-tree 3000 M18100/h0 15.0", "tree M13100/e0", "tree M14100/h0", "tree M15100/b0",
              "tree M18100/b", "tree M18100/e0",
              // "Bi", "LP", the pad's top-left corner, cell 5
              clickIn (rndX, { 86, 55 }), "await-tree 3000 M13100/c 1", clickIn (envfX, { 28 + 27, 70 + 18 }),
              "await-tree 3000 M14100/i 1.0", clickIn (xyX, { 40, 4 }), "await-tree 3000 M15100/b0 0.0",
              "await-tree 3000 M15100/c0 1.0", clickIn (gateX, cellCentre (5)), "await-tree 3000 M18100/g15 1",
              // (the follower's trace runs on: the pad and the grid have settled)
              "until still 454 286 316 180", "png " + session.path ("added.png") });
        EXPECT_EQ (run.tree ("M13100/e0"), "= 0.3");
        EXPECT_EQ (run.tree ("M14100/h0"), "= 0.8728");
        EXPECT_EQ (run.tree ("M15100/b0"), "= 0.5");
        EXPECT_EQ (run.tree ("M18100/b"), "= 1");
        EXPECT_EQ (run.tree ("M18100/e0"), "= 0.85");

        const auto image = keptImage (session, "added.png", "GuiTraceGridPad.added_x" + juce::String (scale) + ".png");
        ASSERT_TRUE (image.isValid());
        const float s = (float) image.getWidth() / 1276.0f;
        ASSERT_NEAR (s, scale, 0.01f);
        const std::pair<int, juce::uint32> strips[] = { { rndX, 0xff765b00 }, { envfX, 0xff5f1428 }, { xyX, 0xff764d4a },
                                                        { gateX, 0xff145552 } };
        for (const auto& [x, colour] : strips)
            EXPECT_GT (shareNear (image, { (float) x, 336, 3, 60 }, s, colour), 0.9) << x;
        // "Bi" on: the centre line across the display, "lin" still off.
        EXPECT_GT (shareNear (image, in (rndX, { 30, 24, 20, 1 }), s, centreLine), 0.5);
        EXPECT_GT (shareNear (image, in (rndX, { 68, 46, 36, 2 }), s, 0xffd0d0d0), 0.9) << "Bi lit";
        EXPECT_GT (shareNear (image, in (envfX, { 35, 85, 8, 7 }), s, 0xffd0d0d0), 0.9) << "LP lit";
        // The knob circle where the click put it (no audio ran: the engine has read nothing).
        EXPECT_GT (inked (image, in (xyX, { 40, 4, 16, 16 }), padColour, s), (int) (8 * s * s));
        EXPECT_EQ (inked (image, in (xyX, { 40 + 46 - 9, 4 + 46 - 9, 18, 18 }), padColour, s), 0) << "still in the centre";
        EXPECT_GT (shareNear (image, in (gateX, juce::Rectangle<float> (4, 4).withCentre (cellCentre (5))), s, cellOn), 0.9);
        EXPECT_GT (shareNear (image, in (gateX, juce::Rectangle<float> (4, 4).withCentre (cellCentre (6))), s, cellOff), 0.9);
    }
}

// Cells 0 to 2 painted with one drag along the first row gate a utility Gain (-12 dB, +24 dB
// while a gate is open) on exactly those 3 of 16 steps (1/16 at 120 BPM: 125 ms each) while a
// sine plays; the marker walks the grid meanwhile.
TEST (GuiGateSeqPanel, CellsPaintedWithADragGateAGainOnThoseSteps)
{
    GuiSession session;
    const auto state = stateWithGain (session, 18100, "<M18100 a=\"1\"/>", 0.0);
    const auto grid = in (rndX, pad);
    const auto first = cellCentre (0), third = cellCentre (2);
    const auto run = session.runOk (
        { "--scale", "1", "--state-in", state },
        { gui::waitForContent, "until shown M18100",
          "drag " + at ((float) rndX + first.x, (float) panelY + first.y) + " " + at ((float) rndX + third.x + 5.0f, (float) panelY + third.y) + " 600",
          "await-tree 3000 M18100/g12 1", "tree M18100/g10", "tree M18100/g11", "tree M18100/g13", "tree M18100/g14",
          "play sine:1000:-30", "capture 200 warm.wav", "png " + session.path ("a.png"), "capture 300 gap.wav",
          "png " + session.path ("b.png"), "capture 4000 out.wav" });
    EXPECT_EQ (run.tree ("M18100/g10"), "= 1");
    EXPECT_EQ (run.tree ("M18100/g11"), "= 1");
    EXPECT_EQ (run.tree ("M18100/g13"), "= 0");
    EXPECT_EQ (run.tree ("M18100/g14"), "= 0");

    const auto a = keptImage (session, "a.png", "GuiGateSeqPanel.marker_a.png"), b = keptImage (session, "b.png", "GuiGateSeqPanel.marker_b.png");
    ASSERT_TRUE (a.isValid() && b.isValid());
    EXPECT_GT (inked (a, grid, markerColour), 100);
    EXPECT_GT (inked (b, grid, markerColour), 100);
    EXPECT_GT (pixelsChanged (a, b, grid, 1.0f), 100) << "the marker did not walk";
    // Three discs of about 230 px lit, one of them perhaps under the marker.
    EXPECT_GT (inked (a, grid, cellOn), 300);

    const auto out = session.audio ("out.wav");
    ASSERT_EQ (out.getNumSamples(), 192000);
    const auto levels = levelsOf (out);
    const auto [lo, hi] = std::minmax_element (levels.begin(), levels.end());
    ASSERT_GT (*hi - *lo, 18.0);
    const double middle = (*hi + *lo) / 2.0;
    int loud = 0, streak = 0, longestLoud = 0, longestQuiet = 0;
    bool wasLoud = levels.front() > middle;
    for (const double l : levels)
    {
        const bool isLoud = l > middle;
        loud += isLoud ? 1 : 0;
        streak = isLoud == wasLoud ? streak + 1 : 1;
        wasLoud = isLoud;
        auto& longest = isLoud ? longestLoud : longestQuiet;
        longest = std::max (longest, streak);
    }
    // 3 of 16 steps: 375 ms open in every 2 s (windows of 25 ms).
    EXPECT_NEAR ((double) loud / (double) levels.size(), 3.0 / 16.0, 0.03);
    EXPECT_NEAR (longestLoud, 15, 2);
    EXPECT_NEAR (longestQuiet, 65, 2);
}

// A click at the pad's top-left corner (the first source's pad from (106, 290)) sets X 0 and
// Y 1: the knob circle and, after the glide, the output dot move there, and the Gain that X
// modulates (0 dB, the dot at the centre) falls by half its range.
TEST (GuiXyPanel, AClickOnThePadMovesBothCirclesAndTheGain)
{
    GuiSession session;
    const auto state = stateWithGain (session, 15100, "<M15100 a=\"1\"/>", 0.5);
    const auto area = in (rndX, pad);
    const juce::Rectangle<float> centre (area.getCentreX() - 4.0f, area.getCentreY() - 4.0f, 8, 8),
        corner (area.getX() + 3.0f, area.getY() + 3.0f, 8, 8);
    const auto run = session.runOk (
        { "--scale", "1", "--state-in", state },
        { gui::waitForContent, "until shown M15100", "play sine:1000:-30", untilColour (centre, dotColour, 30),
          "capture 500 before.wav", "png " + session.path ("before.png"), "click 106 290", "await-tree 3000 M15100/b0 0.0",
          "await-tree 3000 M15100/c0 1.0", "move 400 200", untilColour (corner, dotColour, 30), "capture 1000 after.wav",
          "png " + session.path ("after.png") });
    const auto before = keptImage (session, "before.png", "GuiXyPanel.centre.png"), after = keptImage (session, "after.png", "GuiXyPanel.corner.png");
    ASSERT_TRUE (before.isValid() && after.isValid());
    EXPECT_GT (inked (before, centre.expanded (5.0f), padColour), 15) << "the knob circle";
    EXPECT_EQ (inked (after, centre.expanded (5.0f), padColour), 0);
    EXPECT_EQ (filled (after, centre, dotColour), 0);
    EXPECT_GT (inked (after, area.withSize (16, 16), padColour), 20) << "the knob circle in the corner";

    const auto a = session.audio ("before.wav"), b = session.audio ("after.wav");
    ASSERT_EQ (b.getNumSamples(), 48000);
    EXPECT_LT (vohost::rmsDb (b, 0, 24000, 24000), vohost::rmsDb (a, 0) - 8.0);
}

// A follower (InGain +24 dB), switched on while a sine plays: silence draws a fall to the
// bottom of the display, and the sine again a rise to the top, each seen on a sweep that began
// after the change before it (the trace starts again at the left edge every ~4 s).
TEST (GuiEnvfPanel, ASineThenSilenceDrawAFallAndARise)
{
    GuiSession session ("2600x1800x24");
    const auto state = session.writeState ("in.bin", "Z_b=\"MOD:14100\"", "<M14100 a=\"0\" c0=\"1\"/>");
    // The drawing rectangle from x 97.4 to 258.6; the top line at y 294.8, the bottom at 325.2.
    const juce::Rectangle<float> top (131, 293, 127, 4), bottom (131, 323.5f, 127, 4);
    const juce::Rectangle<float> rightBottom (244, 323.5f, 14, 4), leftBottom (98, 323.5f, 27, 4);
    const auto run = session.runOk (
        // (at 1.5x a whole row of pixels lies under each line)
        { "--scale", "1.5", "--state-in", state },
        { gui::waitForContent, "until shown M14100", "play sine:1000:-6", clickPower (rndX), "await-tree 3000 M14100/a 1",
          untilColour (top, envfTrace, 20), "play silence", untilColour (bottom, envfTrace, 20),
          "png " + session.path ("fall.png"), untilColour (rightBottom, envfTrace, 6), untilColour (leftBottom, envfTrace, 6),
          "play sine:1000:-6", untilColour (top, envfTrace, 20), "png " + session.path ("rise.png") });
    const auto fall = keptImage (session, "fall.png", "GuiEnvfPanel.fall.png"), rise = keptImage (session, "rise.png", "GuiEnvfPanel.rise.png");
    ASSERT_TRUE (fall.isValid() && rise.isValid());
    EXPECT_GT (inked (fall, bottom, envfTrace, 1.5f), 20);
    EXPECT_GT (inked (rise, top, envfTrace, 1.5f), 20);
    EXPECT_GT (inked (rise, leftBottom, envfTrace, 1.5f), 6) << "the low trace before the rise";
}

// Each source's handle (the XY pad's Y output's own) dragged onto the first slot of a delay's
// Gain knob stores its source there. While a sine plays every display shows what its engine
// publishes; switched off, every display is empty.
TEST (GuiTraceGridPadPanels, HandlesAssignAndPowerOffEmptiesEveryDisplay)
{
    GuiSession session;
    // Lane 0 holds a simple delay; while a source is dragged, its Gain knob's first slot
    // stands at (326, 619, 16, 15). The random source runs fast (Rate 0.8).
    const auto state = session.writeState (
        "in.bin", "Z_b=\"MOD:13100 14100 15100 18100\" Z_c0=\"FX:10100\"",
        "<M13100 a=\"1\" e0=\"0.8\"/><M14100 a=\"1\"/><M15100 a=\"1\"/><M18100 a=\"1\"/>"
        "<F10100 a=\"1\" b=\"0\" e0=\"0\" l0=\"1\" k0=\"0\" h0=\"0\"/>",
        R"(<PARAM id="Z_a" value="0"/><PARAM id="Z_h" value="1"/>)");
    const juce::String slot = "334 626";
    const auto yHandle = at ((float) xyX + 118.0f + 11.5f, (float) panelY + 100.0f + 8.5f);
    const juce::Rectangle<float> displays[] = { in (rndX, traceDisplay148), in (envfX, traceDisplay200), in (xyX, pad),
                                                in (gateX, pad) };
    const juce::uint32 colours[] = { rndTrace, envfTrace, dotColour, markerColour };
    juce::StringArray actions { gui::waitForContent, "until shown M18100", "await-tree 8000 Z_l 0.0" };
    const std::pair<juce::String, const char*> drags[] = { { titleHandle (rndX), "13100" }, { titleHandle (envfX), "14100" },
                                                           { yHandle, "16100" }, { titleHandle (gateX), "18100" } };
    for (const auto& [from, id] : drags)
        actions.addArray ({ "drag " + from + " " + slot + " 900", "await-tree 3000 F10100/k1 " + juce::String (id),
                            "until still 250 560 200 120" });
    actions.add ("play sine:1000:-30");
    for (int i = 0; i < 4; ++i)
        actions.add (untilColour (displays[i], colours[i], 20));
    actions.add ("png " + session.path ("on.png"));
    for (const int x : { rndX, envfX, xyX, gateX })
        actions.add (clickPower (x));
    actions.addArray ({ "await-tree 3000 M18100/a 0", "until still 60 286 720 180", "png " + session.path ("off.png") });
    session.runOk ({ "--scale", "1", "--state-in", state }, actions);

    const auto on = keptImage (session, "on.png", "GuiTraceGridPad.on.png"), off = keptImage (session, "off.png", "GuiTraceGridPad.off.png");
    ASSERT_TRUE (on.isValid() && off.isValid());
    // (The traces were seen by the driver's conditions: a sweep may start again before the
    // picture. The dot and the marker stay.)
    for (int i = 2; i < 4; ++i)
        EXPECT_GT (filled (on, displays[i], colours[i]), 20) << i;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (filled (off, displays[i], colours[i]), 0) << i;
    EXPECT_EQ (inked (off, in (xyX, pad), padColour), 0) << "the knob circle";
}

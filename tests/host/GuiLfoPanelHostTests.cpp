// The LFO and 2-D LFO panels as a user meets them through the VST3 bundle: both added from a
// "+" slot's menu and drawn at 1x and 1.5x; a shape picked in the LFO's wave chooser redraws
// the wave and, with the LFO on a utility unit's Gain while audio plays, changes the output's
// envelope; the dot following the running LFO; a figure picked in the 2-D LFO's chooser and its
// Y output dragged onto a knob slot. Offscreen: tests/gui/LfoPanelTests.cpp and
// tests/gui/ShapeChooserTests.cpp.
#include "GuiLanePanels.h"

#include <algorithm>
#include <cmath>

using namespace vo::test;

namespace
{
// The rack at design coordinates: its first "+" slot at (51, 322, 10, 108); each source panel
// starts 15 right of the slot before it, from y 286, and the next slot lies 5 right of it.
// With LFO1 (148 wide) first, the second slot is at x 219 and the 2-D LFO's panel at 234.
const juce::String clickFirstSlot = "click 56 376", clickSecondSlot = "click 224 376";
constexpr int lfoX = 66, tdLfoAfterLfoX = 234, panelY = 286;
// A state without "Z_b" gets "MOD:" half a second after the content is built.
const juce::String rackRecalled = "await-tree 8000 Z_b MOD:";
// The power switch of the first source's title strip.
const juce::String clickPower = "click 78 298";

// Places in a panel (its own coordinates, as tests/gui/LfoPanelTests.cpp checks them).
juce::Rectangle<float> at (int panelX, juce::Rectangle<float> local) { return local.translated ((float) panelX, (float) panelY); }
const juce::Rectangle<float> waveDisplay { 28, 4, 116, 40 }, waveChooser1 { 76, 46, 31, 18 };
const juce::Rectangle<float> figureDisplay { 28, 29, 83, 83 }, figureChooser { 29, 5, 51, 22 }, letterStrip { 28, 113, 83, 29 };

// The wave display's drawing rectangle: (2.28, 4.8, 109.44, 30.4) inside the display.
juce::Point<float> wavePoint (int panelX, float t, float y)
{
    return { (float) panelX + 28.0f + 2.28f + 109.44f * t, (float) panelY + 4.0f + 4.8f + 30.4f * (1.0f - y) };
}

constexpr juce::uint32 lfoStrip = 0xff00502d, tdLfoStrip = 0xff4b5c24, waveColour = 0xff17b06e, figureColour = 0xffa7c75d,
                       iconColour = 0xffc0c0c0, letterColour = 0xffd0d0d0, litButton = 0xffd0d0d0, darkButton = 0xff3c3d3e;

// A chooser's popup opens below it, centred, its content 16 below the chooser's bottom (the
// call-out box's arrow): the wave chooser of LFO1's content at (36, 366), the 2-D LFO's figure
// chooser (the first source) at (60, 329). Button i of the grid is a cell of `cell`, from
// (2, 3) in the content.
juce::Rectangle<float> popupButton (juce::Point<int> content, juce::Point<int> cell, int columns, int i)
{
    return { (float) (content.x + 2 + cell.x * (i % columns)), (float) (content.y + 3 + cell.y * (i / columns)),
             (float) cell.x, (float) cell.y };
}
juce::String clickOn (juce::Rectangle<float> r)
{
    return "click " + juce::String (juce::roundToInt (r.getCentreX())) + " " + juce::String (juce::roundToInt (r.getCentreY()));
}
const juce::Point<int> wavePopup { 36, 366 }, waveCell { 59, 32 }, figurePopup { 60, 329 }, figureCell { 58, 31 };

// The popup stands where its clicks go: its lit button (the current entry) and a dark one,
// above their icons (which start 4 px down).
void expectPopupAt (const juce::Image& image, juce::Rectangle<float> lit, juce::Rectangle<float> dark)
{
    const auto above = [] (juce::Rectangle<float> b) { return b.reduced (2.0f, 0.0f).withTrimmedTop (1.5f).withHeight (2.0f); };
    EXPECT_GT (shareNear (image, above (lit), 1.0f, litButton), 0.9) << "the lit button";
    EXPECT_GT (shareNear (image, above (dark), 1.0f, darkButton), 0.9) << "a dark button";
}

// Pixels of a design rectangle near a colour (strokes are smoothed: within 40).
int inked (const juce::Image& image, juce::Rectangle<float> design, juce::uint32 colour, float scale = 1.0f)
{
    return countNear (image, design, scale, colour, 40);
}

// How fast the level of a modulated signal swings: the RMS in 50 ms windows crosses the middle
// of its range twice per period. Also gives the range in dB.
struct Swing
{
    double rangeDb = 0.0, rateHz = 0.0;
};
Swing swingOf (const juce::AudioBuffer<float>& b)
{
    constexpr int window = 2400;
    std::vector<double> levels;
    for (int from = 0; from + window <= b.getNumSamples(); from += window)
        levels.push_back (vohost::rmsDb (b, 0, from, window));
    if (levels.size() < 2)
        return {};
    const auto [lo, hi] = std::minmax_element (levels.begin(), levels.end());
    const double middle = (*hi + *lo) / 2.0;
    std::vector<size_t> crossings;
    for (size_t i = 1; i < levels.size(); ++i)
        if ((levels[i - 1] < middle) != (levels[i] < middle))
            crossings.push_back (i);
    Swing s { *hi - *lo, 0.0 };
    if (crossings.size() >= 3)
        s.rateHz = (double) (crossings.size() - 1) / 2.0 / ((double) (crossings.back() - crossings.front()) * window / 48000.0);
    return s;
}
} // namespace

// From an empty rack, "LFO" from the first slot's menu and "2DLFO" from the slot after it: the
// two panels hold a new unit's settings and are drawn with their strips, the wave (shape 1),
// the figure eight, the choosers' icons and the letters of the 2-D LFO's outputs.
TEST (GuiLfoPanels, BothAddedFromTheSlotsMenuAndDrawnAtBothScales)
{
    for (const float scale : { 1.0f, 1.5f })
    {
        SCOPED_TRACE (scale);
        GuiSession session ("2600x1800x24");
        const auto run = session.runOk (
            { "--scale", juce::String (scale) },
            { gui::waitForContent, rackRecalled, clickFirstSlot, "until item LFO", "menu-click LFO",
              "await-tree 3000 Z_b MOD:10100", "until shown M10100", clickSecondSlot, "until item 2DLFO",
              "menu-click 2DLFO", "await-tree 3000 Z_b MOD:10100 11100", "until shown M11100",
              "await-tree 3000 M10100/e 17", "await-tree 3000 M11100/c 1", "until still", "png " + session.path ("added.png"),
              "tree M10100/d", "tree M10100/f0", "tree M10100/h0", "tree M11100/d0", "tree M11100/f0" });
        EXPECT_EQ (run.tree ("M10100/d"), "= 1");
        EXPECT_EQ (run.tree ("M10100/f0"), "= 0.3");
        EXPECT_EQ (run.tree ("M10100/h0"), "= 1.0");
        EXPECT_EQ (run.tree ("M11100/d0"), "= 0.3");
        EXPECT_EQ (run.tree ("M11100/f0"), "= 1.0");

        const auto image = keptImage (session, "added.png", "GuiLfoPanels.added_x" + juce::String (scale) + ".png");
        ASSERT_TRUE (image.isValid());
        const float s = (float) image.getWidth() / 1276.0f;
        ASSERT_NEAR (s, scale, 0.01f);
        EXPECT_GT (shareNear (image, { (float) lfoX, 336, 3, 60 }, s, lfoStrip), 0.9);
        EXPECT_GT (shareNear (image, { (float) tdLfoAfterLfoX, 336, 3, 60 }, s, tdLfoStrip), 0.9);
        // Shape 1 peaks in the middle: the wave at the top there, not at the bottom.
        const auto peak = wavePoint (lfoX, 0.5f, 1.0f);
        EXPECT_GT (inked (image, { peak.x - 3.0f, peak.y - 1.5f, 6.0f, 3.0f }, waveColour, s), 0);
        EXPECT_EQ (inked (image, { peak.x - 3.0f, wavePoint (lfoX, 0.5f, 0.0f).y - 1.5f, 6.0f, 3.0f }, waveColour, s), 0);
        EXPECT_GT (inked (image, at (tdLfoAfterLfoX, figureDisplay), figureColour, s), (int) (150 * s * s));
        EXPECT_GT (inked (image, at (lfoX, waveChooser1), iconColour, s), (int) (8 * s * s));
        EXPECT_GT (inked (image, at (tdLfoAfterLfoX, figureChooser), iconColour, s), (int) (8 * s * s));
        EXPECT_GT (inked (image, at (tdLfoAfterLfoX, letterStrip), letterColour, s), (int) (20 * s * s));
    }
}

// LFO1 (1.10 Hz) turns a utility unit's Gain (-12 dB) up by up to 24 dB while a sine plays: the
// dot follows the running LFO; shape 2 picked in the wave-1 chooser (two bumps a cycle in place
// of one) is stored once, redraws the wave and doubles the rate at which the level swings.
TEST (GuiLfoPanels, AWavePickRedrawsTheWaveAndChangesTheEnvelopeOfTheGainItModulates)
{
    GuiSession session;
    const auto state = session.writeState ("in.bin", "Z_b=\"MOD:10100\" Z_c0=\"FX:48100\"",
                                           "<M10100 a=\"1\" f0=\"0.5\"/><F48100 a=\"1\" b0=\"0\" b1=\"10100\" b2=\"100\"/>",
                                           R"(<PARAM id="Z_a" value="0"/><PARAM id="Z_h" value="1"/>)");
    const auto chooser = at (lfoX, waveChooser1);
    const auto shape2 = popupButton (wavePopup, waveCell, 4, 1);
    const auto run = session.runOk (
        { "--scale", "1", "--state-in", state },
        { gui::waitForContent, "until shown M10100", "play sine:1000:-30", "capture 200 warm.wav",
          "png " + session.path ("a.png"), "capture 200 gap.wav", "png " + session.path ("b.png"),
          "capture 3000 before.wav", clickOn (chooser), "until shown PlyFxPanel",
          "until still " + juce::String (wavePopup.x) + " " + juce::String (wavePopup.y) + " 242 200",
          "png " + session.path ("popup.png"), clickOn (shape2), "await-tree 3000 M10100/d 2", "until gone PlyFxPanel",
          "capture 3000 after.wav", "png " + session.path ("after.png") });

    const auto a = keptImage (session, "a.png", "GuiLfoPanels.dot_a.png"), b = keptImage (session, "b.png", "GuiLfoPanels.dot_b.png");
    const auto popup = keptImage (session, "popup.png", "GuiLfoPanels.wave_popup.png");
    const auto after = keptImage (session, "after.png", "GuiLfoPanels.wave_picked.png");
    ASSERT_TRUE (a.isValid() && b.isValid() && popup.isValid() && after.isValid());
    const auto display = at (lfoX, waveDisplay);
    // The dot (white) in both pictures, 200 ms of the LFO apart.
    EXPECT_GT (inked (a, display, 0xffffffff), 4);
    EXPECT_GT (inked (b, display, 0xffffffff), 4);
    EXPECT_GT (pixelsChanged (a, b, display, 1.0f), 10) << "the dot did not follow";

    expectPopupAt (popup, popupButton (wavePopup, waveCell, 4, 0), shape2);

    // Shape 1 at the top in the middle of the cycle; shape 2 at the bottom there, and at the
    // top a quarter in.
    const auto middleTop = wavePoint (lfoX, 0.5f, 1.0f), middleBottom = wavePoint (lfoX, 0.5f, 0.0f),
               quarterTop = wavePoint (lfoX, 0.25f, 1.0f);
    const auto near = [] (juce::Point<float> p) { return juce::Rectangle<float> (p.x - 4.0f, p.y - 1.5f, 8.0f, 3.0f); };
    EXPECT_GT (inked (a, near (middleTop), waveColour), 0);
    EXPECT_EQ (inked (a, near (middleBottom), waveColour), 0);
    EXPECT_EQ (inked (after, near (middleTop), waveColour), 0);
    EXPECT_GT (inked (after, near (middleBottom), waveColour), 0);
    EXPECT_GT (inked (after, near (quarterTop), waveColour), 0);

    const auto before = session.audio ("before.wav"), picked = session.audio ("after.wav");
    ASSERT_EQ (before.getNumSamples(), 144000);
    ASSERT_EQ (picked.getNumSamples(), 144000);
    const auto one = swingOf (before), two = swingOf (picked);
    EXPECT_GT (one.rangeDb, 12.0);
    EXPECT_GT (two.rangeDb, 12.0);
    EXPECT_NEAR (one.rateHz, 1.10, 0.15);
    EXPECT_NEAR (two.rateHz, 2.20, 0.3);
}

// The 2-D LFO (the first source): the circle picked in its figure chooser is stored and drawn
// (its top in the middle of the display, where the figure eight has none); its Y handle dragged
// onto the first slot of a delay's Gain knob stores the Y output, the unit id + 1000. Switched
// off, it shows neither figure nor letters, and a click on its chooser opens nothing.
TEST (GuiTdLfoPanel, AFigurePickRedrawsTheFigureAndTheYHandleOnASlotStoresTheYOutput)
{
    GuiSession session;
    // Lane 0 holds a simple delay; while a source is dragged, its Gain knob's first slot
    // stands at (326, 619, 16, 15).
    const auto state = session.writeState ("in.bin", "Z_b=\"MOD:11100\" Z_c0=\"FX:10100\"",
                                           "<M11100 a=\"1\"/><F10100 a=\"1\" b=\"0\" e0=\"0\" l0=\"1\" k0=\"0\" h0=\"0\"/>",
                                           R"(<PARAM id="Z_a" value="0"/><PARAM id="Z_h" value="1"/>)");
    const auto circle = popupButton (figurePopup, figureCell, 2, 4);
    const auto run = session.runOk (
        { "--scale", "1", "--state-in", state },
        // The knobs follow source drags once the view position is first stored (2 s).
        { gui::waitForContent, "until shown M11100", "await-tree 8000 Z_l 0.0", "until still",
          "png " + session.path ("eight.png"), clickOn (at (lfoX, figureChooser)), "until shown PlyFxPanel",
          "until still " + juce::String (figurePopup.x) + " " + juce::String (figurePopup.y) + " 121 100",
          "png " + session.path ("popup.png"), clickOn (circle), "await-tree 3000 M11100/c 5", "until gone PlyFxPanel",
          "until still", "png " + session.path ("circle.png"), "drag 156 443 334 626 900", "await-tree 3000 F10100/k1 12100",
          clickPower, "await-tree 3000 M11100/a 0", clickOn (at (lfoX, figureChooser)), "until still",
          "png " + session.path ("off.png"), "tree M11100/c" });
    EXPECT_EQ (run.tree ("M11100/c"), "= 5");

    const auto eight = keptImage (session, "eight.png", "GuiTdLfoPanel.eight.png"),
               popup = keptImage (session, "popup.png", "GuiTdLfoPanel.figure_popup.png"),
               drawn = keptImage (session, "circle.png", "GuiTdLfoPanel.circle.png");
    ASSERT_TRUE (eight.isValid() && popup.isValid() && drawn.isValid());
    expectPopupAt (popup, popupButton (figurePopup, figureCell, 2, 0), circle);
    // The top middle of the drawing rectangle (margin 4.15).
    const auto display = at (lfoX, figureDisplay);
    const juce::Rectangle<float> topMiddle (display.getCentreX() - 3.0f, display.getY() + 3.0f, 6.0f, 2.5f);
    EXPECT_EQ (inked (eight, topMiddle, figureColour), 0);
    EXPECT_GT (inked (drawn, topMiddle, figureColour), 0);
    EXPECT_GT (inked (drawn, display, figureColour), 150);

    const auto off = keptImage (session, "off.png", "GuiTdLfoPanel.off.png");
    ASSERT_TRUE (off.isValid());
    EXPECT_EQ (inked (off, display, figureColour), 0);
    EXPECT_EQ (inked (off, at (lfoX, letterStrip), letterColour), 0);
    EXPECT_LT (shareNear (off, popupButton (figurePopup, figureCell, 2, 4), 1.0f, litButton), 0.1) << "a popup opened";
    EXPECT_LT (shareNear (off, popupButton (figurePopup, figureCell, 2, 1), 1.0f, darkButton), 0.1) << "a popup opened";
}

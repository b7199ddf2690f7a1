// The simple and grain delay panels as a user meets them through the VST3 bundle: restored from
// a state, drawn at 1x and 1.5x, a grain delay that opens without an undo step and saves its
// tree as it came, a click on the character "T", and the Time knob dragged while impulses play,
// heard as the echo moving in the captured output.
#include "GuiUnitPanelSession.h"

#include <cmath>

using namespace vo::test;

namespace
{
// Lane 0 is expanded; its first unit's title strip stands at x 145, y 494, 180 high, so the
// panel's work area starts at (173, 498): the duck area (173, 498, 230, 38), the button strip
// from y 537 (sync at x 173, the character buttons from x 233, 16 wide and 1 apart, y 540),
// the upper knob row from y 564 (Time at x 173, 56 wide).
const juce::String clickT = "click 258 548";
constexpr int timeKnobX = 200, timeKnobY = 584;
constexpr juce::uint32 backingColour = 0xff171819, toggleOnColour = 0xffd0d0d0;

// The top bar's Undo button.
const juce::Rectangle<float> undoButton { 871, 9, 38, 15 };

juce::StringPairArray attributesOf (const juce::String& text)
{
    juce::StringPairArray out;
    if (const auto xml = juce::parseXML ("<u " + text + "/>"))
        for (int i = 0; i < xml->getNumAttributes(); ++i)
            out.set (xml->getAttributeName (i), xml->getAttributeValue (i));
    return out;
}

// The brightest grey of a design rectangle: the Undo icon is drawn much darker while disabled.
int brightest (const juce::Image& image, juce::Rectangle<float> design)
{
    const float s = (float) image.getWidth() / 1276.0f;
    const auto area = (design * s).toNearestInt().getIntersection (image.getBounds());
    int best = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            best = juce::jmax (best, (c.getRed() + c.getGreen() + c.getBlue()) / 3);
        }
    return best;
}

// The lag from the loudest sample (a dry click) to the loudest sample of the next 400 ms
// (its echo), in ms, on the left channel.
double echoLagMs (const juce::AudioBuffer<float>& b)
{
    const auto* x = b.getReadPointer (0);
    const int n = b.getNumSamples(), beat = 24000;
    int dry = 0;
    for (int i = 0; i < juce::jmin (n, beat); ++i)
        if (std::abs (x[i]) > std::abs (x[dry]))
            dry = i;
    int echo = dry + 48;
    for (int i = echo; i < juce::jmin (n, dry + 19200); ++i)
        if (std::abs (x[i]) > std::abs (x[echo]))
            echo = i;
    return (echo - dry) / 48.0;
}

// The simple delay's free time for a stored Time value: e^(ln (1000 / 30) (x - 1)) seconds.
double freeTimeMs (double x)
{
    return 1000.0 * std::exp (3.506557897319982 * (x - 1.0));
}
} // namespace

// A simple delay listed in the order text without a tree of its own gets the panel's defaults
// when its panel is bound, writes nothing into the history, and is drawn in its lane at every
// scale. (Adding one through the effect chooser, where "Initialize" selects "N", is checked
// offscreen: DelayPanelTree.)
TEST (GuiDelayPanels, ASimpleDelayWithoutATreeSavesThePanelsDefaultsAndIsDrawnAtEveryScale)
{
    for (const float scale : { 1.0f, 1.5f })
    {
        SCOPED_TRACE (scale);
        GuiSession session ("2600x1800x24");
        const auto state = writeLaneState (session, "in.bin", "10100", {});
        session.runOk ({ "--scale", juce::String (scale), "--state-in", state },
                       { racksFilled, "wait 1500", "png " + session.path ("panel.png"), "state " + session.path ("out.bin") });

        const auto saved = savedUnit (session, "out.bin", 10100);
        const std::pair<const char*, double> expected[] = {
            { "a", 1 },    { "b", 1 },     { "c", 0 },   { "d", 0 },    { "o", 2 },   { "e0", 0.55 },
            { "f0", 0.5 }, { "g0", 0.5 }, { "h0", 0.35 }, { "i0", 0 },  { "j0", 0.8 }, { "k0", 0.5 },
            { "l0", 0.3 }, { "m", 0 },     { "n", 0.5 },  { "e2", 0 },  { "l6", 0 },   { "z", 0 },
        };
        for (const auto& [name, value] : expected)
        {
            ASSERT_TRUE (saved.containsKey (name)) << name;
            EXPECT_EQ (saved[name].getDoubleValue(), value) << name << " = " << saved[name];
        }

        const auto image = keptImage (session, "panel.png", "GuiDelayPanels.simple_x" + juce::String (scale) + ".png");
        ASSERT_TRUE (image.isValid());
        const float s = (float) image.getWidth() / 1276.0f;
        EXPECT_NEAR (s, scale, 0.01f);
        // the duck backing between the two boxes, and the lit sync toggle
        for (const auto& [area, colour] : { std::pair (juce::Rectangle<float> (280, 512, 16, 20), backingColour),
                                            std::pair (juce::Rectangle<float> (175, 540, 5, 16), toggleOnColour) })
        {
            const auto pixels = designPixels (image, area, s);
            EXPECT_FALSE (pixels.isEmpty());
            EXPECT_EQ (countNear (image, area, s, colour, 2), pixels.getWidth() * pixels.getHeight()) << area.toString();
        }
    }
}

// A grain delay restored from a state binds without an undo step (Undo stays disabled 3 s
// after the racks filled) and saves its tree as it came, Tune's centre included; a click on the character "T"
// saves "o" = 1 and lights Undo.
TEST (GuiDelayPanels, AGrainDelayOpensWithoutAnUndoStepSavesItsTreeUnchangedAndTakesAClickOnT)
{
    GuiSession session;
    juce::String tree = "a=\"1\" z=\"0\" b=\"1\" c=\"0\" d=\"0\" o=\"2\" m=\"0.25\" n=\"0.5\" s=\"0\"";
    const std::pair<const char*, const char*> knobs[] = { { "e", "0.55" }, { "f", "0.5" }, { "g", "0.5" }, { "h", "0.35" },
                                                          { "i", "0" },    { "j", "0.8" }, { "k", "0.5" }, { "l", "0.3" },
                                                          { "p", "0.5" },  { "q", "0.5" }, { "r", "0.6" } };
    for (const auto& [letter, value] : knobs)
    {
        tree << " " << letter << "0=\"" << value << "\"";
        for (int i = 1; i <= 6; ++i)
            tree << " " << letter << i << "=\"0\"";
    }
    const auto state = writeLaneState (session, "in.bin", "11100", { { 11100, tree } });
    // The editor opens after the history clearing that follows a state load, as when a host
    // loaded the project long before: any step the panel made while it was built would stay.
    session.runOk ({ "--state-in", state, "--open-after", "2500" },
                   { racksFilled, "wait 3000", "png " + session.path ("opened.png"), "state " + session.path ("opened.bin"),
                     clickT, "await-tree 3000 F11100/o 1.0", // the selector's hidden slider stores a double
                     "wait 900",                              // the Undo button follows the history every 300 ms
                     "png " + session.path ("clicked.png") });

    const auto expected = attributesOf (tree);
    const auto saved = savedUnit (session, "opened.bin", 11100);
    EXPECT_EQ (saved.size(), expected.size());
    for (const auto& key : expected.getAllKeys())
        EXPECT_EQ (saved[key], expected[key]) << key;

    const auto opened = keptImage (session, "opened.png", "GuiDelayPanels.grain_opened.png"),
               clicked = keptImage (session, "clicked.png", "GuiDelayPanels.grain_clicked.png");
    ASSERT_TRUE (opened.isValid() && clicked.isValid());
    EXPECT_LT (brightest (opened, undoButton) + 40, brightest (clicked, undoButton)) << "Undo is lit only after the click";
}

// With impulses playing and sync off, dragging the Time knob up lengthens the echo as the saved
// Time value says.
TEST (GuiDelayPanels, DraggingTimeWithSyncOffMovesTheEcho)
{
    GuiSession session;
    const auto state = writeLaneState (session, "in.bin", "10100", { { 10100, "a=\"1\" b=\"0\" o=\"0\" e0=\"0.3\" h0=\"0\" l0=\"0.3\"" } });
    const auto drag = "drag " + juce::String (timeKnobX) + " " + juce::String (timeKnobY) + " " + juce::String (timeKnobX)
                      + " " + juce::String (timeKnobY - 50) + " 600";
    session.runOk ({ "--state-in", state, "--state-out", session.path ("out.bin") },
                   { racksFilled, "play impulse", "wait 600", "capture 1100 " + session.path ("before.wav"), drag,
                     "wait 600", "capture 1100 " + session.path ("after.wav") });

    const auto saved = savedUnit (session, "out.bin", 10100);
    const double time = saved["e0"].getDoubleValue();
    EXPECT_GT (time, 0.4) << "the drag moved the knob up";
    const auto before = session.audio ("before.wav"), after = session.audio ("after.wav");
    ASSERT_GT (before.getNumSamples(), 48000);
    ASSERT_GT (after.getNumSamples(), 48000);
    EXPECT_NEAR (echoLagMs (before), freeTimeMs (0.3), 2.0);
    EXPECT_NEAR (echoLagMs (after), freeTimeMs (time), 0.02 * freeTimeMs (time));
}

//==============================================================================
// The delay panels with a right column (383 wide): from the panel's work area at (173, 498) the
// column's content starts at x 412, 112 wide; the filter display fills (412, 498, 112, 118), the
// tape delay's display (413, 499, 110, 61); the modulated delay's "Amp" is the lower half of
// (472, 628, 50, 36); the tape delay's Wow Dep knob stands at (468, 566, 56, 52).
namespace
{
const juce::Rectangle<float> filterDisplay { 412, 498, 112, 118 }, tapeDisplay { 413, 499, 110, 61 };
constexpr juce::uint32 filterCurveColour = 0xffc0c0c0;
const juce::String clickUndo = "click 890 16";

// The processor clears the undo history 1.8 s after a state load: a step to undo comes later.
const juce::StringArray racksFilledAndSettled { racksFilled, "wait 1000" };
} // namespace

// With noise playing, an added filter delay's panel asks its engine for the curve and draws it
// within a second.
TEST (GuiDelayPanels, AFilterDelayShowsItsCurveWithinASecondWhilePlaying)
{
    for (const float scale : { 1.0f, 1.5f })
    {
        SCOPED_TRACE (scale);
        GuiSession session ("2600x1800x24");
        const auto state = writeLaneState (session, "in.bin", "12100", { { 12100, "a=\"1\"" } });
        session.runOk ({ "--scale", juce::String (scale), "--state-in", state },
                       { racksFilled, "play noise", "wait 1000", "png " + session.path ("filter.png") });
        const auto image = keptImage (session, "filter.png", "GuiDelayPanels.filter_x" + juce::String (scale) + ".png");
        ASSERT_TRUE (image.isValid());
        const float s = (float) image.getWidth() / 1276.0f;
        EXPECT_GT (countNear (image, filterDisplay, s, filterCurveColour, 2), (int) (40 * s)) << "the curve";
        // its peak (the default centre, 1058 Hz) near 0.3 of the height, nothing above it
        EXPECT_GT (countNear (image, { 455, 525, 30, 20 }, s, filterCurveColour, 2), 0);
        EXPECT_EQ (countNear (image, { 455, 500, 30, 16 }, s, filterCurveColour, 2), 0);
    }
}

// A press at the display's top-left corner, dragged a little beyond it, sets Freq to 0 and Width
// to 1 in one step (the press alone may land a pixel inside); one Undo restores both.
TEST (GuiDelayPanels, APressInTheFilterDisplaysCornerSetsFreqAndWidthAndOneUndoRestoresBoth)
{
    GuiSession session;
    const auto state = writeLaneState (session, "in.bin", "12100", { { 12100, "a=\"1\" p0=\"0.5\" q0=\"0.9\"" } });
    juce::StringArray actions (racksFilledAndSettled);
    actions.addArray ({ "drag 413 499 405 490 300", "await-tree 3000 F12100/p0 0.0", "await-tree 3000 F12100/q0 1.0",
                        "state " + session.path ("clicked.bin"), "wait 900", clickUndo, "await-tree 3000 F12100/p0 0.5",
                        "state " + session.path ("undone.bin") });
    session.runOk ({ "--state-in", state }, actions);

    const auto clicked = savedUnit (session, "clicked.bin", 12100), undone = savedUnit (session, "undone.bin", 12100);
    EXPECT_EQ (clicked["p0"].getDoubleValue(), 0.0);
    EXPECT_EQ (clicked["q0"].getDoubleValue(), 1.0);
    EXPECT_EQ (undone["p0"].getDoubleValue(), 0.5);
    EXPECT_EQ (undone["q0"].getDoubleValue(), 0.9) << "the same Undo took Width back";
}

// A click on "Amp" saves the modulated delay's target; the panels are drawn at both scales.
TEST (GuiDelayPanels, AClickOnAmpSavesTheModulationTarget)
{
    for (const float scale : { 1.0f, 1.5f })
    {
        SCOPED_TRACE (scale);
        GuiSession session ("2600x1800x24");
        const auto state = writeLaneState (session, "in.bin", "13100", {});
        juce::StringArray actions (racksFilledAndSettled);
        actions.addArray ({ "png " + session.path ("mod.png"), "click 497 655", "await-tree 3000 F13100/s 1.0",
                            "state " + session.path ("out.bin") });
        session.runOk ({ "--scale", juce::String (scale), "--state-in", state }, actions);
        EXPECT_EQ (savedUnit (session, "out.bin", 13100)["s"].getDoubleValue(), 1.0);
        const auto image = keptImage (session, "mod.png", "GuiDelayPanels.mod_x" + juce::String (scale) + ".png");
        ASSERT_TRUE (image.isValid());
        const float s = (float) image.getWidth() / 1276.0f;
        const juce::Rectangle<float> timeButton (474, 630, 46, 14);
        const auto pixels = designPixels (image, timeButton, s);
        EXPECT_GT (countNear (image, timeButton, s, toggleOnColour, 2), pixels.getWidth() * pixels.getHeight() / 2)
            << "\"Time\" lit before the click";
    }
}

// Turning the tape delay's Wow Dep down flattens the curve of its display.
TEST (GuiDelayPanels, TurningWowDepChangesTheTapeDelaysCurve)
{
    GuiSession session;
    const auto state = writeLaneState (session, "in.bin", "14100", {});
    juce::StringArray actions (racksFilledAndSettled);
    actions.addArray ({ "png " + session.path ("before.png"), "drag 496 584 496 664 600", "wait 300",
                        "png " + session.path ("after.png") });
    session.runOk ({ "--state-in", state, "--state-out", session.path ("out.bin") }, actions);
    EXPECT_LT (savedUnit (session, "out.bin", 14100)["q0"].getDoubleValue(), 0.3) << "the drag turned Wow Dep down";

    const auto before = keptImage (session, "before.png", "GuiDelayPanels.tape_before.png"),
               after = keptImage (session, "after.png", "GuiDelayPanels.tape_after.png");
    ASSERT_TRUE (before.isValid() && after.isValid());
    // The curve's pixel rows (at the default scale its 1.5-wide stroke is smoothed into the
    // backing: pixels well above the backing's grey): a flatter curve covers fewer of them.
    const auto rowsCovered = [] (const juce::Image& image)
    {
        const auto area = designPixels (image, tapeDisplay, (float) image.getWidth() / 1276.0f);
        int rows = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                if (image.getPixelAt (x, y).getRed() > 100)
                {
                    ++rows;
                    break;
                }
            }
        return rows;
    };
    EXPECT_GT (rowsCovered (before), 15);
    EXPECT_LT (rowsCovered (after), rowsCovered (before) / 2);
}

// Undoing or redoing a click on sync shows the character selector exactly as the restored
// sync says, on each delay panel with a right column (the selector once kept the visibility
// of before the undo: sync lit over an empty column).
TEST (GuiDelayPanels, UndoAndRedoOfSyncShowTheCharacterSelectorAsTheStateSays)
{
    const juce::String clickSync = "click 200 548", clickRedo = "click 925 16";
    const std::pair<int, const char*> units[] = { { 11100, "grain" }, { 12100, "filter" }, { 13100, "modulated" },
                                                  { 14100, "tape" } };
    for (const auto& [id, what] : units)
    {
        SCOPED_TRACE (what);
        GuiSession session;
        const auto sync = "F" + juce::String (id) + "/b ";
        const auto state = writeLaneState (session, "in.bin", juce::String (id), { { id, "a=\"1\" b=\"1\"" } });
        juce::StringArray actions (racksFilledAndSettled);
        actions.addArray ({ "until shown DelayCharButton", clickSync, "await-tree 3000 " + sync + "0",
                            "until gone DelayCharButton", "until enabled undo", clickUndo, "await-tree 3000 " + sync + "1",
                            "until shown DelayCharButton", "until enabled redo", clickRedo,
                            "await-tree 3000 " + sync + "0", "until gone DelayCharButton" });
        session.runOk ({ "--state-in", state }, actions);
    }
}

// The tremolo/pan, wow-and-flutter, pulse, ring, pitch-shifter and frequency-shifter panels as
// a user meets them through the VST3 bundle, audio playing: the six added through the effect
// chooser, drawn, edited and saved, the tremolo's curves changed by a wave click and the wow's
// dot moving; the shifters' readouts of what their units apply, hidden by the power; the
// tremolo's Rate dragged up, heard as a faster tremolo; the six restored and drawn at 1.5x.
// Offscreen: tests/gui/ModPitchPanelTests.cpp.
#include "CapturePixels.h"
#include "GuiEffectChooser.h"
#include "GuiLanePanels.h"
#include "ToneScan.h"

#include <cmath>

using namespace vo::test;

namespace
{
constexpr juce::uint32 plateColour = 0xff171819, onColour = 0xffd0d0d0, curveColour = 0xffe0e0e0,
                       offsetCurveColour = 0xff909090, wowCurveColour = 0xffb7b7b7, captionColour = 0xffeeeeee;

// The panels' own places in lane 0 (design units), from the panel's left edge `x`.
juce::Rectangle<float> tremoloDisplay (int x) { return { (float) x + 32, 500, 160, 34 }; }
// The tremolo's wave buttons (sine, triangle, ramp down, ramp up) and its sync toggle.
juce::Rectangle<int> tremoloWave (int x, int i) { return { x + 81 + 28 * i, 540, 28, 16 }; }
juce::Rectangle<int> tremoloSync (int x) { return { x + 28, 537, 50, 22 }; }
// The top box's content of the 148-wide panels (the wow display, the shifters' readouts).
juce::Rectangle<float> topContent (int x) { return { (float) x + 29, 499, 114, 59 }; }
// The pulse selector's buttons ("---", "Half Rect", "Full Rect").
juce::Rectangle<int> pulseMode (int x, int i) { return { x + 31 + 54 * i, 539, 52, 18 }; }
// The ring's knobs, one column of thirds (of 171: 56 each).
juce::Rectangle<int> ringKnob (int x, int i) { return { x + 28, 500 + 56 * i, 56, 54 }; }

juce::String at (juce::Point<int> p)
{
    return juce::String (p.x) + " " + juce::String (p.y);
}

juce::String dragBy (juce::Point<int> from, int dy, int ms = 300)
{
    return "drag " + at (from) + " " + at (from + juce::Point<int> (0, dy)) + " " + juce::String (ms);
}

// The picture of a design rectangle of lane 0 has settled.
juce::String stillOver (int x, int width)
{
    return "until still " + juce::String (x) + " 489 " + juce::String (width) + " 190";
}

// The mean x (design units) of the white pixels (the wow's dot) in a design rectangle.
double whiteCentreX (const juce::Image& image, juce::Rectangle<float> design, float scale)
{
    const auto area = designPixels (image, design, scale);
    double sum = 0.0;
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (near (image.getPixelAt (x, y), 0xffffffff, 16))
            {
                sum += x;
                ++n;
            }
    return n == 0 ? -1.0 : sum / n / scale;
}

// The tremolo's rate in a capture of a sine of 1 kHz at 48 kHz: the strongest swing of its
// cycle peaks between 0.3 and 25 Hz.
double tremoloRateHz (const juce::AudioBuffer<float>& b)
{
    std::vector<float> peaks;
    for (int s = 0; s + 48 <= b.getNumSamples(); s += 48) // one cycle each
        peaks.push_back (b.getMagnitude (0, s, 48));
    return dominantFrequency (peaks, 1000.0, 0.3, 25.0, 0.01);
}

// The tremolo unit's free rate for a stored Rate value: 0.05 + 19.95 (96^x - 1) / 95 Hz.
double tremoloUnitRateHz (double x)
{
    return 0.05 + 19.95 * (std::pow (96.0, x) - 1.0) / 95.0;
}
} // namespace

// With a sine playing, the six units are added through the chooser, each at the front of lane 0
// (the wow first, so that it ends up right of the others: its dot never rests); each panel is
// drawn with its defaults, then edited: the tremolo's sync and ramp-up clicked, the pulse's
// "Half Rect", the ring's Freq, the pitch shifter's Tune and the wow's Fltr Dep dragged up, the
// frequency shifter's Fine down. The tremolo's curves change with the wave, the wow's dot moves,
// the pitch readout follows its Tune; the state saves every edit.
TEST (GuiModPitchPanels, SixAddedThroughTheChooserDrawnEditedAndSaved)
{
    GuiSession session;
    const auto chooser = chooserOfEmptyLane0 (session);
    ASSERT_FALSE (chooser.isEmpty());

    const auto lane = laneOf ({ 200, 200, 89, 148, 148, 148 });
    const int tremolo = lane[0].x, pulse = lane[1].x, ring = lane[2].x, pitch = lane[3].x, freq = lane[4].x, wow = lane[5].x;
    const int othersWidth = wow - 126; // the lane left of the wow

    struct Add
    {
        int column, row, width;
        const char* order;
    };
    const Add adds[] = {
        { 1, 8, 148, "FX:23100" },
        { 4, 1, 148, "FX:36100 23100" },
        { 4, 0, 148, "FX:35100 36100 23100" },
        { 3, 5, 89, "FX:34100 35100 36100 23100" },
        { 3, 4, 200, "FX:33100 34100 35100 36100 23100" },
        { 1, 7, 200, "FX:22100 33100 34100 35100 36100 23100" },
    };
    juce::StringArray actions (openedAfterLoad);
    actions.add ("play sine:440");
    for (const auto& a : adds)
    {
        actions.addArray (openChooser);
        actions.addArray ({ clickType (chooser, a.column, a.row), "await-tree 3000 Z_c0 " + juce::String (a.order), "until no-menu" });
        // The new unit at the front has been drawn (the wow alone: the lane right of it).
        actions.add (a.row == 8 ? stillOver (300, 900) : stillOver (126, 38 + a.width));
    }
    actions.addArray ({ stillOver (126, othersWidth), "png " + session.path ("added.png"), "capture 300 " + session.path ("a.wav"),
                        "png " + session.path ("later.png"),
                        // the edits
                        "click " + at (tremoloSync (tremolo).getCentre()), "await-tree 3000 F22100/b 1",
                        "click " + at (tremoloWave (tremolo, 3).getCentre()), "await-tree 3000 F22100/i 3.0",
                        "click " + at (pulseMode (pulse, 1).getCentre()), "await-tree 3000 F33100/b 1.0",
                        dragBy (ringKnob (ring, 0).getCentre(), -40), dragBy (GridPanel { pitch, 148 }.knob (0, true).getCentre(), -30),
                        dragBy (GridPanel { freq, 148 }.knob (1, true).getCentre(), 30),
                        dragBy (GridPanel { wow, 148 }.knob (1, false).getCentre(), -40), "move 700 300",
                        "capture 300 " + session.path ("b.wav"), stillOver (126, othersWidth), "png " + session.path ("edited.png"),
                        "state " + session.path ("out.bin") });
    session.runOk (atScale1, actions);

    const auto saved = [&] (int id) { return savedUnit (session, "out.bin", id); };
    const std::pair<int, std::vector<std::pair<const char*, double>>> expected[] = {
        { 22100, { { "a", 1 }, { "b", 1 }, { "i", 3 }, { "c0", 0.5 }, { "d0", 1 }, { "e0", 0 }, { "f0", 0 }, { "g0", 0 }, { "h0", 0.5 },
                   { "c1", 0 }, { "h6", 0 } } },
        { 33100, { { "a", 1 }, { "b", 1 }, { "c0", 0.5 }, { "d0", 0.5 }, { "e0", 0.8 }, { "f0", 0.5 }, { "g0", 1 }, { "h", 0.1033f },
                   { "i", 0.96731f } } },
        { 34100, { { "a", 1 }, { "c0", 0.5 }, { "d0", 1 } } },
        { 35100, { { "a", 1 }, { "c0", 0.5 }, { "d0", 0.6f }, { "e0", 1 } } },
        { 36100, { { "a", 1 }, { "b0", 0.5 }, { "d0", 0.5 }, { "e0", 1 } } },
        { 23100, { { "a", 1 }, { "c0", 0.3 }, { "d0", 0.5 }, { "e0", 0.5 } } },
    };
    for (const auto& [id, properties] : expected)
    {
        const auto unit = saved (id);
        for (const auto& [name, value] : properties)
        {
            ASSERT_TRUE (unit.containsKey (name)) << id << " " << name;
            EXPECT_DOUBLE_EQ (unit[name].getDoubleValue(), value) << id << " " << name;
        }
    }
    EXPECT_GT (saved (34100)["b0"].getDoubleValue(), 0.55) << "the ring's Freq dragged up";
    EXPECT_LT (saved (36100)["c0"].getDoubleValue(), 0.45) << "the frequency shifter's Fine dragged down";
    EXPECT_GT (saved (23100)["f0"].getDoubleValue(), 0.15) << "the wow's Fltr Dep dragged up";
    const double tune = saved (35100)["b0"].getDoubleValue();
    EXPECT_GT (tune, 0.52) << "the pitch shifter's Tune dragged up";
    EXPECT_NEAR (tune * 48.0, std::round (tune * 48.0), 1.0e-9) << "on the semitone grid";

    const auto added = keptImage (session, "added.png", "GuiModPitchPanels.added.png"),
               later = keptImage (session, "later.png", "GuiModPitchPanels.later.png"),
               edited = keptImage (session, "edited.png", "GuiModPitchPanels.edited.png");
    ASSERT_TRUE (added.isValid() && later.isValid() && edited.isValid());
    // Added: the tremolo's curve (its two curves together: no offset), its sine lit and sync off;
    // the wow's curve; "---" lit; the shifters' readouts of no shift.
    EXPECT_GT (countNear (added, tremoloDisplay (tremolo), 1.0f, curveColour, 0x30), 60);
    EXPECT_GT (shareNear (added, tremoloWave (tremolo, 0).toFloat().reduced (4, 2), 1.0f, onColour), 0.5);
    EXPECT_LT (shareNear (added, tremoloSync (tremolo).toFloat().reduced (4, 3), 1.0f, onColour), 0.1);
    EXPECT_GT (countNear (added, topContent (wow), 1.0f, wowCurveColour, 3), 40);
    EXPECT_GT (shareNear (added, pulseMode (pulse, 0).toFloat().reduced (4, 2), 1.0f, onColour), 0.5);
    for (const int x : { pitch, freq })
        EXPECT_GT (countNear (added, topContent (x), 1.0f, captionColour, 8), 80) << x;

    // The wow's dot moved between two pictures 300 ms apart.
    const double dotBefore = whiteCentreX (added, topContent (wow), 1.0f), dotAfter = whiteCentreX (later, topContent (wow), 1.0f);
    ASSERT_GT (dotBefore, 0.0) << "a dot is drawn";
    ASSERT_GT (dotAfter, 0.0);
    EXPECT_GT (std::abs (dotAfter - dotBefore), 3.0);

    // Edited: the ramp and sync lit, the curves redrawn, "Half Rect" lit, the pitch readout new.
    EXPECT_GT (shareNear (edited, tremoloWave (tremolo, 3).toFloat().reduced (4, 2), 1.0f, onColour), 0.5);
    EXPECT_LT (shareNear (edited, tremoloWave (tremolo, 0).toFloat().reduced (4, 2), 1.0f, onColour), 0.1);
    EXPECT_GT (pixelsChanged (added, edited, tremoloDisplay (tremolo), 1.0f), 100) << "the curves follow the wave";
    EXPECT_GT (countNear (edited, tremoloDisplay (tremolo), 1.0f, curveColour, 0x30), 40);
    EXPECT_GT (shareNear (edited, pulseMode (pulse, 1).toFloat().reduced (4, 2), 1.0f, onColour), 0.5);
    EXPECT_GT (pixelsChanged (added, edited, topContent (pitch), 1.0f), 50) << "the readout shows the new shift";
}

// The shifters' readouts show what their units apply while a sine plays (the driver reads the
// readout's accessible title): -12 semitones, +25 Hz; the pitch shifter's power off hides its
// readout and greys nothing else it does not own.
TEST (GuiModPitchPanels, TheShiftersReadOutTheirShiftAndThePowerHidesIt)
{
    GuiSession session;
    // Tune 0.25: -12 semitones; Fine 0.75 of the frequency shifter: +25 Hz.
    const auto state = writeLaneState (session, "in.bin", "35100 36100",
                                       { { 35100, "a=\"1\" b0=\"0.25\" c0=\"0.5\"" }, { 36100, "a=\"1\" b0=\"0.5\" c0=\"0.75\"" } });
    const auto lane = laneOf ({ 148, 148 });
    session.runOk ({ "--scale", "1.0", "--state-in", state },
                   { racksFilled, "play sine:440", "until text DrawablePath = -12.00 st", "until text DrawablePath = +25.0 Hz",
                     stillOver (126, 360), "png " + session.path ("on.png"), clickFirstPower, "await-tree 3000 F35100/a 0",
                     "until text DrawablePath = +25.0 Hz", stillOver (126, 360), "png " + session.path ("off.png") });

    const auto on = keptImage (session, "on.png", "GuiModPitchPanels.readouts_on.png"),
               off = keptImage (session, "off.png", "GuiModPitchPanels.readouts_off.png");
    ASSERT_TRUE (on.isValid() && off.isValid());
    EXPECT_GT (countNear (on, topContent (lane[0].x), 1.0f, captionColour, 8), 80);
    EXPECT_EQ (countNear (off, topContent (lane[0].x), 1.0f, captionColour, 40), 0) << "hidden while off";
    EXPECT_GT (shareNear (off, topContent (lane[0].x), 1.0f, plateColour), 0.99);
    EXPECT_EQ (pixelsChanged (on, off, topContent (lane[1].x), 1.0f), 0) << "the other readout stays";
}

// A tremolo (the only sound: one band, lanes in series, sync off) playing a 1 kHz sine swings
// its level at the unit's rate; its Rate knob dragged up makes the swing faster, and the larger
// "c0" is saved.
TEST (GuiModPitchPanels, TheTremolosRateDraggedUpMakesTheTremoloFaster)
{
    GuiSession session;
    const auto state = writeLaneState (session, "in.bin", "22100",
                                       { { 22100, "a=\"1\" b=\"0\" c0=\"0.5\" d0=\"1\" e0=\"0\" f0=\"0\" g0=\"0\" h0=\"0.5\" i=\"0\"" } },
                                       oneBandInSeries);
    const auto tremolo = laneOf ({ 200 })[0];
    const auto rate = tremolo.knob (0, true).getCentre();
    session.runOk ({ "--state-in", state, "--state-out", session.path ("out.bin") },
                   { racksFilled, "play sine:1000", "capture 300 " + session.path ("settle.wav"),
                     "capture 4000 " + session.path ("before.wav"), dragBy (rate, -60, 600),
                     "capture 800 " + session.path ("settle2.wav"), "capture 4000 " + session.path ("after.wav") });

    const double c0 = savedUnit (session, "out.bin", 22100)["c0"].getDoubleValue();
    EXPECT_GT (c0, 0.65) << "the drag turned Rate up";
    double rateOfCapture = 0.0;
    const auto before = session.audio ("before.wav", &rateOfCapture), after = session.audio ("after.wav");
    ASSERT_EQ (rateOfCapture, 48000.0);
    ASSERT_GT (before.getNumSamples(), 150000);
    ASSERT_GT (after.getNumSamples(), 150000);
    const double slow = tremoloRateHz (before), fast = tremoloRateHz (after);
    EXPECT_NEAR (slow, tremoloUnitRateHz (0.5), 0.03 * tremoloUnitRateHz (0.5));
    EXPECT_NEAR (fast, tremoloUnitRateHz (c0), 0.03 * tremoloUnitRateHz (c0));
    EXPECT_GT (fast, 2.0 * slow);
}

// The six restored from a state and drawn at 1.5x while noise plays: the tremolo's two curves
// (an L/R offset of 0.25 keeps them apart), the pulse's lit "---", the readouts.
TEST (GuiModPitchPanels, SixRestoredFromAStateAreDrawnAt1point5)
{
    GuiSession session ("2600x1800x24");
    const auto state = writeLaneState (session, "in.bin", "22100 33100 34100 35100 36100 23100",
                                       { { 22100, "b=\"0\" g0=\"0.25\"" } });
    const auto lane = laneOf ({ 200, 200, 89, 148, 148, 148 });
    session.runOk ({ "--scale", "1.5", "--state-in", state },
                   { racksFilled, gui::waitForStrip, "play noise", "capture 300 " + session.path ("noise.wav"),
                     stillOver (126, lane[5].x - 126), "png " + session.path ("panels.png") });
    const auto image = keptImage (session, "panels.png", "GuiModPitchPanels.panels_x1.5.png");
    ASSERT_TRUE (image.isValid());
    const float s = (float) image.getWidth() / 1276.0f;
    EXPECT_NEAR (s, 1.5f, 0.01f);
    EXPECT_GT (countNear (image, tremoloDisplay (lane[0].x), s, curveColour, 0x30), 100);
    EXPECT_GT (countNear (image, tremoloDisplay (lane[0].x), s, offsetCurveColour, 8), 40);
    EXPECT_GT (shareNear (image, pulseMode (lane[1].x, 0).toFloat().reduced (4, 2), s, onColour), 0.5);
    for (const int i : { 3, 4 })
        EXPECT_GT (countNear (image, topContent (lane[(size_t) i].x), s, captionColour, 8), 150) << i;
    EXPECT_GT (countNear (image, topContent (lane[5].x), s, wowCurveColour, 3), 60);
    for (const int k : { 0, 1, 2 })
        EXPECT_LT (shareNear (image, ringKnob (lane[2].x, k).toFloat().reduced (12, 12).withHeight (20), s, 0xff4b4a4a), 0.5)
            << "a ring knob over the body";
}

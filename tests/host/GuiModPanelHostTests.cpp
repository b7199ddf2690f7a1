// The chorus, tri-chorus and vibrato panels as a user meets them through the VST3 bundle, audio
// playing: added through the effect chooser and drawn, the chorus's Rate hovered for its value,
// its triangle clicked and saved; a macro in a Rate slot moved by the host turning the knob's
// ring; the vibrato's Rate dragged up, heard as a faster pitch wobble; the three panels restored
// from a state and drawn at 1.5x. Offscreen: tests/gui/ModPanelTests.cpp.
#include "CapturePixels.h"
#include "GuiEffectChooser.h"
#include "GuiLanePanels.h"

#include <cmath>
#include <complex>

using namespace vo::test;

namespace
{
constexpr juce::uint32 plateColour = 0xff171819, waveOnColour = 0xffd0d0d0;

// The rate of the pitch wobble in a capture of a vibrato playing a sine: the frequency of each
// period (between upward zero crossings of the left channel) at its middle, and the strongest
// rate of that frequency's swing between 0.3 and 12 Hz, found by a scan of its spectrum.
double wobbleRateHz (const juce::AudioBuffer<float>& b, double sampleRate)
{
    const auto* x = b.getReadPointer (0);
    std::vector<double> crossings;
    for (int i = 1; i < b.getNumSamples(); ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
            crossings.push_back (i - 1 + (double) x[i - 1] / (double) (x[i - 1] - x[i]));
    std::vector<std::pair<double, double>> periods; // time in s, frequency in Hz
    for (size_t i = 1; i < crossings.size(); ++i)
        periods.emplace_back (0.5 * (crossings[i] + crossings[i - 1]) / sampleRate,
                              sampleRate / (crossings[i] - crossings[i - 1]));
    if (periods.size() < 100)
        return 0.0;
    double mean = 0.0;
    for (const auto& p : periods)
        mean += p.second / (double) periods.size();
    double best = 0.0, bestRate = 0.0;
    for (double rate = 0.3; rate <= 12.0; rate += 0.01)
    {
        std::complex<double> sum;
        for (const auto& [t, f] : periods)
            sum += (f - mean) * std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * rate * t);
        if (std::abs (sum) > best)
        {
            best = std::abs (sum);
            bestRate = rate;
        }
    }
    return bestRate;
}

// The vibrato unit's LFO rate for a stored Rate value: 0.1 + 9.9 (64^x - 1) / 63 Hz.
double vibratoRateHz (double x)
{
    return 0.1 + 9.9 * (std::pow (64.0, x) - 1.0) / 63.0;
}
} // namespace

// With a sine playing, the chorus, tri-chorus and vibrato are added through the chooser (each at
// the front of lane 0) and drawn with their defaults; hovering the chorus's Rate shows its value
// in the pop-up, a click on its triangle saves "b" = 1.
TEST (GuiModPanels, AddedThroughTheChooserHoveredAndTheChorusTriangleSaved)
{
    GuiSession session;
    const auto chooser = chooserOfEmptyLane0 (session);
    ASSERT_FALSE (chooser.isEmpty());

    // Vibrato, tri-chorus, chorus from the left once all three are in.
    const auto lane = laneOf ({ 148, 200, 200 });
    const auto& chorus = lane[2];
    juce::StringArray actions (openedAfterLoad);
    actions.add ("play sine:440");
    const char* orders[] = { "FX:15100", "FX:16100 15100", "FX:17100 16100 15100" };
    for (int row = 0; row < 3; ++row)
    {
        actions.addArray (openChooser);
        actions.addArray ({ clickType (chooser, 1, row), "await-tree 3000 Z_c0 " + juce::String (orders[row]), "until no-menu",
                            laneSettled });
    }
    actions.addArray ({ "png " + session.path ("added.png"), "move " + chorus.at (chorus.knob (0, true).getCentre()),
                        "until text KnobBase = 0.97 Hz", "click " + chorus.at (chorus.waveButton (1).getCentre()),
                        "await-tree 3000 F15100/b 1.0", "move 700 300", laneSettled, "png " + session.path ("clicked.png"),
                        "state " + session.path ("out.bin") });
    session.runOk (atScale1, actions);

    const std::pair<int, std::vector<std::pair<const char*, double>>> expected[] = {
        { 15100, { { "a", 1 }, { "b", 1 }, { "c0", 0.7 }, { "d0", 0.2 }, { "e0", 0.4 }, { "f0", 0 }, { "g0", 1 }, { "h0", 1 },
                   { "i", 0 }, { "j", 0.8 }, { "c1", 0 }, { "h6", 0 } } },
        { 16100, { { "a", 1 }, { "b", 0 }, { "c0", 0.5 }, { "d0", 0.5 }, { "e0", 0.5 }, { "f0", 0.7 }, { "j", 0.8 }, { "e1", 0 } } },
        { 17100, { { "a", 1 }, { "b", 0 }, { "c0", 0.5 }, { "d0", 0.35f }, { "e0", 0 }, { "f0", 0.5 }, { "g", 0 }, { "h", 1 } } },
    };
    for (const auto& [id, properties] : expected)
    {
        const auto saved = savedUnit (session, "out.bin", id);
        for (const auto& [name, value] : properties)
        {
            ASSERT_TRUE (saved.containsKey (name)) << id << " " << name;
            EXPECT_DOUBLE_EQ (saved[name].getDoubleValue(), value) << id << " " << name;
        }
    }

    const auto added = keptImage (session, "added.png", "GuiModPanels.added.png"),
               clicked = keptImage (session, "clicked.png", "GuiModPanels.clicked.png");
    ASSERT_TRUE (added.isValid() && clicked.isValid());
    for (const auto& panel : lane)
    {
        SCOPED_TRACE (panel.x);
        // The top box's plate below the boxes, the lit sine.
        EXPECT_GT (shareNear (added, { (float) panel.workX() + 2, 531, (float) panel.workWidth() - 4, 4 }, 1.0f, plateColour), 0.99);
        EXPECT_GT (shareNear (added, panel.waveButton (0).toFloat().reduced (4, 2), 1.0f, waveOnColour), 0.5);
        EXPECT_LT (shareNear (added, panel.waveButton (1).toFloat().reduced (4, 2), 1.0f, waveOnColour), 0.1);
    }
    EXPECT_GT (shareNear (clicked, chorus.waveButton (1).toFloat().reduced (4, 2), 1.0f, waveOnColour), 0.5);
    EXPECT_LT (shareNear (clicked, chorus.waveButton (0).toFloat().reduced (4, 2), 1.0f, waveOnColour), 0.1);
}

// Macro 1 in the first slot of the chorus's Rate at full depth: while a sine plays, the host
// moving the macro to 1 draws the knob's modulation ring; the Mix knob beside it stays as it was.
TEST (GuiModPanels, AMacroInARateSlotMovedByTheHostTurnsTheRing)
{
    GuiSession session;
    const auto state = writeLaneState (session, "in.bin", "15100", { { 15100, "a=\"1\" c0=\"0.3\" c1=\"20100\" c2=\"100\"" } });
    const auto chorus = laneOf ({ 200 })[0];
    juce::StringArray actions { racksFilled, "play sine:440", "capture 300 " + session.path ("before.wav"), laneSettled,
                                "png " + session.path ("before.png"), "set A_a 1",
                                // the unit has played a block with the macro up once this returns
                                "capture 300 " + session.path ("after.wav"), laneSettled, "png " + session.path ("after.png") };
    session.runOk ({ "--scale", "1.0", "--state-in", state }, actions);

    const auto before = keptImage (session, "before.png", "GuiModPanels.macro_before.png"),
               after = keptImage (session, "after.png", "GuiModPanels.macro_after.png");
    ASSERT_TRUE (before.isValid() && after.isValid());
    EXPECT_GT (pixelsChanged (before, after, chorus.knob (0, true).toFloat(), 1.0f), 40) << "the Rate knob's ring";
    // (A ring drawn by mistake changes its pixels by far more than the tolerance; the knob's curved
    // edges drawn again in a repaint of part of them may differ by a few levels: up to 6 seen on a
    // loaded machine.)
    EXPECT_EQ (pixelsChanged (before, after, chorus.knob (2, false).toFloat(), 1.0f, 8), 0) << "the Mix knob";
}

// A vibrato (the only sound: one band, lanes in series) playing a 1 kHz sine wobbles its pitch
// at the unit's rate; its Rate knob dragged up makes the wobble faster, and the larger "c0" is
// saved.
TEST (GuiModPanels, TheVibratosRateDraggedUpMakesThePitchWobbleFaster)
{
    GuiSession session;
    const auto state = writeLaneState (session, "in.bin", "17100", { { 17100, "a=\"1\" c0=\"0.5\" d0=\"0.5\" e0=\"0\"" } },
                                       oneBandInSeries);
    const auto vibrato = laneOf ({ 148 })[0];
    const auto rate = vibrato.knob (0, true).getCentre();
    const auto drag = "drag " + vibrato.at (rate) + " " + vibrato.at (rate - juce::Point<int> (0, 60)) + " 600";
    session.runOk ({ "--state-in", state, "--state-out", session.path ("out.bin") },
                   { racksFilled, "play sine:1000", "capture 300 " + session.path ("settle.wav"),
                     "capture 4000 " + session.path ("before.wav"), drag, "capture 300 " + session.path ("settle2.wav"), "capture 4000 " + session.path ("after.wav") });

    const double c0 = savedUnit (session, "out.bin", 17100)["c0"].getDoubleValue();
    EXPECT_GT (c0, 0.65) << "the drag turned Rate up";
    double rateOfCapture = 0.0;
    const auto before = session.audio ("before.wav", &rateOfCapture), after = session.audio ("after.wav");
    ASSERT_GT (before.getNumSamples(), 150000);
    ASSERT_GT (after.getNumSamples(), 150000);
    const double slow = wobbleRateHz (before, rateOfCapture), fast = wobbleRateHz (after, rateOfCapture);
    EXPECT_NEAR (slow, vibratoRateHz (0.5), 0.05 * vibratoRateHz (0.5));
    EXPECT_NEAR (fast, vibratoRateHz (c0), 0.05 * vibratoRateHz (c0));
    EXPECT_GT (fast, 2.0 * slow);
}

// The three panels restored from a state and drawn at 1.5x while noise plays: each panel's
// top box plate, lit sine and upper knob row where the grid puts them.
TEST (GuiModPanels, ThreePanelsRestoredFromAStateAreDrawnAt1point5)
{
    GuiSession session ("2600x1800x24");
    const auto state = writeLaneState (session, "in.bin", "15100 16100 17100", {});
    session.runOk ({ "--scale", "1.5", "--state-in", state },
                   { racksFilled, gui::waitForStrip, "play noise", "capture 300 " + session.path ("noise.wav"), laneSettled,
                     "png " + session.path ("panels.png") });
    const auto image = keptImage (session, "panels.png", "GuiModPanels.panels_x1.5.png");
    ASSERT_TRUE (image.isValid());
    const float s = (float) image.getWidth() / 1276.0f;
    EXPECT_NEAR (s, 1.5f, 0.01f);
    for (const auto& panel : laneOf ({ 200, 200, 148 }))
    {
        SCOPED_TRACE (panel.x);
        EXPECT_GT (shareNear (image, { (float) panel.workX() + 2, 531, (float) panel.workWidth() - 4, 4 }, s, plateColour), 0.99);
        EXPECT_GT (shareNear (image, panel.waveButton (0).toFloat().reduced (4, 2), s, waveOnColour), 0.5);
        const auto knob = panel.knob (0, true).toFloat().reduced (12, 12).withHeight (20);
        EXPECT_LT (shareNear (image, knob, s, 0xff4b4a4a), 0.5) << "a knob over the body";
    }
}

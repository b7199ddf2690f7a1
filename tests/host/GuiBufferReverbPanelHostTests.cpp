// The buffer and reverb panels as a user meets them through the VST3 bundle: the tape stop's
// trigger clicked while a sine plays (the output falls silent) and released by the power
// switch, "Initialize" from a reverb's panel menu, a tremolo reverb synced at 120 BPM heard
// pulsing at its named division, and a click on "Post" at 1x and 1.5x.
#include "GuiUnitPanelSession.h"

#include <cmath>

using namespace vo::test;

namespace
{
// Points of the first panel of lane 0 (180 high, its work area from (28, 4), 172 high):
// the tape stop's trigger (30, 18, 53, 64); the reverb's Gain box (95, 47, 66, 14); the
// modulated reverb's selector buttons "Pre" (208, 47, 27, 15) and "Post" (237, 47, 27, 15).
const juce::String clickStopTrigger = atFirstPanel ("click", 56, 50);
const juce::String clickPost = atFirstPanel ("click", 250, 54);
const juce::String rclickStrip = "rclick 157 600";
const juce::Rectangle<float> gainBox { firstPanelX + 96.0f, firstPanelY + 48.0f, 64, 12 };
// The rows below the buttons' captions.
const juce::Rectangle<float> preBottom { firstPanelX + 210.0f, firstPanelY + 60.0f, 20, 1 },
    postBottom { firstPanelX + 239.0f, firstPanelY + 60.0f, 20, 1 };

constexpr juce::uint32 backingColour = 0xff171819, toggleOnColour = 0xffd0d0d0, litBar = 0xffeeeeee;

double rmsDb (const juce::AudioBuffer<float>& b)
{
    double sum = 0.0;
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            sum += (double) b.getSample (c, i) * b.getSample (c, i);
    const double n = juce::jmax (1, b.getNumChannels() * b.getNumSamples());
    return 10.0 * std::log10 (sum / n + 1.0e-30);
}

// The lag in ms (within 60..400) at which the level of the left channel, in windows of 5 ms,
// repeats best; of equal repeats the shortest, so a pulse twice as fast is told apart.
double pulsePeriodMs (const juce::AudioBuffer<float>& b)
{
    constexpr int window = 240; // 5 ms at 48 kHz
    std::vector<double> level;
    for (int start = 0; start + window <= b.getNumSamples(); start += window)
    {
        double sum = 0.0;
        for (int i = start; i < start + window; ++i)
            sum += (double) b.getSample (0, i) * b.getSample (0, i);
        level.push_back (std::sqrt (sum / window));
    }
    double mean = 0.0;
    for (const auto v : level)
        mean += v / (double) level.size();
    int best = 0;
    double bestScore = -1.0e30;
    for (int lag = 12; lag <= 80; ++lag)
    {
        double score = 0.0;
        for (size_t i = 0; i + (size_t) lag < level.size(); ++i)
            score += (level[i] - mean) * (level[i + (size_t) lag] - mean);
        score /= (double) level.size(); // favours the shortest of equal repeats
        if (score > bestScore)
            bestScore = score, best = lag;
    }
    return best * 5.0;
}

// How far the level swings: the loudest 5 ms window over the quietest, in dB.
double pulseDepthDb (const juce::AudioBuffer<float>& b)
{
    constexpr int window = 240;
    double lo = 1.0e30, hi = 0.0;
    for (int start = 0; start + window <= b.getNumSamples(); start += window)
    {
        double sum = 0.0;
        for (int i = start; i < start + window; ++i)
            sum += (double) b.getSample (0, i) * b.getSample (0, i);
        lo = juce::jmin (lo, sum), hi = juce::jmax (hi, sum);
    }
    return 10.0 * std::log10 ((hi + 1.0e-30) / (lo + 1.0e-30));
}
} // namespace

// Lanes in series: a click on the tape stop's trigger saves "d0" = 1 and the playing sine stops
// to silence;
// the power switch releases the trigger ("d0" = 0) and lets the sine through again.
TEST (GuiBufferPanels, TheTapeStopsTriggerStopsThePlayingSineAndPowerOffReleasesIt)
{
    GuiSession session;
    const auto state = writeLaneState (session, "in.bin", "44100", { { 44100, "a=\"1\" b=\"0\" c0=\"0\" d0=\"0\"" } },
                                       oneBandInSeries);
    const auto run = session.runOk ({ "--state-in", state },
                                    { racksFilled, "wait 1000", "play sine:440", "wait 400",
                                      "capture 400 " + session.path ("playing.wav"), clickStopTrigger,
                                      "await-tree 3000 F44100/d0 1", "wait 300",
                                      "capture 400 " + session.path ("stopped.wav"), clickFirstPower,
                                      "await-tree 3000 F44100/a 0", "tree F44100/d0", "wait 300",
                                      "capture 400 " + session.path ("off.wav") });
    EXPECT_TRUE (run.linesOf ("tree").contains ("F44100/d0 = 0")) << run.output;

    const auto playing = session.audio ("playing.wav"), stopped = session.audio ("stopped.wav"),
               off = session.audio ("off.wav");
    ASSERT_GT (playing.getNumSamples(), 9600);
    ASSERT_GT (stopped.getNumSamples(), 9600);
    ASSERT_GT (off.getNumSamples(), 9600);
    EXPECT_NEAR (rmsDb (playing), -9.0, 1.0); // a -6 dB peak sine
    EXPECT_LT (stopped.getMagnitude (0, stopped.getNumSamples()), 1.0e-4f);
    EXPECT_NEAR (rmsDb (off), -9.0, 1.0);
}

// "Initialize" from a reverb's panel menu returns its boxes to their defaults: the Gain box at
// 0.1 shows lit bars left of its centre before, none after.
TEST (GuiReverbPanels, InitializeFromThePanelMenuResetsTheBoxes)
{
    GuiSession session;
    const auto state = writeLaneState (session, "in.bin", "41100",
                                       { { 41100, "a=\"1\" b0=\"0.7\" h=\"0.8\" i=\"0.9\" j=\"0.1\"" } });
    session.runOk ({ "--scale", "1", "--state-in", state },
                   { racksFilled, "wait 1500", "png " + session.path ("before.png"), rclickStrip, "wait 300",
                     "menu-click Initialize", "await-tree 3000 F41100/j 0.5", "wait 300",
                     "png " + session.path ("after.png"), "state " + session.path ("out.bin") });

    const auto saved = savedUnit (session, "out.bin", 41100);
    for (const auto& [name, value] : { std::pair ("h", 0.0), std::pair ("i", 0.5), std::pair ("j", 0.5), std::pair ("b0", 0.0) })
    {
        ASSERT_TRUE (saved.containsKey (name)) << name;
        EXPECT_EQ (saved[name].getDoubleValue(), value) << name << " = " << saved[name];
    }

    const auto before = keptImage (session, "before.png", "GuiReverbPanels.before_initialize.png"),
               after = keptImage (session, "after.png", "GuiReverbPanels.after_initialize.png");
    ASSERT_TRUE (before.isValid() && after.isValid());
    const float s = (float) before.getWidth() / 1276.0f;
    EXPECT_NEAR (s, 1.0f, 0.01f);
    EXPECT_GT (countNear (before, gainBox, s, litBar), 10);
    EXPECT_EQ (countNear (after, gainBox, s, litBar), 0);
}

// A tremolo reverb synced at 120 BPM with its rate at 0.75 (named "1/8") chops the reverb after
// it ("Post", full depth, all wet) every 0.25 s, the lanes in series.
TEST (GuiReverbPanels, ASyncedTremoloReverbPulsesAtItsNamedDivision)
{
    GuiSession session;
    const auto state = writeLaneState (session, "in.bin", "43100",
                                       { { 43100, "a=\"1\" n=\"1\" h0=\"0.75\" i0=\"1\" m=\"1\" g0=\"1\"" } },
                                       oneBandInSeries);
    session.runOk ({ "--state-in", state },
                   { racksFilled, "play noise", "wait 3000", "capture 2000 " + session.path ("pulses.wav") });
    const auto pulses = session.audio ("pulses.wav");
    ASSERT_GT (pulses.getNumSamples(), 90000);
    EXPECT_NEAR (pulsePeriodMs (pulses), 250.0, 10.0);
    EXPECT_GT (pulseDepthDb (pulses), 12.0);
}

// A click on "Post" of a modulated reverb saves "m" = 1 and lights "Post" in place of "Pre", at
// 1x and 1.5x.
TEST (GuiReverbPanels, AClickOnPostSavesThePositionAndLightsItAtEveryScale)
{
    for (const float scale : { 1.0f, 1.5f })
    {
        SCOPED_TRACE (scale);
        GuiSession session ("2600x1800x24");
        const auto state = writeLaneState (session, "in.bin", "42100", { { 42100, "a=\"1\" m=\"0\"" } });
        session.runOk ({ "--scale", juce::String (scale), "--state-in", state },
                       { racksFilled, "wait 1500", "png " + session.path ("pre.png"), clickPost,
                         "await-tree 3000 F42100/m 1.0", "wait 300", "png " + session.path ("post.png"),
                         "state " + session.path ("out.bin") });
        EXPECT_EQ (savedUnit (session, "out.bin", 42100)["m"].getDoubleValue(), 1.0);

        const auto suffix = "_x" + juce::String (scale) + ".png";
        const auto pre = keptImage (session, "pre.png", "GuiReverbPanels.modverb_pre" + suffix),
                   post = keptImage (session, "post.png", "GuiReverbPanels.modverb_post" + suffix);
        ASSERT_TRUE (pre.isValid() && post.isValid());
        const float s = (float) pre.getWidth() / 1276.0f;
        EXPECT_NEAR (s, scale, 0.01f);
        struct Case
        {
            const juce::Image& image;
            juce::Rectangle<float> area;
            juce::uint32 colour;
        };
        for (const auto& c : { Case { pre, preBottom, toggleOnColour }, Case { pre, postBottom, backingColour },
                               Case { post, preBottom, backingColour }, Case { post, postBottom, toggleOnColour } })
        {
            const auto pixels = designPixels (c.image, c.area, s);
            EXPECT_FALSE (pixels.isEmpty());
            EXPECT_EQ (countNear (c.image, c.area, s, c.colour), pixels.getWidth() * pixels.getHeight()) << c.area.toString();
        }
    }
}

// The step-sequencer panel as a user meets it through the VST3 bundle: a rising sequence
// painted with one drag across the compact grid, heard through a utility's Gain while the
// playing bar walks, a loop range dragged to four steps, undone from the top bar, and the
// painted sequence saved and heard again after a reload.
#include "GuiDriver.h"
#include "HostCore.h"

#include <cmath>
#include <set>

using namespace vo::test;

namespace
{
// STPSQ1 is the rack's first panel at design (66, 286), 262 x 180. Its grid is at (97, 308),
// 224 x 71, fourteen pixels per step, the bars from y 310 to 377; its loop range at (97, 293),
// 224 x 14.
constexpr int gridX = 97, barTop = 310, barBottom = 377, pitch = 14, loopY = 300;
juce::String at (int x, int y) { return juce::String (x) + " " + juce::String (y); }
// The middle of step s (0..15) across the loop range.
int loopStepX (int s) { return gridX + pitch * s + pitch / 2; }

// The top bar's Undo button; it is enabled by a poll every 300 ms.
const juce::String clickUndo = "click 890 16", undoEnabled = "until enabled undo";

// The sequencer synced at "1/16" (an eighth of a second per step at 120 BPM), modulating a
// utility's Gain (-12 dB at rest) fully: the gain follows the step values from -12 to +12 dB.
const juce::String masterAttributes = "Z_b=\"MOD:17100\" Z_c0=\"FX:48100\"";
const juce::String units = "<M17100 a=\"1\" b=\"1\" d0=\"0.83\"/><F48100 a=\"1\" b0=\"0\" b1=\"17100\" b2=\"100\"/>";
constexpr int stepSamples = 6000; // 125 ms at 48 kHz

juce::String writeState (const GuiSession& session, const juce::String& name)
{
    return session.writeState (name, masterAttributes, units,
                               R"(<PARAM id="Z_a" value="0"/><PARAM id="Z_h" value="1"/>)");
}

// The level in dB of the left channel over [from, from + length).
double rmsDb (const juce::AudioBuffer<float>& b, int from, int length)
{
    return vohost::rmsDb (b, 0, from, length);
}

// The level of every step of one pass through the sequence: found from the steepest fall of
// the level (the last step of the loop back to its first), then the middle of each step (the
// source's smoother takes about 1000 samples to settle after a step begins).
std::vector<double> stepLevels (const juce::AudioBuffer<float>& out, int steps)
{
    constexpr int window = 240; // 5 ms: five periods of the 1 kHz sine
    std::vector<double> levels;
    for (int from = 0; from + window <= out.getNumSamples(); from += window)
        levels.push_back (rmsDb (out, from, window));
    // The fall is searched for where a whole pass follows it.
    const int lastStart = (out.getNumSamples() - steps * stepSamples) / window - 1;
    int fall = -1;
    double deepest = 0.0;
    for (int i = 0; i < lastStart && i + 2 < (int) levels.size(); ++i)
        if (const double d = levels[(size_t) i + 2] - levels[(size_t) i]; d < deepest)
        {
            deepest = d;
            fall = i + 1;
        }
    std::vector<double> result;
    if (fall < 0)
        return result;
    const int start = fall * window;
    for (int s = 0; s < steps; ++s)
        result.push_back (rmsDb (out, start + s * stepSamples + 1500, 3000));
    return result;
}

// The steps (0..15) whose bars show the playing colour in a picture of the editor.
std::vector<int> litSteps (const juce::Image& image)
{
    const float scale = (float) image.getWidth() / 1276.0f;
    std::vector<int> lit;
    for (int s = 0; s < 16; ++s)
        if (countNear (image, { (float) (gridX + pitch * s + 2), (float) barTop, 10.0f, (float) (barBottom - barTop) },
                       scale, 0xffb5b5b5, 6)
            > 20)
            lit.push_back (s);
    return lit;
}

::testing::AssertionResult climbs (const std::vector<double>& levels)
{
    if (levels.size() != 16)
        return ::testing::AssertionFailure() << "no pass of 16 steps found";
    for (size_t s = 1; s < levels.size(); ++s)
        if (levels[s] < levels[s - 1] + 0.3)
            return ::testing::AssertionFailure() << "step " << s + 1 << " at " << levels[s] << " dB after " << levels[s - 1];
    if (levels.back() - levels.front() < 12.0)
        return ::testing::AssertionFailure() << "climbs only " << levels.back() - levels.front() << " dB";
    return ::testing::AssertionSuccess();
}
} // namespace

// One drag from low on the first bar to the top of the last stores sixteen rising steps; they
// are heard as sixteen rising levels while the lit bar walks; a loop of steps 5 to 8 plays only
// those four, and Undo brings the whole loop back. The saved state plays the same sequence.
TEST (GuiStepSeq, APaintedSequenceIsHeardLoopsAndSurvivesSaveAndReload)
{
    GuiSession session;
    const auto state = writeState (session, "in.bin");
    const auto saved = session.path ("painted.bin");
    juce::StringArray actions { gui::waitForContent, "until shown M17100",
                                // from step 1 a quarter up to step 16 near the top
                                "drag " + at (gridX + 2, barBottom - 17) + " " + at (gridX + 16 * pitch - 2, barTop + 2) + " 1500",
                                gui::settled,
                                "state " + saved };
    for (int n = 10; n <= 25; ++n)
        actions.add ("tree M17100/h" + juce::String (n));
    actions.addArray ({ "play sine:1000:-30", "capture 300 warm.wav", "png " + session.path ("a.png"), "wait 400",
                        "png " + session.path ("b.png"), "wait 400", "png " + session.path ("c.png"), "capture 4500 out.wav",
                        // the loop's lower end to step 5, its upper end to step 8
                        "drag " + at (gridX + 3, loopY) + " " + at (loopStepX (4), loopY) + " 400", "await-tree 3000 M17100/k 4.0",
                        "drag " + at (gridX + 16 * pitch - 3, loopY) + " " + at (loopStepX (7), loopY) + " 400",
                        "await-tree 3000 M17100/l 7.0", "capture 300 settle.wav", "capture 2000 loop.wav",
                        undoEnabled, clickUndo, "await-tree 3000 M17100/l 15", clickUndo, "await-tree 3000 M17100/k 0" });
    const auto run = session.runOk ({ "--state-in", state }, actions);

    // Rising values, every one of them painted.
    std::vector<double> values;
    for (int n = 10; n <= 25; ++n)
        values.push_back (run.tree ("M17100/h" + juce::String (n)).fromFirstOccurrenceOf ("= ", false, false).getDoubleValue());
    EXPECT_GT (values.front(), 0.1);
    EXPECT_GT (values.back(), 0.9);
    for (size_t s = 1; s < values.size(); ++s)
        EXPECT_GT (values[s], values[s - 1]) << s;

    const auto heard = stepLevels (session.audio ("out.wav"), 16);
    EXPECT_TRUE (climbs (heard));

    // The lit bar walked: one in each of three pictures 400 ms (about three steps) apart, not
    // all of them the same (a picture may happen to come a whole pass after another).
    const auto dir = juce::SystemStats::getEnvironmentVariable ("VO_GUI_PNG_DIR", {});
    std::set<int> lit;
    for (const char* name : { "a.png", "b.png", "c.png" })
    {
        if (dir.isNotEmpty())
            session.file (name).copyFileTo (juce::File (dir).getChildFile (juce::String ("GuiStepSeq.playing_") + name));
        const auto steps = litSteps (session.image (name));
        ASSERT_EQ (steps.size(), 1u) << name;
        lit.insert (steps[0]);
    }
    EXPECT_GE (lit.size(), 2u);

    // Steps 5 to 8 only: the loop's levels stay between those of steps 5 and 8 of the pass.
    ASSERT_EQ (heard.size(), 16u);
    const auto loop = session.audio ("loop.wav");
    for (int from = 0; from + stepSamples <= loop.getNumSamples(); from += stepSamples / 2)
    {
        const double level = rmsDb (loop, from, stepSamples / 2);
        EXPECT_GT (level, heard[4] - 1.0) << from;
        EXPECT_LT (level, heard[7] + 1.0) << from;
    }

    // Reloaded: the same values, the same climb.
    GuiSession again;
    const auto reloaded = again.file ("painted.bin");
    ASSERT_TRUE (juce::File (saved).copyFileTo (reloaded));
    juce::StringArray check { gui::waitForContent, "until shown M17100" };
    for (int n = 10; n <= 25; ++n)
        check.add ("tree M17100/h" + juce::String (n));
    check.addArray ({ "play sine:1000:-30", "capture 300 warm.wav", "capture 4500 out.wav" });
    const auto second = again.runOk ({ "--state-in", reloaded.getFullPathName() }, check);
    for (int n = 10; n <= 25; ++n)
        EXPECT_EQ (second.tree ("M17100/h" + juce::String (n)), run.tree ("M17100/h" + juce::String (n))) << n;
    const auto replayed = stepLevels (again.audio ("out.wav"), 16);
    ASSERT_TRUE (climbs (replayed));
    for (size_t s = 0; s < 16; ++s)
        EXPECT_NEAR (replayed[s], heard[s], 0.5) << s;
}

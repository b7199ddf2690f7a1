#include "SourceEngineRig.h"

#include "modulation/VoTwodLfoEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int xId = 11100, yId = 12100;

class TwodLfoTest : public ::testing::Test, protected vo::test::SourceEngineRig<VoTwodLfoEngine>
{
protected:
    // Synced to one bar at 120 BPM with the host playing: the phase is a quarter of the
    // host position in quarter notes at the start of every block.
    void buildSynced (vo::test::Props extra)
    {
        hub->bpm = 120.0f;
        hub->isPlaying = true;
        build (xId, { { "b", 1 }, { "d0", vo::test::divisionNorm (10) } });
        for (const auto& [name, value] : extra)
            set (name, value);
        settle();
        run (512); // the shape ramp reaches its value
    }

    // X and Y published for phase p (one sample later: p + one increment).
    std::pair<float, float> pointAt (float p)
    {
        hub->ppqPos = 4.0f * p;
        run (1);
        return { bus (xId), bus (yId) };
    }
};
} // namespace

// Known points of the six figures: X and Y are half the figure's coordinates, Shape adds
// K x Shape to the angle (K = 3.14, pi, pi, 2 pi, pi, pi/2 for figures 1..6).
TEST_F (TwodLfoTest, FiguresTraceTheirPoints)
{
    struct Case { int figure; float shape, phase, x, y; };
    const Case cases[] = {
        { 5, 0.0f, 0.125f, 0.353553f, 0.353553f },  // circle
        { 5, 0.0f, 0.5f, -0.5f, 0.0f },
        { 5, 0.5f, 0.0f, 0.0f, -0.5f },             // angle pi/2 ahead on X, behind on Y
        { 1, 0.0f, 0.125f, 0.353553f, 0.5f },       // figure eight: Y at twice the rate
        { 1, 0.0f, 0.375f, 0.353553f, -0.5f },
        { 1, 0.5f, 0.0f, 0.5f * std::sin (1.57f), 0.0f },
        { 2, 0.0f, 0.125f, 0.176777f, 0.176777f },  // astroid: cubes of the circle
        { 2, 0.0f, 0.25f, 0.0f, 0.5f },
        { 3, 0.0f, 0.0f, 0.5f, 0.0f },              // deltoid
        { 3, 0.0f, 0.25f, 0.5f * (float) (0.33333299 * std::cos (-2.0000031 * 1.5707963)),
          0.5f * (float) (0.66666698 + 0.33333299 * std::sin (-2.0000031 * 1.5707963)) },
        { 4, 0.0f, 0.0f, 0.5f, 0.0f },              // limacon: radius 0.7 cos t + 0.3
        { 4, 0.0f, 0.5f, 0.2f, 0.0f },
        { 4, 0.25f, 0.0f, 0.0f, -0.5f },
        { 6, 0.0f, 0.0f, 0.3f, 0.0f },              // circle with four bumps
        { 6, 0.0f, 0.125f, 0.382843f, 0.282843f },
        { 6, 1.0f, 0.0f, -0.1f, -0.4f },
    };

    for (const auto& c : cases)
    {
        buildSynced ({ { "c", c.figure }, { "e0", c.shape } });
        const auto [x, y] = pointAt (c.phase);
        EXPECT_NEAR (x, c.x, 2.0e-4f) << "figure " << c.figure << " shape " << c.shape << " phase " << c.phase;
        EXPECT_NEAR (y, c.y, 2.0e-4f) << "figure " << c.figure << " shape " << c.shape << " phase " << c.phase;
        EXPECT_NEAR (disp (50), 2.0f * x, 1.0e-6f) << "the display holds the unhalved point";
        EXPECT_NEAR (disp (51), 2.0f * y, 1.0e-6f);
    }
}

// Figure 5 at the minimum Shape is a circle of radius 0.5 over a whole cycle; figure 1's Y
// crosses zero twice as often as its X.
TEST_F (TwodLfoTest, CircleAndFigureEightOverACycle)
{
    build (xId, { { "c", 5 }, { "d0", 1.0f } }); // 20 Hz: 2400 samples per cycle
    settle();
    record (512);
    for (int b = 0; b < 5; ++b)
    {
        run (480);
        for (int i = 0; i < 480; ++i)
            ASSERT_NEAR (std::hypot (out (i, 0), out (i, 1)), 0.5f, 1.0e-5f);
    }

    set ("c", 1);
    const auto xs = record (2400, 480, 0);
    source->reset();
    const auto ys = record (2400, 480, 1);
    auto crossings = [] (const std::vector<float>& v) {
        int n = 0;
        for (size_t i = 1; i < v.size(); ++i)
            n += (v[i - 1] < 0.0f) != (v[i] < 0.0f) ? 1 : 0;
        return n;
    };
    EXPECT_NEAR (crossings (xs), 2, 1);
    EXPECT_NEAR (crossings (ys), 4, 1);
}

// After a reset the Shape ramp starts from 0 and reaches its value 512 samples later.
TEST_F (TwodLfoTest, ShapeGlidesOver512Samples)
{
    build (xId, { { "c", 5 }, { "d0", 0.0f }, { "e0", 0.5f } }); // 0.01 Hz: the phase barely moves
    settle();
    run (512);
    EXPECT_NEAR (out (0), 0.5f, 1.0e-4f);
    EXPECT_NEAR (out (255), 0.5f * std::cos (juce::MathConstants<float>::halfPi * 0.5f), 1.0e-3f);
    EXPECT_NEAR (out (511), 0.0f, 1.0e-3f) << "the phase has moved by 1e-4";
    EXPECT_NEAR (out (511, 1), -0.5f, 1.0e-4f);
}

// Size scales both outputs; its minimum leaves 1e-7 of the figure, not silence.
TEST_F (TwodLfoTest, SizeScalesBothOutputs)
{
    build (xId, { { "c", 5 }, { "d0", 0.0f }, { "f0", 0.5f } });
    settle();
    run (64);
    EXPECT_NEAR (out (63, 0), 0.25f, 1.0e-4f);

    set ("f0", 0.0f);
    run (64);
    EXPECT_NEAR (out (63, 0), 0.5e-7f, 1.0e-9f);
    EXPECT_GT (out (63, 0), 0.0f);
}

// Figure numbers outside 1..6 select the nearest figure.
TEST_F (TwodLfoTest, FigureNumbersAreLimited)
{
    for (const auto& [given, meant] : { std::pair { 0, 1 }, std::pair { -3, 1 }, std::pair { 7, 6 }, std::pair { 1000, 6 } })
    {
        buildSynced ({ { "c", meant } });
        const auto expected = pointAt (0.3f);
        buildSynced ({ { "c", given } });
        const auto got = pointAt (0.3f);
        EXPECT_EQ (got, expected) << "figure " << given;
    }
}

// Both outputs are always marked bipolar; power off publishes 0 on both.
TEST_F (TwodLfoTest, PublishesBothIdsAndPowerOffPublishesZero)
{
    EXPECT_EQ (yId, xId + 1000);
    build (xId, { { "c", 5 }, { "d0", 0.7f } });
    EXPECT_EQ (source->getYId(), yId);
    for (int n : { 1, 36, 37, 200 })
    {
        run (n);
        const int at = std::min (n - 1, 35);
        EXPECT_EQ (bus (xId), out (at, 0)) << n;
        EXPECT_EQ (bus (yId), out (at, 1)) << n;
    }
    EXPECT_NE (bus (yId), 0.0f);

    set ("a", 0);
    run (64);
    EXPECT_EQ (bus (xId), 0.0f);
    EXPECT_EQ (bus (yId), 0.0f);
    EXPECT_EQ (polarity (xId), 1);
    EXPECT_EQ (polarity (yId), 1);
    for (int i = 0; i < 64; ++i)
        ASSERT_TRUE (out (i, 0) == 0.0f && out (i, 1) == 0.0f);
}

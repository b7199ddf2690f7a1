/*
 * Checks the level meter against a fed tracker: feeding peak levels, polling the tracker, then
 * rendering at 1x and the second scale and testing rows of each bar for the background, normal and
 * warning colours. Each test polls after feeding, and `pollTracker` returns whether the picture
 * changed, so several tests also check that unchanged or off-scale levels request no repaint. The
 * last test pastes only the requested repaint areas of a fresh render over the old one and
 * requires the result to equal a full paint.
 */
#include "gui/base/LevMeter.h"

#include "GuiTestSupport.h"
#include "LevelFeed.h"


using namespace vo::test;

namespace
{
constexpr juce::uint32 bg = 0xff272727, normal = 0xff4f7862, hot = 0xffc76e68;

class LevMeterTest : public ::testing::Test
{
protected:
    LevTracker tracker;
    // Taken at construction, so the polling test can measure how long the deferred start took.
    const double made = juce::Time::getMillisecondCounterHiRes();
    // Declared after `tracker`, which it refers to; members initialise in declaration order, so
    // this order must stay.
    LevMeter meter { tracker };

    // 20 px wide holds two 9 px bars and a 1 px gap; 133 px is the full scale height used by every
    // expected row below.
    LevMeterTest() { meter.setBounds (0, 0, 20, 133); }

    void feedDb (float db) { feedPeakDb (tracker, db); }

    // Both bars over the given rows (x 0..8 and 11..19 lie wholly inside the bars).
    ::testing::AssertionResult barsAre (const juce::Image& image, float scale, float top, float bottom,
                                        juce::uint32 colour)
    {
        for (float x : { 0.0f, 11.0f })
            if (auto r = designRegionIs (image, scale, { x, top, 9.0f, bottom - top }, colour); ! r)
                return r;
        return ::testing::AssertionSuccess();
    }
};
} // namespace

TEST_F (LevMeterTest, AboveZeroTheTopOfTheBarTakesTheWarningColour)
{
    feedDb (3.0f);
    // True because the bar moved from nothing to the +3 dB height.
    EXPECT_TRUE (meter.pollTracker());
    for (float scale : { 1.0f, secondScale })
    {
        const auto image = renderComponent (meter, scale);
        EXPECT_TRUE (barsAre (image, scale, 0.0f, 7.0f, bg)) << scale;
        EXPECT_TRUE (barsAre (image, scale, 7.0f, 13.0f, hot)) << scale;
        EXPECT_TRUE (barsAre (image, scale, 13.0f, 133.0f, normal)) << scale;
    }
    // The 1 px gap between the bars (9.5..10.5) leaves pixels 9 and 10 half covered.
    const auto image = renderComponent (meter);
    for (int x : { 9, 10 })
    {
        // Tolerance 8: a half-covered pixel blends the bar and background colours, so it must
        // match neither.
        EXPECT_FALSE (pixelIs (image, x, 60, normal, 8)) << x;
        EXPECT_FALSE (pixelIs (image, x, 60, bg, 8)) << x;
    }
}

TEST_F (LevMeterTest, LevelsBelowTheScaleOrAtTheFloorDrawNothing)
{
    // Each level follows a +3 dB bar, so an all-background picture can only come from the lower
    // level being polled.
    for (float db : { -70.0f, -100.0f, -140.0f })
    {
        // -70 dB lies below the scale; -100 and -140 dB reach the floor.
        feedDb (3.0f);
        meter.pollTracker();
        feedDb (db);
        meter.pollTracker();
        for (float scale : { 1.0f, secondScale })
        {
            const auto image = renderComponent (meter, scale);
            EXPECT_TRUE (regionIs (image, image.getBounds(), bg)) << db << " dB at scale " << scale;
        }
    }
}

TEST_F (LevMeterTest, ZeroDbIsWhollyNormalAndMinus30SitsMidScale)
{
    feedDb (0.0f);
    meter.pollTracker();
    auto image = renderComponent (meter);
    // The expected rows give 0 dB at row 13 and -30 dB at row 73, which is 2 rows per dB.
    EXPECT_TRUE (barsAre (image, 1.0f, 0.0f, 13.0f, bg));
    EXPECT_TRUE (barsAre (image, 1.0f, 13.0f, 133.0f, normal));

    // y(-30) = 36.5 x 2 = 73.
    feedDb (-30.0f);
    meter.pollTracker();
    image = renderComponent (meter);
    EXPECT_TRUE (barsAre (image, 1.0f, 0.0f, 73.0f, bg));
    EXPECT_TRUE (barsAre (image, 1.0f, 73.0f, 133.0f, normal));
}

TEST_F (LevMeterTest, ChannelsAreDrawnApart)
{
    juce::AudioBuffer<float> block (2, 16);
    block.clear();
    block.setSample (0, 3, 1.0f);
    // Only the left channel holds a full-scale sample, so only the left bar may rise.
    tracker.trackBuffer (block); // left 0 dB, right at the floor
    meter.pollTracker();
    const auto image = renderComponent (meter);
    EXPECT_TRUE (designRegionIs (image, 1.0f, { 0.0f, 13.0f, 9.0f, 120.0f }, normal));
    EXPECT_TRUE (designRegionIs (image, 1.0f, { 11.0f, 0.0f, 9.0f, 133.0f }, bg));
}

TEST_F (LevMeterTest, ASteadyLevelAsksForNoFurtherRepaint)
{
    feedDb (-12.0f);
    EXPECT_TRUE (meter.pollTracker());
    feedDb (-12.0f);
    // The same level again yields the same bar, so no repaint is requested.
    EXPECT_FALSE (meter.pollTracker());
    EXPECT_FALSE (meter.pollTracker());
    feedDb (-11.0f);
    EXPECT_TRUE (meter.pollTracker());
}

// In silence the tracked level keeps falling below the scale: the picture stays the same and
// nothing is painted again.
TEST_F (LevMeterTest, LevelsFallingBelowTheScaleAskForNoRepaint)
{
    feedDb (-12.0f);
    EXPECT_TRUE (meter.pollTracker());
    auto& repaints = watchRepaints (meter);
    feedDb (-70.0f);
    // The drop from -12 to -70 dB empties the bars once; later drops leave the picture unchanged.
    EXPECT_TRUE (meter.pollTracker()) << "the bar leaves the scale";
    const int gone = repaints.count;
    for (float db : { -80.0f, -99.0f, -101.0f, -140.0f })
    {
        feedDb (db);
        EXPECT_FALSE (meter.pollTracker()) << db;
    }
    EXPECT_EQ (repaints.count, gone);
    feedDb (-59.0f);
    EXPECT_TRUE (meter.pollTracker()) << "back on the scale";
}

TEST_F (LevMeterTest, PollingStartsHalfASecondAfterConstruction)
{
    EXPECT_FALSE (meter.isPolling());
    {
        auto shortLived = std::make_unique<LevMeter> (tracker);
        // Destroyed before its delayed start fires, so that start must check the meter still
        // exists.
        shortLived.reset(); // gone before its start: the deferred start must not touch it
    }
    ASSERT_TRUE (pumpUntil ([&] { return meter.isPolling(); }));
    // Timers never fire early (a millisecond or two for their whole-millisecond ticks).
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - made, LevMeter::startDelayMs - 5.0);

    feedDb (3.0f);
    EXPECT_TRUE (pumpUntil ([&] { return (bool) barsAre (renderComponent (meter), 1.0f, 7.0f, 13.0f, hot); }));
}

// Noise moves the bars every frame: a moving bar repaints only the rows between its old and
// new top, and what those rows repaint makes the same picture as a full paint.
TEST_F (LevMeterTest, AMovingBarRepaintsOnlyTheRowsItCrosses)
{
    struct Step
    {
        float from, to; // dB, both channels unless `leftOnly`
        bool leftOnly = false;
    };
    meter.setVisible (true); // an invisible component asks for no repaint at all
    const auto yOfDb = [] (float db)
    { return juce::jlimit (0.0f, 133.0f, (db - LevMeter::topDb) * 133.0f / (LevMeter::bottomDb - LevMeter::topDb)); };
    const Step steps[] = { { -12.0f, -11.0f }, { -30.0f, 3.0f }, { 3.0f, -70.0f }, { -70.0f, -6.0f }, { -6.0f, -40.0f, true } };
    for (float scale : { 1.0f, secondScale })
        for (const auto& s : steps)
        {
            SCOPED_TRACE (juce::String (s.from) + " to " + juce::String (s.to) + " dB at scale " + juce::String (scale));
            feedDb (s.from);
            meter.pollTracker();
            auto before = renderComponent (meter, scale);

            auto* areas = &watchRepaintAreas (meter);
            if (s.leftOnly)
            {
                juce::AudioBuffer<float> block (2, 16);
                block.clear();
                // The left bar moves to `to` while the right stays at `from`, so only one bar
                // should request a repaint.
                block.setSample (0, 3, juce::Decibels::decibelsToGain (s.to));
                block.setSample (1, 3, juce::Decibels::decibelsToGain (s.from));
                tracker.trackBuffer (block);
            }
            else
            {
                feedDb (s.to);
            }
            ASSERT_TRUE (meter.pollTracker());
            const auto askedAreas = areas->asked;
            // Drops the cached image so that the next render paints afresh rather than reusing old
            // pixels.
            meter.setCachedComponentImage (nullptr);
            ASSERT_FALSE (askedAreas.empty());
            const auto after = renderComponent (meter, scale);

            int asked = 0;
            {
                juce::Graphics g (before);
                for (const auto& r : askedAreas)
                {
                    // Repaint areas are in design units; scaling them and taking the containing
                    // pixel rectangle covers every touched pixel at 1.5x.
                    const auto pixels = (r.toFloat() * scale).getSmallestIntegerContainer();
                    asked += r.getWidth() * r.getHeight();
                    g.drawImage (after, pixels.getX(), pixels.getY(), pixels.getWidth(), pixels.getHeight(),
                                 pixels.getX(), pixels.getY(), pixels.getWidth(), pixels.getHeight());
                }
            }
            // If `before`, patched only inside the requested areas, now equals `after`, then no
            // changed pixel lay outside them.
            for (int y = 0; y < after.getHeight(); ++y)
                for (int x = 0; x < after.getWidth(); ++x)
                    ASSERT_EQ (argbAt (before, x, y), argbAt (after, x, y)) << "a changed pixel left out at " << x << ", " << y;
            const float rows = std::abs (yOfDb (s.to) - yOfDb (s.from));
            // Allows the crossed rows plus 4 rows of slack across the full width; for example, -12
            // to -11 dB crosses about 2 rows, so at most (2 + 4) x 20 = 120 px.
            EXPECT_LE (asked, (int) ((rows + 4.0f) * (float) meter.getWidth())) << "more than the rows the bars crossed";
        }
}

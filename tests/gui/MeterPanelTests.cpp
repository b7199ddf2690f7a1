// The meter section: its layout and controls, the dB scale standing on the meters' levels,
// what it draws at two scales, the parameters behind its sliders, and the value pop-ups in
// the editor window.
#include "GuiTestSupport.h"
#include "LevelFeed.h"
#include "RoutingTestRig.h"


using namespace vo::test;

namespace
{
using R = juce::Rectangle<int>;
using RF = juce::Rectangle<float>;

constexpr juce::uint32 textColour = 0xffa0a0a0, meterBg = 0xff272727, meterLit = 0xff4f7862;

struct Meters
{
    explicit Meters (std::initializer_list<std::pair<const char*, float>> settings = {})
    {
        setFromHost (p.params(), settings);
        panel = std::make_unique<MeterPanel> (p.params(), in, out);
        panel->setSize (146, 224);
    }

    ProcessorRig p;
    LevTracker in, out;
    std::unique_ptr<MeterPanel> panel;
};

bool inked (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getAlpha() > 128; }

// The rows of an area that hold ink, as runs [first, last + 1) from the top.
std::vector<std::pair<int, int>> inkedRowRuns (const juce::Image& image, R area)
{
    std::vector<std::pair<int, int>> runs;
    bool inRun = false;
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        bool any = false;
        for (int x = area.getX(); x < area.getRight() && ! any; ++x)
            any = inked (image, x, y);
        if (any && ! inRun)
            runs.push_back ({ y, y + 1 });
        if (any)
            runs.back().second = y + 1;
        inRun = any;
    }
    return runs;
}
} // namespace

//==============================================================================
TEST (MeterPanel, LayoutAndControls)
{
    Meters m;
    auto& panel = *m.panel;
    EXPECT_EQ (panel.getScaleArea(), RF (58.0f, 4.0f, 30.0f, 192.0f));
    EXPECT_EQ (panel.getInMeter().getBounds(), R (29, 4, 29, 192));
    EXPECT_EQ (panel.getOutMeter().getBounds(), R (88, 4, 29, 192));
    EXPECT_EQ (panel.getInSlider().getBounds(), R (1, 1, 21, 183));
    EXPECT_EQ (panel.getOutSlider().getBounds(), R (124, 1, 21, 183));
    EXPECT_EQ (panel.getMixKnob().getBounds(), R (4, 207, 107, 15));

    struct Control
    {
        AniSlider& slider;
        const char* name;
        const char* tooltip;
        juce::Slider::SliderStyle style;
        juce::uint32 outline, thumb;
    };
    for (const auto& c : { Control { panel.getInSlider(), "In", "Adjusts the input gain", juce::Slider::LinearVertical, 0xff303030, 0xffa0a0a0 },
                           Control { panel.getOutSlider(), "Out", "Adjusts the output gain", juce::Slider::LinearVertical, 0xff303030, 0xffa0a0a0 },
                           Control { panel.getMixKnob(), "Mix", "Adjusts the mix balance", juce::Slider::RotaryHorizontalVerticalDrag, 0xff686868, 0x00dddddd } })
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.slider.getName(), c.name);
        EXPECT_EQ (c.slider.getTooltip(), c.tooltip);
        EXPECT_EQ (c.slider.getSliderStyle(), c.style);
        EXPECT_EQ (c.slider.getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_EQ (c.slider.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));
        EXPECT_EQ (c.slider.findColour (juce::Slider::rotarySliderOutlineColourId).getARGB(), c.outline);
        EXPECT_EQ (c.slider.findColour (juce::Slider::thumbColourId).getARGB(), c.thumb);
        EXPECT_EQ (c.slider.findColour (juce::Slider::textBoxBackgroundColourId).getARGB(), 0xff171819u);
    }
    auto& mix = panel.getMixKnob();
    EXPECT_EQ ((int) mix.getProperties()["numlines"], 42);
    EXPECT_EQ ((int) mix.getProperties()["outline"], 1);
    EXPECT_EQ ((double) mix.getProperties()["fnth"], 14.0);
    EXPECT_NEAR (mix.getRotaryParameters().startAngleRadians, 3.926991f, 1e-6f);
    EXPECT_NEAR (mix.getRotaryParameters().endAngleRadians, 8.639380f, 1e-6f);
    EXPECT_TRUE (mix.getRotaryParameters().stopAtEnd);
    EXPECT_EQ (mix.getLookAndFeel().findColour (juce::BubbleComponent::backgroundColourId).getARGB(), MeterPanel::bubbleColour);
}

// Each number of the scale is centred on the row of its level on the meters, 6 dB apart
// from "6" at the top to "-60" at the bottom.
TEST (MeterPanel, ScaleNumbersStandOnTheirLevels)
{
    Meters m;
    for (float scale : { 1.0f, secondScale })
    {
        SCOPED_TRACE (scale);
        const auto image = renderComponent (*m.panel, scale);
        const auto runs = inkedRowRuns (image, coveredPixels (RF (58.0f, 0.0f, 30.0f, 206.0f), scale));
        ASSERT_EQ (runs.size(), 12u);
        for (int n = 0; n < 12; ++n)
        {
            const float level = 6.0f - 6.0f * (float) n;
            const float levelY = 4.0f + (LevMeter::topDb - level) / (LevMeter::topDb - LevMeter::bottomDb) * 192.0f;
            const float inkCentre = 0.5f * (float) (runs[(size_t) n].first + runs[(size_t) n].second) / scale;
            EXPECT_NEAR (inkCentre, levelY, 1.0f) << MeterPanel::scaleText (n);
        }
    }
}

TEST (MeterPanel, AsDrawnAtTwoScales)
{
    Meters m ({ { "Z_j", -60.0f } });
    auto& panel = *m.panel;
    for (float scale : { 1.0f, secondScale })
    {
        SCOPED_TRACE (scale);
        auto image = renderComponent (panel, scale);
        // The meters at their rectangles, empty at the floor; clear beside them.
        EXPECT_TRUE (designRegionIs (image, scale, { 29.0f, 4.0f, 29.0f, 192.0f }, meterBg));
        EXPECT_TRUE (designRegionIs (image, scale, { 88.0f, 4.0f, 29.0f, 192.0f }, meterBg));
        EXPECT_TRUE (designRegionIs (image, scale, { 23.0f, 4.0f, 5.0f, 192.0f }, 0x00000000));
        EXPECT_TRUE (designRegionIs (image, scale, { 118.0f, 4.0f, 5.0f, 192.0f }, 0x00000000));
        // In at 0 dB: the value part of its track below the thumb; Out at -60 dB: its bare track.
        EXPECT_TRUE (designRegionIs (image, scale, { 10.0f, 100.0f, 3.0f, 60.0f }, 0xff808080));
        EXPECT_TRUE (designRegionIs (image, scale, { 133.0f, 100.0f, 3.0f, 60.0f }, 0xff303030));

        // The labels in their boxes: "In" and "Out" centred, "Mix" against the right end.
        for (auto box : { RF (1.0f, 185.0f, 21.0f, 14.0f), RF (124.0f, 185.0f, 21.0f, 14.0f), RF (115.0f, 207.0f, 27.0f, 15.0f) })
        {
            const auto area = coveredPixels (box, scale);
            EXPECT_GT (area.getWidth() * area.getHeight() - countPixelsUnlike (image, area, textColour, 2), 3) << box.toString();
        }
        const auto mixLabel = coveredPixels ({ 111.0f, 207.0f, 35.0f, 15.0f }, scale);
        int right = -1, left = 100000;
        for (int y = mixLabel.getY(); y < mixLabel.getBottom(); ++y)
            for (int x = mixLabel.getX(); x < mixLabel.getRight(); ++x)
                if (inked (image, x, y))
                    right = juce::jmax (right, x), left = juce::jmin (left, x);
        EXPECT_NEAR ((float) (right + 1) / scale, 142.0f, 1.5f);
        EXPECT_GE ((float) left / scale, 115.0f);

        // Mix at 100 %: 42 bars lit along its middle row.
        const int row = (int) (214.5f * scale);
        int bars = 0;
        bool inBar = false;
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const bool litBar = argbNear (argbAt (image, x, row), 0xffeeeeee, 8);
            bars += litBar && ! inBar ? 1 : 0;
            inBar = litBar;
        }
        if (scale > 1.0f) // at 1x a bar is 1.25 px wide and may cover no pixel whole
            EXPECT_EQ (bars, MeterPanel::mixSegments);
        else
            EXPECT_GT (bars, 20);
    }
}

TEST (MeterPanel, TheMetersShowTheirTrackers)
{
    Meters m;
    feedPeakDb (m.in, 0.0f);
    feedPeakDb (m.out, -30.0f);
    ASSERT_TRUE (m.panel->getInMeter().pollTracker());
    ASSERT_TRUE (m.panel->getOutMeter().pollTracker());
    const auto row = [] (float db) { return 4.0f + (LevMeter::topDb - db) / (LevMeter::topDb - LevMeter::bottomDb) * 192.0f; };
    for (float scale : { 1.0f, secondScale })
    {
        const auto image = renderComponent (*m.panel, scale);
        EXPECT_TRUE (designRegionIs (image, scale, { 29.0f, 4.0f, 14.0f, row (0.0f) - 5.0f }, meterBg)) << scale;
        EXPECT_TRUE (designRegionIs (image, scale, { 29.0f, row (0.0f) + 1.0f, 14.0f, 20.0f }, meterLit)) << scale;
        EXPECT_TRUE (designRegionIs (image, scale, { 88.0f, 4.0f, 14.0f, row (-30.0f) - 5.0f }, meterBg)) << scale;
        EXPECT_TRUE (designRegionIs (image, scale, { 88.0f, row (-30.0f) + 1.0f, 14.0f, 20.0f }, meterLit)) << scale;
    }
}

// The sliders move their parameters, and the parameters (host, undo) move the sliders.
TEST (MeterPanel, SlidersAndParametersFollowEachOther)
{
    Meters m;
    struct Case
    {
        AniSlider& slider;
        const char* id;
        float low, high;
    };
    for (const auto& c : { Case { m.panel->getInSlider(), "Z_i", -60.0f, 6.0f }, Case { m.panel->getOutSlider(), "Z_j", -60.0f, 6.0f },
                           Case { m.panel->getMixKnob(), "Z_p", 0.0f, 1.0f } })
    {
        SCOPED_TRACE (c.id);
        c.slider.setValue (c.slider.getMaximum(), juce::sendNotificationSync);
        EXPECT_EQ (m.p.raw (c.id), c.high);
        setFromHost (m.p.params(), { { c.id, c.low } });
        EXPECT_TRUE (pumpUntil ([&] { return c.slider.getValue() == (double) c.low; }, 3000));
    }
}

// The value pop-ups appear inside the editor window from two seconds after the strip is
// built (it is shown after one), over the bubble colour.
TEST (MeterPanel, PopUpsInTheEditorWindowAfterTwoSeconds)
{
    StripInEditor s;
    auto& mix = s.strip().getMeters().getMixKnob();
    const auto at = mix.getLocalBounds().getCentre().toFloat();
    const auto press = [&] { mix.mouseDown (mouseEventAt (mix, at)); return mix.getCurrentPopupDisplay(); };
    const auto release = [&] { mix.mouseUp (mouseEventAt (mix, at)); };
    EXPECT_EQ (press(), nullptr);
    release();

    double lastTry = 0.0;
    juce::Component* popup = nullptr;
    ASSERT_TRUE (pumpUntil ([&]
                            {
                                const auto now = juce::Time::getMillisecondCounterHiRes();
                                if (now - lastTry < 50.0)
                                    return false;
                                lastTry = now;
                                if ((popup = press()) != nullptr)
                                    return true;
                                release();
                                return false;
                            },
                            4000));
    EXPECT_EQ (popup->getParentComponent(), &s.rig.editor->getPopupParent()); // the scaled content
    // Most of what the bubble covers is its background, the rest its outline and text.
    const auto image = renderComponent (*popup);
    int covered = 0, background = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            covered += image.getPixelAt (x, y).getAlpha() == 255 ? 1 : 0;
            background += argbNear (argbAt (image, x, y), MeterPanel::bubbleColour) ? 1 : 0;
        }
    EXPECT_GT (background, covered / 2);
    release();
    EXPECT_EQ (mix.getTextFromValue (mix.getValue()), "100%");
}

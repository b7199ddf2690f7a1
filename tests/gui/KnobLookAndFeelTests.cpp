/*
 * Checks how the look-and-feel classes paint sliders by drawing them into cleared images, both at
 * scale 1 and at `secondScale`, and probing pixels at design coordinates. `renderComponent` paints
 * a whole slider. `renderDraw` calls one draw method under a scale transform, so the drawing code
 * still works in design units. `at` maps a design point back to its pixel, and `polar` finds
 * points on the knob rings. Properties set on each slider (`modsrc`, `polindex`, `indicator`,
 * `cent`, `bi`, `numlines`, `gate`, `output`, `center`) choose the drawing mode under test, and
 * each test sets them before it renders.
 */
#include "gui/laf/VoCLAF_Knobs.h"

#include "GuiTestSupport.h"

#include <cmath>

using namespace vo::test;

namespace
{
// The images start cleared, so any pixel that differs from this value was painted.
constexpr juce::uint32 clear = 0x00000000;

// Paints one draw call of a look-and-feel into a transparent image `scale` times the
// given design size.
template <typename Draw>
juce::Image renderDraw (int w, int h, float scale, Draw draw)
{
    // The size is rounded up so that a fractional scale still has room for the last, partly
    // covered pixel.
    juce::Image image (juce::Image::ARGB, (int) std::ceil ((float) w * scale), (int) std::ceil ((float) h * scale),
                       true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    draw (g);
    return image;
}

// Design point (x, y) of an image rendered at `scale`: the pixel under it.
juce::uint32 at (const juce::Image& image, float scale, float x, float y)
{
    // Flooring picks the pixel that contains the point. At scale 1.5, x = 20.5 becomes 30.75 and
    // so pixel 30.
    return argbAt (image, (int) std::floor (x * scale), (int) std::floor (y * scale));
}

// The point at radius r and angle a (clockwise from 12 o'clock) around c.
juce::Point<float> polar (juce::Point<float> c, float r, float a)
{
    // Screen y grows downward, so angle 0 gives the point straight above `c` and pi / 2 gives the
    // point to its right.
    return { c.x + r * std::sin (a), c.y - r * std::cos (a) };
}

class ModKnobLook : public ::testing::Test
{
protected:
    // The knob's range is -100..100, so its value acts as a signed modulation depth. The outline
    // is red and the accent green, so each painted part can be told apart by its colour.
    ModKnobLook()
    {
        knob.setLookAndFeel (&laf.get());
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        knob.setRotaryParameters (1.05f * juce::MathConstants<float>::pi, 2.95f * juce::MathConstants<float>::pi,
                                  true);
        knob.setRange (-100.0, 100.0, 1.0);
        knob.setBounds (0, 0, 40, 40);
        knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (outline));
        knob.setColour (juce::Slider::trackColourId, juce::Colour (accent));
        knob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (accent).brighter (0.2f));
        knob.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::black);
    }
    // The knob stops using the shared look-and-feel before the fixture's members are destroyed.
    ~ModKnobLook() override { knob.setLookAndFeel (nullptr); }

    juce::SharedResourcePointer<VoCLAF_ModKnob> laf;
    juce::Slider knob;
    const juce::uint32 outline = 0xffff0000, accent = 0xff00a960;
    const juce::Point<float> centre { 20.0f, 20.0f };
    // Middle of the depth ring of a 40 px knob.
    const float ringMid = 0.5f * (VoCLAF_ModKnob::segmentInnerRadius (40.0f) + VoCLAF_ModKnob::segmentOuterRadius (40.0f));
};
} // namespace

TEST_F (ModKnobLook, EmptyOrDisabledSlotShowsOnlyTheOutlineRing)
{
    for (const bool withSource : { false, true })
    {
        // `-` marks the slot as having no source. Disabling the knob while it has a source must
        // look the same as having no source.
        knob.getProperties().set ("modsrc", withSource ? "10100" : "-");
        knob.setEnabled (! withSource); // a source on a disabled knob draws like no source
        knob.setValue (60.0);
        for (float scale : { 1.0f, secondScale })
        {
            const auto image = renderComponent (knob, scale);
            // The central 24 x 24 square stays clear, so no disc is drawn. The outline circle is
            // inset by one pixel, which puts its right edge near x = 39, so the probe at 38.7 sits
            // inside the 1 px ring.
            EXPECT_EQ (countPixelsUnlike (image, coveredPixels ({ 8.0f, 8.0f, 24.0f, 24.0f }, scale), clear), 0)
                << "source " << withSource << ", scale " << scale;
            // The ring of the circle inset by one pixel, 1 px thick: its rightmost pixel column.
            EXPECT_TRUE (pixelIs (image, (int) std::floor (38.7f * scale), (int) (20 * scale), outline, 140))
                << "source " << withSource << ", scale " << scale;
        }
    }
}

TEST_F (ModKnobLook, UnipolarDepthSegmentRunsFromTheTopTowardsTheValueSide)
{
    knob.getProperties().set ("modsrc", "10100");
    // The disc is black blended 20 % toward the accent, and the lit segment is the accent
    // brightened twice. Each is compared within 2 per channel.
    const auto disc = juce::Colours::black.interpolatedWith (juce::Colour (accent), 0.2f).getARGB();
    const auto lit = juce::Colour (accent).brighter (0.05f).brighter (0.8f).getARGB();

    const struct
    {
        double depth;
        int litSide; // +1 right of the top, -1 left, 0 none
    } cases[] = { { 50.0, 1 }, { -50.0, -1 }, { 0.0, 0 } };

    for (const auto& c : cases)
    {
        knob.setValue (c.depth);
        for (float scale : { 1.0f, secondScale })
        {
            const auto image = renderComponent (knob, scale);
            EXPECT_TRUE (argbNear (at (image, scale, 20.0f, 20.0f), disc, 2)) << c.depth;
            for (const int side : { 1, -1 })
            {
                // The probes lie 0.8 rad to either side of 12 o'clock on the ring. A depth of 50
                // should light only the right probe, -50 only the left one, and 0 neither.
                const auto p = polar (centre, ringMid, (float) side * 0.8f);
                EXPECT_TRUE (argbNear (at (image, scale, p.x, p.y), side == c.litSide ? lit : disc, 2))
                    << "depth " << c.depth << ", side " << side << ", scale " << scale << ": "
                    << hexArgb (at (image, scale, p.x, p.y));
            }
        }
    }
}

TEST_F (ModKnobLook, BipolarSegmentSitsAtTheTopOrMirroredAtTheBottom)
{
    // `11100` with `polindex` 1 selects a bipolar source. A positive depth lights the top of the
    // ring, and a negative depth lights the bottom instead.
    knob.getProperties().set ("modsrc", "11100");
    knob.getProperties().set ("polindex", 1);
    const auto lit = juce::Colour (accent).brighter (0.05f).brighter (0.8f).getARGB();

    for (const double depth : { 60.0, -60.0 })
    {
        knob.setValue (depth);
        const auto image = renderComponent (knob, 1.0f);
        const auto top = polar (centre, ringMid, 0.0f), bottom = polar (centre, ringMid, juce::MathConstants<float>::pi);
        EXPECT_EQ (argbNear (at (image, 1.0f, top.x, top.y), lit, 2), depth > 0) << depth;
        EXPECT_EQ (argbNear (at (image, 1.0f, bottom.x, bottom.y), lit, 2), depth < 0) << depth;
    }
}

TEST_F (ModKnobLook, IndicatorDrawsTheLampAlone)
{
    knob.getProperties().set ("modsrc", "10100");
    // With `indicator` set, the centre and the ring probe both show the same lamp colour, and no
    // separate segment is drawn.
    knob.getProperties().set ("indicator", 1);
    knob.setValue (50.0);
    const auto lamp = juce::Colours::black.interpolatedWith (juce::Colour (accent).brighter (0.2f).brighter (0.7f), 0.9f);
    for (float scale : { 1.0f, secondScale })
    {
        const auto image = renderComponent (knob, scale);
        const auto p = polar (centre, ringMid, 0.8f);
        EXPECT_TRUE (argbNear (at (image, scale, 20.0f, 20.0f), lamp.getARGB(), 2));
        EXPECT_TRUE (argbNear (at (image, scale, p.x, p.y), lamp.getARGB(), 2));
    }
}

TEST (KnobLook, PointerFollowsTheValueAndTheCentreMarkIsOptional)
{
    juce::SharedResourcePointer<VoCLAF_Knob> laf;
    juce::Slider knob;
    knob.setLookAndFeel (&laf.get());
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // The rotary runs from 1.25 pi to 2.75 pi, so a value of 0.5 points straight up.
    knob.setRotaryParameters (1.25f * juce::MathConstants<float>::pi, 2.75f * juce::MathConstants<float>::pi, true);
    knob.setRange (0.0, 1.0);
    knob.setColour (juce::Slider::thumbColourId, juce::Colour (0xff2080ff));
    knob.setBounds (0, 0, 44, 56);

    // Dial area 44 x 44 centred at (22, 22); pointer from 0.11 r to 0.65 r out, r = 20.68.
    for (float scale : { 1.0f, secondScale })
    {
        knob.setValue (0.5);
        knob.getProperties().set ("cent", 0);
        auto image = renderComponent (knob, scale);
        // With the centre at y = 22 and r = 20.68, the pointer covers y from 22 - 13.4 to 22 -
        // 2.3, which includes (22, 13). With `cent` at 0, the top 4 rows stay clear.
        EXPECT_TRUE (pixelIs (image, (int) (22.0f * scale), (int) (13.0f * scale), 0xff2080ff)) << scale;
        EXPECT_EQ (countPixelsUnlike (image, coveredPixels ({ 0.0f, 0.0f, 44.0f, 4.0f }, scale), clear), 0);

        knob.getProperties().set ("cent", 1);
        image = renderComponent (knob, scale);
        // With `cent` at 1, a mark appears in the top strip around x = 22.
        EXPECT_GT (countPixelsUnlike (image, coveredPixels ({ 20.0f, 0.0f, 4.0f, 4.0f }, scale), clear), 0);

        knob.setValue (0.0); // 225 degrees: down to the left
        image = renderComponent (knob, scale);
        EXPECT_EQ (argbAt (image, (int) (22.0f * scale), (int) (13.0f * scale)), clear);
        // The probe is 8.5 units from the centre at 225 degrees, about (16.0, 28.0), which lies
        // inside the pointer's 2.3..13.4 span.
        EXPECT_TRUE (argbNear (at (image, scale, 22.0f - 8.5f * 0.7071f, 22.0f + 8.5f * 0.7071f), 0xff2080ff, 8));

        knob.setEnabled (false);
        image = renderComponent (knob, scale);
        // A disabled knob paints nothing at all.
        EXPECT_EQ (countPixelsUnlike (image, image.getBounds(), clear), 0);
        knob.setEnabled (true);
    }
    knob.setLookAndFeel (nullptr);
}

TEST (RangeSliderLook, StepWidthFollowsTheComponentWidthAndTheRangeBoxSpansItsSteps)
{
    juce::SharedResourcePointer<VoCLAF_RangeSlider> laf;
    // The step width changes sharply between these two component widths. The loop below therefore
    // checks both a wide step and a narrow one.
    EXPECT_EQ (VoCLAF_RangeSlider::stepWidth (320), 52);
    EXPECT_EQ (VoCLAF_RangeSlider::stepWidth (300), 14);

    const juce::uint32 thumb = 0xff30a0f0, background = 0xff101010;
    juce::Slider s (juce::Slider::TwoValueHorizontal, juce::Slider::NoTextBox);
    s.setRange (0.0, 16.0, 1.0);
    // The range is 0..16 in whole steps, with the selection set from 2 to 6.
    s.setMinAndMaxValues (2.0, 6.0, juce::dontSendNotification);
    s.setColour (juce::Slider::thumbColourId, juce::Colour (thumb));
    s.setColour (juce::Slider::backgroundColourId, juce::Colour (background));

    for (const int width : { 16 * 52, 16 * 14 })
    {
        s.setSize (width, 20);
        const float step = (float) VoCLAF_RangeSlider::stepWidth (width);
        for (float scale : { 1.0f, secondScale })
        {
            const auto image = renderDraw (width, 20, scale, [&] (juce::Graphics& g)
                                           { laf->drawLinearSlider (g, 0, 0, width, 20, 0.0f, 0.0f, 0.0f,
                                                                    juce::Slider::TwoValueHorizontal, s); });
            const auto box = juce::Colour (thumb).darker (0.8f).getARGB();
            // Range box over steps 2..6, handle squares and inner edge lines in the first and last step.
            EXPECT_TRUE (designRegionIs (image, scale, { 3.0f * step, 0.0f, 3.0f * step - 1.0f, 6.0f }, box));
            // At a step of 14 the inner width `step - 14` is 0, so there would be no region to
            // check.
            if (step > 14.0f) // a narrow step leaves its handle under a pixel wide
            {
                EXPECT_TRUE (designRegionIs (image, scale, { 2.0f * step + 7.0f, 7.0f, step - 14.0f, 6.0f }, background));
                EXPECT_TRUE (designRegionIs (image, scale, { 6.0f * step + 7.0f, 7.0f, step - 14.0f, 6.0f }, background));
            }
            // Lines of background colour mark the inner edges of the box, one full height at its
            // left and one 6 rows tall at its right.
            EXPECT_TRUE (designRegionIs (image, scale, { 3.0f * step - 1.0f, 0.0f, 1.0f, 20.0f }, background));
            EXPECT_TRUE (designRegionIs (image, scale, { 6.0f * step, 0.0f, 1.0f, 6.0f }, background));
            // Outside the range only the centre line.
            EXPECT_TRUE (designRegionIs (image, scale, { 0.0f, 0.0f, 2.0f * step, 9.0f }, clear));
            EXPECT_TRUE (designRegionIs (image, scale, { 7.0f * step, 11.0f, 9.0f * step, 9.0f }, clear));
        }
    }

    // Styles other than two- and three-value ones draw nothing.
    const auto image = renderDraw (224, 20, 1.0f, [&] (juce::Graphics& g)
                                   { laf->drawLinearSlider (g, 0, 0, 224, 20, 0.0f, 0.0f, 0.0f,
                                                            juce::Slider::LinearHorizontal, s); });
    EXPECT_EQ (countPixelsUnlike (image, image.getBounds(), clear), 0);
}

TEST (Numbox3Look, BarsLitByValueAndPolarity)
{
    // The arguments are bar index, bar count, value and a bipolar flag. Unipolar at 0.25 of 20
    // lights bar 5 but not bar 6. Bipolar lights the bars between the value and the centre, so at
    // 0.25 bar 6 is lit and bar 4 is not, and at exactly 0.5 bar 10 is not lit.
    EXPECT_FALSE (VoCLAF_Numbox3::barLit (10, 20, 0.5, true));
    EXPECT_FALSE (VoCLAF_Numbox3::barLit (0, 20, 0.0, false));
    EXPECT_TRUE (VoCLAF_Numbox3::barLit (5, 20, 0.25, false));
    EXPECT_FALSE (VoCLAF_Numbox3::barLit (6, 20, 0.25, false));
    EXPECT_TRUE (VoCLAF_Numbox3::barLit (6, 20, 0.25, true));  // below 0.5: bars from v up to the centre
    EXPECT_FALSE (VoCLAF_Numbox3::barLit (4, 20, 0.25, true));

    juce::SharedResourcePointer<VoCLAF_Numbox3> laf;
    juce::Slider s;
    s.setRange (0.0, 1.0);
    s.setSize (42, 10);
    // These properties ask for a bipolar box of 4 bars at a value of 0.75.
    s.getProperties().set ("bi", 1);
    s.getProperties().set ("numlines", 4);
    s.setValue (0.75);
    for (float scale : { 1.0f, secondScale })
    {
        auto image = renderDraw (42, 10, scale, [&] (juce::Graphics& g)
                                 { laf->drawRotarySlider (g, 0, 0, 42, 10, 0.75f, 0.0f, 1.0f, s); });
        // Cells of 10 px from x = 1; each bar 5 px wide against its cell's right edge.
        EXPECT_TRUE (designRegionIs (image, scale, { 36.0f, 1.0f, 5.0f, 8.0f }, 0xffeeeeee));
        EXPECT_TRUE (designRegionIs (image, scale, { 26.0f, 1.0f, 5.0f, 8.0f }, 0xff404040));
        EXPECT_TRUE (designRegionIs (image, scale, { 31.0f, 1.0f, 5.0f, 8.0f }, clear));

        // With no bars requested, the draw paints nothing.
        s.getProperties().set ("numlines", 0);
        image = renderDraw (42, 10, scale, [&] (juce::Graphics& g)
                            { laf->drawRotarySlider (g, 0, 0, 42, 10, 0.75f, 0.0f, 1.0f, s); });
        EXPECT_EQ (countPixelsUnlike (image, image.getBounds(), clear), 0);
        s.getProperties().set ("numlines", 4);
    }
}

TEST (MSliderLook, GateSetsTheShapeWidthAndOutputTheFilledShare)
{
    juce::SharedResourcePointer<VoCLAF_MSlider> laf;
    juce::Slider s (juce::Slider::LinearBarVertical, juce::Slider::NoTextBox);
    s.setRange (0.0, 1.0);
    s.setValue (1.0);
    s.setSize (20, 100);
    const juce::Colour M (0xffe04080);
    s.setColour (juce::Slider::thumbColourId, M);

    const struct
    {
        double gate, output;
        juce::Rectangle<float> filled, empty;
    } cases[] = {
        { 1.0, 0.5, { 2.0f, 52.0f, 16.0f, 46.0f }, { 2.0f, 2.0f, 16.0f, 46.0f } },
        { 1.0, 0.0, {}, { 2.0f, 2.0f, 16.0f, 96.0f } },
        { 0.0, 1.0, { 2.0f, 2.0f, 7.0f, 96.0f }, { 11.0f, 2.0f, 7.0f, 96.0f } },
    };
    for (const auto& c : cases)
    {
        s.getProperties().set ("gate", c.gate);
        s.getProperties().set ("output", c.output);
        for (float scale : { 1.0f, secondScale })
        {
            const auto image = renderDraw (20, 100, scale, [&] (juce::Graphics& g)
                                           { laf->drawLinearSlider (g, 0, 0, 20, 100, 0.0f, 0.0f, 0.0f,
                                                                    juce::Slider::LinearBarVertical, s); });
            if (! c.filled.isEmpty())
            {
                EXPECT_TRUE (designRegionIs (image, scale, c.filled, M.getARGB())) << c.gate << " " << c.output;
            }
            // Unfilled: only the 15 % column background.
            EXPECT_TRUE (designRegionIs (image, scale, c.empty, M.withAlpha (0.15f).getARGB(), 4))
                << c.gate << " " << c.output;
        }
    }

    // Shape indexes outside the table read the nearest shape.
    EXPECT_EQ (&laf->shape (-3), &laf->shape (0));
    // Shape reads are clamped: -3 gives shape 0 and 99 gives shape 6.
    EXPECT_EQ (&laf->shape (99), &laf->shape (6));
}

TEST (NumboxLook, PrefixShareAndBarLength)
{
    // The prefix share is 0.15 for a one-character string and 0.4 for a two-character one.
    EXPECT_FLOAT_EQ (VoCLAF_Numbox::prefixShare ("x"), 0.15f);
    EXPECT_FLOAT_EQ (VoCLAF_Numbox::prefixShare ("xy"), 0.4f);

    juce::SharedResourcePointer<VoCLAF_Numbox> laf;
    juce::Slider s;
    s.setRange (0.0, 1.0);
    s.setValue (0.5);
    s.setSize (63, 20);
    s.setColour (juce::Slider::thumbColourId, juce::Colour (0xff40c0ff));
    s.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff202020));
    // With no text drawn, only the bar and the background reach the pixels.
    s.textFromValueFunction = [] (double) { return juce::String(); };
    for (float scale : { 1.0f, secondScale })
    {
        const auto image = renderDraw (63, 20, scale, [&] (juce::Graphics& g)
                                       { laf->drawRotarySlider (g, 0, 0, 63, 20, 0.5f, 0.0f, 1.0f, s); });
        // Bar from x = 1.5 over half of the inner width 60: to x = 31.5.
        EXPECT_TRUE (designRegionIs (image, scale, { 2.0f, 2.0f, 28.0f, 16.0f }, 0xff40c0ff));
        EXPECT_TRUE (designRegionIs (image, scale, { 33.0f, 2.0f, 28.0f, 16.0f }, 0xff202020));
    }
}

TEST (VerSliderLook, TrackInOutlineColourValuePartInTrackColourAndRoundThumb)
{
    juce::SharedResourcePointer<VoCLAF_VerSlider> laf;
    juce::Slider s (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    s.setSize (20, 100);
    const juce::uint32 outline = 0xff303030, track = 0xff20a0ff, thumb = 0xffe0e0e0;
    s.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (outline));
    s.setColour (juce::Slider::trackColourId, juce::Colour (track));
    s.setColour (juce::Slider::thumbColourId, juce::Colour (thumb));

    for (const bool enabled : { true, false })
    {
        s.setEnabled (enabled);
        for (float scale : { 1.0f, secondScale })
        {
            const auto image = renderDraw (20, 100, scale, [&] (juce::Graphics& g)
                                           { laf->drawLinearSlider (g, 0, 0, 20, 100, 40.0f, 0.0f, 0.0f,
                                                                    juce::Slider::LinearVertical, s); });
            // Track 5 px wide (a quarter of the width) up the centre line x = 10.
            EXPECT_TRUE (designRegionIs (image, scale, { 8.0f, 10.0f, 4.0f, 20.0f }, outline)) << enabled;
            EXPECT_TRUE (designRegionIs (image, scale, { 8.0f, 55.0f, 4.0f, 40.0f }, enabled ? track : outline))
                << enabled;
            // Thumb of diameter 13 around (10, 40); none while disabled.
            if (enabled)
                EXPECT_TRUE (designRegionIs (image, scale, { 6.0f, 36.0f, 8.0f, 8.0f }, thumb));
            else
                EXPECT_TRUE (designRegionIs (image, scale, { 4.0f, 36.0f, 3.0f, 8.0f }, clear));
            EXPECT_TRUE (designRegionIs (image, scale, { 0.0f, 0.0f, 3.0f, 100.0f }, clear));
        }
    }
}

TEST (FlatKnobLook, ValueArcFromTheStartAngleOrAroundTheGapOfACentredKnob)
{
    juce::SharedResourcePointer<VoCLAF_FlatKnob> laf;
    juce::Slider s;
    s.setSize (60, 80);
    s.setRange (0.0, 1.0);
    const float pi = juce::MathConstants<float>::pi;
    const float start = 1.25f * pi, end = 2.75f * pi;

    // Layout of a 60 x 80 knob: usable height 0.96 x 79 from y = 0.5 + 0.04 x 79, caption strip
    // 0.31 of it, diameter the smaller of 59 and what is left above the caption and its gap.
    const float Hu = 0.96f * 79.0f, caption = 0.31f * Hu;
    // Worked through: Hu = 75.84 and the caption is 23.51, so the space left above the caption is
    // 51.15. That gives D = 51.15, R = 25.58 and the centre (30, 29.24).
    const float D = juce::jmin (59.0f, Hu - 1.05f * caption), R = D / 2.0f;
    const juce::Point<float> c (30.0f, 0.5f + 0.04f * 79.0f + R);
    const auto arcAt = [&] (float angle) { return juce::Point<float> (c.x + R * std::sin (angle), c.y - R * std::cos (angle)); };

    const struct
    {
        int centred;
        float pos;
        float litAngle, unlitAngle;
    } cases[] = {
        { 0, 0.5f, 1.6f * pi, 2.4f * pi },  // from the start to the top
        { 1, 0.8f, 2.3f * pi, 1.7f * pi },  // from the gap to the right
        { 1, 0.2f, 1.7f * pi, 2.3f * pi },  // from the gap to the left
    };
    for (const auto& k : cases)
    {
        s.getProperties().set ("center", k.centred);
        for (float scale : { 1.0f, secondScale })
        {
            const auto image = renderDraw (60, 80, scale, [&] (juce::Graphics& g)
                                           { laf->drawRotarySlider (g, 0, 0, 60, 80, k.pos, start, end, s); });
            const auto lit = arcAt (k.litAngle), unlit = arcAt (k.unlitAngle);
            EXPECT_TRUE (argbNear (at (image, scale, lit.x, lit.y), 0xffdddddd, 2)) << k.centred << " " << k.pos;
            EXPECT_TRUE (argbNear (at (image, scale, unlit.x, unlit.y), 0xff404040, 2)) << k.centred << " " << k.pos;
        }
    }

    // The centred track leaves its gap at the top.
    s.getProperties().set ("center", 1);
    const auto image = renderDraw (60, 80, 1.0f, [&] (juce::Graphics& g)
                                   { laf->drawRotarySlider (g, 0, 0, 60, 80, 0.5f, start, end, s); });
    const auto top = arcAt (2.0f * pi);
    // The point at the top of the centred track stays fully transparent, which shows the gap.
    EXPECT_EQ (at (image, 1.0f, top.x, top.y), clear);
}

TEST (MacroKnobLook, PointerOnlyWhileEnabledOverATranslucentDisc)
{
    juce::SharedResourcePointer<VoCLAF_Knob2_flat> laf;
    juce::Slider s;
    s.setSize (44, 44);
    const float pi = juce::MathConstants<float>::pi;
    // c = 40, R = 19, centre (22, 2 + 19 + 0.04 x 44); the pointer runs from 0.04 R to 0.57 R out.
    const float cy = 21.0f + 0.04f * 44.0f;
    for (const bool enabled : { true, false })
    {
        s.setEnabled (enabled);
        for (float scale : { 1.0f, secondScale })
        {
            const auto image = renderDraw (44, 44, scale, [&] (juce::Graphics& g)
                                           { laf->drawRotarySlider (g, 0, 0, 44, 44, 0.5f, 1.25f * pi, 2.75f * pi, s); });
            const auto disc = juce::Colours::white.withAlpha (0.1f).getARGB();
            EXPECT_TRUE (argbNear (at (image, scale, 22.0f, cy - 6.0f), enabled ? 0xffdddddd : disc, 2)) << enabled;
            EXPECT_TRUE (argbNear (at (image, scale, 22.0f, cy + 6.0f), disc, 2)) << enabled;
        }
    }
}

TEST (Numbox2Look, TranslucentUnipolarBarOverTheWholeBox)
{
    juce::SharedResourcePointer<VoCLAF_Numbox2> laf;
    juce::Slider s;
    s.setRange (0.0, 1.0);
    s.setValue (0.5);
    s.setSize (62, 20);
    const juce::Colour thumb (0xff40c0ff), back (0xff202020);
    s.setColour (juce::Slider::thumbColourId, thumb);
    s.setColour (juce::Slider::textBoxBackgroundColourId, back);
    s.textFromValueFunction = [] (double) { return juce::String(); };
    for (float scale : { 1.0f, secondScale })
    {
        const auto image = renderDraw (62, 20, scale, [&] (juce::Graphics& g)
                                       { laf->drawRotarySlider (g, 0, 0, 62, 20, 0.5f, 0.0f, 1.0f, s); });
        // Inner width 60 from x = 1: the bar covers 1..31, the box the whole component.
        EXPECT_TRUE (designRegionIs (image, scale, { 1.0f, 1.0f, 29.0f, 18.0f },
                                     back.interpolatedWith (thumb, 0.4f).getARGB(), 2));
        EXPECT_TRUE (designRegionIs (image, scale, { 32.0f, 0.0f, 30.0f, 20.0f }, back.getARGB()));
        EXPECT_TRUE (designRegionIs (image, scale, { 0.0f, 0.0f, 62.0f, 1.0f }, back.getARGB()));
    }
}

TEST (ValuePopupLook, BubbleBelowWithSquareCornersInDarkFillAndGreyOutline)
{
    juce::SharedResourcePointer<VoCLAF_Knob> laf;
    juce::Slider s;
    // Popups are placed below the slider and use a font 14 units high. The `Bubble` has a fixed 10
    // x 10 content, so its size does not affect the drawing.
    EXPECT_EQ (laf->getSliderPopupPlacement (s), juce::BubbleComponent::below);
    EXPECT_FLOAT_EQ (laf->getSliderPopupFont (s).getHeight(), 14.0f);

    struct Bubble : juce::BubbleComponent
    {
        void getContentSize (int& w, int& h) override { w = h = 10; }
        void paintContent (juce::Graphics&, int, int) override {}
    } bubble;
    for (float scale : { 1.0f, secondScale, 2.0f })
    {
        const auto image = renderDraw (100, 50, scale, [&] (juce::Graphics& g)
                                       { laf->drawBubble (g, bubble, { 50.0f, 5.0f }, { 10.0f, 10.0f, 80.0f, 30.0f }); });
        // Inside the 1 px outline, the body is filled with 0xff101010 at every scale. The point
        // (20, 5) lies beside the arrow tip at (50, 5) and stays clear.
        EXPECT_TRUE (designRegionIs (image, scale, { 11.0f, 11.0f, 78.0f, 28.0f }, 0xff101010)) << scale;
        EXPECT_EQ (at (image, scale, 20.0f, 5.0f), clear) << scale; // the arrow's base is 5 wide
    }
    // The 1 px outline on the body's bottom edge covers whole pixels at twice the size.
    const auto image = renderDraw (100, 50, 2.0f, [&] (juce::Graphics& g)
                                   { laf->drawBubble (g, bubble, { 50.0f, 5.0f }, { 10.0f, 10.0f, 80.0f, 30.0f }); });
    // A 1 px line centred on the body's bottom edge at y = 40 spans 39.5..40.5. At scale 2 that
    // maps exactly to pixel rows 79 and 80.
    EXPECT_TRUE (regionIs (image, { 40, 79, 120, 2 }, 0xff909090));
}

/*
 * Renders the path-drawing button look-and-feels offscreen and checks pixels. Routing diagrams are
 * chosen by the "idx" property, filter-mode icons by the button text, and direction symbols by
 * text and flags. designRegionIs takes rectangles in design coordinates plus the render scale, so
 * each check holds both at scale 1 and at secondScale. The colours body, on, textOff and textOn
 * come from buttonColours.
 */
#include "gui/laf/VoCLAF_PathButtons.h"

#include "LafTestSupport.h"

using namespace vo::test;

namespace
{
using namespace buttonColours;
// These are the greys expected for lit strokes, unlit strokes and caption letters.
constexpr juce::uint32 lit = 0xffdddddd, unlit = 0xff606060, caption = 0xff151515;

// The area is clipped to the image first, so on a 60 by 30 image the area {0,0,90,45} counts at
// most 1800 pixels, and the result is that area minus the pixels unlike the colour.
int countLike (const juce::Image& image, juce::Rectangle<int> area, juce::uint32 colour, int tolerance)
{
    area = area.getIntersection (image.getBounds());
    return area.getWidth() * area.getHeight() - countPixelsUnlike (image, area, colour, tolerance);
}
} // namespace

TEST (RoutingDiagrams, ParallelLanesLitWithTheirLetters)
{
    TestButton<VoCLAF_BndPathBtn> routing ("", 101, 79);
    // idx 2 selects the diagram with three stacked boxes on one bus line.
    routing.button.getProperties().set ("idx", 2);
    const juce::Rectangle<float> boxes[] = { { 31.31f, 4, 38.38f, 18.333305f },
                                             { 31.31f, 30.333305f, 38.38f, 18.333305f },
                                             { 31.31f, 56.66661f, 38.38f, 18.333305f } };
    for (float scale : { 1.0f, secondScale })
    {
        for (bool toggled : { true, false })
        {
            routing.button.setToggleState (toggled, juce::dontSendNotification);
            const auto colour = toggled ? lit : unlit;
            const auto image = renderComponent (routing.button, scale);
            // The bus line across the middle and a box's left part (the letters sit in the middle).
            EXPECT_TRUE (designRegionIs (image, scale, { 2, 39, 12, 1 }, colour));
            EXPECT_TRUE (designRegionIs (image, scale, { 88, 39, 11, 1 }, colour));
            for (const auto& r : boxes)
            {
                EXPECT_TRUE (
                    designRegionIs (image, scale, { r.getX() + 1, r.getY() + 1, 8, r.getHeight() - 2 }, colour));
                // A letter in the darkest grey, centred on its box.
                const auto centre = coveredPixels (r.withSizeKeepingCentre (12, 14), scale);
                // The threshold grows with scale, since letters cover more pixels at a larger
                // scale.
                EXPECT_GT (countLike (image, centre, caption, 12), (int) (6 * scale)) << r.toString();
            }
            // Outside the diagram: nothing, as "fade" is 0.
            EXPECT_TRUE (designRegionIs (image, scale, { 90, 1, 10, 10 }, 0));
        }
    }

    // With "fade" at 1, the space outside the diagram is filled with 0xff505050 instead of being
    // left empty.
    routing.button.getProperties().set ("fade", 1.0);
    EXPECT_TRUE (designRegionIs (renderComponent (routing.button), 1.0f, { 90, 2, 9, 9 }, 0xff505050));
}

TEST (RoutingDiagrams, TwoBandDiagramsAndTheirTurnedTwins)
{
    TestButton<VoCLAF_BndPathBtn> routing ("", 208, 63);
    // Without idx set, the plain two-band diagram is drawn; idx 1 gives its turned twin below.
    routing.button.setToggleState (true, juce::dontSendNotification);
    const auto image = renderComponent (routing.button);
    EXPECT_TRUE (designRegionIs (image, 1.0f, { 40, 20, 4, 22 }, lit));   // "PRE FX" box, left end
    EXPECT_TRUE (designRegionIs (image, 1.0f, { 120, 5, 3, 22 }, lit));   // "HIGH" box
    // The input line: a strip 1 wide centred on y = 31 covers two pixel rows by half.
    EXPECT_TRUE (designRegionIs (image, 1.0f, { 1, 30, 37, 2 }, 0x80dddddd, 2));
    EXPECT_TRUE (designRegionIs (image, 1.0f, { 40, 4, 40, 14 }, 0));     // empty above the first box
    // The caption pixels of "PRE FX" sit inside its box, to the right of the lit left end.
    EXPECT_GT (countLike (image, { 45, 24, 40, 14 }, caption, 12), 10);   // "PRE FX"

    routing.button.getProperties().set ("idx", 1);
    const auto turned = renderComponent (routing.button);
    EXPECT_TRUE (designRegionIs (turned, 1.0f, { 40, 5, 3, 22 }, lit));    // "HIGH" box on the left now
    EXPECT_TRUE (designRegionIs (turned, 1.0f, { 121, 20, 46, 4 }, lit));  // "POST FX" box above its caption
    EXPECT_GT (countLike (turned, { 121, 25, 46, 12 }, caption, 12), 10);
    EXPECT_TRUE (designRegionIs (turned, 1.0f, { 170, 31, 37, 2 }, 0x80dddddd, 2)); // output line at y = 32
}

TEST (RoutingDiagrams, OutOfRangeIndexesDrawTheNearestDiagram)
{
    TestButton<VoCLAF_BndPathBtn> routing ("", 101, 79);
    const auto withIdx = [&] (const juce::var& idx)
    {
        routing.button.getProperties().set ("idx", idx);
        return renderComponent (routing.button);
    };
    // idx is clamped to 0 to 5, so 9 draws 5 and -4 draws 0.
    EXPECT_TRUE (sameImage (withIdx (9), withIdx (5)));
    EXPECT_TRUE (sameImage (withIdx (-4), withIdx (0)));
    // Text holding a large number is read as a number and clamped to 5.
    EXPECT_TRUE (sameImage (withIdx ("2147483647"), withIdx (5)));
    // This shows that neighbouring indexes do draw different diagrams, so the equalities above are
    // not trivial.
    EXPECT_FALSE (sameImage (withIdx (4), withIdx (5)));
}

TEST (FilterModeButtons, StrokeWidthFollowsTheHeightWithinItsLimits)
{
    const struct
    {
        int height;
        float width;
    } cases[] = { { 10, 1.0f }, { 21, 1.6f }, { 100, 4.0f } };
    for (const auto& c : cases)
    {
        TestButton<VoCLAF_FilterModeButton> lp ("LP", 2 * c.height, c.height);
        // A transparent background leaves only the curve's alpha in the image.
        lp.button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        const auto image = lp.render();
        EXPECT_FLOAT_EQ (lp.laf->getStrokeWidth(), c.width) << c.height;

        // Across the flat top of the low-pass curve the alpha adds up to the stroke width.
        const int m = (int) (0.2f * (float) c.height);
        const float side = (float) (c.height - 2 * m);
        // This picks a column on the curve's flat top. For height 21: m is 4, side is 13, and the
        // column is round(21 - 5.2 + 3.12), which is 19.
        const int column = juce::roundToInt ((float) c.height - 0.5f * side * 0.8f + 0.3f * side * 0.8f);
        float sum = 0.0f;
        // An antialiased horizontal stroke spreads its width over rows, so the alpha summed down
        // the column approximates it.
        for (int y = 0; y < c.height; ++y)
            sum += image.getPixelAt (column, y).getFloatAlpha();
        EXPECT_NEAR (sum, c.width, 0.15f) << c.height;
    }
}

TEST (FilterModeButtons, UnknownTextsAndDisabledButtonsShowOnlyTheBackground)
{
    TestButton<VoCLAF_FilterModeButton> unknown ("SHELF", 40, 21);
    EXPECT_TRUE (regionIs (unknown.render(), { 0, 0, 40, 21 }, body));
    // With the second render argument true, the area inset by 2 pixels is still plain body.
    EXPECT_TRUE (regionIs (unknown.render (1.0f, true), { 2, 2, 36, 17 }, body));

    TestButton<VoCLAF_FilterModeButton> bell ("BELL", 40, 21);
    bell.button.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (pixelIs (bell.render(), 2, 10, on));
    // When toggled, the background is "on", and the bell curve differs from it in more than 10
    // pixels.
    EXPECT_GT (countPixelsUnlike (bell.render(), { 4, 4, 32, 13 }, on, 40), 10);
    bell.button.setEnabled (false);
    for (float scale : { 1.0f, secondScale })
        EXPECT_TRUE (designRegionIs (bell.render (scale, true), scale, { 0, 0, 40, 21 }, body));
}

TEST (FilterModeButtons, HighPassAndHighShelfMirrorTheirLowTwins)
{
    for (auto [low, high] : { std::pair { "LP", "HP" }, std::pair { "LO", "HI" } })
    {
        TestButton<VoCLAF_FilterModeButton> a (low, 60, 60), b (high, 60, 60);
        const auto imageA = a.render(), imageB = b.render();
        int differing = 0, drawn = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
            {
                // Each pixel of A is compared with the horizontally mirrored pixel of B.
                const auto pa = imageA.getPixelAt (x, y), pb = imageB.getPixelAt (59 - x, y);
                drawn += pa.getRed() > 0x80 ? 1 : 0;
                differing += std::abs (pa.getRed() - pb.getRed()) > 60 ? 1 : 0;
            }
        EXPECT_GT (drawn, 40) << low;
        // Fewer than a tenth of the drawn pixels may differ, which allows for antialiasing.
        EXPECT_LT (differing, drawn / 10) << low;
    }
}

TEST (DirButtons, SymbolsCaptionsAndTheSymbolFlag)
{
    TestButton<VoCLAF_DirButton> plain ("Fwd", 60, 30);
    EXPECT_GT (countLike (plain.render(), { 0, 0, 60, 30 }, textOff, 60), 10);
    // Setting "svgflag" to 1 hides the caption "Fwd" and leaves the body at the centre.
    plain.button.getProperties().set ("svgflag", 1);
    EXPECT_EQ (countLike (plain.render(), { 0, 0, 60, 30 }, textOff, 60), 0);
    EXPECT_TRUE (pixelIs (plain.render(), 30, 15, body));

    for (auto text : { ">", "<", ">>", "<<", "><1", "?", "??", "Menu" })
    {
        TestButton<VoCLAF_DirButton> symbol (text, 60, 30);
        for (float scale : { 1.0f, secondScale })
            EXPECT_GT (countLike (symbol.render (scale), { 0, 0, 90, 45 }, textOff, 60), 8) << text;
        symbol.button.setEnabled (false);
        // A disabled button draws no symbol, only the body.
        EXPECT_EQ (countLike (symbol.render(), { 0, 0, 60, 30 }, textOff, 60), 0) << text;
        EXPECT_TRUE (pixelIs (symbol.render(), 30, 15, body)) << text;
    }

    // "??": two marks side by side with a gap in the middle.
    TestButton<VoCLAF_DirButton> two ("??", 60, 30);
    const auto image = two.render();
    // The two columns in the middle must hold no mark.
    EXPECT_EQ (countLike (image, { 29, 0, 2, 30 }, textOff, 100), 0);
    EXPECT_GT (countLike (image, { 0, 0, 29, 30 }, textOff, 100), 5);
    EXPECT_GT (countLike (image, { 31, 0, 29, 30 }, textOff, 100), 5);

    // ">>" is "<<" mirrored; "><2" puts its number in the right part.
    TestButton<VoCLAF_DirButton> back ("<<", 40, 40), forward (">>", 40, 40);
    const auto b = back.render(), f = forward.render();
    int differing = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            differing += std::abs (b.getPixelAt (x, y).getRed() - f.getPixelAt (39 - x, y).getRed()) > 60 ? 1 : 0;
    // Fewer than 8 pixels may differ after mirroring.
    EXPECT_LT (differing, 8);

    TestButton<VoCLAF_DirButton> swap ("><2", 60, 40);
    // The number of "><2" is drawn in the right part, from x 44 onwards.
    EXPECT_GT (countLike (swap.render(), { 44, 12, 16, 28 }, textOff, 60), 3);

    TestButton<VoCLAF_DirButton> pressed (">", 60, 30);
    // In the pressed state the background becomes "on" and the marks are drawn in textOn.
    pressed.button.setState (juce::Button::buttonDown);
    EXPECT_TRUE (pixelIs (pressed.render(), 3, 15, on));
    EXPECT_GT (countLike (pressed.render(), { 0, 0, 60, 30 }, textOn, 60), 8);
}

// The path filler against the framework's own Graphics::fillPath: the same pixels for spectra,
// their strokes, tangled polygons with curves and open and closed sub-paths, through scaled and shifted contexts, on both image
// formats, inside a clip rectangle; what it hands back to the framework; its row sort.
#include "gui/base/VoPathFill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
using juce::AffineTransform;
using juce::Colour;
using juce::Image;
using juce::Path;

// W and H are the path space the generators draw in; the first test's images are 2W+20 by 2H+20
// (620 by 260), so even the 2x context's 600 by 240 lies on the image.
constexpr int W = 300, H = 120;

// A spectrum-like outline: points rising in x, the y jumping about the whole height in the
// dense right part, closed along the bottom as the spectrum view closes it.
Path spectrumOutline (juce::Random& random, float w, float h)
{
    Path p;
    p.startNewSubPath (0.0f, h * 0.5f);
    // At w = 300 this point sits at x = -24, so the outline crosses the left edge before the loop
    // starts at x = 0.
    p.lineTo (-0.08f * w, h * random.nextFloat()); // the first bins left of the grid's edge
    float x = 0.0f;
    while (x < w + 4.0f)
    {
        // Left of 0.3w (90 at w = 300) each step is 0.5 to 3.5; beyond it each step is 0 to 0.2,
        // so the right part packs many points per pixel and may repeat an x outright. The loop
        // ends only once x reaches w + 4, so the last point lies past the right edge.
        x += x < 0.3f * w ? 3.0f * random.nextFloat() + 0.5f : 0.2f * random.nextFloat();
        // The y stays between 0.1h and h, which is 12 to 120 for h = 120, so the outline never
        // reaches the top except through the closing edge.
        p.lineTo (x, h * (0.1f + 0.9f * random.nextFloat()));
    }
    // The closing edges run along the bottom, back to the left edge and up to y = 0 before
    // closing, so the shape spans the full height.
    p.lineTo (w, h);
    p.lineTo (0.0f, h);
    p.lineTo (0.0f, 0.0f);
    p.closeSubPath();
    return p;
}

Path strokeOf (const Path& outline)
{
    Path stroke;
    // A 0.5-wide stroke produces slivers narrower than a pixel along every segment, which tests
    // the partial coverage of thin shapes.
    juce::PathStrokeType (0.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt).createStrokedPath (stroke, outline);
    return stroke;
}

// Random lines across and beyond the image, crossing themselves.
Path tangle (juce::Random& random, bool evenOdd)
{
    Path p;
    // Later points range over -0.1W to 1.1W and -0.1H to 1.1H (-30 to 330 by -12 to 132), so many
    // of the 60 edges leave the image and cross one another.
    p.startNewSubPath (W * random.nextFloat(), H * random.nextFloat());
    for (int i = 0; i < 60; ++i)
        p.lineTo (1.2f * W * random.nextFloat() - 0.1f * W, 1.2f * H * random.nextFloat() - 0.1f * H);
    p.closeSubPath();
    // The 50.5 height puts the ellipse's bottom edge mid-pixel, and adding it to the same path
    // makes its winding combine with the tangle's.
    p.addEllipse (20.0f, 10.0f, 80.0f, 50.5f); // curves flattened the same way
    // Passing false selects the even-odd rule, so the two callers cover both winding rules on the
    // same kind of shape.
    p.setUsingNonZeroWinding (! evenOdd);
    return p;
}

// Straight sub-paths of every kind: open, closed back to a start it already reached, closed and
// then drawn on from the start it went back to.
Path subPaths (juce::Random& random)
{
    // Points use the same range as tangle, so all three sub-paths may leave the image.
    const auto point = [&] { return juce::Point<float> (1.2f * W * random.nextFloat() - 0.1f * W, 1.2f * H * random.nextFloat() - 0.1f * H); };
    Path p;
    p.startNewSubPath (point());
    for (int i = 0; i < 20; ++i)
        p.lineTo (point());
    const auto start = point();
    p.startNewSubPath (start);
    for (int i = 0; i < 20; ++i)
        p.lineTo (point());
    // Returning to start before closing gives a closing edge of zero length.
    p.lineTo (start);
    p.closeSubPath();
    p.startNewSubPath (point());
    for (int i = 0; i < 20; ++i)
        p.lineTo (point());
    p.closeSubPath();
    // These 20 lines come after the last close and are never closed themselves, leaving an open
    // sub-path at the end.
    for (int i = 0; i < 20; ++i)
        p.lineTo (point());
    return p;
}

Image noiseImage (Image::PixelFormat format, int w, int h, int seed)
{
    // The image is not cleared on creation; the loop below sets every pixel.
    Image image (format, w, h, false, juce::SoftwareImageType());
    juce::Random random (seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y, Colour ((juce::uint32) random.nextInt() | 0xff000000u));
    return image;
}

// Both clips are applied when non-empty, and the transform is added after them.
struct Context
{
    std::string name;
    AffineTransform transform;
    juce::Rectangle<int> clip; // empty: none
    juce::RectangleList<int> rectangles {}; // a clip of several (empty: none)
};

// Strips side by side as a window repaints where a spectrum moved: rows of their own, the last
// short of the others' right edge or reaching it, one alone.
juce::RectangleList<int> strips (bool lastReachesTheRightEdge)
{
    juce::RectangleList<int> list;
    // The strips touch or overlap in varied ways: the first two share the edge x = 16, and the
    // next two stand apart.
    list.add ({ 0, 30, 16, 40 });
    list.add ({ 16, 10, 48, 90 });
    list.add ({ 64, 55, 16, 12 });
    list.add ({ 150, 0, 33, 140 });
    list.add ({ 301, lastReachesTheRightEdge ? 20 : 0, 40, 50 });
    if (! lastReachesTheRightEdge)
        list.add ({ 260, 100, 120, 20 });
    return list;
}

// Draws into a copy of `base` through `context`, with `draw` filling.
Image drawn (const Image& base, const Context& context, Colour colour, const std::function<void (juce::Graphics&)>& draw)
{
    // Drawing into a copy leaves base unchanged for the other renderings and for the check that
    // something was drawn.
    auto image = base.createCopy();
    juce::Graphics g (image);
    // The clip is reduced before the transform is added, so the clip rectangles are in image
    // pixels rather than path coordinates.
    if (! context.clip.isEmpty())
        g.reduceClipRegion (context.clip);
    if (! context.rectangles.isEmpty())
        g.reduceClipRegion (context.rectangles);
    g.addTransform (context.transform);
    g.setColour (colour);
    draw (g);
    return image;
}

// The framework's fill through `context`; for a clip of several rectangles, its fill of their
// bounds kept to them (as strips of a fill drawn again must match it drawn whole).
Image byTheFramework (const Image& base, const Context& context, Colour colour, const Path& path)
{
    const auto fill = [&] (juce::Graphics& g) { g.fillPath (path); };
    if (context.rectangles.isEmpty())
        return drawn (base, context, colour, fill);
    // The framework draws once through the bounding rectangle of the strips, and pixels outside
    // the list are then restored from base, so the result is a whole fill cut to the strips.
    auto whole = drawn (base, { context.name, context.transform, context.rectangles.getBounds() }, colour, fill);
    for (int y = 0; y < whole.getHeight(); ++y)
        for (int x = 0; x < whole.getWidth(); ++x)
            if (! context.rectangles.containsPoint ({ x, y }))
                whole.setPixelAt (x, y, base.getPixelAt (x, y));
    return whole;
}

int differingPixels (const Image& a, const Image& b)
{
    // Compares every pixel by its colour value; both images are expected to share a size, as all
    // callers make them from the same base.
    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            n += a.getPixelAt (x, y) != b.getPixelAt (x, y);
    return n;
}
} // namespace

TEST (PathFill, EveryPixelAsTheFrameworkFillsIt)
{
    // The contexts pair unit, fractional and half-pixel scales and offsets with no clip, one
    // rectangle or a list of strips.
    const std::vector<Context> contexts {
        { "1x", {}, {} },
        { "1x shifted, clipped", AffineTransform::translation (7.0f, 3.0f), { 13, 9, 201, 77 } },
        { "1.5x", AffineTransform::scale (1.5f), {} },
        { "1.5x half-pixel offset, clipped", AffineTransform::scale (1.5f).translated (10.5f, 3.25f), { 40, 0, 300, 140 } },
        { "2x", AffineTransform::scale (2.0f).translated (-3.0f, 1.0f), {} },
        { "1.25x", AffineTransform::scale (1.25f, 1.25f).translated (0.3f, 0.7f), { 0, 50, 400, 30 } },
        { "1x, strips", {}, {}, strips (true) },
        { "1x shifted, strips", AffineTransform::translation (7.0f, 3.0f), {}, strips (false) },
        { "1.5x, strips", AffineTransform::scale (1.5f), {}, strips (false) },
        { "1.5x half-pixel offset, strips", AffineTransform::scale (1.5f).translated (10.5f, 3.25f), {}, strips (true) },
    };
    // The colours are translucent (alpha 0.24), opaque, and translucent from the hex value's own
    // alpha byte.
    const Colour colours[] { Colour (0xffa9ddb8).withAlpha (0.24f), Colour (0xffa9ddb8), Colour (0xc8204080) };

    // One seeded generator feeds every round and both formats, so each round draws new paths while
    // every run repeats exactly.
    juce::Random random (3);
    for (const auto format : { Image::ARGB, Image::RGB })
    {
        const auto base = noiseImage (format, 2 * W + 20, 2 * H + 20, 5);
        for (int round = 0; round < 4; ++round)
        {
            // The stroke is built from this same outline, so both describe one spectrum.
            const auto outline = spectrumOutline (random, (float) W, (float) H);
            const std::pair<std::string, Path> paths[] { { "outline", outline },
                                                          { "stroke", strokeOf (outline) },
                                                          { "tangle", tangle (random, false) },
                                                          { "tangle even-odd", tangle (random, true) },
                                                          { "sub-paths", subPaths (random) } };
            for (const auto& [pathName, path] : paths)
                for (const auto& context : contexts)
                    for (const auto colour : colours)
                    {
                        SCOPED_TRACE (pathName + ", " + context.name + ", colour " + colour.toString().toStdString()
                                      + (format == Image::RGB ? ", RGB" : ", ARGB") + ", round " + std::to_string (round));
                        // A new filler per combination keeps any state from one comparison out of
                        // the next; the second test covers reuse.
                        VoPathFill filler;
                        bool own = false;
                        const auto ours = drawn (base, context, colour,
                                                 [&] (juce::Graphics& g)
                                                 {
                                                     filler.fill (g, path);
                                                     // The flag is read inside the draw callback, right
                                                     // after the fill, while the Graphics made by drawn
                                                     // is still alive.
                                                     own = filler.lastFillWasOwn();
                                                 });
                        const auto theirs = byTheFramework (base, context, colour, path);
                        // The test expects the filler to draw every one of these combinations
                        // itself rather than hand them to the framework.
                        EXPECT_TRUE (own);
                        EXPECT_EQ (differingPixels (ours, theirs), 0);
                        // ASSERT stops the run when nothing changed, since an empty fill on both
                        // sides would otherwise pass the equality check.
                        ASSERT_GT (differingPixels (ours, base), 0); // something was drawn
                    }
        }
    }
}

TEST (PathFill, RowsKeptFromTheLastFillDrawTheNextAsANewFiller)
{
    juce::Random random (11);
    const auto base = noiseImage (Image::RGB, W, H, 9);
    // A single filler is kept across all four fills, and each result must equal one from a new
    // filler.
    VoPathFill kept;
    // A tall, many-pointed fill, then smaller ones and a differently clipped one.
    for (const auto& context : std::vector<Context> { { "whole", {}, {} },
                                                      { "clipped", {}, { 50, 20, 100, 40 } },
                                                      { "strips", {}, {}, strips (false) },
                                                      { "shifted", AffineTransform::translation (0.0f, 60.0f), {} } })
    {
        SCOPED_TRACE (context.name);
        // Each context gets a new random stroke, so the kept filler always follows a fill of a
        // different shape.
        const auto path = strokeOf (spectrumOutline (random, (float) W, (float) H));
        const auto colour = Colour (0xffa9ddb8);
        VoPathFill fresh;
        EXPECT_EQ (differingPixels (drawn (base, context, colour, [&] (juce::Graphics& g) { kept.fill (g, path); }),
                                    drawn (base, context, colour, [&] (juce::Graphics& g) { fresh.fill (g, path); })),
                   0);
    }
}

TEST (PathFill, WhatItCannotMatchItLeavesToTheFramework)
{
    juce::Random random (17);
    const auto path = spectrumOutline (random, (float) W, (float) H);
    const auto base = noiseImage (Image::ARGB, W, H, 2);

    struct Case
    {
        std::string name;
        std::function<void (juce::Graphics&)> setUp;
        bool own;
    };
    // Each case adds one setting before the fill, together with whether the filler is expected to
    // draw it itself.
    const Case cases[] {
        { "a clip to a path", [] (juce::Graphics& g)
          {
              Path round;
              round.addRoundedRectangle (10.0f, 10.0f, 200.0f, 90.0f, 20.0f);
              g.reduceClipRegion (round);
          },
          false },
        { "a gradient", [] (juce::Graphics& g) { g.setGradientFill ({ juce::Colours::red, 0, 0, juce::Colours::blue, 300, 0, false }); },
          false },
        { "a clip left of the path", [] (juce::Graphics& g) { g.reduceClipRegion (-50, 0, 30, 20); }, false },
        { "a transparency layer", [] (juce::Graphics& g) { g.beginTransparencyLayer (0.5f); }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VoPathFill filler;
        const auto draw = [&] (bool own)
        {
            auto image = base.createCopy();
            {
                juce::Graphics g (image);
                g.setColour (Colour (0x80a9ddb8));
                c.setUp (g);
                if (own)
                    filler.fill (g, path);
                else
                    g.fillPath (path);
                // Only the layer case began a layer, so only it ends one, inside the same
                // Graphics.
                if (c.name == "a transparency layer")
                    g.endTransparencyLayer();
            }
            return image;
        };
        // Ours is drawn first so that lastFillWasOwn still reports this fill; draw (false) never
        // touches the filler.
        const auto ours = draw (true);
        EXPECT_EQ (filler.lastFillWasOwn(), c.own);
        EXPECT_EQ (differingPixels (ours, draw (false)), 0);
    }
}

TEST (PathFill, RowSortOrdersByXWhateverTheOrderComes)
{
    juce::Random random (23);
    // One scratch buffer serves every call, so later sorts start with whatever size and content
    // earlier ones left in it.
    std::vector<VoPathFill::Point> scratch;
    const std::pair<std::string, std::function<std::vector<VoPathFill::Point> (int)>> orders[] {
        { "random", [&] (int n)
          {
              std::vector<VoPathFill::Point> v;
              for (int i = 0; i < n; ++i)
                  v.push_back ({ random.nextInt (1000), i });
              return v;
          } },
        { "rising then falling with local disorder", [&] (int n)
          {
              std::vector<VoPathFill::Point> v;
              for (int i = 0; i < n; ++i)
                  v.push_back ({ (i < n / 2 ? 10 * i : 10 * (n - i)) + random.nextInt (25), i });
              return v;
          } },
        { "ties and runs of one value", [&] (int n)
          {
              std::vector<VoPathFill::Point> v;
              for (int i = 0; i < n; ++i)
                  v.push_back ({ random.nextInt (4) * 100 + (i / 7) % 3, i });
              return v;
          } },
    };
    for (const auto& [name, make] : orders)
        for (const int n : { 0, 1, 2, 3, 23, 24, 25, 100, 777, 3100, 20000 })
        {
            SCOPED_TRACE (name + ", " + std::to_string (n));
            auto points = make (n);
            // The unsorted copy is the reference for checking that no item was lost or duplicated.
            auto expected = points;
            VoPathFill::sortRow (points.data(), n, scratch);
            // Only x is checked for order, since the sort is not required to keep equal-x items in
            // their input order.
            EXPECT_TRUE (std::is_sorted (points.begin(), points.end(), [] (auto& a, auto& b) { return a.x < b.x; }));
            // The same items (equal x may come in any order).
            const auto byItem = [] (auto& a, auto& b) { return a.x < b.x || (a.x == b.x && a.winding < b.winding); };
            // Sorting both by x and then by tag gives one canonical order, so the two vectors
            // compare equal exactly when they hold the same items.
            std::sort (expected.begin(), expected.end(), byItem);
            std::sort (points.begin(), points.end(), byItem);
            EXPECT_TRUE (std::equal (points.begin(), points.end(), expected.begin(), expected.end(),
                                     [] (auto& a, auto& b) { return a.x == b.x && a.winding == b.winding; }));
        }
}

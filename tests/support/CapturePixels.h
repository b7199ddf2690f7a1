#pragma once

// Colour checks on the screen captures of the GUI driver (opaque RGB images; alpha is not
// compared). The offscreen helpers of GuiTestSupport.h pull in the look-and-feels, which the
// host tests do not link.
#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace vo::test
{
inline bool near (juce::Colour c, juce::uint32 argb, int tolerance)
{
    const juce::Colour e (argb);
    return std::abs (c.getRed() - e.getRed()) <= tolerance && std::abs (c.getGreen() - e.getGreen()) <= tolerance
           && std::abs (c.getBlue() - e.getBlue()) <= tolerance;
}

// How many pixels of `area` are within `tolerance` of `argb`.
inline int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::uint32 argb, int tolerance = 2)
{
    int n = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += near (image.getPixelAt (x, y), argb, tolerance) ? 1 : 0;
    return n;
}

inline ::testing::AssertionResult areaIs (const juce::Image& image, juce::Rectangle<int> area, juce::uint32 argb,
                                          int tolerance = 2)
{
    const auto inside = area.getIntersection (image.getBounds());
    const int total = inside.getWidth() * inside.getHeight();
    const int n = countNear (image, area, argb, tolerance);
    if (total > 0 && n == total)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << n << " of " << total << " pixels in " << area.toString() << " are "
                                         << juce::String::toHexString ((juce::int64) argb);
}
} // namespace vo::test

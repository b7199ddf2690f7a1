#pragma once

// Pixel measures for the look-and-feel tests: how opaque an image gets, where its drawn
// pixels lie, and whether two renderings are the same.

#include "GuiTestSupport.h"

namespace vo::test
{
inline int maxAlpha (const juce::Image& image)
{
    int best = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            best = juce::jmax (best, (int) image.getPixelAt (x, y).getAlpha());
    return best;
}

// Bounds of the pixels whose alpha is above `threshold` (empty when there are none).
inline juce::Rectangle<int> litBounds (const juce::Image& image, int threshold = 60)
{
    juce::Rectangle<int> r;
    bool any = false;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > threshold)
            {
                const juce::Rectangle<int> px (x, y, 1, 1);
                r = any ? r.getUnion (px) : px;
                any = true;
            }
    return r;
}

inline bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// A blank ARGB image with a graphics context drawing into it.
struct Canvas
{
    Canvas (int w, int h) : image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType()), g (image) {}

    juce::Image image;
    juce::Graphics g;
};
} // namespace vo::test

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
// A text button drawn by look-and-feel `Laf`, with four distinct colours in its colour
// table, painted offscreen with the mouse-over flag the framework would pass.
namespace buttonColours
{
inline constexpr juce::uint32 body = 0xff303030, on = 0xff2060c0, textOff = 0xffff0000, textOn = 0xffffff00;
}

template <typename Laf>
struct TestButton
{
    explicit TestButton (const juce::String& text, int w = 60, int h = 30,
                         std::initializer_list<std::pair<const char*, juce::var>> props = {})
    {
        button.setButtonText (text);
        button.setColour (juce::TextButton::buttonColourId, juce::Colour (buttonColours::body));
        button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (buttonColours::on));
        button.setColour (juce::TextButton::textColourOffId, juce::Colour (buttonColours::textOff));
        button.setColour (juce::TextButton::textColourOnId, juce::Colour (buttonColours::textOn));
        button.setLookAndFeel (&laf.get());
        button.setBounds (0, 0, w, h);
        for (const auto& [key, value] : props)
            button.getProperties().set (key, value);
    }
    ~TestButton() { button.setLookAndFeel (nullptr); }

    juce::Image render (float scale = 1.0f, bool highlighted = false)
    {
        Canvas c ((int) std::ceil ((float) button.getWidth() * scale),
                  (int) std::ceil ((float) button.getHeight() * scale));
        c.g.addTransform (juce::AffineTransform::scale (scale));
        button.paintButton (c.g, highlighted, false);
        return c.image;
    }

    juce::SharedResourcePointer<Laf> laf;
    juce::TextButton button;
};
} // namespace vo::test

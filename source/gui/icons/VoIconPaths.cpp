/*
 * Path helpers for icons: loading stored path data, fitting a path into a box, and building
 * polylines and stroke outlines.
 */
#include "VoIconPaths.h"

namespace VoIcons
{
juce::Path load (const Blob& blob)
{
    juce::Path p;
    p.loadPathFromData (blob.data, blob.size);
    return p;
}

std::optional<juce::AffineTransform> fitTransform (const juce::Path& path, juce::Rectangle<float> box)
{
    const auto bounds = path.getBounds();
    // A path whose bounds have zero width or zero height is refused too, so a plain horizontal or
    // vertical line draws nothing.
    if (box.getWidth() <= 0.0f || box.getHeight() <= 0.0f || bounds.getWidth() <= 0.0f
        || bounds.getHeight() <= 0.0f)
        return std::nullopt;
    // Proportions are kept, so a 100 × 50 path fitted into a 40 × 40 box comes out 40 × 20.
    return path.getTransformToScaleToFit (box, true);
}

juce::Path fitted (const juce::Path& path, juce::Rectangle<float> box)
{
    auto t = fitTransform (path, box);
    if (! t)
        return {};
    auto p = path;
    p.applyTransform (*t);
    return p;
}

void addPolyline (juce::Path& path, std::initializer_list<juce::Point<float>> points)
{
    // The first point opens a new sub-path and the rest join it; an empty list adds nothing.
    bool first = true;
    for (auto pt : points)
    {
        if (first)
            path.startNewSubPath (pt);
        else
            path.lineTo (pt);
        first = false;
    }
}

juce::Path strokeOutline (const juce::Path& path, float width)
{
    juce::Path out;
    // The result is a closed shape to fill, not a line to stroke.
    juce::PathStrokeType (width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (out, path);
    return out;
}

void fillFitted (juce::Graphics& g, const juce::Path& path, juce::Rectangle<float> box)
{
    if (auto t = fitTransform (path, box))
        g.fillPath (path, *t);
}

void strokeFitted (juce::Graphics& g, const juce::Path& path, juce::Rectangle<float> box, float width)
{
    if (auto t = fitTransform (path, box))
        g.strokePath (path, juce::PathStrokeType (width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt),
                      *t);
}
} // namespace VoIcons

#pragma once

#include "VoStoredIcons.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

// Loading the stored icons and fitting paths into boxes, shared by every look-and-feel
// that draws an icon. "Fitted" means scaled uniformly and centred in the box; an empty
// box (or an empty path) draws nothing rather than the unscaled path.
namespace VoIcons
{
juce::Path load (const Blob& blob);

// The transform that fits `path` into `box`, or nothing when either is empty.
std::optional<juce::AffineTransform> fitTransform (const juce::Path& path, juce::Rectangle<float> box);

// `path` fitted into `box` (an empty path when it cannot be fitted).
juce::Path fitted (const juce::Path& path, juce::Rectangle<float> box);

// Appends one open sub-path through the points to `path`.
void addPolyline (juce::Path& path, std::initializer_list<juce::Point<float>> points);

// The outline of the path's stroke (mitred joints, butt ends).
juce::Path strokeOutline (const juce::Path& path, float width);

void fillFitted (juce::Graphics& g, const juce::Path& path, juce::Rectangle<float> box);
// Fits the path, then strokes it `width` pixels wide (mitred, butt).
void strokeFitted (juce::Graphics& g, const juce::Path& path, juce::Rectangle<float> box, float width);

// A box with width and height kept at 0 or more.
inline juce::Rectangle<float> box (float x, float y, float w, float h)
{
    return { x, y, juce::jmax (0.0f, w), juce::jmax (0.0f, h) };
}

// `r` reduced by `m` on every side, never below zero size.
inline juce::Rectangle<float> reducedBy (juce::Rectangle<float> r, float m)
{
    return box (r.getX() + m, r.getY() + m, r.getWidth() - 2.0f * m, r.getHeight() - 2.0f * m);
}
} // namespace VoIcons

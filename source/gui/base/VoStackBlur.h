#pragma once

#include <juce_graphics/juce_graphics.h>

// Stack blur in place: a horizontal and a vertical pass of a triangle-weighted box of
// 2 radius + 1 pixels per pass, constant cost per pixel whatever the radius. Works on ARGB
// (premultiplied, all four channels), RGB and single-channel images. Edges repeat their
// last pixel, so a flat image stays exactly flat.
namespace VoStackBlur
{
inline constexpr int maxRadius = 254;

// A radius of 0 or less changes nothing; larger radii than maxRadius are limited to it.
void apply (juce::Image& image, int radius);
} // namespace VoStackBlur

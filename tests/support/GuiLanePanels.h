#pragma once

// Unit panels on the frame grid in lane 0 through the bundle, at design coordinates: where a
// panel's controls stand, and pixel comparisons of the driver's captures.
#include "GuiUnitPanelSession.h"

#include <initializer_list>
#include <vector>

namespace vo::test
{
// Lane 0's units have been drawn on the screen (the meters beside them move while audio plays).
inline const juce::String laneSettled = "until still 126 489 1140 190";

// A unit panel on the frame grid in lane 0 (the panel 180 high from y 494): its work area starts
// 28 right of the panel's left edge at y 498; the upper knob row from y 564, the selector row's
// plate from y 537 with the wave buttons (82 x 18 for the 200-wide panels, 56 x 18 for the
// vibrato's) at y 539, the top box from y 498.
struct GridPanel
{
    int x, width; // the panel's left edge and width

    int workX() const { return x + 28; }
    int workWidth() const { return width - 32; }
    // The wave buttons, each half of the selector less its frame.
    juce::Rectangle<int> waveButton (int index) const
    {
        const int w = (workWidth() - 4) / 2;
        return { workX() + 2 + index * w, 539, w, 18 };
    }
    // The knob cell k of the upper (0..) or lower row, 56 wide and 2 apart.
    juce::Rectangle<int> knob (int column, bool upper) const { return { workX() + 58 * column, upper ? 564 : 618, 56, 52 }; }
    juce::String at (juce::Point<int> p) const { return juce::String (p.x) + " " + juce::String (p.y); }
};

// The units in lane 0, left to right, 19 apart (the add slot between them).
inline std::vector<GridPanel> laneOf (std::initializer_list<int> widths)
{
    std::vector<GridPanel> panels;
    int x = firstPanelX;
    for (const int w : widths)
    {
        panels.push_back ({ x, w });
        x += w + 19;
    }
    return panels;
}

// Pixels of a design rectangle that differ between two captures of the same scale (by more
// than `tolerance` in a colour channel: a redrawn antialiased edge may differ by a step).
inline int pixelsChanged (const juce::Image& a, const juce::Image& b, juce::Rectangle<float> design, float scale,
                          int tolerance = 0)
{
    const auto area = designPixels (a, design, scale);
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            n += std::abs (p.getRed() - q.getRed()) > tolerance || std::abs (p.getGreen() - q.getGreen()) > tolerance
                         || std::abs (p.getBlue() - q.getBlue()) > tolerance
                     ? 1
                     : 0;
        }
    return n;
}

// A point as a driver action's arguments: "X Y".
inline juce::String pointArg (juce::Point<int> p)
{
    return juce::String (p.x) + " " + juce::String (p.y);
}

// Exactly: the share of a design rectangle's pixels within 2 of the colour.
inline double shareNear (const juce::Image& image, juce::Rectangle<float> design, float scale, juce::uint32 colour)
{
    const auto area = designPixels (image, design, scale);
    return area.isEmpty() ? 0.0 : (double) countNear (image, design, scale, colour, 2) / (area.getWidth() * area.getHeight());
}
} // namespace vo::test

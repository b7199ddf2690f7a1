#pragma once

#include <juce_graphics/juce_graphics.h>

// Draws the six 2-D LFO figures as paths, for the figure display of the modulation rack
// and the figure icons. The points come from the 2-D LFO engine's own figure function, so
// the drawing and the modulation signal never disagree. Stateless; one shared instance.
class TwodLfoShapeHelper
{
public:
    static constexpr int numFigures = 6;
    static constexpr int numPoints = 101;

    // Appends the 101-point curve of figure `figure` (0..5) to `path`, starting a new
    // sub-path: a figure point (X, Y) within -size..size goes to
    // x = (0.5 X + 0.5) w + offset, y = (1 - (0.5 Y + 0.5)) h + offset. `shape` (0..1)
    // turns or bends the figure as the Shape knob does. A figure outside 0..5 appends nothing.
    static void createShapePath (juce::Path& path, int figure, float width, float height, float offset, float shape,
                                 float size);
};

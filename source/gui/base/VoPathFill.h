#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

//==============================================================================
// Fills a path with the context's colour exactly as the framework's software renderer does
// (Graphics::fillPath): the same edge points from the same arithmetic, the same levels and the
// same calls to the same pixel filler, so every pixel comes out the same. It is faster on paths
// of thousands of lines crossing each row many times (a spectrum and its stroke): each row's
// points arrive in nearly the order of the path, which its sort takes in about linear time
// where the framework sorts every row from scratch, and its rows are kept from one fill to the
// next instead of allocated each time.
//
// It takes over only where it can be sure of that: the software renderer, a clip of one
// rectangle, a colour fill. Anything else (another renderer, a clip of several rectangles or of
// a path or image, a gradient or image fill) goes to Graphics::fillPath.
class VoPathFill
{
public:
    // As g.fillPath (path, transform).
    void fill (juce::Graphics& g, const juce::Path& path, const juce::AffineTransform& transform = {});

    // Whether an opaque image drawn into g untransformed (g.drawImageAt, or a transform that is
    // the identity) lands pixel for pixel on whole pixels and replaces them: the software
    // renderer moved by whole pixels only, its colour opaque. False when it cannot tell.
    static bool drawsOpaqueImagesUnscaled (juce::Graphics& g);

    // Whether the last fill went its own way (false: it was left to the framework or drew nothing).
    bool lastFillWasOwn() const noexcept { return ownFill; }

    // A row's points in the order they came, sorted by x as the framework's row sort leaves them
    // (the order of equal x does not matter: their windings are summed). Exposed for tests.
    struct Point
    {
        int x, winding;
    };
    static void sortRow (Point* points, int count, std::vector<Point>& scratch);

private:
    bool fillOwn (juce::Graphics& g, const juce::Path& path, const juce::AffineTransform& transform);
    void buildRows (const juce::Path& path, const juce::AffineTransform& transform, juce::Rectangle<int> bounds);
    void levelRows (bool nonZeroWinding);

    bool addStraightLines (const juce::Path& path, const juce::AffineTransform& transform);
    void addLine (float x1, float y1, float x2, float y2);
    void growRows();

    // The table's left, top and right edges and height in 1/256 pixel.
    std::array<int, 4> limits {};

    // The rows' points, rowCapacity to a row, and how many each holds.
    std::vector<Point> points;
    std::vector<int> counts;
    int rowCapacity = 0, rowCount = 0;
    std::vector<Point> scratch;
    bool ownFill = false;
};

//==============================================================================
// A drawable path painted as the framework paints one, its fill and stroke through VoPathFill.
class VoDrawablePath : public juce::DrawablePath
{
public:
    void paint (juce::Graphics&) override;

    // Seam: true fills through the framework itself, for comparisons.
    bool frameworkFill = false;

private:
    VoPathFill filler;
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <optional>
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
// It takes over only where it can be sure of that: the software renderer, a clip of rectangles,
// a colour fill. Anything else (another renderer, a clip of a path or image, a gradient or image
// fill) goes to Graphics::fillPath.
//
// A clip of several rectangles (a window repainting a few strips of a view) is filled as the
// whole area they lie in is filled, each rectangle on its own: only its rows, from only the
// lines that cross it. A chain of lines wholly left or wholly right of it adds to its rows what
// one vertical line from the chain's start to its end adds (the parts of a row each line covers
// sum to the part between the ends), so it is replaced by one. (The framework, cutting the
// rectangles out of a table over their bounds, can fill their edge columns a level apart from
// a fill of the whole: strips drawn again would show seams.)
class VoPathFill
{
public:
    // As g.fillPath (path, transform). Given `whole` (in g's space: the area a paint of all of
    // it would be clipped to), a clip of parts of that area is filled pixel for pixel as that
    // paint fills them; without it, as a fill of the clip's bounds does.
    void fill (juce::Graphics& g, const juce::Path& path, const juce::AffineTransform& transform = {},
               juce::Rectangle<int> whole = {});

    // As fill, for a path drawn again and again unchanged (a label over a view that repaints
    // beneath it): its curves are flattened once for the context's scale and the lines kept,
    // where fill, as the framework, flattens them anew each time. The lines are those the
    // framework flattens for that scale, shifted after flattening instead of before: within a
    // rounding error of them, a level apart at a few pixels along the edges at most.
    void fillFlattenedOnce (juce::Graphics& g, const juce::Path& path, juce::Rectangle<int> whole = {});
    // How many times fillFlattenedOnce flattened a path.
    int getFlattenCount() const noexcept { return flattenCount; }

    // How g maps its space onto the device's pixels, and whether opaque images drawn into it
    // stay opaque (its colour opaque), where it draws through the software renderer; nothing
    // for another renderer.
    struct DeviceMapping
    {
        juce::AffineTransform transform;
        bool opaqueImages;
    };
    static std::optional<DeviceMapping> deviceMappingOf (juce::Graphics& g);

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
    // `transform` from the path's space to g's, or (inDevice) to the device's pixels.
    bool fillOwn (juce::Graphics& g, const juce::Path& path, const juce::AffineTransform& transform, bool inDevice,
                  juce::Rectangle<int> whole);
    void startRows (juce::Rectangle<int> bounds);
    void buildRows (const juce::Path& path, const juce::AffineTransform& transform, juce::Rectangle<int> bounds);
    void collectLines (const juce::Path& path, const juce::AffineTransform& transform);
    void addCollectedLines();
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

    // The path's lines for a clip of several rectangles, and where each chain of joined lines starts.
    struct Line
    {
        float x1, y1, x2, y2, minX, maxX;
        bool startsChain;
    };
    std::vector<Line> lines;

    // The lines of the path flattened last, in the device's pixels less the context's shift,
    // and the path and the device's scale they were flattened from.
    juce::Path flattened, flattenedFrom;
    juce::AffineTransform flattenedFor;
    int flattenCount = 0;
};

//==============================================================================
// A drawable path painted as the framework paints one, its fill and stroke through VoPathFill.
class VoDrawablePath : public juce::DrawablePath
{
public:
    void paint (juce::Graphics&) override;

    // Keeps the drawable's bounds at `area` (in its parent's space) whatever its path, for an
    // owner that takes paths with setPathOnly and repaints only what changed.
    void keepBounds (juce::Rectangle<float> area)
    {
        keptArea = area;
        setBoundsToEnclose (area);
    }
    // Takes a path without repainting anything.
    void setPathOnly (const juce::Path& newPath) { path = newPath; }
    juce::Rectangle<float> getDrawableBounds() const override
    {
        return keptArea.isEmpty() ? DrawablePath::getDrawableBounds() : keptArea;
    }

    // Seam: true fills through the framework itself, for comparisons.
    bool frameworkFill = false;
    // For a path drawn again unchanged far more often than it changes: its curves are
    // flattened once (VoPathFill::fillFlattenedOnce).
    bool flattenOnce = false;
    const VoPathFill& getFiller() const noexcept { return filler; }

private:
    VoPathFill filler;
    juce::Rectangle<float> keptArea;
};

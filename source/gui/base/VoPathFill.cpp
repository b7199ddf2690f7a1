#include "VoPathFill.h"

#include <algorithm>
#include <cmath>

using namespace juce;

namespace
{
using Renderer = LowLevelGraphicsSoftwareRenderer;
using State = RenderingHelpers::SoftwareRendererSavedState;
using RectangleListRegion = RenderingHelpers::ClipRegions<State>::RectangleListRegion;

// The renderer keeps its current state (clip, transform, fill, target image) to itself; a
// pointer to that member, formed in a class derived from it, reads it.
struct StateOf : Renderer
{
    static State* get (Renderer& renderer) { return (renderer.*(&StateOf::stack)).operator->(); }
};

// The software renderer's current state behind g, or nullptr for another renderer.
State* stateBehind (Graphics& g)
{
    auto* renderer = dynamic_cast<Renderer*> (&g.getInternalContext());
    return renderer != nullptr ? StateOf::get (*renderer) : nullptr;
}

constexpr int subPixels = 256; // the framework's edge table resolution: 256 steps a pixel

// The sanitised rows as the framework's iteration reads an edge table: each row's points
// (x, level from there on), the last one's level 0.
struct Rows
{
    const VoPathFill::Point* points;
    const int* counts;
    int capacity;
    Rectangle<int> bounds;

    template <class Callback>
    void iterate (Callback& callback) const noexcept
    {
        for (int y = 0; y < bounds.getHeight(); ++y)
        {
            int numPoints = counts[y];
            if (--numPoints <= 0)
                continue;

            const auto* point = points + (size_t) y * (size_t) capacity;
            int x = point->x;
            int levelAccumulator = 0;
            callback.setEdgeTableYPos (bounds.getY() + y);

            while (--numPoints >= 0)
            {
                const int level = point->winding;
                ++point;
                const int endX = point->x;
                const int endOfRun = endX / subPixels;

                if (endOfRun == x / subPixels)
                {
                    levelAccumulator += (endX - x) * level;
                }
                else
                {
                    levelAccumulator += (0x100 - (x & 0xff)) * level;
                    levelAccumulator /= subPixels;
                    x /= subPixels;

                    if (levelAccumulator > 0)
                    {
                        if (levelAccumulator >= 255)
                            callback.handleEdgeTablePixelFull (x);
                        else
                            callback.handleEdgeTablePixel (x, levelAccumulator);
                    }

                    if (level > 0)
                    {
                        const int numPix = endOfRun - ++x;
                        if (numPix > 0)
                            callback.handleEdgeTableLine (x, numPix, level);
                    }

                    levelAccumulator = (endX & 0xff) * level;
                }

                x = endX;
            }

            levelAccumulator /= subPixels;
            if (levelAccumulator > 0)
            {
                x /= subPixels;
                if (levelAccumulator >= 255)
                    callback.handleEdgeTablePixelFull (x);
                else
                    callback.handleEdgeTablePixel (x, levelAccumulator);
            }
        }
    }
};
} // namespace

//==============================================================================
void VoDrawablePath::paint (Graphics& g)
{
    if (frameworkFill)
    {
        DrawablePath::paint (g);
        return;
    }
    // As the framework's drawable shapes paint.
    transformContextToCorrectOrigin (g);
    applyDrawableClipPath (g);
    g.setFillType (getFill());
    filler.fill (g, path);
    if (isStrokeVisible())
    {
        g.setFillType (getStrokeFill());
        filler.fill (g, strokePath);
    }
}

//==============================================================================
void VoPathFill::fill (Graphics& g, const Path& path, const AffineTransform& transform)
{
    ownFill = false;
    if (g.getInternalContext().isClipEmpty() || path.isEmpty())
        return;
    if (! fillOwn (g, path, transform))
        g.fillPath (path, transform);
}

bool VoPathFill::drawsOpaqueImagesUnscaled (Graphics& g)
{
    const auto* state = stateBehind (g);
    return state != nullptr && state->transform.isOnlyTranslated && state->fillType.isColour()
           && state->fillType.colour.isOpaque();
}

bool VoPathFill::fillOwn (Graphics& g, const Path& path, const AffineTransform& userTransform)
{
    auto* state = stateBehind (g);
    if (state == nullptr || state->clip == nullptr || ! state->fillType.isColour())
        return false;
    auto* region = dynamic_cast<RectangleListRegion*> (state->clip.get());
    if (region == nullptr || region->clip.getNumRectangles() != 1)
        return false;

    // With one rectangle the clip is the table's bounds and clips nothing more from it.
    const auto transform = state->transform.getTransformWith (userTransform);
    const auto bounds = region->getClipBounds();
    if (! path.getBoundsTransformed (transform).getSmallestIntegerContainer().intersects (bounds))
        return true;

    buildRows (path, transform, bounds);
    levelRows (path.isUsingNonZeroWinding());

    const Image::BitmapData dest (state->image, Image::BitmapData::readWrite);
    const auto colour = state->fillType.colour.getPixelARGB();
    Rows table { points.data(), counts.data(), rowCapacity, bounds };
    using namespace RenderingHelpers::EdgeTableFillers;
    switch (dest.pixelFormat)
    {
        case Image::ARGB: renderSolidFill (table, dest, colour, false, (PixelARGB*) nullptr); break;
        case Image::RGB: renderSolidFill (table, dest, colour, false, (PixelRGB*) nullptr); break;
        case Image::SingleChannel:
        case Image::UnknownFormat:
        default: renderSolidFill (table, dest, colour, false, (PixelAlpha*) nullptr); break;
    }
    ownFill = true;
    return true;
}

// The edge points of the path's lines, row by row, by the framework's own arithmetic: each
// line crossing a row adds a point (or several, for a line flatter than 45 degrees) at its x
// there in 1/256 pixel, with its winding times the part of the row it crosses.
void VoPathFill::buildRows (const Path& path, const AffineTransform& transform, Rectangle<int> bounds)
{
    rowCount = bounds.getHeight();
    counts.assign ((size_t) rowCount, 0);
    rowCapacity = std::max (rowCapacity, 32);
    if (points.size() < (size_t) rowCount * (size_t) rowCapacity)
        points.resize ((size_t) rowCount * (size_t) rowCapacity);

    limits = { subPixels * bounds.getX(), subPixels * bounds.getY(), subPixels * bounds.getRight(),
               subPixels * bounds.getHeight() };

    if (addStraightLines (path, transform))
        return;

    // Curves: flattened by the framework's own iterator.
    std::fill (counts.begin(), counts.end(), 0);
    PathFlatteningIterator iter (path, transform);
    while (iter.next())
        addLine (iter.x1, iter.y1, iter.x2, iter.y2);
}

// The lines of a path of straight lines only, as the framework's flattening iterator gives
// them (each point transformed the same way, a closed sub-path closed by a line back to its
// start unless it ends there, an open one left open); false at the first curve.
bool VoPathFill::addStraightLines (const Path& path, const AffineTransform& transform)
{
    const bool identity = transform.isIdentity();
    float x1 = 0.0f, y1 = 0.0f, startX = 0.0f, startY = 0.0f;
    for (Path::Iterator element (path); element.next();)
    {
        float x = element.x1, y = element.y1;
        switch (element.elementType)
        {
            case Path::Iterator::startNewSubPath:
                if (! identity)
                    transform.transformPoint (x, y);
                startX = x1 = x;
                startY = y1 = y;
                break;
            case Path::Iterator::lineTo:
                if (! identity)
                    transform.transformPoint (x, y);
                addLine (x1, y1, x, y);
                x1 = x;
                y1 = y;
                break;
            case Path::Iterator::closePath:
                if (x1 != startX || y1 != startY)
                {
                    addLine (x1, y1, startX, startY);
                    x1 = startX;
                    y1 = startY;
                }
                break;
            case Path::Iterator::quadraticTo:
            case Path::Iterator::cubicTo:
            default:
                return false;
        }
    }
    return true;
}

// One line's edge points, by the framework's own arithmetic.
void VoPathFill::addLine (float fx1, float fy1, float fx2, float fy2)
{
    const auto [leftLimit, topLimit, rightLimit, heightLimit] = limits;
    auto y1 = roundToInt (fy1 * 256.0f);
    auto y2 = roundToInt (fy2 * 256.0f);
    if (y1 == y2)
        return;

    y1 -= topLimit;
    y2 -= topLimit;
    const auto startY = y1;
    int direction = -1;
    if (y1 > y2)
    {
        std::swap (y1, y2);
        direction = 1;
    }
    if (y1 < 0)
        y1 = 0;
    if (y2 > heightLimit)
        y2 = heightLimit;
    if (y1 >= y2)
        return;

    const double startX = 256.0f * fx1;
    const double multiplier = (fx2 - fx1) / (fy2 - fy1);
    const auto stepSize = jlimit (1, 256, 256 / (1 + (int) std::abs (multiplier)));

    do
    {
        const auto step = jmin (stepSize, y2 - y1, 256 - (y1 & 255));
        auto x = roundToInt (startX + multiplier * ((y1 + (step >> 1)) - startY));
        if (x < leftLimit)
            x = leftLimit;
        else if (x >= rightLimit)
            x = rightLimit - 1;

        const int row = y1 / subPixels;
        if (counts[(size_t) row] == rowCapacity)
            growRows();
        points[(size_t) row * (size_t) rowCapacity + (size_t) counts[(size_t) row]++] = { x, direction * step };
        y1 += step;
    } while (y1 < y2);
}

// Rows twice as long, their points kept.
void VoPathFill::growRows()
{
    const int capacity = 2 * rowCapacity;
    std::vector<Point> grown ((size_t) rowCount * (size_t) capacity);
    for (int y = 0; y < rowCount; ++y)
        std::copy_n (points.data() + (size_t) y * (size_t) rowCapacity, counts[(size_t) y],
                     grown.data() + (size_t) y * (size_t) capacity);
    points.swap (grown);
    rowCapacity = capacity;
}

// Each row sorted by x, points at one x merged, and the windings summed from the left into the
// level from each point on, as the framework levels its table.
void VoPathFill::levelRows (bool nonZeroWinding)
{
    for (int y = 0; y < rowCount; ++y)
    {
        const int count = counts[(size_t) y];
        if (count == 0)
            continue;

        auto* row = points.data() + (size_t) y * (size_t) rowCapacity;
        sortRow (row, count, scratch);

        auto* items = row;
        const auto* src = row;
        const auto* end = src + count;
        int level = 0;
        while (src < end)
        {
            level += src->winding;
            const auto x = src->x;
            ++src;
            while (src < end && src->x == x)
            {
                level += src->winding;
                ++src;
            }

            auto corrected = std::abs (level);
            if (corrected / subPixels)
            {
                if (nonZeroWinding)
                {
                    corrected = 255;
                }
                else
                {
                    corrected &= 511;
                    if (corrected / subPixels)
                        corrected = 511 - corrected;
                }
            }
            items->x = x;
            items->winding = corrected;
            ++items;
        }
        (items - 1)->winding = 0;
        counts[(size_t) y] = (int) (items - row);
    }
}

namespace
{
// Insertion sort by x within a budget of moves; false (the points still all there) when it ran out.
bool insertionSort (VoPathFill::Point* p, int n, int& budget)
{
    for (int k = 1; k < n; ++k)
    {
        const auto item = p[k];
        int m = k;
        while (m > 0 && item.x < p[m - 1].x)
        {
            p[m] = p[m - 1];
            --m;
        }
        p[m] = item;
        budget -= k - m;
        if (budget < 0)
            return false;
    }
    return true;
}
} // namespace

// A row of a path that goes out and comes back (a stroke's two sides, an outline closed along
// the bottom) rises to its rightmost point and falls after it, both with small local disorder
// (a stroke's joins loop back a little). The fall turned round, each part takes an insertion
// sort in about linear time, and one merge joins them. A row that costs the insertion sorts more
// than a few moves a point goes to a plain sort.
void VoPathFill::sortRow (Point* p, int n, std::vector<Point>& buffer)
{
    if (n < 2)
        return;

    int top = 0;
    for (int i = 1; i < n; ++i)
        if (p[i].x >= p[top].x)
            top = i;
    const int mid = top + 1;
    std::reverse (p + mid, p + n);

    int budget = 8 * n + 64;
    if (! insertionSort (p, mid, budget) || ! insertionSort (p + mid, n - mid, budget))
    {
        std::sort (p, p + n, [] (const Point& a, const Point& b) { return a.x < b.x; });
        return;
    }
    if (mid == n || p[mid - 1].x <= p[mid].x)
        return;

    // The left part moves out; the merge writes behind the right part's reads.
    if (buffer.size() < (size_t) mid)
        buffer.resize ((size_t) mid);
    auto* left = buffer.data();
    auto* leftEnd = std::copy (p, p + mid, left);
    int out = 0, right = mid;
    while (left < leftEnd && right < n)
    {
        // Without branches: the two sides of a stroke interleave point by point.
        const bool fromRight = p[right].x < left->x;
        p[out++] = fromRight ? p[right] : *left;
        right += fromRight;
        left += ! fromRight;
    }
    std::copy (left, leftEnd, p + out);
}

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
    int clipLeft, clipRight; // the columns filled (the table's own: all)

    // A pixel filler that fills only the columns from `left` to before `right`.
    template <class Callback>
    struct Clipped
    {
        Callback& callback;
        const int left, right;

        void setEdgeTableYPos (int y) noexcept { callback.setEdgeTableYPos (y); }
        void handleEdgeTablePixel (int x, int alpha) noexcept
        {
            if (x >= left && x < right)
                callback.handleEdgeTablePixel (x, alpha);
        }
        void handleEdgeTablePixelFull (int x) noexcept
        {
            if (x >= left && x < right)
                callback.handleEdgeTablePixelFull (x);
        }
        void handleEdgeTableLine (int x, int width, int alpha) noexcept
        {
            const int from = std::max (x, left), to = std::min (x + width, right);
            if (to > from)
                callback.handleEdgeTableLine (from, to - from, alpha);
        }
    };

    template <class Callback>
    void iterate (Callback& callback) const noexcept
    {
        if (clipLeft <= bounds.getX() && clipRight >= bounds.getRight())
        {
            iterateRows (callback);
            return;
        }
        Clipped<Callback> clipped { callback, clipLeft, clipRight };
        iterateRows (clipped);
    }

    template <class Callback>
    void iterateRows (Callback& callback) const noexcept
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
    // With its bounds kept, strips of it drawn again draw as the whole drawn at once.
    const auto whole = keptArea.isEmpty() ? Rectangle<int>() : getLocalBounds() - originRelativeToComponent;
    g.setFillType (getFill());
    if (flattenOnce)
        filler.fillFlattenedOnce (g, path, whole);
    else
        filler.fill (g, path, {}, whole);
    if (isStrokeVisible())
    {
        g.setFillType (getStrokeFill());
        filler.fill (g, strokePath, {}, whole);
    }
}

//==============================================================================
void VoPathFill::fill (Graphics& g, const Path& path, const AffineTransform& transform, Rectangle<int> whole)
{
    ownFill = false;
    if (g.getInternalContext().isClipEmpty() || path.isEmpty())
        return;
    if (! fillOwn (g, path, transform, false, whole))
        g.fillPath (path, transform);
}

void VoPathFill::fillFlattenedOnce (Graphics& g, const Path& path, Rectangle<int> whole)
{
    ownFill = false;
    if (g.getInternalContext().isClipEmpty() || path.isEmpty())
        return;
    const auto* state = stateBehind (g);
    if (state == nullptr)
    {
        g.fillPath (path);
        return;
    }

    // Flattened for the context's scale alone: paints of parts of a window shift the context
    // by whole pixels each time, and the lines serve them all.
    const auto t = state->transform.getTransform();
    const AffineTransform scale (t.mat00, t.mat01, 0.0f, t.mat10, t.mat11, 0.0f);
    if (flattenCount == 0 || flattenedFor != scale || flattenedFrom != path)
    {
        // The framework's own iterator at its own tolerance, each line as it gives it.
        flattened.clear();
        juce::Point<float> end;
        for (PathFlatteningIterator iter (path, scale); iter.next();)
        {
            if (flattened.isEmpty() || iter.x1 != end.x || iter.y1 != end.y)
                flattened.startNewSubPath (iter.x1, iter.y1);
            flattened.lineTo (iter.x2, iter.y2);
            end = { iter.x2, iter.y2 };
        }
        flattened.setUsingNonZeroWinding (path.isUsingNonZeroWinding());
        flattenedFrom = path;
        flattenedFor = scale;
        ++flattenCount;
    }
    if (! fillOwn (g, flattened, AffineTransform::translation (t.mat02, t.mat12), true, whole))
        g.fillPath (path);
}

std::optional<VoPathFill::DeviceMapping> VoPathFill::deviceMappingOf (Graphics& g)
{
    const auto* state = stateBehind (g);
    if (state == nullptr)
        return std::nullopt;
    return DeviceMapping { state->transform.getTransform(), state->fillType.isColour() && state->fillType.colour.isOpaque() };
}

static void fillTable (State& state, const Rows& table)
{
    const Image::BitmapData dest (state.image, Image::BitmapData::readWrite);
    const auto colour = state.fillType.colour.getPixelARGB();
    using namespace RenderingHelpers::EdgeTableFillers;
    switch (dest.pixelFormat)
    {
        case Image::ARGB: renderSolidFill (table, dest, colour, false, (PixelARGB*) nullptr); break;
        case Image::RGB: renderSolidFill (table, dest, colour, false, (PixelRGB*) nullptr); break;
        case Image::SingleChannel:
        case Image::UnknownFormat:
        default: renderSolidFill (table, dest, colour, false, (PixelAlpha*) nullptr); break;
    }
}

bool VoPathFill::fillOwn (Graphics& g, const Path& path, const AffineTransform& givenTransform, bool inDevice,
                          Rectangle<int> whole)
{
    auto* state = stateBehind (g);
    if (state == nullptr || state->clip == nullptr || ! state->fillType.isColour())
        return false;
    auto* region = dynamic_cast<RectangleListRegion*> (state->clip.get());
    if (region == nullptr)
        return false;

    const auto transform = inDevice ? givenTransform : state->transform.getTransformWith (givenTransform);
    const auto bounds = region->getClipBounds();
    if (! path.getBoundsTransformed (transform).getSmallestIntegerContainer().intersects (bounds))
        return true;

    // The area filled whole, in the device's pixels (as the framework clips to a rectangle).
    if (whole.isEmpty())
        whole = bounds;
    else if (state->transform.isOnlyTranslated)
        whole = state->transform.translated (whole);
    else
        whole = state->transform.transformed (whole);

    // A rectangle inside the whole area takes one more column each side where the area goes on
    // (left out when filled): what lies beyond it is held there, outside it, and its edge
    // columns are filled from the same runs as in a table over the whole area.
    const auto tableFor = [&whole] (Rectangle<int> r)
    {
        return Rectangle<int>::leftTopRightBottom (r.getX() > whole.getX() ? r.getX() - 1 : r.getX(), r.getY(),
                                                   r.getRight() < whole.getRight() ? r.getRight() + 1 : r.getRight(),
                                                   r.getBottom());
    };

    const bool nonZero = path.isUsingNonZeroWinding();
    if (region->clip.getNumRectangles() == 1 && tableFor (bounds) == bounds)
    {
        // The clip is the table's bounds and clips nothing more from it.
        buildRows (path, transform, bounds);
        levelRows (nonZero);
        fillTable (*state, { points.data(), counts.data(), rowCapacity, bounds, bounds.getX(), bounds.getRight() });
    }
    else
    {
        collectLines (path, transform);
        for (const auto& r : region->clip)
        {
            const auto table = tableFor (r);
            startRows (table);
            addCollectedLines();
            levelRows (nonZero);
            fillTable (*state, { points.data(), counts.data(), rowCapacity, table, r.getX(), r.getRight() });
        }
    }
    ownFill = true;
    return true;
}

// The edge points of the path's lines, row by row, by the framework's own arithmetic: each
// line crossing a row adds a point (or several, for a line flatter than 45 degrees) at its x
// there in 1/256 pixel, with its winding times the part of the row it crosses.
void VoPathFill::buildRows (const Path& path, const AffineTransform& transform, Rectangle<int> bounds)
{
    startRows (bounds);
    if (addStraightLines (path, transform))
        return;

    // Curves: flattened by the framework's own iterator.
    std::fill (counts.begin(), counts.end(), 0);
    PathFlatteningIterator iter (path, transform);
    while (iter.next())
        addLine (iter.x1, iter.y1, iter.x2, iter.y2);
}

// Empty rows for a table of these bounds.
void VoPathFill::startRows (Rectangle<int> bounds)
{
    rowCount = bounds.getHeight();
    counts.assign ((size_t) rowCount, 0);
    rowCapacity = std::max (rowCapacity, 32);
    if (points.size() < (size_t) rowCount * (size_t) rowCapacity)
        points.resize ((size_t) rowCount * (size_t) rowCapacity);

    limits = { subPixels * bounds.getX(), subPixels * bounds.getY(), subPixels * bounds.getRight(),
               subPixels * bounds.getHeight() };
}

namespace
{
// The lines of a path of straight lines only, as the framework's flattening iterator gives
// them (each point transformed the same way, a closed sub-path closed by a line back to its
// start unless it ends there, an open one left open); false at the first curve.
template <class AddLine>
bool forEachStraightLine (const Path& path, const AffineTransform& transform, AddLine&& addLine)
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
} // namespace

bool VoPathFill::addStraightLines (const Path& path, const AffineTransform& transform)
{
    return forEachStraightLine (path, transform, [this] (float x1, float y1, float x2, float y2) { addLine (x1, y1, x2, y2); });
}

// The lines a fill adds, each marked where it does not start at the end of the one before.
void VoPathFill::collectLines (const Path& path, const AffineTransform& transform)
{
    const auto collect = [this] (float x1, float y1, float x2, float y2)
    {
        const bool joined = ! lines.empty() && lines.back().x2 == x1 && lines.back().y2 == y1;
        // Its points are found at rows' middles measured from its start's rounded row: up to a
        // 256th of a pixel beyond its ends, which moves x by its slope that much (and rounding).
        float beyond = 0.0f;
        if (roundToInt (y1 * 256.0f) != roundToInt (y2 * 256.0f))
            beyond = (std::abs ((x2 - x1) / (y2 - y1)) + 2.0f) / (float) subPixels;
        lines.push_back ({ x1, y1, x2, y2, std::min (x1, x2) - beyond, std::max (x1, x2) + beyond, ! joined });
    };
    lines.clear();
    if (forEachStraightLine (path, transform, collect))
        return;

    lines.clear();
    PathFlatteningIterator iter (path, transform);
    while (iter.next())
        collect (iter.x1, iter.y1, iter.x2, iter.y2);
}

// The collected lines' edge points in the current table. A line whose points all lie left of
// the table has every point held at its left edge, one wholly right of it at its right edge.
// Each chain of joined lines held on one side adds, row by row, what one vertical line from its
// start to its end there adds.
void VoPathFill::addCollectedLines()
{
    const auto [leftLimit, topLimit, rightLimit, heightLimit] = limits;
    const float leftOf = (float) (leftLimit - 1) / (float) subPixels, rightOf = (float) (rightLimit + 1) / (float) subPixels;
    const float heldLeft = (float) (leftLimit - subPixels) / (float) subPixels,
                heldRight = (float) (rightLimit + subPixels) / (float) subPixels;

    int side = 0; // of the chain being held: -1 left, 1 right, 0 none
    float fromY = 0.0f, toY = 0.0f;
    const auto addHeldChain = [&]
    {
        if (side != 0)
        {
            const float x = side < 0 ? heldLeft : heldRight;
            addLine (x, fromY, x, toY);
        }
        side = 0;
    };

    for (const auto& line : lines)
    {
        const int lineSide = line.maxX < leftOf ? -1 : (line.minX >= rightOf ? 1 : 0);
        if (lineSide != 0 && lineSide == side && ! line.startsChain)
        {
            toY = line.y2;
            continue;
        }
        addHeldChain();
        if (lineSide == 0)
        {
            addLine (line.x1, line.y1, line.x2, line.y2);
            continue;
        }
        side = lineSide;
        fromY = line.y1;
        toY = line.y2;
    }
    addHeldChain();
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

/*
 * Draws a shaper source's curve in a box that never takes mouse clicks. loadStateFromTree reads
 * the point list from the editor tree, writing defaults first when the tree is nearly empty. It
 * flips each y into screen order, redraws, and hands the read points to the master data. randomize
 * changes the tree through the handler and reloads. resized fixes the drawing rectangle, the
 * sampling density and the stroke width. updateBgPath outlines the box, and updateShapePath
 * strokes the curve through every point and closes it at the right edge onto the first point's
 * level.
 */
#include "ShapeDispPanel.h"

#include "core/MasterData.h"
#include "modulation/CurveShaper.h"

using namespace juce;

namespace
{
// The samples of a bent segment from (sx, sy) to (ex, ey), `count` of them from its start,
// each on the curve as the source evaluates it, then its end.
void addBentSegment (Path& p, float sx, float sy, float ex, float ey, float bend, int count, float height)
{
    // Samples sit at j x width / count for j from 0 to count - 1; count 4 from 0 to 100 gives 0,
    // 25, 50 and 75, then the exact end 100. Each y is clamped into 0..height.
    const float width = ex - sx;
    for (int j = 0; j < count; ++j)
    {
        const float x = sx + (float) j * width / (float) count;
        p.lineTo (jlimit (sx, ex, x), jlimit (0.0f, height, CurveShaper::process (x, sx, sy, ex, ey, bend)));
    }
    p.lineTo (ex, ey);
}
} // namespace

ShapeDispPanel::ShapeDispPanel (int id, const ValueTree& tree, MasterData& hub, UndoManager& undo)
    : unitId (id), unitTree (tree), masterData (hub), undoManager (undo)
{
    setInterceptsMouseClicks (false, false);
    for (auto* d : { &background, &shape })
    {
        addAndMakeVisible (d);
        d->setInterceptsMouseClicks (false, false);
    }
    background.setFill (Colour (outlineColour));
    shape.setFill (shapeColour());
}

ShapeDispPanel::~ShapeDispPanel() = default;

Colour ShapeDispPanel::shapeColour() const
{
    return colours->shaperColour.brighter (0.2f);
}

//==============================================================================
void ShapeDispPanel::loadStateFromTree (bool defaultsWithoutUndo)
{
    // With defaultsWithoutUndo, both the default write and the recall pass no undo manager, so
    // they leave no undo step.
    auto* undo = defaultsWithoutUndo ? nullptr : &undoManager;
    auto tree = editorTree();
    // A tree with fewer than two properties first gets the editor's default state.
    if (tree.getNumProperties() < 2)
        ModShaperHandler::initEditorVt (tree, undo);

    ModShaperHandler::PointList read;
    ModShaperHandler::recallStateFromVt (tree, read, undo);

    points.clear();
    for (const auto& p : read)
        points.push_back ({ p.x, 1.0f - p.y, p.curve });
    updateShapePath();

    // The same point list that was drawn is handed over for this unit.
    ModShaperHandler::handOver (masterData, unitId, tree, read.data(), (int) read.size());
}

void ShapeDispPanel::randomize()
{
    auto tree = editorTree();
    // Without a valid editor tree, nothing changes.
    if (! tree.isValid())
        return;
    handler.randomize (tree, &undoManager);
    loadStateFromTree();
}

//==============================================================================
void ShapeDispPanel::resized()
{
    const float w = (float) getWidth() - 2.0f * margin, h = (float) getHeight() - 2.0f * margin;
    drawRect = { margin, margin, jmax (w, 0.0f), jmax (h, 0.0f) };
    // samplesPerWidth is 256 / w: a 128 px width gives 2 samples per pixel. A width of about
    // 0.00256 px or less uses 100000.
    samplesPerWidth = w / 256.0f <= 1.0e-5f ? 100000.0f : 256.0f / w;
    // The stroke is 2 % of the height, kept within 1..10: 200 px gives 4 px.
    strokeWidth = h <= 0.0f ? 1.0f : jlimit (1.0f, 10.0f, 0.02f * h);
    updateBgPath();
    updateShapePath();
}

void ShapeDispPanel::enablementChanged()
{
    // A disabled panel (unit off or folded) shows only the outline.
    shape.setVisible (isEnabled());
}

void ShapeDispPanel::updateBgPath()
{
    const auto r = drawRect;
    Path p;
    // A positive polarity entry for the unit adds a horizontal centre line.
    if (masterData.modPolarityMap.get (unitId) > 0)
    {
        const float y = r.getY() + r.getHeight() / 2.0f - 0.25f;
        p.startNewSubPath (r.getX(), y);
        p.lineTo (r.getRight(), y);
    }
    p.addRectangle (r);

    Path outline;
    // The rectangle and centre line are stroked, so the background is an outline, not a fill.
    PathStrokeType (outlineWidth, PathStrokeType::mitered, PathStrokeType::butt).createStrokedPath (outline, p);
    background.setPath (outline);
}

void ShapeDispPanel::updateShapePath()
{
    const float w = drawRect.getWidth(), h = drawRect.getHeight();
    const int n = (int) points.size();
    // Too narrow a box, or fewer than two points, leaves the previous curve in place.
    if (w <= minDrawWidth || n < 2)
        return;

    const auto at = [&] (int i) { return juce::Point<float> (points[(size_t) i].x * w, points[(size_t) i].y * h); };
    Path p;
    p.startNewSubPath (at (0));

    for (int k = 0; k + 1 < n; ++k)
    {
        const auto s = at (k), e = at (k + 1);
        const float bend = CurveShaper::mapCurve (points[(size_t) k].curve);
        const float length = e.x - s.x;
        // A flat bend, or a segment under half a pixel, is drawn straight. Otherwise a 30 px
        // segment at 2 samples per pixel gets 60 samples, always within 4..512.
        if (bend == 0.0f || length < 0.5f)
            p.lineTo (e);
        else
            addBentSegment (p, s.x, s.y, e.x, e.y, bend, jlimit (4, 512, (int) (length * samplesPerWidth)), h);
    }

    // The last segment runs to the right edge and closes onto the first point's level.
    const auto last = at (n - 1);
    const float firstY = at (0).y;
    const float bend = CurveShaper::mapCurve (points.back().curve);
    const float rest = w - last.x;
    // The closing segment uses the last point's bend and allows up to 1024 samples.
    if (bend == 0.0f || rest <= 0.0f)
        p.lineTo (w, firstY);
    else
        addBentSegment (p, last.x, last.y, w, firstY, bend, jlimit (4, 1024, (int) (rest * samplesPerWidth)), h);

    // The curve was built in the inner box's coordinates, so it is moved by the margin.
    p.applyTransform (AffineTransform::translation (drawRect.getX(), drawRect.getY()));
    Path stroke;
    PathStrokeType (strokeWidth, PathStrokeType::mitered, PathStrokeType::butt).createStrokedPath (stroke, p);
    shape.setPath (stroke.createPathWithRoundedCorners (cornerRadius));
}

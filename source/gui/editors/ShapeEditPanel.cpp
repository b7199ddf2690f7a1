/*
 * Edits a looping curve drawn over a snap grid. Each main point has a curve handle at the same
 * index, and segment i runs from point i to point i + 1. The last segment runs to the right edge
 * at the first point's level. loadStateFromVt builds the points from the unit's editor tree, so
 * setUnit must come first. Mouse gestures move points within limits set by updatePointDispLimit
 * and redraw the outline. Every redraw restarts a write-back timer, and writeBack stores the
 * points and hands them to MasterData; mouseUp and flushWriteBack run a pending write-back at
 * once.
 */
#include "ShapeEditPanel.h"

#include "modulation/CurveShaper.h"

#include <cmath>

ShapeEditPanel::ShapeEditPanel (juce::UndoManager& um, MasterData& md)
    : undoManager (um), masterData (md)
{
    // Later layers are added on top, so the coarser grids draw over the finer ones and the outline
    // draws over all of them. Each is drawn as a filled path with no stroke.
    const std::pair<juce::DrawablePath*, juce::Colour> layers[] = {
        { &grid64, juce::Colour (0xff2d2d2d).darker (0.05f) },     // 0xff2a2a2a
        { &grid16, juce::Colour (0xff404040).darker (0.05f) },     // 0xff3c3c3c
        { &grid4, juce::Colour (0xff909090).darker (0.05f) },      // 0xff898989
        { &outline, colours->shaperColour.brighter (0.1f) },       // 0xff89d2f5
    };
    for (const auto& [layer, colour] : layers)
    {
        layer->setFill (colour);
        layer->setStrokeFill (juce::Colours::transparentBlack);
        layer->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (layer);
    }
    startTimer (writeBackTimer, firstWriteBackMs);
}

ShapeEditPanel::~ShapeEditPanel()
{
    stopTimer (writeBackTimer); // a write-back that has not run yet is dropped
    // The points go only after activePoint is cleared, so it never refers to a destroyed point.
    deleteAllPoints();
}

void ShapeEditPanel::setUnit (int id, const juce::ValueTree& tree)
{
    unitId = id;
    unitTree = tree;
    // Has ModShaperHandler check the editor child named by editorTreeId under the new unit tree.
    ModShaperHandler::checkEditorTree (editorTreeId.toString(), unitTree);
}

juce::ValueTree ShapeEditPanel::getEditorTree() const
{
    return unitTree.getChildWithName (editorTreeId);
}

ModShaperHandler::PointList ShapeEditPanel::getPoints() const
{
    ModShaperHandler::PointList list;
    list.reserve (mainPoints.size());
    for (size_t k = 0; k < mainPoints.size(); ++k)
        list.push_back ({ mainPoints[k]->position.x, mainPoints[k]->position.y, curveHandles[k]->curve });
    return list;
}

//==============================================================================
void ShapeEditPanel::deleteAllPoints()
{
    activePoint = nullptr;
    curveHandles.clear();
    mainPoints.clear();
}

void ShapeEditPanel::loadStateFromVt()
{
    auto tree = getEditorTree();
    // An editor tree with fewer than two properties is filled with ModShaperHandler's initial
    // state before it is read.
    if (tree.isValid() && tree.getNumProperties() < 2)
        ModShaperHandler::initEditorVt (tree, &undoManager);

    deleteAllPoints();
    ModShaperHandler::PointList list;
    ModShaperHandler::recallStateFromVt (tree, list, &undoManager);

    for (size_t k = 0; k < list.size(); ++k)
    {
        const auto& p = list[k];
        const juce::Point<float> position (k == 0 ? 0.0f : p.x, p.y); // the shape starts at x = 0
        mainPoints.push_back (std::make_unique<ShaperPathPoint> (*this, (int) k, position, false, 0.0f));
        // Handles carry the stored curve. Main points start with curve 0 because only the handles'
        // curve is read back.
        curveHandles.push_back (std::make_unique<ShaperPathPoint> (*this, (int) k, position, true, p.curve));
    }
    for (auto* points : { &mainPoints, &curveHandles }) // handles above the main points
        for (auto& point : *points)
            addAndMakeVisible (*point);

    resized();
}

void ShapeEditPanel::initialize()
{
    deleteAllPoints();
    auto tree = getEditorTree();
    ModShaperHandler::initEditorVt (tree, &undoManager);
    loadStateFromVt();
    resized();
}

//==============================================================================
void ShapeEditPanel::resized()
{
    const int width = getWidth(), height = getHeight();
    // The margin is 4% of the height, at least 3 px. For a height of 200, margin = 8 and pointSize
    // = 16, so the area starts at (9, 8) and is 179 px high.
    margin = juce::jmax (3, (int) (0.04 * height));
    pointSize = 2 * margin;
    area = { (float) (margin + 1), (float) margin, (float) juce::jmax (juce::jmax (width - 2, 0) - 2 * margin, 0),
             (float) juce::jmax (height - 2 * margin - 5, 0) };
    // The curve is sampled at roughly 1024 steps across the area. A 512 px wide area gives
    // samplesPerPixel ≈ 2. A width of zero falls back to 100000.
    const float scaled = area.getWidth() * 0.00097656f;
    samplesPerPixel = scaled > 0.00001f ? 1.0f / scaled : 100000.0f;
    outlineWidth = juce::jmax ((float) margin * 0.333333f, 1.0f);

    const int x = (int) area.getX(), y = (int) area.getY();
    const float w = area.getWidth(), h = area.getHeight();
    for (auto& p : mainPoints)
        p->setBounds (x - margin + (int) (w * p->position.x), y - margin + (int) ((1.0f - p->position.y) * h),
                      pointSize, pointSize);

    const juce::Rectangle<int> whole (x, y, (int) w, (int) h);
    for (auto* list : { &mainPoints, &curveHandles })
        for (auto& p : *list)
            p->constrainer.limitBox = whole;

    // The snap grid: 13 x 12 pixel cells from the area's top-left corner, at most 64 x 16.
    snapColumns.clear();
    snapRows.clear();
    const int gx = juce::roundToInt (area.getX()), gy = juce::roundToInt (area.getY());
    const int gw = juce::roundToInt (w), gh = juce::roundToInt (h);
    // Cells of `size` from `start` while `length` lasts, at most `count`.
    const auto addCells = [] (juce::RectangleList<int>& cells, int start, int length, int size, int count, auto cellAt)
    {
        // The last cell takes what is left. A length of 30 with a size of 13 gives cells of 13, 13
        // and 4.
        for (int i = 0; i < count && length > 0; ++i)
        {
            const int n = juce::jmin (length, size);
            cells.addWithoutMerging (cellAt (start, n));
            start += n;
            length -= n;
        }
    };
    addCells (snapColumns, gx, gw, cellWidth, numColumns, [&] (int at, int n) { return juce::Rectangle<int> (at, gy, n, gh); });
    addCells (snapRows, gy, gh, cellHeight, numRows, [&] (int at, int n) { return juce::Rectangle<int> (gx, at, gw, n); });

    // An area of 10 px or less in either direction keeps the old grid, handles and outline.
    if (w > 10.0f && h > 10.0f)
    {
        rebuildGrid();
        updateCurvePoints();
        updateDrawable();
    }
}

void ShapeEditPanel::rebuildGrid()
{
    // Every line is a thin filled rectangle.
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    juce::Path quarters, sixteenths, sixtyFourths;
    // Quarter lines include both edges. The sixteenth and sixty-fourth loops skip every fourth
    // line, which a coarser layer already draws. Sixty-fourths are vertical only.
    for (int j = 0; j <= 4; ++j)
    {
        quarters.addRectangle (x, y + h * (float) j / 4.0f - 0.25f, w, 0.6f);
        quarters.addRectangle (x + w * (float) j / 4.0f - 0.25f, y, 0.6f, h);
    }
    for (int k = 1; k < 16; ++k)
        if (k % 4 != 0)
        {
            sixteenths.addRectangle (x, y + h * (float) k / 16.0f - 0.25f, w, 0.5f);
            sixteenths.addRectangle (x + w * (float) k / 16.0f - 0.25f, y, 0.7f, h);
        }
    for (int k = 1; k < 64; ++k)
        if (k % 4 != 0)
            sixtyFourths.addRectangle (x + w * (float) k / 64.0f - 0.25f, y, 0.5f, h);

    grid4.setPath (quarters);
    grid16.setPath (sixteenths);
    grid64.setPath (sixtyFourths);
}

juce::Point<float> ShapeEditPanel::endOfSegment (int handleIndex) const
{
    if (handleIndex + 1 < (int) mainPoints.size())
        return mainPoints[(size_t) handleIndex + 1]->getCentre();
    // The closing segment ends at the right edge, at the first point's level.
    return { (float) ((int) area.getX() + (int) area.getWidth()), mainPoints.front()->getCentre().y };
}

juce::Point<float> ShapeEditPanel::positionAt (juce::Point<float> centre) const
{
    // Maps to 0..1 with y flipped, and divides by at least 10 so an empty area cannot divide by
    // zero. For example, with the area at x = 9 and 500 wide, x = 259 maps to 0.5.
    return { juce::jlimit (0.0f, 1.0f, (centre.x - area.getX()) / juce::jmax (area.getWidth(), 10.0f)),
             1.0f - juce::jlimit (0.0f, 1.0f, (centre.y - area.getY()) / juce::jmax (area.getHeight(), 10.0f)) };
}

void ShapeEditPanel::updateCurvePoints()
{
    const float w = area.getWidth(), h = area.getHeight();
    if (w <= 10.0f || mainPoints.empty())
        return;

    for (size_t i = 0; i < curveHandles.size(); ++i)
    {
        const auto start = mainPoints[i]->position;
        const auto end = i + 1 < mainPoints.size() ? mainPoints[i + 1]->position
                                                   : juce::Point<float> (1.0f, mainPoints.front()->position.y);
        const float c = curveHandles[i]->curve;
        const float rise = std::abs (start.y - end.y) * h;    // the segment's rise in pixels
        // Curve 1 puts the handle at the start level, -1 at the end level and 0 halfway. For
        // example, start.y = 0.8, end.y = 0.2 and h = 100 give rise 60 and d = 30 for c = 0, so
        // top = 20 + 30 = 50.
        const float d = (1.0f - (0.5f * c + 0.5f)) * rise;    // from the start level towards the end
        // The handle sits halfway along the segment horizontally.
        const int left = (int) (start.x * w) + (int) (std::abs (start.x - end.x) * w * 0.5f);
        const int top = end.y <= start.y ? (int) ((1.0f - start.y) * h) + (int) d
                                         : (int) ((1.0f - end.y) * h) + juce::jmax ((int) rise - (int) d, 0);
        curveHandles[i]->setBounds (left, top, pointSize, pointSize);
    }
}

void ShapeEditPanel::updatePointDispLimit (int index, bool isCurveHandle)
{
    const auto& list = isCurveHandle ? curveHandles : mainPoints;
    if (index < 0 || index >= (int) list.size())
        return;

    auto& point = *list[(size_t) index];
    const int x = (int) area.getX(), y = (int) area.getY(), w = (int) area.getWidth(), h = (int) area.getHeight();
    const auto start = mainPoints[(size_t) index]->getBounds().getCentre();
    auto& box = point.constrainer.limitBox;

    if (isCurveHandle)
    {
        // A handle may move only inside the box between its segment's two ends, so its height
        // there maps to a curve between -1 and 1.
        const auto end = endOfSegment (index).toInt();
        box = { start.x, juce::jmin (start.y, end.y), end.x - start.x, std::abs (start.y - end.y) };
    }
    else if (index == 0)
    {
        box = { x, y, w, h };
        // The first point may move only up and down, which keeps the shape starting at x = 0.
        point.constrainer.lockX = true;
    }
    else
    {
        // Other points stay between the centres of their neighbours, so the points keep their
        // order. The last point may reach the right edge.
        const int left = mainPoints[(size_t) index - 1]->getBounds().getCentreX();
        const int right = index + 1 < (int) mainPoints.size() ? mainPoints[(size_t) index + 1]->getBounds().getCentreX()
                                                              : x + w;
        box = { left, y, right - left, h };
        point.constrainer.lockX = false;
    }
    point.constrainer.snapColumns = snapColumns;
    point.constrainer.snapRows = snapRows;
}

void ShapeEditPanel::updateControlPosFactorAtLocation()
{
    if (activePoint == nullptr)
        return;

    if (activePoint->isCurveHandle)
    {
        const int i = activePoint->index;
        const float startY = mainPoints[(size_t) i]->getCentre().y;
        const float endY = endOfSegment (i).y;
        const float e = std::abs (startY - endY);
        // This is the inverse of updateCurvePoints: 1 at the start level, -1 at the end level. A
        // flat segment gives 0.
        activePoint->curve = e > 0.0f ? 1.0f - 2.0f * std::abs (activePoint->getCentre().y - startY) / e : 0.0f;
        return;
    }
    activePoint->position = positionAt (activePoint->getBoundsInParent().toFloat().getCentre());
}

void ShapeEditPanel::updateDrawable()
{
    if (mainPoints.size() >= 2 && area.getWidth() > 20.0f)
    {
        const float top = area.getY(), bottom = area.getBottom();
        juce::Path path;
        auto segment = [&] (juce::Point<float> from, juce::Point<float> to, float curve)
        {
            const float v = CurveShaper::mapCurve (curve);
            const float g = to.x - from.x;
            if (v != 0.0f && g >= 0.5f)
            {
                // The sample count grows with the segment's width in pixels and is kept within
                // 4..1024. A 100 px segment at samplesPerPixel 2 gives n = 200 with a 0.5 px step.
                // Straight segments, or ones narrower than half a pixel, get a single line.
                const int n = juce::jlimit (4, 1024, (int) (samplesPerPixel * g));
                const float step = g / (float) n;
                for (int j = 0; j < n; ++j)
                {
                    const float t = from.x + (float) j * step;
                    const float level = CurveShaper::process (juce::jmin (t, to.x), from.x, from.y, to.x, to.y, v);
                    path.lineTo (juce::jlimit (from.x, to.x, t), juce::jlimit (top, bottom, level));
                }
            }
            path.lineTo (to);
        };

        path.startNewSubPath (mainPoints.front()->getCentre());
        for (size_t i = 0; i < mainPoints.size(); ++i)
            segment (mainPoints[i]->getCentre(), i + 1 < mainPoints.size() ? mainPoints[i + 1]->getCentre()
                                                                           : juce::Point<float> (area.getRight(), mainPoints.front()->getCentre().y),
                     curveHandles[i]->curve);

        juce::Path stroked;
        // The outline layer is a filled path, so the line is turned into a stroked outline before
        // it is set.
        juce::PathStrokeType (outlineWidth, juce::PathStrokeType::curved, juce::PathStrokeType::square)
            .createStrokedPath (stroked, path);
        outline.setPath (stroked);
    }

    // Each redraw pushes the write-back out by another writeBackMs, so a run of edits leads to one
    // write.
    stopTimer (writeBackTimer);
    startTimer (writeBackTimer, writeBackMs);
}

//==============================================================================
void ShapeEditPanel::addNewCtrlPoint (juce::Point<int> position)
{
    if (mainPoints.empty() || (int) mainPoints.size() >= ModShaperHandler::maxPoints)
        return;
    // The new point is placed at the snapped spot.
    if ((float) position.x < mainPoints.front()->getCentre().x)
        return; // nothing goes left of the first point

    const int sx = getSnapPoint (position.x, snapColumns, true);
    const int sy = getSnapPoint (position.y, snapRows, false);

    size_t n = 0;
    // n is the index of the first point to the right of the snapped x, and the new point goes just
    // before it. For example, with points at x 0, 100 and 300, a snap to 200 gives n = 2. If the
    // snap lands at or left of the first point, n stays 0 and nothing is added.
    while (n < mainPoints.size() && ! (mainPoints[n]->getCentre().x > (float) sx))
        ++n;
    if (n == 0)
        return;

    const auto newPosition = positionAt ({ (float) sx, (float) sy });
    auto point = std::make_unique<ShaperPathPoint> (*this, (int) n, newPosition, false, 0.0f);
    auto handle = std::make_unique<ShaperPathPoint> (*this, (int) n, newPosition, true, 0.0f);
    // Inserting below the first handle keeps every handle above every main point.
    addAndMakeVisible (*point, getIndexOfChildComponent (curveHandles.front().get())); // below the handles
    addAndMakeVisible (*handle);
    activePoint = point.get(); // a drag that continues the gesture moves it
    mainPoints.insert (mainPoints.begin() + (std::ptrdiff_t) n, std::move (point));
    curveHandles.insert (curveHandles.begin() + (std::ptrdiff_t) n, std::move (handle));

    // The indices shift after an insert or erase. Both lists are renumbered because
    // updatePointDispLimit and the gestures look points up by index.
    for (size_t i = 0; i < mainPoints.size(); ++i)
        mainPoints[i]->index = curveHandles[i]->index = (int) i;
    resized();
}

void ShapeEditPanel::deleteCtrlPoint (int index)
{
    // The first point can't be deleted, and neither can any point once only two remain.
    if (mainPoints.size() <= 2 || index <= 0 || index >= (int) mainPoints.size())
        return;

    if (activePoint == mainPoints[(size_t) index].get() || activePoint == curveHandles[(size_t) index].get())
        activePoint = nullptr;
    mainPoints.erase (mainPoints.begin() + index);
    curveHandles.erase (curveHandles.begin() + index);

    for (size_t i = 0; i < mainPoints.size(); ++i)
        mainPoints[i]->index = curveHandles[i]->index = (int) i;
    resized();
}

//==============================================================================
ShaperPathPoint* ShapeEditPanel::pointFromEvent (const juce::MouseEvent& e) const
{
    auto* point = dynamic_cast<ShaperPathPoint*> (e.originalComponent);
    // Only points that belong to this panel count as hits.
    return point != nullptr && &point->owner == this ? point : nullptr;
}

void ShapeEditPanel::mouseDown (const juce::MouseEvent& e)
{
    auto* point = pointFromEvent (e);
    const bool rightButton = e.mods.isRightButtonDown();
    activePoint = nullptr;

    if (point == nullptr)
    {
        // A right-click on empty space adds a point and starts dragging it at once, so the same
        // press can place it.
        if (rightButton && editMode == rightClickMode)
        {
            addNewCtrlPoint (e.getPosition());
            if (activePoint != nullptr)
                dragger.startDraggingComponent (activePoint, e.getEventRelativeTo (activePoint));
        }
        return;
    }

    if (rightButton)
    {
        if (editMode == rightClickMode && ! point->isCurveHandle)
            deleteCtrlPoint (point->index); // never the first point, never below two
        return;
    }

    // The limits are set before the drag starts, so the first move is already constrained.
    updatePointDispLimit (point->index, point->isCurveHandle);
    activePoint = point;
    dragger.startDraggingComponent (point, e.getEventRelativeTo (point));
}

void ShapeEditPanel::mouseDrag (const juce::MouseEvent& e)
{
    if (activePoint == nullptr)
        return;

    // The limits are worked out again on each move, because a neighbour or the area may have
    // changed since the press.
    updatePointDispLimit (activePoint->index, activePoint->isCurveHandle);
    dragger.dragComponent (activePoint, e, &activePoint->constrainer);
    updateControlPosFactorAtLocation();
    // Moving a main point changes its neighbouring segments, so their handles must move. Moving a
    // handle changes only its own curve.
    if (! activePoint->isCurveHandle)
        updateCurvePoints();
    updateDrawable();
}

void ShapeEditPanel::mouseUp (const juce::MouseEvent&)
{
    updateControlPosFactorAtLocation();
    activePoint = nullptr;

    // What the gesture changed is written now, inside the undo step that the held button
    // kept open; written later it could fall into a step of its own.
    if (isTimerRunning (writeBackTimer))
        writeBack();
}

void ShapeEditPanel::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (editMode != doubleClickMode)
        return;

    if (auto* point = pointFromEvent (e))
    {
        if (! point->isCurveHandle)
            deleteCtrlPoint (point->index); // never the first point, never below two
        return;
    }
    addNewCtrlPoint (e.getPosition());
}

//==============================================================================
void ShapeEditPanel::timerCallback (int timerID)
{
    if (timerID == writeBackTimer)
        writeBack();
}

void ShapeEditPanel::flushWriteBack()
{
    // Nothing is written during an undo or redo, so the tree change that the undo itself makes is
    // not written over.
    if (isTimerRunning (writeBackTimer) && ! undoManager.isPerformingUndoRedo())
        writeBack();
}

void ShapeEditPanel::writeBack()
{
    stopTimer (writeBackTimer);
    if (unitTree.isValid() && ! unitTree.getParent().isValid())
        return; // the unit's tree has left the project (a state was loaded): nothing of it is current
    auto tree = getEditorTree();
    const juce::ScopedLock sl (lock);

    // ModShaperHandler stores the points in the editor tree under the undo manager. With one point
    // or none, it also calls getInitVals on the tree and list before the list is handed to
    // MasterData for this unit.
    auto list = getPoints();
    ModShaperHandler::writePoints (tree, list.data(), (int) list.size(), &undoManager);
    if (list.size() <= 1)
        ModShaperHandler::getInitVals (tree, list, &undoManager);
    ModShaperHandler::handOver (masterData, unitId, tree, list.data(), (int) list.size());
}

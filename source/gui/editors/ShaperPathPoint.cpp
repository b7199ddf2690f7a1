/*
 * Provides grid snapping, the drag constrainer and the component for one point or curve handle.
 * The component draws itself by hover state and forwards its mouse events to the editor in the
 * editor's coordinates, so the editor does all moving. The constrainer works only from its public
 * fields (limitBox, snapColumns, snapRows, lockX, verticalOnly), which are filled in from outside.
 * It rebuilds the proposed bounds around a clamped and snapped centre.
 */
#include "ShaperPathPoint.h"

#include "ShapeEditPanel.h"
#include "gui/icons/VoIconPaths.h"

// Example with 13-pixel columns at x 0, 13, 26: value 6 gives 0 + 6 >= 6, so 0. Value 7 fails the
// first cell and passes the second (13 + 6 >= 7), so 13. A value past the middle of the last cell
// gives the last cell's right edge.
int getSnapPoint (int value, const juce::RectangleList<int>& cells, bool horizontal)
{
    if (cells.isEmpty())
        return value;

    for (const auto& cell : cells)
    {
        const int start = horizontal ? cell.getX() : cell.getY();
        const int size = horizontal ? cell.getWidth() : cell.getHeight();
        if (start + size / 2 >= value)
            return start;
    }
    const auto& last = cells.getRectangle (cells.getNumRectangles() - 1);
    return horizontal ? last.getRight() : last.getBottom();
}

//==============================================================================
void MyConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                                 const juce::Rectangle<int>&, bool, bool, bool, bool)
{
    const int bw = bounds.getWidth();
    const int bh = bounds.getHeight();
    // Bounds with no size are left as proposed.
    if (bw <= 0 || bh <= 0)
        return;

    const auto proposed = bounds.getCentre();
    // Only y is clamped here. x starts from the previous centre, so a point that may not move
    // sideways keeps its column.
    const int cy = juce::jlimit (limitBox.getY(), limitBox.getBottom(), proposed.y);
    int cx = previousBounds.getCentreX();

    // Handles keep their x and take the clamped y unsnapped.
    if (verticalOnly)
    {
        bounds = { cx - bw / 2, cy - bh / 2, bw, bh };
        return;
    }

    // The centre may reach the box's right edge: that is the right neighbour's centre, on
    // which a point may stop (both then share an x), or the area's right edge.
    if (! lockX)
        cx = getSnapPoint (juce::jlimit (limitBox.getX(), juce::jmax (limitBox.getX(), limitBox.getRight()), proposed.x),
                           snapColumns, true);
    // The bounds are rebuilt around the snapped centre, keeping the proposed size.
    bounds = { cx - bw / 2, getSnapPoint (cy, snapRows, false) - bh / 2, bw, bh };
}

//==============================================================================
ShaperPathPoint::ShaperPathPoint (ShapeEditPanel& o, int i, juce::Point<float> p, bool handle, float c)
    : owner (o), index (i), isCurveHandle (handle), position (p), curve (c)
{
    // Handles take the theme's shaper colour; main points are a fixed grey.
    fillColour = isCurveHandle ? colours->shaperColour : juce::Colour (0xffc0c0c0);
    constrainer.verticalOnly = isCurveHandle;
    if (isCurveHandle)
        upDown = VoIcons::load (VoIcons::svgUpDown);
    // The hidden cursor leaves the point's own hover drawing as the only marker.
    setMouseCursor (juce::MouseCursor::NoCursor);
}

void ShaperPathPoint::resized()
{
    inner = VoIcons::box (1.0f, 1.0f, (float) getWidth() - 2.0f, (float) getHeight() - 2.0f);
}

void ShaperPathPoint::paint (juce::Graphics& g)
{
    const auto r = inner;
    const bool hovered = isMouseOverOrDragging();

    if (! hovered)
    {
        // At rest a handle is drawn as a smaller dot than a main point.
        const auto body = isCurveHandle ? VoIcons::reducedBy (r, 0.2f * r.getHeight()) : r;
        g.setColour (fillColour);
        g.fillEllipse (body);
        g.setColour (colours->panelBgColour);
        g.drawEllipse (body, 1.0f);
        return;
    }

    // Under the mouse or while dragged: a handle shows the up-down icon, and a main point shows a
    // shrunken dot. Either one gets a brighter ring whose width is 10% of the inner width, with a
    // floor of 1.
    g.setColour (fillColour);
    if (isCurveHandle)
        VoIcons::fillFitted (g, upDown, VoIcons::reducedBy (r, 0.05f * r.getHeight()));
    else
        g.fillEllipse (VoIcons::reducedBy (r, 0.25f * r.getWidth()));

    g.setColour (fillColour.brighter (0.7f).withAlpha (0.8f));
    g.drawEllipse (r, juce::jmax (0.1f * r.getWidth(), 1.0f));
}

void ShaperPathPoint::mouseDown (const juce::MouseEvent& e)
{
    // Converting to the owner's coordinates lets the editor treat presses on a point and on its
    // empty area the same way.
    owner.mouseDown (e.getEventRelativeTo (&owner));
}

void ShaperPathPoint::mouseDrag (const juce::MouseEvent& e)
{
    owner.mouseDrag (e.getEventRelativeTo (&owner));
}

void ShaperPathPoint::mouseUp (const juce::MouseEvent& e)
{
    owner.mouseUp (e.getEventRelativeTo (&owner));
}

void ShaperPathPoint::mouseDoubleClick (const juce::MouseEvent& e)
{
    // The editor may delete this point: nothing of it is touched afterwards.
    owner.mouseDoubleClick (e.getEventRelativeTo (&owner));
}

/*
 * Lays out sixteen gate cells, turns presses and drags over them into toggle changes, and moves a
 * marker onto the step the engine reports as playing. The cells ignore the mouse, so the panel
 * hit-tests with cellAt and sets their states itself. `current` holds the cell last pressed,
 * painted or highlighted, which lets a drag write each cell once and lets hover move one
 * highlight. updateMarker rebuilds the marker path only when the published step changed. The
 * follower calls it on its interval and is woken by changes to visibility, hierarchy and
 * enablement.
 */
#include "GateSeqGridPanel.h"

#include <limits>

using namespace juce;

// keyBase is unit id x 100, so unit 3 reads its playing step from key 350.
GateSeqGridPanel::GateSeqGridPanel (MasterData& md, int id) : unitId (id), keyBase (id * 100), masterData (md)
{
    for (auto& c : cells)
    {
        addAndMakeVisible (c);
        // Mouse events fall through to the panel, which decides which cell was hit.
        c.setInterceptsMouseClicks (false, false);
        // The look is reset to nullptr in the destructor, so no cell still points at it while the
        // panel is torn down.
        c.setLookAndFeel (&gridLaf.get());
        c.setColour (TextButton::buttonColourId, colours->panelBgColour);
        c.setColour (TextButton::buttonOnColourId, colours->panelBgColour);
        c.setColour (TextButton::textColourOnId, Colour (onColour));
        c.setColour (TextButton::textColourOffId, Colour (offColour));
    }
    addAndMakeVisible (marker);
    marker.setFill (Colour (markerColour));
    marker.setInterceptsMouseClicks (false, false);
}

GateSeqGridPanel::~GateSeqGridPanel()
{
    // The follower is stopped first, so updateMarker cannot run against cells that are being
    // destroyed.
    follower.stop();
    for (auto& c : cells)
        c.setLookAndFeel (nullptr);
}

int GateSeqGridPanel::cellAt (Point<float> p) const
{
    // Returns the first match in index order; the cells laid out by resized never overlap.
    for (int i = 0; i < numCells; ++i)
    {
        const auto& c = cells[(size_t) i];
        if (c.isEnabled() && c.isVisible() && c.getBounds().toFloat().contains (p))
            return i;
    }
    return -1;
}

void GateSeqGridPanel::updateMarker()
{
    // The published value is a float truncated to a cell index, so 5.0 marks cell 5. An unchanged
    // step returns early, so the path is not rebuilt on every tick.
    const int s = (int) masterData.modDispSigMap.get (keyBase + 50);
    if (s == shownStep)
        return;
    shownStep = s;
    Path p;
    if (s >= 0)
    {
        // An index above 15 is clamped onto the last cell. A 21 px cell gives a 19 x 19 disc at (x
        // + 1, y + 1).
        const auto b = cells[(size_t) jmin (s, numCells - 1)].getBounds().toFloat();
        p.addEllipse (b.getX() + 1.0f, b.getY() + 1.0f, jmax (b.getWidth() - 2.0f, 0.0f), jmax (b.getHeight() - 2.0f, 0.0f));
    }
    // When s is below 0 the path is empty, which hides the marker.
    marker.setPath (p);
}

void GateSeqGridPanel::dice()
{
    diceWith (Random::getSystemRandom().nextInt64());
}

void GateSeqGridPanel::diceWith (int64 seed)
{
    // The same seed always gives the same pattern, because there is one draw per cell in array
    // order.
    Random random (seed);
    for (auto& c : cells)
        c.setToggleState (random.nextFloat() > diceThreshold, sendNotificationSync);
}

//==============================================================================
void GateSeqGridPanel::highlight (int cell)
{
    // The previous highlight is cleared before a new cell is marked.
    clearHighlight();
    current = cell;
    if (cell >= 0)
        cells[(size_t) cell].setState (Button::buttonOver);
}

void GateSeqGridPanel::clearHighlight()
{
    if (current >= 0)
        cells[(size_t) current].setState (Button::buttonNormal);
}

void GateSeqGridPanel::mouseDown (const MouseEvent& e)
{
    const int hit = cellAt (e.position);
    // current is set even to -1, so a drag that starts outside every cell is never compared with a
    // stale cell.
    current = hit;
    if (hit < 0)
        return;
    auto& c = cells[(size_t) hit];
    c.setToggleState (! c.getToggleState(), sendNotificationSync);
    // paintValue is the pressed cell's new state, and every cell the drag enters copies it.
    paintValue = c.getToggleState();
}

void GateSeqGridPanel::mouseDrag (const MouseEvent& e)
{
    const int hit = cellAt (e.position);
    clearHighlight();
    // Staying inside the same cell writes nothing. Leaving the grid does not reset current, so a
    // drag from cell 0 out and back into cell 0 leaves cell 0 as it was.
    if (hit < 0 || hit == current)
        return;
    cells[(size_t) hit].setToggleState (paintValue, sendNotificationSync);
    current = hit;
}

void GateSeqGridPanel::mouseUp (const MouseEvent&)
{
    current = -1;
}

void GateSeqGridPanel::mouseMove (const MouseEvent& e)
{
    const int hit = cellAt (e.position);
    if (hit >= 0 && hit != current)
        highlight (hit);
}

void GateSeqGridPanel::mouseEnter (const MouseEvent& e)
{
    const int hit = cellAt (e.position);
    if (hit < 0)
        current = -1;
    else if (hit != current)
        highlight (hit);
}

void GateSeqGridPanel::mouseExit (const MouseEvent&)
{
    clearHighlight();
    current = -1;
}

//==============================================================================
void GateSeqGridPanel::resized()
{
    // Cell 6 is column 2, row 1, so it sits at (4 + 42, 4 + 21) = (46, 25).
    for (int i = 0; i < numCells; ++i)
        cells[(size_t) i].setBounds (margin + cellSize * (i % columns), margin + cellSize * (i / columns), cellSize, cellSize);
    // No published step can equal INT_MIN, so the next call always rebuilds the marker at the new
    // bounds.
    shownStep = std::numeric_limits<int>::min(); // the marker moves with the cells
    updateMarker();
}

void GateSeqGridPanel::visibilityChanged()
{
    follower.update();
}

void GateSeqGridPanel::parentHierarchyChanged()
{
    follower.update();
}

void GateSeqGridPanel::enablementChanged()
{
    // The follower is told about the enablement change before it decides again whether to run; the
    // marker is hidden while the panel is disabled.
    follower.enablementChanged();
    follower.update();
    marker.setVisible (isEnabled());
}

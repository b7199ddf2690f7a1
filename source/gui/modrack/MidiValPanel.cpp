/*
 * Polls a MIDI source's published value and draws it as a bar with a one-pixel marker at its
 * moving end. There are two timers: the activity timer runs for the panel's whole life, and
 * updateActivity uses it to start or stop the poll timer. poll redraws only when the value moved.
 * redraw takes the polarity afresh each time and turns the rectangles from shapesFor into the two
 * child paths.
 */
#include "MidiValPanel.h"

#include "core/MasterData.h"
#include "gui/base/VoCompare.h"

using namespace juce;

// For example, unit 4 reads key 450.
MidiValPanel::MidiValPanel (int id, MasterData& hub) : unitId (id), displayKey (id * 100 + 50), masterData (hub)
{
    accent = colours->midiColour;
    for (auto* p : { &barPath, &markerPath })
    {
        addAndMakeVisible (*p);
        p->setInterceptsMouseClicks (false, false);
    }
    barPath.setFill (accent.withAlpha (barAlpha));
    markerPath.setFill (accent.brighter (markerBrighten));
    setInterceptsMouseClicks (false, false);
    // Only the activity check starts here; the poll is started only through updateActivity.
    startSharedTimer (activityTimer, activityMs);
}

MidiValPanel::~MidiValPanel()
{
    stopTimer (pollTimer);
    stopTimer (activityTimer);
}

void MidiValPanel::resized()
{
    barArea = { 1.0f, 1.0f, jmax (0.0f, (float) getWidth() - 2.0f), jmax (0.0f, (float) getHeight() - 2.0f) };
    // Before the first drawn value, resizing builds nothing.
    if (drawn)
        redraw();
}

//==============================================================================
void MidiValPanel::updateActivity()
{
    active = VoGuiTiming::isShowing (*this) && isEnabled() && VoGuiTiming::isOnScreen (*this);
    if (! active)
        stopTimer (pollTimer);
    else if (! isTimerRunning (pollTimer))
        startSharedTimer (pollTimer, pollMs);
}

void MidiValPanel::enablementChanged()
{
    updateActivity();
}

void MidiValPanel::visibilityChanged()
{
    updateActivity();
}

void MidiValPanel::parentHierarchyChanged()
{
    updateActivity();
}

void MidiValPanel::shownChanged()
{
    updateActivity();
    // A bar coming back into view shows at once; one going out is hidden by the next activity
    // tick.
    if (active)
        barPath.setVisible (true);
}

void MidiValPanel::timerCallback (int timerId)
{
    if (timerId == pollTimer)
    {
        poll();
        return;
    }
    updateActivity();
    barPath.setVisible (active);
}

void MidiValPanel::poll()
{
    // A key that has not been published leaves the display as it is.
    if (! masterData.modDispSigMap.contains (displayKey))
        return;
    const float v = masterData.modDispSigMap.get (displayKey);
    // lastValue starts at 0, so nothing is drawn before the first nonzero reading.
    if (VoCompare::nearlyEqual (v, lastValue))
        return;
    lastValue = v;
    drawn = true;
    redraw();
}

void MidiValPanel::redraw()
{
    const bool bipolar = masterData.modPolarityMap.get (unitId) > 0;
    const auto shapes = shapesFor (barArea, lastValue, bipolar);
    Path bar, marker;
    // An empty bar (bipolar 0) adds no rectangle, but the marker is always drawn.
    if (! shapes.bar.isEmpty())
        bar.addRectangle (shapes.bar);
    marker.addRectangle (shapes.marker);
    barPath.setPath (bar);
    markerPath.setPath (marker);
}

MidiValPanel::Shapes MidiValPanel::shapesFor (Rectangle<float> area, float v, bool bipolar)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    if (! bipolar)
    {
        // Unipolar example: y 1, h 100 and v 0.25 give top 76 and a bar 25 high with the marker on
        // top.
        const float top = y + (1.0f - v) * h;
        return { { x, top, w, jmax (0.0f, y + h - top) }, { x, top, w, 1.0f } };
    }

    const float u = h / 2.0f, centre = y + u;
    if (v > 0.0f)
    {
        // Positive example: u 50 and v 0.25 give r 25, a 25 px bar above the centre and the marker
        // at its top.
        const float r = jmin (u, (1.0f - 2.0f * v) * u);
        return { { x, y + r, w, u - r }, { x, y + r, w, 1.0f } };
    }
    if (v < 0.0f)
    {
        // Negative example: u 50 and v -0.25 give height 25 below the centre, with the marker on
        // the bar's last pixel row.
        const float height = u - jmin (u, (2.0f * v + 1.0f) * u);
        return { { x, centre, w, height }, { x, centre + height - 1.0f, w, 1.0f } };
    }
    // At 0 there is only a one-pixel line centred on the midline.
    return { {}, { x, centre - 0.5f, w, 1.0f } };
}

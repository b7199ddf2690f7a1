/*
 * Draws an XY pad as two drawables that take no clicks: a dot at the output the engine publishes
 * in masterData.modDispSigMap, and a circle at the owner's knob values. The VoFrameFollower calls
 * updatePath on its interval, and the dot is repainted only when the output moved or the size
 * changed. Mouse events go through press, which stores the point; one AsyncUpdater pass then
 * writes both knobs through XyPadOwner. w, h and diameter start at zero, so nothing is placed
 * until resized has run.
 */
#include "XyDispPanel.h"

#include "gui/base/VoCompare.h"

using namespace juce;

XyDispPanel::XyDispPanel (XyPadOwner& o, MasterData& md, int id) : unitId (id), keyBase (id * 100), owner (o), masterData (md)
{
    // Neither drawable takes clicks, so every press, drag and hover over them reaches this panel's
    // own mouse handlers.
    for (auto* d : { &outputDot, &knobCircle })
    {
        addAndMakeVisible (d);
        d->setInterceptsMouseClicks (false, false);
    }
    outputDot.setFill (Colour (dotColour));
    knobCircle.setFill (Colour (padColour));
}

XyDispPanel::~XyDispPanel()
{
    cancelPendingUpdate();
    follower.stop();
}

Rectangle<float> XyDispPanel::placeCircle (float u, float v, float d) const noexcept
{
    // v is flipped so that 1 is the top edge: with w = 200, h = 100 and d = 16, (0.5, 0.5) gives
    // left 92 and top 42.
    const float left = u * w - d / 2.0f, top = (1.0f - v) * h - d / 2.0f;
    // Keeps the whole circle inside the pad: at u = 1 the left of 192 becomes 184 (w - d); jmax
    // stops the bound going negative and jmin shrinks the box when the pad is smaller than d.
    return { jlimit (0.0f, jmax (w - d, 0.0f), left), jlimit (0.0f, jmax (h - d, 0.0f), top), jmin (w, d), jmin (h, d) };
}

void XyDispPanel::updatePath()
{
    // keyBase is unitId * 100, so unit 7 reads keys 750 (x) and 751 (y).
    const float x = masterData.modDispSigMap.get (keyBase + 50), y = masterData.modDispSigMap.get (keyBase + 51);
    // A change that VoCompare::nearlyEqual treats as equal counts as no move; lastOutput starts at
    // (0, 0), so an output held exactly there never sets started.
    const bool moved = ! VoCompare::nearlyEqual (x, lastOutput.x) || ! VoCompare::nearlyEqual (y, lastOutput.y);
    if (moved)
    {
        lastOutput = { x, y };
        started = true;
    }
    // At rest (and before the engine ran) nothing is redrawn, but after a resize.
    if (! started || ! (moved || placeChanged))
        return;
    // Cleared only when a redraw actually happens, so a resize that comes before the first output
    // is still applied later.
    placeChanged = false;
    Path p;
    p.addEllipse (placeCircle (jlimit (0.0f, 1.0f, x), jlimit (0.0f, 1.0f, y), diameter));
    outputDot.setPath (p);
}

void XyDispPanel::drawPosCircle()
{
    // Zero size means resized has not run yet; while disabled the circle is hidden, so its path is
    // left as it was.
    if (w <= 0.0f || h <= 0.0f || ! isEnabled())
        return;
    const auto knobs = owner.knobPosition();
    circleTopLeft = { knobs.x * w - diameter / 2.0f, (1.0f - knobs.y) * h - diameter / 2.0f };
    Path ellipse;
    ellipse.addEllipse (placeCircle (knobs.x, knobs.y, diameter));
    // Filled while pressed or hovered; otherwise a 1-pixel stroke of the same ellipse is shown.
    circleFilled = pressed || hovering;
    if (circleFilled)
        knobCircle.setPath (ellipse);
    else
    {
        Path outline;
        PathStrokeType (outlineWidth, PathStrokeType::mitered, PathStrokeType::butt).createStrokedPath (outline, ellipse);
        knobCircle.setPath (outline);
    }
}

//==============================================================================
void XyDispPanel::press (Point<float> p)
{
    mouse = p;
    pressed = true;
    // Drags arrive faster than the knobs need; AsyncUpdater merges the calls, so only the latest
    // stored point is written.
    triggerAsyncUpdate();
}

void XyDispPanel::mouseDown (const MouseEvent& e)
{
    press (e.position);
    // Redrawn here so the circle fills at once; pressed stays set through drags until mouseUp
    // clears it.
    drawPosCircle();
}

void XyDispPanel::mouseDrag (const MouseEvent& e)
{
    press (e.position);
}

void XyDispPanel::mouseUp (const MouseEvent&)
{
    pressed = false;
    drawPosCircle();
}

void XyDispPanel::mouseMove (const MouseEvent& e)
{
    const bool over = e.position.x >= circleTopLeft.x && e.position.x < circleTopLeft.x + diameter
                      && e.position.y >= circleTopLeft.y && e.position.y < circleTopLeft.y + diameter;
    if (over != hovering)
    {
        hovering = over;
        drawPosCircle();
    }
}

void XyDispPanel::mouseExit (const MouseEvent&)
{
    hovering = false;
    drawPosCircle();
}

void XyDispPanel::handleAsyncUpdate()
{
    if (w > 0.0f && h > 0.0f)
        owner.setKnobsFromPad (jlimit (0.0f, 1.0f, mouse.x / w), 1.0f - jlimit (0.0f, 1.0f, mouse.y / h));
}

//==============================================================================
void XyDispPanel::resized()
{
    w = (float) getWidth();
    h = (float) getHeight();
    // A 100-pixel-high pad gets a 16-pixel circle and dot.
    diameter = diameterShare * h;
    // Cleared so that a corner from the old size is not hover-tested when drawPosCircle returns
    // early on a disabled pad.
    circleTopLeft = {};
    placeChanged = true;
    // placeChanged makes updatePath redraw the dot at the new size even though the output has not
    // moved.
    updatePath();
    drawPosCircle();
}

void XyDispPanel::visibilityChanged()
{
    // Whether the pad is showing can change through visibility or reparenting, so both ask the
    // follower to check again.
    follower.update();
}

void XyDispPanel::parentHierarchyChanged()
{
    follower.update();
}

void XyDispPanel::enablementChanged()
{
    // The follower is told first so that it stops or restarts with the enablement; drawPosCircle
    // then redraws the circle, which it skips while disabled.
    follower.enablementChanged();
    follower.update();
    outputDot.setVisible (isEnabled());
    knobCircle.setVisible (isEnabled());
    drawPosCircle();
}

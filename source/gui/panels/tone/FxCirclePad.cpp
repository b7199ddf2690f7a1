/*
 * Tracks hover and press over the display and redraws the circle through the subclass whenever
 * either changes. Presses and drags store the pointer position and trigger an asynchronous update,
 * so the subclass applies only the last position of a burst.
 */
#include "FxCirclePad.h"

using namespace juce;

FxCirclePad::~FxCirclePad()
{
    // Any queued update is cancelled so it is never delivered to the object being destroyed.
    cancelPendingUpdate();
}

void FxCirclePad::setCirclePath (Rectangle<float> drawn, float thickness)
{
    Path disc;
    disc.addEllipse (drawn);
    // While pressed or hovered, the whole disc is filled.
    if (pressed || hover)
    {
        circle.setPath (disc);
        return;
    }
    Path ring;
    PathStrokeType (thickness, PathStrokeType::mitered, PathStrokeType::butt).createStrokedPath (ring, disc);
    circle.setPath (ring);
}

void FxCirclePad::mouseMove (const MouseEvent& e)
{
    const auto p = e.getPosition().toFloat();
    const bool over = circleArea.getX() <= p.x && circleArea.getY() <= p.y && p.x < circleArea.getRight()
                      && p.y < circleArea.getBottom();
    // The circle is redrawn only when the hover state flips.
    if (over == hover)
        return;
    hover = over;
    drawPosCircle();
}

void FxCirclePad::mouseExit (const MouseEvent&)
{
    hover = false;
    drawPosCircle();
}

void FxCirclePad::mouseDown (const MouseEvent& e)
{
    pressed = true;
    lastMouse = e.getPosition().toFloat();
    drawPosCircle();
    triggerAsyncUpdate(); // events before the update merge into one, with the last position
}

void FxCirclePad::mouseDrag (const MouseEvent& e)
{
    // A drag is handled exactly like a fresh press.
    mouseDown (e);
}

void FxCirclePad::mouseUp (const MouseEvent&)
{
    pressed = false;
    drawPosCircle();
}

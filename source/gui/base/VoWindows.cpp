#include "VoWindows.h"

#include "VoWindowHost.h"

using namespace juce;

double MyScrollBar::wheelIncrement (float deltaY) noexcept
{
    double inc = 10.0 * (double) deltaY;
    if (inc > 0.0 && inc < 1.0)
        inc = 1.0;
    else if (inc < 0.0 && inc > -1.0)
        inc = -1.0;
    return inc;
}

void MyScrollBar::mouseWheelMove (const MouseEvent&, const MouseWheelDetails& wheel)
{
    const double inc = wheelIncrement (wheel.deltaY);
    setCurrentRangeStart (getCurrentRangeStart() - inc * getSingleStepSize());
}

ScrollBar* MyViewport::createScrollBarComponent (bool isVertical)
{
    return new MyScrollBar (isVertical);
}

MyDocumentWindow::MyDocumentWindow (const String& title, Colour background, int requiredButtons, int number)
    : DocumentWindow (title, background, requiredButtons, false), windowNumber (number)
{
}

void MyDocumentWindow::closeButtonPressed()
{
    // The editor takes off its child whose component ID is this window's number, whatever the
    // title: only after this handler has returned, since it may delete this window.
    VoWindowHost::postToHostOf (*this, [id = String (windowNumber)] (VoWindowHost& host) { host.removeChildWindow (id); });
}

bool MyDocumentWindow::keyPressed (const KeyPress& key)
{
    if (key.getKeyCode() == 8)
        closeButtonPressed();
    return false;
}

#pragma once

#include "VoGuiTiming.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Scroll bar that scrolls with the ordinary (vertical) wheel whatever its orientation.
class MyScrollBar : public juce::ScrollBar
{
public:
    using juce::ScrollBar::ScrollBar;

    // Moves the range by -increment single steps, increment = 10 x the wheel's vertical
    // delta, at least 1 in size.
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    static double wheelIncrement (float deltaY) noexcept;
};

// Viewport whose scroll bars are MyScrollBars.
class MyViewport : public juce::Viewport
{
public:
    explicit MyViewport (const juce::String& name = {}) : juce::Viewport (name) { recreateScrollbars(); }

    // What scrolls into or out of view starts or stops its polling.
    void visibleAreaChanged (const juce::Rectangle<int>&) override
    {
        if (auto* viewed = getViewedComponent())
            VoShownAware::tellAll (*viewed);
    }

protected:
    juce::ScrollBar* createScrollBarComponent (bool isVertical) override;
};

// A window the editor shows as its child, under the component ID of its number; its title is
// free. Closing it (the close button or backspace) asks the editor to remove the child with
// that ID, after the handler has returned.
class MyDocumentWindow : public juce::DocumentWindow, public juce::MultiTimer
{
public:
    MyDocumentWindow (const juce::String& title, juce::Colour background, int requiredButtons, int windowNumber);
    ~MyDocumentWindow() override = default;

    void closeButtonPressed() override;
    bool keyPressed (const juce::KeyPress&) override;
    void timerCallback (int) override {}

    int getWindowNumber() const noexcept { return windowNumber; }

private:
    int windowNumber;
};

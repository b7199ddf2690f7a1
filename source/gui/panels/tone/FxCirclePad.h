#pragma once

#include "gui/base/VoGuiBase.h"

// What the response displays with a circle share (the biquad's, the ladder's and the filter
// delay's, and the tilt EQ's): the circle at the unit's two knob values, drawn as a ring, or as
// a disc while the pointer is over it (its place as computed, before it is kept inside the
// display) or a button is down on the display; a press or drag anywhere keeps the pointer's
// position and asks for the display's asynchronous update, which sets the knobs from it once
// per burst of events.
class FxCirclePad : public VoGuiBase, public juce::AsyncUpdater
{
public:
    ~FxCirclePad() override;

    bool isHovering() const noexcept { return hover; }
    // The circle's place as computed: its hover area.
    juce::Rectangle<float> getCircleArea() const noexcept { return circleArea; }

    // Redraws the circle from the unit's published values.
    virtual void drawPosCircle() = 0;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    juce::DrawablePath circle;

protected:
    FxCirclePad() = default;

    // The circle drawable: the ellipse in `drawn`, filled while hovered or pressed, else its
    // outline stroked `thickness` wide (mitered joints, butt ends).
    void setCirclePath (juce::Rectangle<float> drawn, float thickness);

    juce::Rectangle<float> circleArea;
    juce::Point<float> lastMouse;

private:
    bool hover = false, pressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxCirclePad)
};

#pragma once

#include "VoGuiTiming.h"
#include "ZiZEDEV3_ColorTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Status-line tooltip: on each timer tick (the editor runs it at 123 ms) shows the tooltip
// of the component under the mouse, or nothing. Never pops anything up. It ticks on the shared
// clocks, in the window's vertical blanks while they come.
class TooltipComponent : public juce::Label, public VoSharedTimer
{
public:
    TooltipComponent() = default;
    ~TooltipComponent() override { stopTimer(); }

    void timerCallback() override;

    // The tooltip of `c` when it is a TooltipClient not blocked by a modal component;
    // empty otherwise (and for no component).
    static juce::String getTipFor (juce::Component* c);
};

// Soft black shadows cast inwards from the left and right edges: a 4 px strip along each
// edge blurred with radius 110.
class VoShadowPnl : public juce::Component
{
public:
    static constexpr int stripWidth = 4, shadowRadius = 110;

    VoShadowPnl() { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::SharedResourcePointer<ZiZEDEV3_ColorTheme> colours;
    juce::Image mask; // single channel, the component's size
};

// A drop shadow around a rectangle of its parent (a window as it is shown, transform
// included), with no offset: the framework's drop-shadow falloff as it shows around a
// rectangle larger than its radius (4/9 of the colour's alpha at the edge, fading
// quadratically to nothing at the radius), on all four sides alike whatever the rectangle's
// size. The framework's own shifts the shadow of a rectangle narrower than its radius, and
// places it around a component's untransformed bounds. It covers its parent and takes no
// clicks.
class VoWindowShadow : public juce::Component
{
public:
    VoWindowShadow() { setInterceptsMouseClicks (false, false); }

    // `area` in the parent's coordinates; `covered` the area this component takes.
    void setShadow (juce::Rectangle<int> covered, juce::Rectangle<int> area, int radius, juce::Colour colour);
    void paint (juce::Graphics&) override;

    juce::Rectangle<int> getShadowedArea() const noexcept { return shadowed; }
    int getRadius() const noexcept { return shadowRadius; }
    // The shadow's opacity at a distance outside the rectangle's edge (0 at the radius).
    float alphaAt (float distance) const noexcept;

private:
    juce::Image mask; // single channel, a pixel for every `step` pixels
    int step = 1, shadowRadius = 1;
    juce::Rectangle<int> shadowed;
    juce::Colour colour;
};

// Shows the blurred snapshot of the editor behind a message: black until an image is set,
// then the image stretched over the whole component.
class BlurComp : public juce::Component
{
public:
    void setImage (const juce::Image& snapshot);
    const juce::Image& getImage() const noexcept { return image; }
    void paint (juce::Graphics&) override;

private:
    juce::Image image;
};

// Message box over the blurred editor: a framed dark panel with a message and an optional
// second text. Any click asks the editor to close it.
class VoMessageWindow : public juce::Component
{
public:
    explicit VoMessageWindow (const juce::String& message, const juce::String& secondText = {},
                              juce::Colour textColour = juce::Colour (0xffd0d0d0));

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

    const juce::String& getMessage() const noexcept { return message; }
    juce::Rectangle<int> getTextArea() const noexcept { return textArea; }
    juce::Rectangle<int> getSecondTextArea() const noexcept { return secondArea; }

private:
    juce::String message, second;
    juce::Rectangle<int> textArea, secondArea;
    juce::Colour textColour;
};

#pragma once

#include "ZiZEDEV3_ColorTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Status-line tooltip: on each timer tick (the editor runs it at 123 ms) shows the tooltip
// of the component under the mouse, or nothing. Never pops anything up.
class TooltipComponent : public juce::Label, public juce::Timer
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

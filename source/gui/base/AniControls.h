#pragma once

#include "ZiZEDEV3_ColorTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Hover fade shared by the animated controls: ten steps of 0.1 at the colour record's
// hoverFadeRate (steps per second), written to the component property "fade" that the
// look-and-feels read.
namespace VoHoverFade
{
// Interval of the fade timer in ms, or 0 for no fade (a rate of 0 or less).
int intervalMs (const ZiZEDEV3_ColorTheme&) noexcept;
// Starts a fade in or out from progress 0 (stops the timer instead at a rate of 0 or less).
void start (juce::Timer&, const ZiZEDEV3_ColorTheme&, bool out, bool& fadingOut, float& progress);
// One tick: false once the fade is complete (the timer stops); otherwise advances the
// progress and gives the new fade level in `fade`.
bool step (bool fadingOut, float& progress, double& fade) noexcept;
} // namespace VoHoverFade

// Text button whose hover highlight fades in and out, brightening its two colours.
class AniButton : public juce::TextButton, public juce::Timer
{
public:
    AniButton();
    ~AniButton() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void timerCallback() override;

    double getFade() const;

    juce::SharedResourcePointer<ZiZEDEV3_ColorTheme> colours;
    juce::Colour baseOnColour { 0x00000000 }, baseColour { 0x00000000 };
    float onBrighten = 0.0f, offBrighten = 0.0f;
    bool fadingOut = false;
    float fadeProgress = 0.0f;

private:
    void startFade (bool out);
    void applyColours (double fade);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AniButton)
};

// An AniButton that remembers whether its last click came from the right button.
class RndButton : public AniButton
{
public:
    bool lastClickWasRight = false;

protected:
    using AniButton::clicked;
    void clicked (const juce::ModifierKeys&) override;
};

// Slider with the hover fade, a value bubble in the editor while dragging or hovering and
// the up-down resize cursor (set up once an editor is found among its parents).
class AniSlider : public juce::Slider, public juce::Timer
{
public:
    static constexpr int setUpDelayMs = 300;

    AniSlider();
    ~AniSlider() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void timerCallback() override;
    void enablementChanged() override;

    juce::SharedResourcePointer<ZiZEDEV3_ColorTheme> colours;
    bool fadingOut = false;
    float fadeProgress = 0.0f;

private:
    void startFade (bool out);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AniSlider)
};

// Two-value slider of a step range (0..16 on the step-sequencer panels). Grabbing it
// between its thumbs drags the whole range; the two values never become equal.
class RangeSlider : public juce::Slider
{
public:
    static constexpr int wideMargin = 52, narrowMargin = 14;

    RangeSlider();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void valueChanged() override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    int grabMargin() const noexcept { return wideGrip ? wideMargin : narrowMargin; }

    bool wideGrip = false;
    float minThumbX = 0.0f, maxThumbX = 0.0f;
    bool rangeDragging = false;
    double lastMinValue = 0.0, lastMaxValue = 0.0;

private:
    void updateThumbs();
    double valueAtPixel (float x);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RangeSlider)
};

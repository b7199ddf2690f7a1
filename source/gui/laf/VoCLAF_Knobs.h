#pragma once

#include "gui/base/VoCLAF_Base.h"

#include <array>

// The knob and slider look-and-feels. Each is one shared instance (hold it through
// juce::SharedResourcePointer) set on the controls that use it; the panels steer it through
// the slider's colours (background, thumb, track, rotary outline, text-box text, text-box
// background, text-box outline), its name and the component properties read with VoProps.
// Nothing is kept between paints.

// Value bubble shared by the knobs and the vertical slider: below the control, square
// corners, the "Medium" face at 14 px.
class VoCLAF_ValuePopup : public VoCLAF_Base
{
public:
    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;
    juce::Font getSliderPopupFont (juce::Slider&) override;
    int getSliderPopupPlacement (juce::Slider&) override;
};

// Modulation-slot knob: a lamp while "indicator" is set, else the source's disc with the
// depth segment ("modsrc", "polindex") and the outline ring.
class VoCLAF_ModKnob : public VoCLAF_ValuePopup
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    // Ring radii of the depth segment for a circle of side s.
    static float segmentInnerRadius (float s) noexcept { return 0.49f * 0.6f * s; }
    static float segmentOuterRadius (float s) noexcept { return 1.5f * segmentInnerRadius (s); }
};

// Pointer of the parameter knob (its body is drawn by the knob itself) and the centre
// mark ("cent").
class VoCLAF_Knob : public VoCLAF_ValuePopup
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
};

// Arc knob with its caption below ("center", "fade").
class VoCLAF_FlatKnob : public VoCLAF_ValuePopup
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
};

// Macro knob.
class VoCLAF_Knob2_flat : public VoCLAF_Base
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    // The track arc, as multiples of pi.
    const float arcStart = 1.25f, arcEnd = 2.75f;
};

// Number box with a value bar ("preval", "outline", "biflag", "fnth").
class VoCLAF_Numbox : public VoCLAF_Base
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    // Share of the text area the "preval" prefix takes.
    static float prefixShare (const juce::String& prefix) noexcept { return prefix.length() > 1 ? 0.4f : 0.15f; }
};

// Number box over the whole component, centred value text ("outline", "biflag", "fontsize"),
// the value as a bar in the thumb colour.
class VoCLAF_Numbox2 : public VoCLAF_Base
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
};

// Segmented bar display ("bi", "numlines").
class VoCLAF_Numbox3 : public VoCLAF_Base
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    // Whether bar i of n is lit at value v (0..1).
    static bool barLit (int i, int n, double v, bool bipolar) noexcept;
};

// Step-sequencer column with its step shape ("gate", "output", "biflag", "shape").
class VoCLAF_MSlider : public VoCLAF_Base
{
public:
    static constexpr int numShapes = 7;

    VoCLAF_MSlider();

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                           juce::Slider&) override;

    // Shape `index` in its 100 x 1000 box; indexes outside 0..6 are clamped.
    const juce::Path& shape (int index) const noexcept;

    // A step bar is its whole bounds: the framework would keep a 1-pixel border free around a
    // bar, and its values would run over the bar less that border.
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

private:
    std::array<juce::Path, numShapes> shapes;
};

// Slider with a round thumb (vertical and horizontal).
class VoCLAF_VerSlider : public VoCLAF_ValuePopup
{
public:
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                           juce::Slider&) override;
};

// Step-range bar of a row of 16 steps (two-value styles only).
class VoCLAF_RangeSlider : public VoCLAF_Base
{
public:
    static constexpr int numSteps = 16;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                           juce::Slider&) override;

    static int stepWidth (int componentWidth) noexcept { return componentWidth > 300 ? 52 : 14; }
};

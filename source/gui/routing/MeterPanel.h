#pragma once

#include "gui/base/AniControls.h"
#include "gui/base/LevMeter.h"
#include "gui/base/VoGuiBase.h"
#include "gui/laf/VoCLAF_Knobs.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

// The right end of the routing strip: the input and output level meters with a dB scale
// between them, the vertical In and Out gain sliders ("Z_i", "Z_j") beside them and the Mix
// number box ("Z_p") along the bottom. The input meter shows the level after the input
// gain, the output meter the level after the output gain and before the master mix.
class MeterPanel : public VoGuiBase
{
public:
    // The sliders show their value pop-ups from this long after construction, inside the
    // editor window (the strip joins the window one second after it is built).
    static constexpr int popupDelayMs = 2000;
    static constexpr juce::uint32 textColour = 0xffa0a0a0, bubbleColour = 0xff101010;
    static constexpr int mixSegments = 42;

    MeterPanel (juce::AudioProcessorValueTreeState&, const LevTracker& input, const LevTracker& output);
    ~MeterPanel() override;

    void resized() override;

    // The scale's numbers, "6", "0", "-6" ... "-60", from the top.
    static juce::String scaleText (int row) { return juce::String (6 - 6 * row); }
    static constexpr int scaleRows = 12;

    AniSlider& getInSlider() noexcept { return inSlider; }
    AniSlider& getOutSlider() noexcept { return outSlider; }
    AniSlider& getMixKnob() noexcept { return mixKnob; }
    LevMeter& getInMeter() noexcept { return inMeter; }
    LevMeter& getOutMeter() noexcept { return outMeter; }
    juce::Rectangle<float> getScaleArea() const noexcept { return scaleArea; }
    const juce::DrawablePath& getScalePath() const noexcept { return scalePath; }
    const juce::DrawablePath& getLabelPath() const noexcept { return labelPath; }

private:
    // What the three controls share: a visible child without a text box, dragged with the
    // up-down cursor, in these colours.
    void setUpControl (AniSlider&, const juce::String& name, const juce::String& tooltip, juce::LookAndFeel&,
                       juce::Slider::SliderStyle, juce::Colour outline, juce::Colour thumb);
    void setUpPopups();

    juce::SharedResourcePointer<VoCLAF_VerSlider> sliderLaf;
    juce::SharedResourcePointer<VoCLAF_Numbox3> numboxLaf;
    const int footerHeight;
    juce::Rectangle<float> scaleArea;
    juce::DrawablePath scalePath, labelPath;
    AniSlider inSlider, outSlider, mixKnob;
    LevMeter inMeter, outMeter;
    std::array<std::unique_ptr<juce::SliderParameterAttachment>, 3> attachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterPanel)
};

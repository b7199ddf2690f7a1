#pragma once

#include "gui/base/AniControls.h"
#include "gui/base/VoGuiBase.h"
#include "gui/laf/VoCLAF_PathButtons.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <vector>

//==============================================================================
// One radio group of the band selector: hover-fading buttons steered by a hidden slider
// "dir" that is bound to a host parameter (the index of the lit button). A click writes the
// index of the lit button to the slider, and so to the parameter through the parameter
// state's undo manager; a change of the parameter (the host, an undo) moves the slider, and
// the group switches the buttons in one asynchronous update, so a burst of changes updates
// once, and then tells the selector. It follows the slider, not the slider's value object:
// the value's own late notice of the attachment's first value would update the selector at
// once instead of with its first scheduled update.
class BandRadioGroup : public VoGuiBase,
                       public juce::Button::Listener,
                       public juce::Slider::Listener,
                       public juce::AsyncUpdater
{
public:
    // Radio group id of every button.
    static constexpr int radioGroup = 1000;

    struct Colours
    {
        juce::Colour on, off, textOn, textOff, hoverOn, hoverOff;
    };
    struct ButtonSpec
    {
        const char* text;
        const char* tooltip;
        int idx; // the picture drawn on a routing button; -1 for none
    };

    ~BandRadioGroup() override;

    // Binds the hidden slider to the parameter (changes through `undo`), listens to it and
    // lights the button of its index.
    void attach (juce::RangedAudioParameter&, juce::UndoManager* undo);

    int getCurrentIndex() const noexcept { return currentIndex; }
    int getNumButtons() const noexcept { return (int) buttons.size(); }
    AniButton& getButton (int i) { return *buttons[(size_t) i]; }
    juce::Slider& getDirSlider() noexcept { return dir; }

    void buttonClicked (juce::Button*) override;
    // Every change of the slider's value: a click, the host, an undo.
    void sliderValueChanged (juce::Slider*) override;
    void handleAsyncUpdate() override;

protected:
    BandRadioGroup() = default;

    // The buttons, in order, drawn by `laf`; then the hidden slider.
    void build (juce::LookAndFeel& laf, std::initializer_list<ButtonSpec>, const Colours&);

private:
    std::vector<std::unique_ptr<AniButton>> buttons;
    juce::Slider dir;
    std::unique_ptr<juce::SliderParameterAttachment> attachment;
    int currentIndex = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandRadioGroup)
};

namespace vo::detail
{
// Holds a group's shared look-and-feel from before its buttons exist until after they are gone.
template <typename Laf>
struct LafHolder
{
    juce::SharedResourcePointer<Laf> laf;
};
} // namespace vo::detail

// The band-mode tabs "1BAND", "2BAND", "3BAND" ("Z_a").
class BandSelButton : private vo::detail::LafHolder<VoCLAF_DirButton>, public BandRadioGroup
{
public:
    BandSelButton();
    void resized() override;
};

// The four one-band routings, a two-by-two grid of pictures ("Z_h").
class OneBndButton : private vo::detail::LafHolder<VoCLAF_BndPathBtn>, public BandRadioGroup
{
public:
    OneBndButton();
    void resized() override;
};

// The two two-band routings, two pictures stacked ("Z_g").
class TwoBndButton : private vo::detail::LafHolder<VoCLAF_BndPathBtn>, public BandRadioGroup
{
public:
    TwoBndButton();
    void resized() override;
};

//==============================================================================
// The fixed picture of the three-band layout: the line splits into the lanes HIGH, MID and
// LOW and joins again; the diagram filled 0xffcccccc, its labels 0xff303030 over it.
class RoutingPath : public VoGuiBase
{
public:
    RoutingPath();
    void resized() override;

    const juce::DrawablePath& getDiagram() const noexcept { return diagram; }
    const juce::DrawablePath& getLabels() const noexcept { return labels; }

    const int bandMode = 2;

private:
    juce::DrawablePath diagram, labels;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoutingPath)
};

//==============================================================================
// The left part of the routing strip: three tabs choose the band mode, and under them the
// routing choice of that mode (four one-band pictures, two two-band pictures, or the fixed
// three-band diagram). Every change, from a click or from the host, shows the parts of the
// mode and tells the lane control strips and the spectrum view.
class BandSelnPanel : public VoGuiBase
{
public:
    static constexpr int firstUpdateDelayMs = 300;
    static constexpr juce::uint32 tabColour = 0xff252627;

    explicit BandSelnPanel (juce::AudioProcessorValueTreeState&);

    // Shows the tab and the routing part of the current band mode, then has the lane control
    // strips (through the content panel) and the spectrum view (through the strip) follow.
    void bandChanged();
    void resized() override;

    BandSelButton& getBandButtons() noexcept { return bandButtons; }
    OneBndButton& getOneBandButtons() noexcept { return oneBandButtons; }
    TwoBndButton& getTwoBandButtons() noexcept { return twoBandButtons; }
    RoutingPath& getThreeBandDiagram() noexcept { return threeBandDiagram; }
    juce::DrawablePath& getTab (int mode) { return tabs[(size_t) mode]; }

private:
    // Children in this order, the tab outlines lowest.
    std::array<juce::DrawablePath, 3> tabs;
    BandSelButton bandButtons;
    OneBndButton oneBandButtons;
    TwoBndButton twoBandButtons;
    RoutingPath threeBandDiagram;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandSelnPanel)
};

#pragma once

#include "gui/base/AniControls.h"
#include "gui/base/VoGuiBase.h"
#include "gui/laf/VoCLAF_Buttons.h"
#include "gui/laf/VoCLAF_Knobs.h"
#include "gui/routing/LaneRouteListener.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class MasterData;

// A lane's control strip in the lanes panel's left column: the lane's name, mute, solo and
// bypass toggles and the gain and mix knobs, bound to the lane's host parameters through the
// parameter state (so they follow automation and their edits are undo steps). The name
// depends on the band mode and the routing; the band selector tells the strip of every
// change of either (bndAndRouteChanged), and the strip reads them itself once, shortly after
// it is built.
class FX_BandCtrlPanel : public VoGuiBase, public juce::MultiTimer, public LaneRouteListener
{
public:
    // The name is read from the band mode and routing this long after the strip is built.
    static constexpr int relabelDelayMs = 500;
    static constexpr float buttonFontHeight = 12.0f, nameHeight = 11.0f, nameMinHorizontalScale = 0.9f;

    // The host parameter IDs of a lane's controls.
    struct ParameterIds
    {
        const char* mute;
        const char* solo;
        const char* bypass;
        const char* gain;
        const char* mix;
    };
    static ParameterIds parameterIdsOf (int lane);

    FX_BandCtrlPanel (int lane, juce::AudioProcessorValueTreeState&, juce::ValueTree masterTree, juce::UndoManager&,
                      MasterData&);
    ~FX_BandCtrlPanel() override;

    // Value texts of the two knobs (x: the knob's value 0..1): the gain in dB from -12 to +12
    // in steps of 0.01, "+" above the centre; the mix in whole per cent, rounded down.
    static juce::String laneGainText (double x);
    static juce::String laneMixText (double x);
    // The lane's name for a band mode (0 one band, 1 two bands, 2 three bands) and the
    // routing of that mode (one band: "Z_h", two bands: "Z_g").
    static juce::String laneNameFor (int lane, int bandMode, int routing);

    // Names the lane anew from the current band mode and routing; outside an editor as one
    // band with routing 0.
    void bndAndRouteChanged() override;
    // Draws the name as glyph outlines inside labelBounds.
    void updateDispTxt();

    void resized() override;
    void timerCallback (int) override {} // no timer runs

    const juce::String& getLaneName() const noexcept { return laneName; }
    juce::Rectangle<float> getLabelBounds() const noexcept { return labelBounds; }
    bool isBound() const noexcept { return gainAttachment != nullptr; }

    juce::SharedResourcePointer<VoCLAF_TxtButton> buttonLaf;
    juce::SharedResourcePointer<VoCLAF_FlatKnob> knobLaf;
    const int lane;
    AniSlider gainKnob, mixKnob;
    AniButton muteButton, soloButton, bypassButton;
    juce::DrawablePath labelPath;

private:
    void setUpToggle (AniButton& button, const juce::String& caption, const juce::String& cornerFlags,
                      const juce::String& tooltip);
    void setUpKnob (AniSlider& knob, const juce::String& name, const juce::String& tooltip);

    juce::AudioProcessorValueTreeState& parameters;
    juce::Rectangle<float> labelBounds;
    juce::String laneName;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>, 3> buttonAttachments;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> gainAttachment, mixAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_BandCtrlPanel)
};

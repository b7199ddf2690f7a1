#pragma once

#include "AnalyzDispPanel.h"

#include "gui/base/VoGuiBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class AnalyzMainPanel;

// Keeps a dragged divider on its row: the left edge within limits.x .. limits.x +
// limits.width, the top at limits.y.
class MyConstrainer2 : public juce::ComponentBoundsConstrainer
{
public:
    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& parentLimits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

    juce::Rectangle<int> limits;
};

// A crossover divider over the spectrum: a vertical line with a box that shows its
// frequency in hertz. Its value v (0..1, 20 Hz x 1000^v) is its host parameter's, through a
// hidden slider: a drag writes the parameter, and a change of the parameter (the host, an
// undo, a loaded state) moves the divider. Its component id is the parameter's id.
class BandDivider : public juce::Component, public juce::SettableTooltipClient, private juce::Slider::Listener
{
public:
    static constexpr juce::uint32 lineColour = 0xfffafdff, boxColour = 0xfffafdff, labelColour = 0xff000000;
    // The parameters of dividers 0, 1 and 2.
    static constexpr const char* parameterIds[3] = { "Z_d", "Z_e", "Z_k" };

    BandDivider (juce::AudioProcessorValueTreeState&, AnalyzMainPanel& owner, int index);
    ~BandDivider() override;

    // Redraws the label from `value` and writes `value` to the parameter.
    void updateDisp();
    // Takes the value of the parameter (through the hidden slider).
    void readParameter();

    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    // The frequency shown for a value: 20 x 1000^v Hz in single precision, truncated.
    static juce::String frequencyText (float v);

    const int index;
    float value = 0.0f;
    MyConstrainer2 constrainer;

    const juce::String& getLabelText() const noexcept { return labelText; }
    juce::Rectangle<float> getLabelBox() const noexcept { return labelBox; }
    const VoDrawablePath& getLabel() const noexcept { return label; }

private:
    void sliderValueChanged (juce::Slider*) override;

    AnalyzMainPanel& owner;
    juce::Rectangle<float> labelBox;
    juce::String labelText;
    juce::DrawablePath line, box;
    // Drawn again with each strip of the spectrum repainted beneath it: its glyphs' curves are
    // flattened once per text and scale.
    VoDrawablePath label;
    juce::Slider slider;
    std::unique_ptr<juce::SliderParameterAttachment> attachment;
    bool writing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandDivider)
};

// The spectrum section of the routing strip: the spectrum view and over it the crossover
// dividers of the band mode: "Z_d" and "Z_e" for three bands, "Z_k" for two, none for one.
// Dragging a divider moves it along the row, never past the other one or the right end.
class AnalyzMainPanel : public VoGuiBase
{
public:
    static constexpr int firstBandUpdateDelayMs = 2000;
    // A divider stops this far from its neighbour (and divider 2 from the right end).
    static constexpr int dividerGap = 4;

    explicit AnalyzMainPanel (juce::AudioProcessorValueTreeState&);
    ~AnalyzMainPanel() override;

    // Shows the dividers of the current band mode: none outside an editor window or while
    // the panel is disabled.
    void bandChanged();
    // After an undo or redo: the dividers re-read their values and the view lays itself out.
    void undoRedoRefresh();

    void enablementChanged() override;
    void visibilityChanged() override;
    void resized() override;
    // The events the dividers pass on, relative to this panel.
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    // Sets the drag limits of a divider about to be dragged from the current positions.
    void setLimitsFor (BandDivider&);
    void grab (BandDivider& divider);

    AnalyzDispPanel& getDisplay() noexcept { return display; }
    BandDivider& getDivider (int index) noexcept { return *dividers[(size_t) index]; }
    int getDividerWidth() const noexcept { return dividerWidth; }

private:
    // The value of the grabbed divider from its position.
    float valueOfGrabbed() const;

    juce::AudioProcessorValueTreeState& parameters;
    AnalyzDispPanel display;
    std::array<std::unique_ptr<BandDivider>, 3> dividers;
    juce::ComponentDragger dragger;
    juce::Component::SafePointer<BandDivider> grabbedDivider;
    int dividerWidth = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalyzMainPanel)
};

#pragma once

#include "gui/base/VoCLAF_Base.h"

#include <array>

// Buttons whose faces are prebuilt paths: the routing diagrams of the routing strip, the
// response-curve icons of the filter-type buttons, and the direction, swap, question and
// menu symbols. Their constructors build every path; painting only copies and fits them.
// One shared instance each (juce::SharedResourcePointer).

// Routing diagrams: "idx" 0..5 picks the diagram (0, 1 the two-band places of the middle
// lane; 2..5 the one-band arrangements), "fade" the opacity of the background.
class VoCLAF_BndPathBtn : public VoCLAF_Base
{
public:
    static constexpr int numDiagrams = 6;

    VoCLAF_BndPathBtn();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}

    // Diagram `index`, clamped to 0..5, in its design coordinates.
    const juce::Path& diagram (int index) const noexcept;

    struct Caption
    {
        const char* text;
        juce::Rectangle<float> area;
    };
    const std::array<Caption, 3>& captions (int index) const noexcept;

private:
    std::array<juce::Path, numDiagrams> diagrams;
    std::array<std::array<Caption, 3>, numDiagrams> labels;
};

// Filter-type buttons: the button text ("LP", "BP", "HP", "NOTCH", "LO", "BELL", "HI")
// names the response curve.
class VoCLAF_FilterModeButton : public VoCLAF_Base
{
public:
    VoCLAF_FilterModeButton();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override;

    // The curve of a button text, or nullptr.
    const juce::Path* iconFor (const juce::String& text) const noexcept;
    // Set by each background pass for the caption pass of the same button.
    float getStrokeWidth() const noexcept { return strokeWidth; }

private:
    std::array<juce::Path, 7> icons;
    float strokeWidth = 1.0f;
};

// Direction, character and navigation buttons: ">", "<", ">>", "<<", "><1", "><2", "?",
// "??" and "Menu" as symbols (also any text while "svgflag" is 1), other texts as captions.
class VoCLAF_DirButton : public VoCLAF_Base
{
public:
    VoCLAF_DirButton();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override;

    const juce::Path& skipBack() const noexcept { return skipLeft; }
    const juce::Path& skipForward() const noexcept { return skipRight; }

private:
    juce::Path skipLeft, skipRight;
};

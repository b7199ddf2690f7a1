#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The background behind a whole unit panel: the panel's outline drawings (the body), a
// white line along the top and bottom edges while a unit is dragged over the panel, and
// the panel's mouse presses (a right click on the background opens the panel menu).
class RackPanelBg : public juce::Component
{
public:
    static constexpr int numOutlines = 4;

    RackPanelBg();

    // The panel's outline paths; the first is filled with the strip colour, the second with
    // the body colour, the fourth 0xff101010.
    void setOutlines (const std::array<juce::Path, numOutlines>& paths, juce::Colour stripColour,
                      juce::Colour bodyColour);
    // Shows (on) or hides the drop highlight, fitted to the current bounds.
    void dragEnterFlag (bool on);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;

    juce::Colour stripColour, bodyColour;
    std::array<juce::DrawablePath, numOutlines> outlines;
    juce::DrawablePath dropHighlight;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RackPanelBg)
};

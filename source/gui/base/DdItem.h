#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Drag handle of a modulation source. Dragging it onto a modulation slot assigns the
// source: the drag description is "MA" + the source id (or "FX" + a unit id, which no slot
// takes). While the mouse is over it, the editor's hovered-source value holds the source id
// (its slots blink); while a drag runs, the source-drag flag is raised (every parameter
// panel shows its slots).
class DdItem : public juce::Component, public juce::SettableTooltipClient
{
public:
    // Only the description and the first colour affect the handle; the second colour and
    // the flag (set for the macros) are kept for the owners.
    DdItem (const juce::String& description, juce::Colour colour, juce::Colour secondColour, bool isMacro);
    ~DdItem() override = default;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void enablementChanged() override;
    void resized() override;

    // The hovered-source text of this handle: the description without "MA", "-1" when empty.
    juce::String hoveredSourceText() const;
    // The icon's colour (brightened while the mouse is over it).
    void setHandleColour (juce::Colour newColour);

    juce::String description;
    juce::Colour colour, secondColour;
    bool isMacro;
    juce::Path iconPath;
    juce::DrawablePath icon;

private:
    void refreshDrawing();
    // The handle's artwork in its own box.
    static const juce::Path& iconArtwork();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DdItem)
};

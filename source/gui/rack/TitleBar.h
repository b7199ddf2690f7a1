#pragma once

#include "gui/base/DdItem.h"
#include "gui/base/ZiZEDEV3_ColorTheme.h"
#include "gui/laf/VoCLAF_Buttons.h"

class RackPanelBase;

// The vertical strip on a unit panel's left edge: the power toggle, the delete button, the
// drag handle (modulation sources only) in the bottom square and the unit's name written
// upwards. A press held long enough and dragged starts the unit's reorder drag (UnitDrag);
// clicks and double clicks go to the panel (menu, folding).
class TitleBar : public juce::Component, public juce::SettableTooltipClient
{
public:
    // The viewport of the rack scrolls while a drag is within this border of its edges, by at
    // most autoScrollSpeed pixels per drag event (repeated while held, UnitDrag).
    static constexpr int autoScrollBorder = 60, autoScrollSpeed = 4;

    TitleBar (RackPanelBase& owner, const juce::String& title);
    ~TitleBar() override;

    // The four colours: button on, button off, icon on, icon off. The power toggle's click
    // handler is its owner's; the delete button posts command 3001 to the panel.
    void initPowerButton (const juce::String& text, juce::Colour on, juce::Colour off, juce::Colour iconOn,
                          juce::Colour iconOff);
    void initDelButton (const juce::String& text, juce::Colour on, juce::Colour off, juce::Colour iconOn,
                        juce::Colour iconOff);

    // Sets up an icon button of a unit panel's chrome: a visible child of `parent` drawn by
    // `laf` as the icon `svgName` at `iconScale` of its size. Colours: on, off, icon on, icon off.
    static void initIconButton (juce::TextButton& button, juce::Component& parent, juce::LookAndFeel& laf,
                                const juce::String& text, const juce::String& svgName, float iconScale,
                                bool togglesState, const juce::String& tooltip, juce::Colour on, juce::Colour off,
                                juce::Colour iconOn, juce::Colour iconOff);

    // The drag handle's description ("MA" + source id for a modulation source).
    void setItemId (const juce::String& id);
    // The strip's colour: its shape, both buttons and the handle.
    void setBarColor (juce::Colour colour);
    // Rebuilds the strip shape: left corners rounded; all four while the panel is folded.
    void createDpath();
    // While a unit is dragged over the panel the strip is filled brighter (by 0.5).
    void setDragHighlight (bool on);

    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;

    juce::SharedResourcePointer<ZiZEDEV3_ColorTheme> colours;
    juce::SharedResourcePointer<VoCLAF_SvgButton> svgButtonLaf;
    juce::TextButton powerButton, delButton;
    DdItem dragHandle;
    juce::String titleText;
    juce::Colour barColour;
    juce::DrawablePath titlePath, stripShape;
    RackPanelBase& ownerPanel;

private:
    void autoScrollRack (const juce::MouseEvent& e);

    bool dragHighlighted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TitleBar)
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Binds a slider or a toggle button to a property of a unit tree. A missing property is
// created with the default outside the undo history; afterwards every edit of the control
// is a ValueTree::setProperty through the undo manager, and a change of the property made
// elsewhere (undo, preset load, another control) reaches the control asynchronously.
// The binding lives in the control's value object, so it ends with the control. The name
// may be given as a String or an Identifier (it converts).
struct VoParamAttacher2
{
    // Also: double-click, or a click with Alt held, returns the slider to `defaultValue`
    // (one undoable edit). Default and range are in the property's own units; the default is
    // stored as given (a double: 0.35 stays 0.35, where 0.35f would be 0.3499999940...).
    static void attachToSlider (juce::ValueTree tree, juce::UndoManager* undo, const juce::Identifier& name,
                                double defaultValue, juce::NormalisableRange<double> range, juce::Slider& slider);

    // A missing property is stored as the integer 0 or 1.
    static void attachToButton (juce::ValueTree tree, juce::UndoManager* undo, const juce::Identifier& name,
                                bool defaultState, juce::Button& button);
};

// Standard set-up of every knob and text button of the panels.
struct SharedGuiFuncs
{
    // Rotary knob without text box, arc 225..495 degrees, range 0..1 (skew kept), caption
    // `name`, font hints "fontface" = "Medium" and "fontsize"; added to `parent`.
    static void initKnob (juce::Slider& slider, const juce::String& name, juce::Colour textColour,
                          juce::Colour thumbColour, juce::Colour outlineColour, float fontSize,
                          juce::Component& parent);

    // Text button with its hints "fnth" and "cnr", tooltip, colours and radio group (0: none);
    // added to `parent`.
    static void initButton (juce::TextButton& button, const juce::String& text, bool clickingTogglesState,
                            float fontHeight, float cornerSize, int radioGroup, juce::Colour onColour,
                            juce::Colour offColour, juce::Colour textOnColour, juce::Colour textOffColour,
                            const juce::String& tooltip, juce::Component& parent);
};

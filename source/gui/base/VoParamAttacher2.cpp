#include "VoParamAttacher2.h"

#include <cmath>

void VoParamAttacher2::attachToSlider (juce::ValueTree tree, juce::UndoManager* undo, const juce::Identifier& name,
                                       double defaultValue, juce::NormalisableRange<double> range,
                                       juce::Slider& slider)
{
    if (! tree.hasProperty (name))
        tree.setProperty (name, defaultValue, nullptr);

    // The slider writes back whatever it has to clamp or snap, the moment it is given a range
    // or referred to a property, and through the undo manager that write would be an undo step
    // of its own. So it lets go of any property it was bound to before the new range comes,
    // and a stored value it would have to change is stored once as it would hold it, outside
    // the history; a value it takes as it stands (a number in range, text that reads as one)
    // is left untouched.
    const double stored = tree[name];
    const double legal = range.snapToLegalValue (std::isfinite (stored) ? stored : defaultValue);
    if (stored != legal) // NaN included
        tree.setProperty (name, legal, nullptr);

    slider.getValueObject().referTo (juce::Value (legal));
    slider.setNormalisableRange (range);
    slider.getValueObject().referTo (tree.getPropertyAsValue (name, undo, false));
    slider.setDoubleClickReturnValue (true, defaultValue, juce::ModifierKeys::altModifier);
}

void VoParamAttacher2::attachToButton (juce::ValueTree tree, juce::UndoManager* undo, const juce::Identifier& name,
                                       bool defaultState, juce::Button& button)
{
    if (! tree.hasProperty (name))
        tree.setProperty (name, defaultState ? 1 : 0, nullptr);

    // The button reads any stored value as on or off and writes nothing back on attaching.
    button.getToggleStateValue().referTo (tree.getPropertyAsValue (name, undo, false));
}

void SharedGuiFuncs::initKnob (juce::Slider& slider, const juce::String& name, juce::Colour textColour,
                               juce::Colour thumbColour, juce::Colour outlineColour, float fontSize,
                               juce::Component& parent)
{
    parent.addAndMakeVisible (slider);
    slider.setName (name);
    slider.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.getProperties().set ("fontface", "Medium");
    slider.getProperties().set ("fontsize", (double) fontSize);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 40, 20);
    slider.setRotaryParameters (juce::MathConstants<float>::pi * 1.25f, juce::MathConstants<float>::pi * 2.75f,
                                true);
    slider.setRange (0.0, 1.0, 0.0); // keeps the skew, re-clamps the value
    slider.setColour (juce::Slider::textBoxOutlineColourId, outlineColour);
    slider.setColour (juce::Slider::textBoxTextColourId, textColour);
    slider.setColour (juce::Slider::thumbColourId, thumbColour);
}

void SharedGuiFuncs::initButton (juce::TextButton& button, const juce::String& text, bool clickingTogglesState,
                                 float fontHeight, float cornerSize, int radioGroup, juce::Colour onColour,
                                 juce::Colour offColour, juce::Colour textOnColour, juce::Colour textOffColour,
                                 const juce::String& tooltip, juce::Component& parent)
{
    parent.addAndMakeVisible (button);
    button.setButtonText (text);
    button.setClickingTogglesState (clickingTogglesState);
    button.getProperties().set ("fnth", (double) fontHeight);
    button.getProperties().set ("cnr", (double) cornerSize);
    button.setTooltip (tooltip);
    if (radioGroup != 0)
        button.setRadioGroupId (radioGroup);
    button.setColour (juce::TextButton::buttonOnColourId, onColour);
    button.setColour (juce::TextButton::buttonColourId, offColour);
    button.setColour (juce::TextButton::textColourOnId, textOnColour);
    button.setColour (juce::TextButton::textColourOffId, textOffColour);
}

#include "VoParamAttacher2.h"

void VoParamAttacher2::attachToSlider (juce::ValueTree tree, juce::UndoManager* undo, const juce::Identifier& name,
                                       float defaultValue, juce::NormalisableRange<double> range,
                                       juce::Slider& slider)
{
    if (! tree.hasProperty (name))
        tree.setProperty (name, (double) defaultValue, nullptr);

    slider.setNormalisableRange (range);
    slider.getValueObject().referTo (tree.getPropertyAsValue (name, undo, false));
    slider.setDoubleClickReturnValue (true, (double) defaultValue, juce::ModifierKeys::altModifier);
}

void VoParamAttacher2::attachToButton (juce::ValueTree tree, juce::UndoManager* undo, const juce::Identifier& name,
                                       bool defaultState, juce::Button& button)
{
    if (! tree.hasProperty (name))
        tree.setProperty (name, defaultState ? 1 : 0, nullptr);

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

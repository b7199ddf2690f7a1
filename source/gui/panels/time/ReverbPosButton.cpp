#include "ReverbPosButton.h"

#include "gui/base/VoParamAttacher2.h"

using namespace juce;

ReverbPosButton::ReverbPosButton()
{
    const auto& c = *colours;
    const char* labels[] = { "Pre", "Post" };
    for (int i = 0; i < 2; ++i)
    {
        auto& b = buttons[i];
        addAndMakeVisible (b);
        b.setButtonText (labels[i]);
        b.setRadioGroupId (radioGroup);
        b.setLookAndFeel (&modeButtonLaf.get());
        b.setClickingTogglesState (true);
        b.setTooltip ("Selects the filter type");
        b.setColour (TextButton::buttonOnColourId, c.btnOnColour);
        b.setColour (TextButton::buttonColourId, c.panelBgColour);
        b.setColour (TextButton::textColourOnId, c.btnTextOnColour);
        b.setColour (TextButton::textColourOffId, c.btnTextOffColour);
        b.getProperties().set ("fnth", 11.0);
        b.addListener (this);
    }
    hiddenSlider.setName ("Waveform");
    hiddenSlider.setSliderStyle (Slider::LinearHorizontal);
    hiddenSlider.setTextBoxStyle (Slider::NoTextBox, false, 20, 20);
}

ReverbPosButton::~ReverbPosButton()
{
    cancelPendingUpdate();
    hiddenSlider.getValueObject().removeListener (this);
    for (auto& b : buttons)
    {
        b.removeListener (this);
        b.setLookAndFeel (nullptr);
    }
}

void ReverbPosButton::setAttachment (ValueTree tree, UndoManager* undo, const Identifier& letter)
{
    hiddenSlider.getValueObject().removeListener (this);
    VoParamAttacher2::attachToSlider (tree, undo, letter, (double) pre, { 0.0, 1.0, 1.0 }, hiddenSlider);
    hiddenSlider.getValueObject().addListener (this);

    current = jlimit ((int) pre, (int) post, (int) hiddenSlider.getValue());
    buttons[current].setToggleState (true, dontSendNotification);
}

void ReverbPosButton::buttonClicked (Button*)
{
    // Clicking the off button first switches the lit one off, whose click finds none lit.
    for (int i = 0; i < 2; ++i)
        if (buttons[i].getToggleState())
        {
            hiddenSlider.setValue ((double) i, sendNotificationSync);
            current = i;
            return;
        }
}

void ReverbPosButton::sliderValueChanged (Slider*)
{
    cancelPendingUpdate();
    triggerAsyncUpdate();
}

void ReverbPosButton::valueChanged (Value&)
{
    cancelPendingUpdate();
    triggerAsyncUpdate();
}

void ReverbPosButton::handleAsyncUpdate()
{
    const int v = (int) hiddenSlider.getValue();
    if (v == -1)
        return;
    buttons[pre].setToggleState (v == pre, dontSendNotification);
    buttons[post].setToggleState (v == post, dontSendNotification);
    current = v;
}

void ReverbPosButton::resized()
{
    const int half = jmax (0, (int) (0.5 * jmax (0, getWidth() - 2)));
    const int w = jmax (0, half - 2), h = jmax (0, getHeight() - 2);
    buttons[pre].setBounds (2, 1, w, h);
    buttons[post].setBounds (half + 2, 1, w, h);
}

#include "MenuPanel.h"

void MenuPanel::setPresetNameValue (juce::Value& value)
{
    presetName.referTo (value);
}

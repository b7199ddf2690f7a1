#pragma once

#include "gui/base/VoGuiBase.h"

// The bar at the top of the window: the Menu, preset, arrow, save and undo buttons.
class MenuPanel : public VoGuiBase
{
public:
    MenuPanel() = default;

    // The preset button shows this value (the settings holder's preset name).
    void setPresetNameValue (juce::Value& value);

private:
    juce::Value presetName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuPanel)
};

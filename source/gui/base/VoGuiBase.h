#pragma once

#include "ZiZEDEV3_ColorTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Base of every own panel of the editor: holds the shared colour and layout record.
class VoGuiBase : public juce::Component
{
public:
    VoGuiBase() = default;
    ~VoGuiBase() override = default;

    // Index (0, 1, ...) of the button the user chose in a call-out menu or confirmation
    // window opened for this panel.
    virtual void calloutBoxButtonIsClicked (int index);
    // After a unit preset was loaded.
    virtual void localPresetIsChanged();

    // Copies `source` into `destination` without undo: every property (listeners hear each
    // value that changes), then every child recursively into the destination's first child
    // of the same type, created when missing. Nothing of the destination is removed.
    static void syncValueTreeNotifyListeners (const juce::ValueTree& source, juce::ValueTree destination);

    juce::SharedResourcePointer<ZiZEDEV3_ColorTheme> colours;
    float hoverBrightOn = 0.2f;
    float hoverBrightOff = 0.09f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoGuiBase)
};

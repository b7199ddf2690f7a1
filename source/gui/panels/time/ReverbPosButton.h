#pragma once

#include "gui/panels/FxModeSelector.h"

// Where the modulated and tremolo reverbs put their modulation: "Pre" (0, before the reverb)
// or "Post" (1, after it), in halves (text 11 high).
class ReverbPosButton : public FxModeButtonRow
{
public:
    enum Position
    {
        pre = 0,
        post = 1
    };

    ReverbPosButton();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReverbPosButton)
};

// The modulated reverb's and the tremolo reverb's selectors are the same.
using MverbPosButton = ReverbPosButton;
using TverbPosButton = ReverbPosButton;

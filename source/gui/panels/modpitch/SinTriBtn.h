#pragma once

#include "gui/base/AniControls.h"
#include "gui/laf/VoCLAF_Buttons.h"
#include "gui/panels/FxModeSelector.h"

// The LFO wave selector: two icon buttons side by side, sine (index 0, the wave-shape icon
// "0") and triangle (index 1, icon "4"), over a hidden slider "ClockType" bound to the unit's
// letter (default 0). A click on the unlit button writes its index through the undo manager;
// a change of the property from anywhere else lights its button 90 ms later without a write.
// The modulation panels and the modulated delay share it.
class SinTriBtn : public FxModeSelector
{
public:
    enum Wave
    {
        sine = 0,
        triangle = 1
    };
    static constexpr int followAfterMs = 90;
    static constexpr juce::uint32 onColour = 0xffd0d0d0, offColour = 0xff171819, textOnColour = 0xff393838,
                                  textOffColour = 0xff696969;

    SinTriBtn();
    ~SinTriBtn() override;

    // Each button takes half of the selector less a 1-pixel frame, side by side.
    void resized() override;

    AniButton& getWaveButton (int index);

private:
    juce::SharedResourcePointer<VoCLAF_TpWavBtn> waveButtonLaf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SinTriBtn)
};

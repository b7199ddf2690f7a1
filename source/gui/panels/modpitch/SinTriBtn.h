#pragma once

#include "gui/base/AniControls.h"
#include "gui/laf/VoCLAF_Buttons.h"
#include "gui/panels/FxModeSelector.h"

// A row of wave-shape icon buttons side by side (each button's text names its icon), over a
// hidden slider "ClockType" bound to the unit's letter (default 0): button i stands for
// value i. A click on an unlit button writes its index through the undo manager; a change of
// the property from anywhere else lights its button 90 ms later without a write. A disabled
// button draws nothing.
class WaveIconSelector : public FxModeSelector
{
public:
    static constexpr int followAfterMs = 90;
    static constexpr juce::uint32 onColour = 0xffd0d0d0, offColour = 0xff171819, textOnColour = 0xff393838,
                                  textOffColour = 0xff696969;

    // `icons`: the wave-shape icon of each button, in index order.
    explicit WaveIconSelector (const juce::StringArray& icons);
    ~WaveIconSelector() override;

    // The buttons share the selector less a 1-pixel frame equally, side by side.
    void resized() override;

    AniButton& getWaveButton (int index);

private:
    juce::SharedResourcePointer<VoCLAF_TpWavBtn> waveButtonLaf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveIconSelector)
};

// The LFO wave selector: sine (index 0, the wave-shape icon "0") and triangle (index 1, icon
// "4"). The modulation panels and the modulated delay share it.
class SinTriBtn : public WaveIconSelector
{
public:
    enum Wave
    {
        sine = 0,
        triangle = 1
    };

    SinTriBtn();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SinTriBtn)
};

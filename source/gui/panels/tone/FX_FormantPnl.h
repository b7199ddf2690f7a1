#pragma once

#include "FxPlainModeSelector.h"

#include "gui/base/VoGuiTiming.h"
#include "gui/laf/VoCLAF_Buttons.h"
#include "gui/panels/FX_EffectPanelBase.h"

#include <array>

// The formant filter's voices: "Men", "Women" and "Children" as text buttons, each a third of
// the width less 2, over "b".
class VowelModeButton : public FxPlainModeSelector<VoCLAF_ModeButton>
{
public:
    VowelModeButton();

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VowelModeButton)
};

// The formant filter's panel (type 27): the Vowel knob (five steps, shown A, E, I, O, U) in an
// outlined box at the top left, beside it the readout, the letter of the vowel the unit uses
// now (it follows the knob's modulation) in large type; the voices in the selector row;
// Smooth, the bipolar Gain and Mix in one knob row.
//
// The readout polls the unit's vowel (key unit id x 100 + 51) every 60 ms while the panel is
// showing, enabled, unfolded, switched on and not scrolled out of view, which a gate timer
// checks every second (and a scroll of its lane at once); it
// redraws only when the vowel changes, and draws anew when the polling starts again.
class FX_FormantPnl : public FX_EffectPanelBase, public VoMultiTimer, public VoShownAware
{
public:
    static constexpr int width = 200;
    static constexpr int pollTimer = 0, pollMs = 60, gateTimer = 3, gateMs = 1000;
    static constexpr int vowelBoxWidth = 67;
    enum KnobIndex
    {
        vowelKnob,
        smoothKnob,
        gainKnob,
        mixKnob
    };

    FX_FormantPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                   MasterData&);
    ~FX_FormantPnl() override;

    void initialize() override;
    void resized() override;
    void timerCallback (int timerId) override;
    // Scrolled or folded into or out of view: the gate looks at once.
    void shownChanged() override { timerCallback (gateTimer); }

    // The letter of a vowel index (clamped to 0..4).
    static juce::String vowelLetter (int index);
    // The vowel shown (-1: none since the polling started).
    int getShownVowel() const noexcept { return shownVowel; }
    juce::Rectangle<float> getReadoutArea() const noexcept { return readoutArea; }

    VowelModeButton mode;
    // The Vowel box's outline, in the panel colour.
    juce::DrawablePath outline;

private:
    // The shown vowel's letter as the caption drawable's outline, in the readout area.
    void updateVowelDisp();

    juce::Rectangle<float> readoutArea;
    int shownVowel = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_FormantPnl)
};

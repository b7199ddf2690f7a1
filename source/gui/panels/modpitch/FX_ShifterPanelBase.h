#pragma once

#include "gui/base/VoGuiTiming.h"
#include "gui/panels/FX_EffectPanelBase.h"

// The pitch and frequency shifters' panels: four knobs, two above two, under a readout of the
// shift the unit applies now, which its engine publishes under unit id x 100 + 50 (the panel
// only reads it). The readout is polled every 50 ms from the start step on, for the panel's
// whole life, power on or off, and redrawn when the value moved by more than float rounding;
// it shows only while the power is on (the caption path holds its glyphs, and its accessible
// title the text).
class FX_ShifterPanelBase : public FX_EffectPanelBase
{
public:
    static constexpr int width = 148;
    static constexpr int readoutMs = 50;

    // How the readout shows the shift: "+" above 0, `decimals` decimals, the unit, in the
    // "Regular" face at `pointHeight`.
    struct ReadoutForm
    {
        int decimals;
        juce::String unit;
        float pointHeight;
    };

    FX_ShifterPanelBase (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                         MasterData&, ReadoutForm);
    ~FX_ShifterPanelBase() override;

    void resized() override;

    // Whether the readout's poll runs.
    bool isReadoutPolling() const noexcept { return readoutPoll.isTimerRunning(); }

    // The text the readout shows now.
    juce::String readoutText() const;
    juce::Rectangle<float> getReadoutArea() const noexcept { return readoutArea; }

protected:
    // Four knobs, in the order Tune/Freq, Fine (upper row), Grain/Gain, Mix (lower row).
    void buildShifterControls (std::vector<FxKnobDef> knobDefs);
    void startStep() override;

private:
    void pollReadout();
    void updateReadout();

    const ReadoutForm form;
    float shown = 0.0f;
    juce::Rectangle<float> readoutArea;
    VoSharedTick readoutPoll { [this] { pollReadout(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_ShifterPanelBase)
};

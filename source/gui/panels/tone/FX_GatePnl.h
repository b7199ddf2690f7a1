#pragma once

#include "FX_DynPanelBase.h"

#include <juce_dsp/juce_dsp.h>

// The gate's display. Input level runs up the y axis from -60 dB (bottom) to 0 dB (top),
// output along the x axis: unity above the knee, below it the output falls r = 1 + 9 x Ratio
// times as fast (straight down from r 9.9 on). The dot stands at the smallest RMS level of
// the unit's latest publication, the bar (1 - gain) hangs from the top of the whole frame.
//
// Timers: 1 reads the unit's values (every 50 ms from construction, 60 ms after a restart)
// and raises the redraw flag when they changed, 2 redraws the dot and the bar when the flag
// is raised (while enabled); 0 and 3 raise it once (10 ms after an enablement change, 100 ms
// after a resize, 1.5 s after construction); 4, every second, keeps 1 and 2 running only
// while the display is showing, enabled and its panel unfolded.
class GateDispPanel : public DynDispPanel
{
public:
    static constexpr int flagTimer = 0, readTimer = 1, drawTimer = 2, startFlagTimer = 3;

    GateDispPanel (RackPanelBase& owner, MasterData&, int unitId);

    bool isPolling() const { return isTimerRunning (readTimer) || isTimerRunning (drawTimer); }
    bool isRedrawRaised() const noexcept { return redraw; }

    void resized() override;
    void enablementChanged() override;
    void timerCallback (int timerId) override;

protected:
    float kneeOf (float thresholdKnob) const override;
    float slopeOf (float ratioKnob) const override;
    juce::Path transferPath (juce::Point<float> p, float thickness) const override;
    std::optional<juce::Point<float>> dotCentreOf (float level) const override;

private:
    bool redraw = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GateDispPanel)
};

// The gate's panel (type 38, 148 wide): the display over the Atk and Rel boxes, Thresh and
// Ratio in the knob row.
class FX_GatePnl : public FX_DynPanelBase
{
public:
    static constexpr int width = 148;
    enum KnobIndex
    {
        thresholdKnob,
        ratioKnob
    };
    enum BoxIndex
    {
        attackBox,
        releaseBox
    };

    FX_GatePnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                MasterData&);

    void resized() override;

    juce::String ratioText (double x) const;
    juce::String attackText (double x) const;
    juce::String releaseText (double x) const;

    GateDispPanel display;

private:
    // (16^x - 1) / 15 and (1024^x - 1) / 1023, 128 points over 0..1 each.
    juce::dsp::LookupTableTransform<double> g16, k1024;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_GatePnl)
};

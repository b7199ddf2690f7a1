#pragma once

#include "DrivePanelCommon.h"

#include "gui/base/VoGuiTiming.h"

#include <vector>

// The lo-fi unit's display: one cycle of a sine as the unit degrades it, held at its reduced
// sample rate and rounded to its number of levels, over a fine grid. It paints nothing itself:
// the grid and the wave are child drawables, the wave shown only while the display is enabled.
//
// The unit raises a flag (key unit id x 100 + 50) in every block and publishes its rate in Hz
// (+ 51) and its number of levels (+ 52); until it has, the display draws (44100, 65535), a
// plain sine. Timers: 0 polls the flag and takes new values (60 ms), 1 draws a requested wave
// (60 ms), 2 requests the first drawing once (1800 ms), 3 is the watchdog (1000 ms) that keeps
// 0 and 1 running (at 50 ms) only while the display is showing, enabled, its panel unfolded and
// not scrolled out of its lane's view (a scroll or fold of the lane has it look at once).
// An enablement change forces the next poll to request a drawing.
class LofiDispPanel : public juce::Component, public VoMultiTimer, public VoShownAware
{
public:
    enum TimerId
    {
        pollTimer,
        drawTimer,
        firstDrawTimer,
        watchdogTimer
    };
    static constexpr int pollMs = 60, drawMs = 60, firstDrawMs = 1800, watchdogMs = 1000, restartMs = 50;
    static constexpr int wavePoints = 512;
    static constexpr juce::uint32 waveColour = 0xffb0b0b0, gridColour = 0xff2f3031;

    // What the wave is drawn for: the unit's rate and levels, and the selected mode (mode 2
    // rounds to steps of 1 / levels, the others to 2 / levels).
    struct Params
    {
        int rate = 44100, levels = 65535, mode = 0;
        bool operator== (const Params&) const = default;
    };

    LofiDispPanel (int unitId, MasterData&);
    ~LofiDispPanel() override;

    // Points per held value out of 128: int ((rate / 44100)^2 x 127 + 1).
    static int holdStep (int rate) noexcept;
    // The wave's 512 values (-1..1, point i at i / 511 of the cycle): sin (2 pi t) taken anew
    // every 128 / holdStep points and rounded as the unit rounds (below 2 levels: unrounded).
    static std::vector<float> waveValues (Params);
    // The wave's outline in bounds of the given size: the values across the width less 1 at
    // each side, +-1 at 0.1 of the height (at least 1) inside that, positive downward.
    juce::Path createImg (Params) const;

    // The selected mode; a change requests a drawing.
    void setMode (int mode);
    const Params& getLastParams() const noexcept { return last; }
    bool isPolling() const { return isTimerRunning (pollTimer) && isTimerRunning (drawTimer); }
    int getNumDrawings() const noexcept { return drawings; }

    void resized() override;
    void enablementChanged() override;
    void timerCallback (int timerId) override;
    // Scrolled or folded into or out of view: the watchdog looks at once.
    void shownChanged() override { timerCallback (watchdogTimer); }

    juce::DrawablePath grid, wave;

private:
    const int keyBase;
    MasterData& masterData;
    bool forceRefresh = false, redrawRequested = false;
    float strokeThickness = 1.0f;
    Params last;
    int drawings = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LofiDispPanel)
};

// The lo-fi unit's panel (type 29, 262 wide): the modes "1", "2", "3" stacked in a column at
// the left of the top box, the display beside them; the HP and LP boxes in the strip; SR, Bit,
// Quality and Mix in one knob row. The modes stay shown, greyed, while the unit is off.
class FX_LofiPnl : public FX_EffectPanelBase
{
public:
    static constexpr int width = 262;
    enum KnobIndex
    {
        rateKnob,
        bitKnob,
        qualityKnob,
        mixKnob
    };
    enum BoxIndex
    {
        hpBox,
        lpBox
    };

    FX_LofiPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                MasterData&);

    using FX_EffectPanelBase::setAttaches;
    void setAttaches (juce::ValueTree tree) override;
    void resized() override;

    // 100 x 441.01^x Hz: below 1000 in Hz cut to tenths, else in kHz cut to hundredths.
    static juce::String rateText (double x);
    // floor (15.5 x + 1) " Bit".
    static juce::String bitText (double x);

    DriveModeSelector mode { { "1", "2", "3" }, true, 12.0f };
    LofiDispPanel display;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_LofiPnl)
};

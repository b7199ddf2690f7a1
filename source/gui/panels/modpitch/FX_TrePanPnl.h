#pragma once

#include "SinTriBtn.h"

#include "gui/base/VoGuiTiming.h"
#include "gui/panels/FX_EffectPanelBase.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// The tremolo/pan wave selector: sine (icon "0"), triangle ("4"), falling ramp ("13") and
// rising ramp ("12"), values 0..3.
class TpWaveBtn : public WaveIconSelector
{
public:
    enum Wave
    {
        sine,
        triangle,
        rampDown,
        rampUp
    };

    TpWaveBtn();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TpWaveBtn)
};

// Two periods of the tremolo's modulation wave across the display, as two curves: a grey one
// shifted by the L/R offset (the right channel) under a light one without it (the left). Both
// are shifted by the start position, bent toward a square by the shape and stretched to fill a
// band whose height is the depth's share of the draw area (at least 1 %), centred.
//
// What it reads from the hub, k being the unit id x 100: k + 50, raised by the engine after
// each block (the display writes 0 back); k + 51 the wave index (cut to a whole number and
// held to the four tables); k + 52 .. 55 the stored L/R offset, start position, shape and
// depth. It polls the flag every 60 ms while it is showing, enabled, its panel unfolded and
// not scrolled out of view (a gate timer looks every second; a change of its visibility or
// parent and a scroll of its lane at once), and
// redraws only when a value it draws (or its size) changed. It paints its curves itself, and
// nothing while disabled.
class TrePanWaveDispPanel : public juce::Component, public VoMultiTimer, public VoShownAware
{
public:
    static constexpr int pollTimer = 0, drawTimer = 1, repaintTimer = 2, gateTimer = 3;
    static constexpr int pollMs = 60, repaintMs = 50, gateMs = 1000;
    static constexpr int numPoints = 128, numWaves = 4;
    static constexpr juce::uint32 offsetCurveColour = 0xff909090, curveColour = 0xffe0e0e0;
    enum Curve
    {
        offsetCurve, // with the L/R offset, drawn first
        plainCurve
    };

    TrePanWaveDispPanel (int unitId, RackPanelBase& owner, MasterData&);
    ~TrePanWaveDispPanel() override;

    // Value (-1..1) of wave table `wave` (held to 0..3) at phase p (0..1).
    float waveAt (int wave, float p) const;

    bool isPolling() const;
    juce::Rectangle<float> getDrawArea() const noexcept { return drawArea; }
    const juce::Path& getCurve (Curve c) const noexcept { return curves[(size_t) c]; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback (int timerId) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void enablementChanged() override;
    // Scrolled or folded into or out of view: the gate looks at once.
    void shownChanged() override { timerCallback (gateTimer); }

    const int unitId, keyBase;

private:
    // What the curves are drawn from: the published values and the display's size.
    struct Drawn
    {
        float depth = -1.0f, shape = -1.0f, start = -1.0f, offset = -1.0f;
        int wave = -1, width = -1, height = -1;
        bool operator== (const Drawn&) const = default;
    };
    Drawn published() const;
    void rebuildCurves();
    // Starts the poll while the display's own visible flag is set, it is enabled and its panel
    // unfolded (the gate then asks that it is seen); stops it otherwise.
    void followHooks();
    // Clears `pending`; if it was set and a drawn value changed, rebuilds and repaints.
    void redrawIfChanged (bool& pending);

    RackPanelBase& owner;
    MasterData& masterData;
    std::array<juce::dsp::LookupTableTransform<float>, numWaves> tables;
    juce::Rectangle<float> drawArea;
    bool newData = false, rebuild = true, repaintPending = false;
    Drawn drawn;
    std::array<juce::Path, 2> curves;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrePanWaveDispPanel)
};

// The tremolo/pan unit's panel (type 22) on the frame grid: Rate, Depth and Shape above
// StartPos, LR Ofst and the bipolar output Gain; in the selector row the sync toggle and the
// four-shape wave selector (greyed, not hidden, while the power is off); the wave display in
// the top box. The Rate shows a tempo division while the toggle is on (read as the text is
// made). A tree without "b" gets sync on; a new unit starts with it off and the sine.
class FX_TrePanPnl : public FX_EffectPanelBase
{
public:
    static constexpr int width = 200;
    enum KnobIndex
    {
        rateKnob,
        depthKnob,
        shapeKnob,
        startPosKnob,
        lrOffsetKnob,
        gainKnob
    };

    FX_TrePanPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                  MasterData&);

    void initialize() override;
    void pwrStateChanged() override;
    void visibilityChanged() override;
    void resized() override;

    TpWaveBtn wave;
    TrePanWaveDispPanel display;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_TrePanPnl)
};

#pragma once

#include "FxCirclePad.h"

#include "gui/base/VoGuiTiming.h"
#include "gui/panels/FX_EffectPanelBase.h"

#include <vector>

// The tilt EQ's response display: the magnitude curve its unit publishes, over a dark plate
// with a frequency grid, and a circle at the stored Center (across) and Tilt (up) values that
// the unit publishes (keys unit id x 100 + 51 and + 52). The circle stands where Center lies on
// the curve's own frequency axis; a click or drag sets Center from that axis (clamped to 0..1)
// and Tilt from the height (top 1, bottom 0) through the enclosing FX_TiltEqPnl's knobs.
//
// The curve is read whole when the unit raises its new-curve flag (key + 50), which the display
// lowers before it copies the curve, so that a curve published meanwhile is drawn at the next
// frame. It polls the flag once per frame while it is showing, enabled and unfolded, which a
// gate timer checks every 800 ms. It paints nothing itself: plate, grid, decade lines, outline,
// curve and circle are child drawables; the curve and the circle show only while it is enabled.
class TiltEqDispPanel : public FxCirclePad, public VoMultiTimer, public VoShownAware
{
public:
    static constexpr int gateTimer = 1, gateMs = 800;
    static constexpr juce::uint32 plateColour = 0xff161616, outlineColour = 0xff000000, gridColour = 0xff3a3a3a,
                                  decadeColour = 0xff3c3c3c, curveColour = 0xffa0a0a0, circleColour = 0xfffaca55;

    TiltEqDispPanel (int unitId, MasterData&);
    ~TiltEqDispPanel() override;

    // Where Center c (0..1, the unit's 50 Hz .. 12 kHz) lies on the curve's axis (20 Hz x
    // 1050^(i/79) at 0.013 i of the plot width), as a share of the plot width; and back,
    // clamped to 0..1.
    static double centreShare (double c) noexcept;
    static double centreOfShare (double share) noexcept;
    // The height in a plot `plotHeight` high of a level in dB: +12.9 dB at 0.05, -12.9 dB at 0.95.
    static float yOfDb (float dB, float plotHeight) noexcept;

    // The animator's step: takes a newly published curve, if any, and redraws it and the circle.
    void drawCurve();
    // Redraws the circle from the published Center and Tilt: a ring, or a disc while hovered
    // or pressed.
    void drawPosCircle() override;

    bool isPolling() const { return animator.isRunning(); }

    void enablementChanged() override;
    void resized() override;
    void timerCallback (int timerId) override;
    void handleAsyncUpdate() override;
    // Scrolled or folded into or out of view: the gate looks at once.
    void shownChanged() override { timerCallback (gateTimer); }

    const int unitId, keyBase;
    juce::DrawablePath plate, grid, decadeLines, outline, curve;

private:
    void createBgImg();
    float plotWidth() const noexcept { return juce::jmax (0.0f, area.getWidth() - 2.0f); }

    MasterData& masterData;
    VoStepAnimator animator { [this] { drawCurve(); return true; } };
    std::vector<double> curveData;
    juce::Rectangle<float> area;
    float strokeThickness = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TiltEqDispPanel)
};

// The tilt EQ's panel (type 28, 200 wide): the response display in the top box, the HP and LP
// number boxes with their captions in the row below it, Center, the bipolar Tilt and Q in one
// knob row. Its start step, after the power rule, asks the unit to publish its curve again
// (key unit id x 100 + 60 set to 0), so the display draws it even when nothing changes.
class FX_TiltEqPnl : public FX_EffectPanelBase
{
public:
    static constexpr int width = 200;
    enum KnobIndex
    {
        centreKnob,
        tiltKnob,
        qKnob
    };
    enum BoxIndex
    {
        hpBox,
        lpBox
    };

    FX_TiltEqPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                  MasterData&);

    void resized() override;

    // The knobs' texts: Center 30.05 Hz .. 12000 Hz; the size of the tilt without a sign
    // ("0dB" at exactly 0.5); Q 0.38 .. 0.9.
    static juce::String centreText (double x);
    static juce::String tiltText (double x);
    static juce::String qText (double x);

    TiltEqDispPanel display;

protected:
    void startStep() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_TiltEqPnl)
};

#pragma once

#include "DrivePanelCommon.h"

#include "gui/base/VoGuiTiming.h"

// The wavefolder's panel (type 32, 200 wide): in the top box the folding curve, one cycle of a
// sine (e from -3 to 3) scaled by k = -(7.1 D + 0.9) and folded by a triangle, fold (v) = sign
// (v) 2 |v/2 - round (v/2)|, stretched to fill the box less 0.11 of its height at the top and
// the bottom, over a pair of axes crossing at its middle; the HP and LP boxes in the strip;
// Drive, the bipolar Gain and Mix in one knob row.
//
// D is the unit's drive after modulation (key unit id x 100 + 50), polled every 60 ms while
// the panel is showing, enabled, unfolded, switched on and not scrolled out of its lane's view
// (a gate checks that every 800 ms, and at once on a switch of the power or a scroll or fold of
// the lane); the curve is rebuilt when it changes and on every layout. Until the first reading
// it is the stored Drive.
class FX_FoldPnl : public FX_EffectPanelBase, public VoMultiTimer, public VoShownAware
{
public:
    static constexpr int width = 200;
    static constexpr int pollTimer = 0, pollMs = 60, gateTimer = 1, gateMs = 800;
    static constexpr juce::uint32 curveColour = vo::drive::curveColour, axesColour = vo::drive::axesColour;
    enum KnobIndex
    {
        driveKnob,
        gainKnob,
        mixKnob
    };
    enum BoxIndex
    {
        hpBox,
        lpBox
    };

    FX_FoldPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                MasterData&);
    ~FX_FoldPnl() override;

    void resized() override;
    void timerCallback (int timerId) override;
    void pwrStateChanged() override;
    // Scrolled or folded into or out of view: the gate looks at once.
    void shownChanged() override { timerCallback (gateTimer); }

    // The folding triangle: 0 at 0, 1 at 1, 0 at 2, odd in v.
    static float fold (float v) noexcept;
    // The curve's 128 points (e, fold (k sin e)) for a drive value, before scaling.
    static juce::Path foldPoints (float drive);
    // Rebuilds the curve for the last drive value (nothing while the area is 2 wide or less
    // or the panel is disabled).
    void createShapePath();

    bool isPolling() const { return isTimerRunning (pollTimer); }
    float getLastDrive() const noexcept { return lastDrive; }
    juce::Rectangle<float> getCurveArea() const noexcept { return area; }
    // The curve rebuilds so far.
    int getNumDrawings() const noexcept { return drawings; }

    juce::DrawablePath curve, axes;

private:
    float lastDrive = 0.0f;
    juce::Rectangle<float> area;
    int drawings = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_FoldPnl)
};

#pragma once

#include "DrivePanelCommon.h"

// The clipper's panel (type 30, 200 wide): the modes "1" to "4" stacked in a column at the left
// of the top box and beside them the unit's transfer curve for the selected mode, drawn over a
// pair of axes crossing at the view's middle; the HP and LP boxes in the strip; Drive, the
// bipolar Gain and Mix in one knob row.
//
// The curve is the unit's own shaper run over a ramp of 1024 inputs from -3 to 3, drawn across
// the view less 1 at the sides and with outputs of +-1 at 0.11 of its height from the top and
// the bottom (positive up), so each mode shows the levels it clips at. It depends on the mode
// and the view only: it is redrawn on every layout and whenever the selector takes a new
// position (a click, an undo, Initialize, a load). While it cannot draw (no width, or the panel
// disabled) one retry stays pending, 800 ms later.
class FX_ClipPnl : public FX_EffectPanelBase
{
public:
    static constexpr int width = 200;
    static constexpr int retryMs = 800, curvePoints = 1024;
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

    FX_ClipPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                MasterData&);

    using FX_EffectPanelBase::setAttaches;
    // Binds the controls, then draws the bound mode's curve.
    void setAttaches (juce::ValueTree tree) override;
    void resized() override;

    // The curve of a mode at the inputs e = 6 i / 1024 - 3, i = 0 .. 1023, as the unit shapes
    // them.
    static std::vector<float> curveOf (int mode);
    // Redraws the curve for the selector's position, or keeps one retry pending.
    void createShapePath();

    juce::Rectangle<float> getCurveArea() const noexcept { return area; }
    // Where outputs of +-1 lie: the view less 1 at the sides and 0.11 of its height at the top
    // and the bottom.
    juce::Rectangle<float> curveTarget() const noexcept;
    bool isRetryPending() const noexcept { return retryPending; }

    DriveModeSelector mode { { "1", "2", "3", "4" }, true, 12.0f };
    juce::DrawablePath curve, axes;

protected:
    void refreshAfterUndo() override { createShapePath(); }

private:
    juce::Rectangle<float> area;
    bool retryPending = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_ClipPnl)
};

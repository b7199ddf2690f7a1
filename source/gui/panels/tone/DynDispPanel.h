#pragma once

#include "core/MasterData.h"
#include "gui/base/VoGuiTiming.h"
#include "gui/base/VoMovingShape.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <optional>
#include <vector>

class RackPanelBase;

// The value texts the compressor and gate panels share (x the normalised value).
namespace vo::dyntext
{
// 66 x^0.7 - 60 dB, cut to hundredths: "-60 dB" .. "6 dB".
juce::String thresholdText (double x);
// 9.01 l + 1 cut to hundredths, then "  :  1"; l the ratio's curve at the knob value.
juce::String ratioText (double l);
// A time in ms cut to hundredths below 100, tenths below 1000, whole ms above, then " ms".
juce::String msText (double ms);
} // namespace vo::dyntext

// What the compressor's and the gate's displays share: a static transfer curve on an 8 x 8
// grid, the threshold crosshair, the current input level as a dot riding on the curve and
// the current gain reduction as a bar in a strip right of the plot. Everything is drawn by
// five children, in this order: grid and frames, curve, bar, crosshair, dot (the bar and the
// dot move with the level: they are VoMovingShapes, the rest drawables).
//
// The knee sits where the unit starts to work: the threshold knob t stands for 66 t^0.7 - 60
// dB, and the knee is drawn at that level on the dot's dB axis (kneeOf), so the dot crosses
// the knee exactly when the bar starts to show.
//
// The level comes from the unit's curve entry in MasterData, a list of block levels that the
// engine republishes every 0.07 s, each time with the blocks since the last one appended
// (the list starts over once full). Only the values the latest publication added count (see
// takeLatest): the whole list would hold a peak for seconds.
class DynDispPanel : public juce::Component, public VoMultiTimer, public VoShownAware
{
public:
    static constexpr juce::uint32 gridColour = 0xff505050, curveColour = 0xffd0d0d0, barColour = 0xffa0a0a0,
                                  crosshairColour = 0xffcccccc, dotColour = 0xffffffff;
    static constexpr int supervisorTimer = 4, supervisorMs = 1000;

    ~DynDispPanel() override;

    // The knob values 0..1 of the threshold and the ratio: redraws the curve and the crosshair.
    void setThreshAndRatio (float thresholdKnob, float ratioKnob);
    // The knee on the plot's axes (0..1) and the slope beyond it, as last set.
    float getKnee() const noexcept { return knee; }
    float getSlope() const noexcept { return slope; }

    // The level (linear, as the dot shows it) and the gain reduction (0..1) last taken.
    float getLevel() const noexcept { return level; }
    float getReduction() const noexcept { return reduction; }
    // Forgets both (nothing is redrawn).
    void clearLevels() noexcept;

    juce::Rectangle<float> getPlot() const noexcept { return plot; }
    juce::Rectangle<float> getBarFrame() const noexcept { return barFrame; }
    // Where a full reduction reaches: the compressor's bar region, the gate's whole frame.
    juce::Rectangle<float> getBarArea() const noexcept { return barArea; }
    juce::Point<float> getThresholdPoint() const noexcept { return thresholdPoint; }
    // The curve's stroke width.
    float getThickness() const noexcept { return thickness; }

    void resized() override;
    // Scrolled or folded into or out of view: the supervisor looks at once.
    void shownChanged() override { timerCallback (supervisorTimer); }

    juce::DrawablePath grid, curve, crosshair;
    VoMovingShape bar, dot; // they move with the level: no component moves with them

protected:
    // stripShare: the part of the inner width right of the plot (0.14 compressor, 0.10 gate);
    // barFromFrameTop: how much of the frame's top the bar area leaves out (0.12, 0).
    DynDispPanel (RackPanelBase& owner, MasterData&, int unitId, float stripShare, float barFromFrameTop);

    // The knee (0..1 on both axes) and the slope for the knob values.
    virtual float kneeOf (float thresholdKnob) const = 0;
    virtual float slopeOf (float ratioKnob) const = 0;
    // The curve through the threshold point P, each segment `thickness` wide.
    virtual juce::Path transferPath (juce::Point<float> p, float thickness) const = 0;
    // The dot's centre in the plot for a level, or nothing (no dot).
    virtual std::optional<juce::Point<float>> dotCentreOf (float level) const = 0;

    // The largest or smallest of the values the unit's latest publication added, read now;
    // nothing while the unit has published none (or an empty list).
    std::optional<double> takeLatest (bool largest);
    // The unit's gain reduction, 1 - gain.
    float publishedReduction() const;
    // Rebuilds the dot and the bar from the level and the reduction.
    void drawLevels();

    RackPanelBase& owner;
    MasterData& masterData;
    const int unitId, keyBase;
    float level = 0.0f, reduction = 0.0f;
    float knee = 1.0f, slope = 1.0f;
    juce::Rectangle<float> plot, barFrame, barArea;
    juce::Point<float> thresholdPoint;
    float thickness = 1.0f;
    juce::Point<float> dotSize;

private:
    const float stripShare, barFromFrameTop;
    // The latest publication as last read: its version, its length and the range of the
    // values it added.
    std::vector<double> readBuffer;
    std::optional<uint32_t> seenVersion;
    int seenCount = 0;
    std::optional<double> latestLargest, latestSmallest;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynDispPanel)
};

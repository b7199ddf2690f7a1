/*
 * Drives the wavefolder panel's curve. The constructor builds the controls and curve layers and
 * starts the gate timer. The gate starts or stops the poll timer, whose callback reads the unit's
 * published drive and rebuilds the curve through createShapePath when it changed. resized lays out
 * the knobs, axes and filter strip and rebuilds the curve as well. lastDrive and area are the
 * state that the poll and the layout share with the drawing.
 */
#include "FX_FoldPnl.h"

#include "core/MasterData.h"
#include "gui/panels/FxDisplayPoll.h"
#include "gui/panels/FxValueTexts.h"

#include <cmath>

using namespace juce;
using namespace vo::fxtext;

FX_FoldPnl::FX_FoldPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_EffectPanelBase (id, title, tree, undo, hub)
{
    FxPanelControls c;
    c.width = width;
    c.knobs = vo::drive::driveGainMixKnobs ('b');
    c.boxes = vo::drive::filterStripBoxes ("e", "f");
    buildControls (std::move (c));

    // Until the unit publishes its drive, the curve shows the stored one.
    lastDrive = jlimit (0.0f, 1.0f, (float) (double) tree.getProperty ("b0", 0.0));

    vo::drive::addCurveLayers (*this, axes, curve);
    setHookMember (FxPanelHooks::Member::curve, curve);
    startSharedTimer (gateTimer, gateMs);
}

FX_FoldPnl::~FX_FoldPnl()
{
    stopTimer (pollTimer);
    stopTimer (gateTimer);
}

float FX_FoldPnl::fold (float v) noexcept
{
    const float half = 0.5f * v;
    // This is twice the distance from v/2 to the nearest integer. v = 1 gives half 0.5, which
    // std::round takes to 1, so f = 1. v = 2 gives 0, and v = 3 gives half 1.5, round 2, so f = 1.
    const float f = 2.0f * std::abs (half - std::round (half));
    return v < 0.0f ? -f : f;
}

Path FX_FoldPnl::foldPoints (float drive)
{
    const float k = -(7.1f * drive + 0.9f);
    Path p;
    for (int i = 0; i < 128; ++i)
    {
        // The factor is 1/127, so e runs from -3 at i = 0 to 3 at i = 127.
        const float e = ((float) i * 0.007874016f - 0.5f) * 6.0f;
        const float u = fold (k * dsp::FastMathApproximations::sin (e));
        if (i == 0)
            p.startNewSubPath (e, u);
        else
            p.lineTo (e, u);
    }
    return p;
}

void FX_FoldPnl::createShapePath()
{
    // The negated test also turns away a NaN width.
    if (! (area.getWidth() - 2.0f > 0.0f) || ! isEnabled())
        return;
    const float h = area.getHeight();
    const Rectangle<float> target (area.getX() + 1.0f, area.getY() + 0.11f * h, area.getWidth() - 2.0f,
                                   jmax (0.0f, h - 0.22f * h));
    curve.setPath (vo::drive::fittedOutline (foldPoints (lastDrive), target,
                                             jlimit (1.0f, 3.0f, 0.03f * target.getHeight())));
    ++drawings;
}

void FX_FoldPnl::timerCallback (int timerId)
{
    if (timerId == gateTimer)
    {
        if (vo::fxdisplay::mayPoll (*this, vo::fxdisplay::PollWhile::seenAndOn))
        {
            if (! isTimerRunning (pollTimer))
                startSharedTimer (pollTimer, pollMs);
        }
        else
        {
            stopTimer (pollTimer);
        }
        return;
    }
    // A reading approximately equal to the last one skips the rebuild, so a steady drive costs
    // nothing.
    const float d = masterData.fxDispSigMap.get (unitId * 100 + 50);
    if (approximatelyEqual (d, lastDrive))
        return;
    lastDrive = d;
    createShapePath();
}

void FX_FoldPnl::pwrStateChanged()
{
    FX_EffectPanelBase::pwrStateChanged();
    // Runs the gate at once, so that polling starts or stops with the power switch instead of
    // waiting up to 800 ms.
    timerCallback (gateTimer);
}

void FX_FoldPnl::resized()
{
    const auto grid = layOutOneRowFrame (3);
    if (! grid)
        return;
    placeKnobs (*grid, {}, { driveKnob, gainKnob, mixKnob });
    area = grid->boxArea;

    axes.setPath (vo::drive::crossingAxes (grid->topBox.toFloat()));

    vo::drive::placeFilterStrip (*this, grid->selectorRow, hpBox, lpBox);
    createShapePath();
}

/*
 * Builds the clipper panel's mode selector, knobs and filter boxes from the shared drive helpers,
 * and draws the transfer curve of the selected mode. The curve comes from the unit's own shaper
 * run over an input ramp. resized sets the view rectangle the curve depends on and ends by
 * redrawing. Binding and each selector position change also redraw. When the view has no width or
 * the panel is disabled, one delayed retry is queued; its flag is cleared when it runs.
 */
#include "FX_ClipPnl.h"

#include "effects/tone/VoClip.h"
#include "gui/base/VoGuiTiming.h"
#include "gui/panels/FxValueTexts.h"

using namespace juce;
using namespace vo::fxtext;

FX_ClipPnl::FX_ClipPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_EffectPanelBase (id, title, tree, undo, hub)
{
    FxPanelControls c;
    c.width = width;
    c.selectors = { { .selector = &mode, .letter = "b", .initIndex = 0 } };
    c.knobs = vo::drive::driveGainMixKnobs ('c');
    c.boxes = vo::drive::filterStripBoxes ("f", "g");
    buildControls (std::move (c));

    vo::drive::addCurveLayers (*this, axes, curve);
    setHookMember (FxPanelHooks::Member::curve, curve);
    // Each new selector position redraws the curve.
    mode.onPosition = [this] { createShapePath(); };
}

void FX_ClipPnl::setAttaches (ValueTree tree)
{
    FX_EffectPanelBase::setAttaches (tree);
    // Before the first layout the view has no width, so binding skips the drawing instead of
    // queuing a retry.
    if (area.getWidth() - 2.0f > 0.0f)
        createShapePath();
}

std::vector<float> FX_ClipPnl::curveOf (int m)
{
    std::vector<float> y ((size_t) curvePoints);
    // The ramp steps by 1/1024 from -0.5 and is scaled by 6: i = 0 gives -3, i = 512 gives 0, i =
    // 1023 about 2.994.
    for (int i = 0; i < curvePoints; ++i)
        y[(size_t) i] = ((float) i * 0.0009765625f - 0.5f) * 6.0f;
    float previous = y[0];
    // The shaper works on the ramp in place, with `previous` seeded from the first input.
    VoClip::shapeSamples (m, y.data(), curvePoints, previous);
    return y;
}

Rectangle<float> FX_ClipPnl::curveTarget() const noexcept
{
    // For a view 100 high, tm = 11, so outputs of +1 and -1 fall at 11 and 89 from the view's top.
    const float tm = 0.11f * area.getHeight();
    return { area.getX() + 1.0f, area.getY() + tm, area.getWidth() - 2.0f, jmax (0.0f, area.getHeight() - 2.0f * tm) };
}

void FX_ClipPnl::createShapePath()
{
    // The negated comparison also treats a NaN width as no width. The flag keeps at most one retry
    // queued.
    if (! (area.getWidth() - 2.0f > 0.0f) || ! isEnabled())
    {
        if (! retryPending)
        {
            retryPending = true;
            VoGuiTiming::callAfterDelayIfAlive (this, retryMs, [this]
                                                 {
                                                     // The flag is cleared before the redraw, so a retry
                                                     // that still cannot draw queues the next one.
                                                     retryPending = false;
                                                     createShapePath();
                                                 });
        }
        return;
    }
    const auto target = curveTarget();
    const auto y = curveOf (mode.getCurrent());
    Path p;
    for (int i = 0; i < curvePoints; ++i)
    {
        // x advances width / 1024 per point, ending one step short of the right edge. Outputs
        // beyond +-1 reach into the 0.11 margins.
        const Point<float> at (target.getX() + target.getWidth() * (float) i / (float) curvePoints,
                               target.getCentreY() - 0.5f * target.getHeight() * y[(size_t) i]);
        if (i == 0)
            p.startNewSubPath (at);
        else
            p.lineTo (at);
    }
    // The stroke is 3 % of the target's height, held to 1..3 pixels; a 78-high target gives 2.34.
    curve.setPath (vo::drive::strokeOutline (p, jlimit (1.0f, 3.0f, 0.03f * target.getHeight())));
}

void FX_ClipPnl::resized()
{
    const auto grid = layOutOneRowFrame (3);
    if (! grid)
        return;
    // The mode column takes a fifth of the top box's width; the rest is the curve view.
    const auto split = vo::drive::splitTopBox (*grid, (int) (0.2f * (float) grid->topBox.getWidth()), colours->unitCorner);
    panelPath.setPath (split.plate);
    area = split.view;
    mode.setBounds (split.selector);
    placeKnobs (*grid, {}, { driveKnob, gainKnob, mixKnob });
    // The axes are drawn 1 pixel outside the view on every side.
    axes.setPath (vo::drive::crossingAxes (split.view.expanded (1.0f)));
    vo::drive::placeFilterStrip (*this, grid->selectorRow, hpBox, lpBox);
    createShapePath();
}

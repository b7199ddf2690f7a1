/*
 * Implements the gate's display and its panel. The display reads the unit's level and reduction on
 * one timer, raises a redraw flag when they change, and draws the dot and bar on another timer.
 * Two one-shot timers force a redraw after construction, a resize or an enablement change, and the
 * supervisor timer stops both polls whenever mayPoll refuses. The panel builds Thresh, Ratio and
 * the Atk and Rel boxes through the dynamics base, with value texts mapped through two exponential
 * lookup tables, and lays the display out above the box row.
 */
#include "FX_GatePnl.h"

#include "gui/panels/FxDisplayPoll.h"
#include "gui/rack/RackPanelBase.h"

#include <cmath>

using namespace juce;

GateDispPanel::GateDispPanel (RackPanelBase& panel, MasterData& md, int id) : DynDispPanel (panel, md, id, 0.10f, 0.0f)
{
    startTimer (readTimer, 50);
    startTimer (drawTimer, 50);
    startTimer (startFlagTimer, 1500);
}

float GateDispPanel::kneeOf (float t) const
{
    // The threshold's dB (66 t^0.7 - 60) on the display's -60..0 dB axis.
    return jmin (1.0f, 1.1f * std::pow (jlimit (0.0f, 1.0f, t), 0.7f));
}

float GateDispPanel::slopeOf (float ratioKnob) const
{
    // The default Ratio 0.552 gives r = 5.968 and a slope of about 0.168. Once the knob is above
    // about 0.989, r passes 9.9 and the slope is almost 0.
    const float r = 9.0f * ratioKnob + 1.0f;
    if (r <= 1.0f)
        return 1.0f;
    return r <= 9.9f ? 1.0f / r : 0.00000001f;
}

Path GateDispPanel::transferPath (Point<float> p, float t) const
{
    // Unity from the top-right corner down to the knee, then the steeper fall to the bottom.
    Path path;
    path.addLineSegment ({ plot.getRight(), plot.getY(), p.x, p.y }, t);
    // The second segment ends at the bottom, slope x knee x plot width left of p.
    path.addLineSegment ({ p.x, p.y, p.x - slope * knee * plot.getWidth(), plot.getBottom() }, t);
    return path;
}

std::optional<Point<float>> GateDispPanel::dotCentreOf (float l) const
{
    // The negated test also turns away NaN. Levels at or below 0.001 (-60 dB) draw no dot.
    if (! (l > 0.001f))
        return std::nullopt;
    // Maps -60..0 dB onto 0..1: l = 0.1 (-20 dB) gives 0.667.
    const auto e = (float) ((20.0 * std::log10 ((double) l) + 60.0) / 60.0);
    if (! (e > 0.0f))
        return std::nullopt;
    // Worked example: with knee 0.473, slope 0.168 and e = 0.3, x = 0.473 - 0.168 x 0.173 = 0.444.
    const float x = e >= knee ? e : knee + slope * (e - knee);
    return Point<float> (plot.getX() + x * plot.getWidth(), plot.getY() + (1.0f - e) * plot.getHeight());
}

void GateDispPanel::resized()
{
    DynDispPanel::resized();
    // Raises the redraw flag 100 ms after any resize, through the one-shot flag timer.
    startTimer (flagTimer, 100);
}

void GateDispPanel::enablementChanged()
{
    startTimer (flagTimer, 10);
    for (auto* d : std::initializer_list<juce::Component*> { &curve, &bar, &crosshair, &dot })
        d->setVisible (isEnabled());
}

void GateDispPanel::timerCallback (int timerId)
{
    switch (timerId)
    {
        case flagTimer:
        case startFlagTimer:
            // Both flag timers are one-shot: each stops itself and leaves the drawing to the draw
            // timer.
            stopTimer (timerId);
            redraw = true;
            break;
        case readTimer:
        {
            float newLevel = level;
            if (const auto latest = takeLatest (false))
                newLevel = *latest < 0.00005 ? 0.0f : (float) *latest;
            // The reduction moves halfway towards the published value on each read: from 0 towards
            // 0.8 it goes 0.4, 0.6, 0.7.
            const float newReduction = 0.5f * (publishedReduction() + reduction);
            // Only a change raises the flag, so steady values cause no redraws.
            if (newLevel != level || newReduction != reduction)
            {
                level = newLevel;
                reduction = newReduction;
                redraw = true;
            }
            break;
        }
        case drawTimer:
            if (redraw)
            {
                redraw = false;
                // The flag is cleared even while disabled, so after re-enabling it is the 10 ms
                // flag timer that brings a new drawing.
                if (isEnabled())
                    drawLevels();
            }
            break;
        case supervisorTimer:
            if (vo::fxdisplay::mayPoll (*this))
            {
                // Restarted polls run every 60 ms, not at the 50 ms set in the constructor.
                for (const int t : { readTimer, drawTimer })
                    if (! isTimerRunning (t))
                        startTimer (t, 60);
            }
            else
            {
                stopTimer (readTimer);
                stopTimer (drawTimer);
            }
            break;
        default: break;
    }
}

//==============================================================================
FX_GatePnl::FX_GatePnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_DynPanelBase (id, title, tree, undo, hub, display, false), display (*this, hub, id)
{
    // g16 maps 0..1 onto 0..1 with 0.5 giving (4 - 1) / 15 = 0.2. processSample clamps its input
    // to 0..1 and interpolates between the 128 points.
    g16.initialise ([] (double x) { return (std::exp (x * std::log (16.0)) - 1.0) / 15.0; }, 0.0, 1.0, 128);
    k1024.initialise ([] (double x) { return (std::exp (x * std::log (1024.0)) - 1.0) / 1023.0; }, 0.0, 1.0, 128);

    FxPanelControls c;
    c.width = width;
    c.knobs = {
        thresholdKnobDef (0.3),
        { .letter = "c", .caption = "Ratio", .defaultValue = 0.552, .text = [this] (double x) { return ratioText (x); },
          .tooltip = "Sets the compression ratio.", .onChange = [this] { refreshCurve(); } },
    };
    c.boxes = {
        { .letter = "d", .name = "Atk", .defaultValue = 0.09, .text = [this] (double x) { return attackText (x); },
          .tooltip = "Sets the attack time." },
        { .letter = "e", .name = "Rel", .defaultValue = 0.43, .text = [this] (double x) { return releaseText (x); },
          .tooltip = "Sets the release time." },
    };
    for (auto& b : c.boxes)
    {
        b.numLines = 20;
        b.resetByInitialize = true;
    }
    buildDynControls (std::move (c));
}

String FX_GatePnl::ratioText (double x) const
{
    return vo::dyntext::ratioText (g16.processSample (x));
}

String FX_GatePnl::attackText (double x) const
{
    // Atk spans 0.5..150.2 ms. The default 0.09 gives (16^0.09 - 1) / 15 = 0.0189, which is about
    // 3.3 ms.
    return vo::dyntext::msText (149.7 * g16.processSample (x) + 0.5);
}

String FX_GatePnl::releaseText (double x) const
{
    // Rel spans 10..1001 ms. The default 0.43 gives (1024^0.43 - 1) / 1023 = 0.0183, which is
    // about 28.1 ms.
    return vo::dyntext::msText (991.0 * k1024.processSample (x) + 10.0);
}

void FX_GatePnl::resized()
{
    const auto upper = layOutKnobRow();
    if (! upper)
        return;
    const int X = upper->getX(), Y = upper->getY(), W = upper->getWidth(), h3 = upper->getHeight();
    const int b = jmin (h3, 23);              // the box row at its bottom
    const int h4 = h3 - b;                    // the display box above it
    const int rowY = Y + h3 - b;
    const float corner = colours->unitCorner;

    Path plate;
    // The display's plate rounds its top corners and the box row's plate its bottom corners, with
    // 1 pixel between them.
    plate.addRoundedRectangle ((float) X, (float) Y, (float) W, (float) h4, corner, corner, true, true, false, false);
    plate.addRoundedRectangle ((float) X, (float) (rowY + 1), (float) W, (float) jmax (b - 1, 0), corner, corner, false,
                               false, true, true);
    panelPath.setPath (plate);

    // The display sits 2 in from each side of its box. jmax stops the sizes going negative on a
    // tiny panel.
    display.setBounds (X + 2, Y + 2, jmax (W - 4, 0), jmax (h4 - 4, 0));

    // Atk and Rel side by side, each caption left of its box.
    const int wb = jmax (W - 2, 0), half = jmin (wb / 2, wb);
    const int hb = jmax (b - 1 - 4, 0);
    Path captions;
    for (const auto& [box, cellX, cellW] : { std::tuple (attackBox, X + 2, jmax (half - 1, 0)),
                                             std::tuple (releaseBox, X + half + 1, wb - half) })
    {
        // The caption takes 30% of its cell: for 72, lw = 21. The box starts 4 to the right of the
        // caption and 6 down, 44 wide.
        const int lw = jmin ((int) std::floor (0.3 * cellW), cellW);
        FxLayout::addTextOutline (captions, getBox (box).getName(), "Regular", 11.0f,
                                  Rectangle<int> (cellX, rowY + 3, lw, hb).toFloat(), Justification::centred);
        getBox (box).setBounds (cellX + lw + 4, rowY + 6, jmax (jmax (cellW - lw - 1, 0) - 6, 0), jmax (hb - 6, 0));
    }
    captionPath.setPath (captions);
}

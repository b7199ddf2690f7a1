/*
 * Draws the lo-fi unit's display and builds its panel. LofiDispPanel reads the unit's update flag,
 * rate and levels from MasterData's display map under keys derived from the unit id, and keeps
 * them in last. Its draw timer rebuilds the wave path only after a poll, a resize, a mode change
 * or the first-draw timer has asked for it, and the watchdog starts or stops the poll and draw
 * timers. FX_LofiPnl feeds the selected mode to the display on every selector move and again after
 * attaching, so the drawn rounding follows the mode.
 */
#include "FX_LofiPnl.h"

#include "core/MasterData.h"
#include "gui/panels/FxDisplayPoll.h"
#include "gui/panels/FxValueTexts.h"

#include <cmath>

using namespace juce;
using namespace vo::fxtext;

// With keyBase = unit id x 100, unit 3 reads keys 350 (flag), 351 (rate) and 352 (levels).
LofiDispPanel::LofiDispPanel (int unitId, MasterData& md) : keyBase (unitId * 100), masterData (md)
{
    // Neither drawable takes mouse clicks, so clicks fall through to the panel.
    for (auto* d : { &grid, &wave })
    {
        addAndMakeVisible (*d);
        d->setInterceptsMouseClicks (false, false);
    }
    grid.setFill (Colour (gridColour));
    wave.setFill (Colour (waveColour));
    setInterceptsMouseClicks (false, false);
    startSharedTimer (pollTimer, pollMs);
    startSharedTimer (drawTimer, drawMs);
    // The first-draw timer is a one-shot: its own callback stops it.
    startTimer (firstDrawTimer, firstDrawMs);
    startSharedTimer (watchdogTimer, watchdogMs);
}

LofiDispPanel::~LofiDispPanel()
{
    // All four timers stop here so that no callback runs against a destroyed display.
    for (const int t : { pollTimer, drawTimer, firstDrawTimer, watchdogTimer })
        stopTimer (t);
}

int LofiDispPanel::holdStep (int rate) noexcept
{
    // The rate is scaled by 1/44100 and the result squared. For example, 22050 gives r = 0.5 and
    // int (0.25 x 127 + 1) = 32, while 44100 gives 128.
    const float r = (float) rate * 2.2675737e-5f;
    return (int) (r * r * 127.0f + 1.0f);
}

std::vector<float> LofiDispPanel::waveValues (Params p)
{
    // Mode 2 uses steps of 1 / levels and the other modes 2 / levels. With 4 levels in mode 0 the
    // step is 0.5; with fewer than 2 levels the step is 0 and no rounding happens.
    const float step = p.levels >= 2 ? (p.mode == 2 ? 1.0f : 2.0f) / (float) p.levels : 0.0f;
    const int d = holdStep (p.rate);
    std::vector<float> values ((size_t) wavePoints);
    int a = 0;
    float v = 0.0f;
    for (int i = 1; i <= wavePoints; ++i)
    {
        // a counts down in 128ths and starts at 0. With d = 32, a new sine value is taken at
        // points 1, 4, 8, 12 and so on, and the points in between repeat the held value.
        a -= d;
        const float t = (float) i * 0.0019569471f;
        if (a <= 0)
        {
            a += 128;
            const float s = std::sin (MathConstants<float>::twoPi * t);
            // Adding 0.5 before floor rounds to the nearest step. For example, s = 0.3 with step
            // 0.5 gives floor (1.1) = 1, which holds 0.5.
            v = step > 0.0f ? step * std::floor (s / step + 0.5f) : s;
        }
        values[(size_t) (i - 1)] = v;
    }
    return values;
}

Path LofiDispPanel::createImg (Params p) const
{
    const float x = 1.0f, w = jmax (0.0f, (float) getWidth() - 2.0f), h = jmax (0.0f, (float) getHeight() - 2.0f);
    const float margin = jmax (0.1f * h, 1.0f);
    // For h = 100, margin = 10, fitH = 80 and mid = 51. A value of +1 is drawn at y 91 and -1 at y
    // 11, so positive values go downward.
    const float fitH = jmax (h - 2.0f * margin, 0.0f), mid = 1.0f + margin + 0.5f * fitH;
    Path path;
    path.startNewSubPath (x, mid);
    const auto values = waveValues (p);
    for (int i = 1; i <= wavePoints; ++i)
        path.lineTo (x + (float) i * 0.0019569471f * w, mid + 0.5f * fitH * values[(size_t) (i - 1)]);
    // The stroked outline is returned as a fillable path, so the wave drawable's fill paints the
    // line at strokeThickness.
    return vo::drive::strokeOutline (path, strokeThickness);
}

void LofiDispPanel::setMode (int m)
{
    // Setting the same mode again changes nothing, so repeated onPosition calls cause no extra
    // drawing.
    if (m != last.mode)
    {
        last.mode = m;
        redrawRequested = true;
    }
}

void LofiDispPanel::resized()
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // The stroke is 2% of the height, kept between 1 and 4; a height of 100 gives a 2-pixel
    // stroke.
    strokeThickness = jlimit (1.0f, 4.0f, 0.02f * h);
    redrawRequested = true;
    Path lines;
    const float dx = 0.05f * w, dy = 0.07f * h;
    // There are 19 vertical lines at 5% steps of the width. Horizontal lines fall at 7% steps only
    // while they stay inside the height, which gives 14 lines (up to 98%).
    for (int i = 1; i <= 19; ++i)
    {
        lines.addLineSegment ({ (float) i * dx, 0.0f, (float) i * dx, h }, 0.5f);
        if ((float) i * dy <= h)
            lines.addLineSegment ({ 0.0f, (float) i * dy, w, (float) i * dy }, 0.5f);
    }
    grid.setPath (lines);
}

void LofiDispPanel::enablementChanged()
{
    // The next poll then requests a drawing even if the unit has not raised its flag.
    forceRefresh = true;
    wave.setVisible (isEnabled());
}

void LofiDispPanel::timerCallback (int timerId)
{
    auto& map = masterData.fxDispSigMap;
    switch (timerId)
    {
        case pollTimer:
        {
            // A poll does nothing unless the unit raised its flag or a refresh is forced.
            if (! (map.get (keyBase + 50) > 0.0f || forceRefresh))
                return;
            // Clearing the flag means each update from the unit is taken only once.
            map.set (keyBase + 50, 0.0f);
            auto now = last;
            const int levels = (int) map.get (keyBase + 52), rate = (int) map.get (keyBase + 51);
            // Keys the unit has not written yet read 0: keep what is drawn.
            if (rate > 0 && levels > 0)
            {
                now.rate = rate;
                now.levels = levels;
            }
            // A drawing is requested only when the values differ from what is drawn, or when a
            // refresh was forced.
            if (! (now == last) || forceRefresh)
            {
                forceRefresh = false;
                redrawRequested = true;
                last = now;
            }
            return;
        }
        case drawTimer:
            if (redrawRequested)
            {
                redrawRequested = false;
                // While the display is disabled the request is dropped, not kept. Re-enabling it
                // forces a refresh through the next poll.
                if (isEnabled())
                {
                    wave.setPath (createImg (last));
                    ++drawings;
                }
            }
            return;
        case firstDrawTimer:
            stopTimer (firstDrawTimer);
            redrawRequested = true;
            return;
        case watchdogTimer:
        {
            if (vo::fxdisplay::mayPoll (*this))
            {
                // Stopped timers restart at restartMs (50 ms), not at their original 60 ms
                // periods.
                for (const int t : { pollTimer, drawTimer })
                    if (! isTimerRunning (t))
                        startTimer (t, restartMs);
            }
            else
            {
                stopTimer (pollTimer);
                stopTimer (drawTimer);
            }
            return;
        }
        default: return;
    }
}

//==============================================================================
FX_LofiPnl::FX_LofiPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_EffectPanelBase (id, title, tree, undo, hub), display (id, hub)
{
    FxPanelControls c;
    c.width = width;
    c.selectors = { { .selector = &mode, .letter = "b", .initIndex = 0 } };
    c.knobs = {
        { .letter = "c", .caption = "SR", .defaultValue = 1.0, .text = rateText, .tooltip = "Sets the sampling rate." },
        { .letter = "d", .caption = "Bit", .defaultValue = 1.0, .text = bitText, .tooltip = "Sets the bit depth." },
        { .letter = "e", .caption = "Quality", .defaultValue = 1.0, .text = numberText,
          .tooltip = "Sets the the quality of the bit reduction." },
        { .letter = "f", .caption = "Mix", .defaultValue = 1.0, .text = percentText,
          .tooltip = "Adjusts the mix balance." },
    };
    c.boxes = vo::drive::filterStripBoxes ("g", "h");
    buildControls (std::move (c));

    addAndMakeVisible (display);
    setHookMember (FxPanelHooks::Member::display, display);
    // Every selector move passes the new mode index to the display.
    mode.onPosition = [this] { display.setMode (mode.getCurrent()); };
}

void FX_LofiPnl::setAttaches (ValueTree tree)
{
    FX_EffectPanelBase::setAttaches (tree);
    // After attaching, the selector reflects the stored mode, so the display takes that mode here
    // without a user click.
    display.setMode (mode.getCurrent());
}

String FX_LofiPnl::rateText (double x)
{
    return freqText (x, { 6.089067550926716, 4.605170185988092 });
}

String FX_LofiPnl::bitText (double x)
{
    // The value runs from 1 Bit at x = 0 to floor (16.5) = 16 Bit at x = 1.
    return String (std::floor (15.5 * x + 1.0)) + " Bit";
}

void FX_LofiPnl::resized()
{
    const auto grid = layOutOneRowFrame (4);
    if (! grid)
        return;
    // The mode column takes 15% of the top box's width, and the display takes the rest.
    const auto split = vo::drive::splitTopBox (*grid, (int) (0.15f * (float) grid->topBox.getWidth()), colours->unitCorner);
    panelPath.setPath (split.plate);
    mode.setBounds (split.selector);
    const auto v = split.view;
    // The display's float bounds are rounded to whole pixels and inset by 1 on each side.
    display.setBounds (Rectangle<int> (roundToInt (v.getX()), roundToInt (v.getY()), roundToInt (v.getWidth()),
                                       roundToInt (v.getHeight()))
                           .reduced (1));
    placeKnobs (*grid, {}, { rateKnob, bitKnob, qualityKnob, mixKnob });
    vo::drive::placeFilterStrip (*this, grid->selectorRow, hpBox, lpBox);
}

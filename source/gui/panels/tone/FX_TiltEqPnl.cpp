/*
 * Draws the tilt EQ's response display and builds the panel that holds it. The display's
 * constructor stacks six child drawables and starts the gate timer, whose ticks go to
 * vo::fxdisplay::gateFrames together with the step animator. Each animator step runs drawCurve,
 * which redraws the curve only when takeNewCurve hands over new data, and then places the circle
 * from the published Center and Tilt. Presses and drags handled by FxCirclePad end in
 * handleAsyncUpdate, which turns the last pointer position back into Center and Tilt knob values
 * on the enclosing panel. The panel builds three knobs and the HP and LP boxes, then lays the
 * display into the top box.
 */
#include "FX_TiltEqPnl.h"

#include "DrivePanelCommon.h"
#include "EqCurveCommon.h"

#include "gui/panels/FxDisplayPoll.h"

#include <cmath>
#include <tuple>

using namespace juce;

namespace
{
// The unit's curve: 80 points at 20 x 1050^(i / 79) Hz; its Center: 50 x 240^c Hz.
constexpr double axisPoints = 79.0, axisSpan = 1050.0, axisLow = 20.0, centreLow = 50.0, centreSpan = 240.0;

// Mitered joints and butt ends, used here for the plate's 0.5-pixel edge.
PathStrokeType strokeOf (float thickness)
{
    return PathStrokeType (thickness, PathStrokeType::mitered, PathStrokeType::butt);
}
} // namespace

TiltEqDispPanel::TiltEqDispPanel (int id, MasterData& md) : unitId (id), keyBase (id * 100), masterData (md)
{
    // The array's order is the order of addAndMakeVisible, so each later layer paints over the
    // earlier ones: the curve lies above the grid, and the circle is on top of everything.
    const std::pair<DrawablePath*, uint32> layers[] = { { &plate, plateColour },    { &grid, gridColour },
                                                        { &decadeLines, decadeColour }, { &outline, outlineColour },
                                                        { &curve, curveColour },    { &circle, circleColour } };
    for (const auto& [d, colour] : layers)
    {
        addAndMakeVisible (*d);
        d->setFill (Colour (colour));
        // The drawables ignore the mouse, so presses and hovers reach FxCirclePad's handlers on
        // the display itself.
        d->setInterceptsMouseClicks (false, false);
    }
    // Capacity for the largest curve the unit can publish is reserved once, up front.
    curveData.reserve ((size_t) vo::CurveData::maxItems());
    startSharedTimer (gateTimer, gateMs);
}

TiltEqDispPanel::~TiltEqDispPanel()
{
    // The timer and the animator are both stopped, so neither can call back into a display that is
    // being destroyed.
    stopTimer (gateTimer);
    animator.stop();
}

double TiltEqDispPanel::centreShare (double c) noexcept
{
    // log(50 x 240^c) is linear in c, so the share is linear in c too. At c = 0 the result is 50
    // Hz, log(2.5) / log(1050) x 79 ≈ 10.40 points; at c = 1 it is 12000 Hz, ≈ 72.65 points. Each
    // is scaled by pointStep.
    const double hz = centreLow * std::pow (centreSpan, c);
    return (double) vo::eq::pointStep * axisPoints * std::log (hz / axisLow) / std::log (axisSpan);
}

double TiltEqDispPanel::centreOfShare (double share) noexcept
{
    const double at0 = centreShare (0.0), at1 = centreShare (1.0);
    // Because centreShare is linear in c, interpolating between its values at 0 and 1 inverts it
    // exactly. Shares left of 50 Hz or right of 12 kHz clamp to 0 or 1.
    return jlimit (0.0, 1.0, (share - at0) / (at1 - at0));
}

float TiltEqDispPanel::yOfDb (float dB, float plotHeight) noexcept
{
    // At +12.9 dB the inner term is 0.95, giving 0.05 x plotHeight. At 0 dB it is 0.5, the middle.
    // At -12.9 dB it is 0.05, giving 0.95 x plotHeight.
    return (1.0f - ((dB + 12.9f) * 0.9f / 25.8f + 0.05f)) * plotHeight;
}

void TiltEqDispPanel::drawCurve()
{
    // With no new curve, the curve and the circle both stay as they are.
    if (! vo::eq::takeNewCurve (masterData, unitId, curveData))
        return;
    // The plot is two pixels shorter than the display and never negative.
    const float plotHeight = jmax (0.0f, area.getHeight() - 2.0f);
    // curveOutline gets the data, the plot width, the dB-to-height mapping as a lambda, a scale on
    // plotHeight and the stroke width. Its result replaces the curve's path.
    curve.setPath (vo::eq::curveOutline (curveData, plotWidth(), [plotHeight] (float dB) { return yOfDb (dB, plotHeight); },
                                         3.9883723f * plotHeight, strokeThickness));
    // The circle is re-placed with every new curve.
    drawPosCircle();
}

void TiltEqDispPanel::drawPosCircle()
{
    // Skipped while the display has no area, for example before its first resize.
    if (! (area.getWidth() > 0.0f && area.getHeight() > 0.0f))
        return;
    const float c = masterData.fxDispSigMap.get (keyBase + 51), t = masterData.fxDispSigMap.get (keyBase + 52);
    // Tilt runs upward from the bottom: with t = 0.5 on a display 100 high, y is 50.
    const float x = plotWidth() * (float) centreShare (c), y = (1.0f - t) * area.getHeight();
    // circleArea is centred on the point and left unclamped, because FxCirclePad uses it as the
    // hover area.
    circleArea.setPosition (x - 0.5f * circleArea.getWidth(), y - 0.5f * circleArea.getHeight());

    const float w = area.getWidth(), h = area.getHeight(), cw = circleArea.getWidth(), ch = circleArea.getHeight();
    // The drawn x is kept within 0 .. w - cw. With w = 200 and cw = 15, x = -3 becomes 0 and x =
    // 190 becomes 185. If the circle is wider than the display, the limit is 0.
    const float drawnX = circleArea.getX() < 0.0f ? 0.0f : jmin (circleArea.getX(), jmax (0.0f, w - cw));
    const float drawnY = circleArea.getY() < 0.0f ? 0.0f : jmin (circleArea.getY(), jmax (0.0f, h - ch));
    // The drawn size is also capped to the display's size.
    setCirclePath ({ drawnX, drawnY, jmin (cw, w), jmin (ch, h) }, strokeThickness);
}

void TiltEqDispPanel::createBgImg()
{
    // The plate is inset one pixel on each side.
    const float x1 = 1.0f, y1 = 1.0f, w2 = jmax (0.0f, area.getWidth() - 2.0f), h2 = jmax (0.0f, area.getHeight() - 2.0f);
    Path body;
    body.addRoundedRectangle (x1, y1, w2, h2, 4.0f);
    plate.setPath (body);
    Path edge;
    strokeOf (0.5f).createStrokedPath (edge, body);
    outline.setPath (edge);

    Path lines;
    // Horizontal lines fall at the eighths of the plot height, skipping the fourth; the middle
    // line is drawn heavier among the decade lines below.
    for (const int k : { 1, 2, 3, 5, 6, 7 })
        vo::eq::addHorizontalLine (lines, (float) k * h2 / 8.0f, x1, x1 + w2, 0.4f);
    // One extra thin vertical line, then the thin grid positions. Both are given in 256ths of the
    // plot width, while the decade positions below are plain shares of it.
    vo::eq::addVerticalLine (lines, w2 * 0.027297f / 256.0f, y1, y1 + h2, 0.3f);
    for (const float v : vo::eq::thinGridLines)
        vo::eq::addVerticalLine (lines, w2 * v / 256.0f, y1, y1 + h2, 0.3f);
    grid.setPath (lines);

    Path decades;
    for (const float v : vo::eq::decadeGridLines)
        vo::eq::addVerticalLine (decades, w2 * v, y1, y1 + h2, 0.6f);
    vo::eq::addHorizontalLine (decades, y1 + 0.5f * h2, x1, x1 + w2, 0.65f);
    decadeLines.setPath (decades);
}

//==============================================================================
void TiltEqDispPanel::handleAsyncUpdate()
{
    // Without area or plot width the divisions below would be by zero, so the press is dropped.
    if (! (area.getWidth() > 0.0f && area.getHeight() > 0.0f) || ! (plotWidth() > 0.0f))
        return;
    // The knobs belong to the enclosing FX_TiltEqPnl; without one, the position is not applied.
    auto* owner = findParentComponentOfClass<FX_TiltEqPnl>();
    if (owner == nullptr)
        return;
    const double centre = centreOfShare ((double) (lastMouse.x / plotWidth()));
    const double fy = (double) (lastMouse.y / area.getHeight());
    // Above the top gives 1, below the bottom gives 0. With y = 25 on a display 100 high, tilt is
    // 0.75.
    const double tilt = fy < 0.0 ? 1.0 : (fy > 1.0 ? 0.0 : 1.0 - fy);
    // Both knobs notify their listeners asynchronously, as a user's turn of the knob would.
    owner->getKnob (FX_TiltEqPnl::centreKnob).knob.setValue (centre, sendNotificationAsync);
    owner->getKnob (FX_TiltEqPnl::tiltKnob).knob.setValue (tilt, sendNotificationAsync);
}

void TiltEqDispPanel::enablementChanged()
{
    // Only the curve and the circle hide; the plate, grid and outline remain.
    curve.setVisible (isEnabled());
    circle.setVisible (isEnabled());
}

void TiltEqDispPanel::resized()
{
    area = getLocalBounds().toFloat();
    const float h = area.getHeight();
    // A square 15 % of the height; drawPosCircle sets its position.
    circleArea = { 0.0f, 0.0f, 0.15f * h, 0.15f * h };
    // The stroke is 4 % of the height, kept within 1 .. 2 pixels: 30 high gives 1.2, and 60 or
    // more gives 2.
    strokeThickness = jlimit (1.0f, 2.0f, 0.04f * h);
    createBgImg();
}

void TiltEqDispPanel::timerCallback (int timerId)
{
    if (timerId != gateTimer)
        return;
    // Only the gate timer's ticks reach gateFrames, which governs the animator.
    vo::fxdisplay::gateFrames (*this, animator);
}

//==============================================================================
FX_TiltEqPnl::FX_TiltEqPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_EffectPanelBase (id, title, tree, undo, hub), display (id, hub)
{
    FxPanelControls c;
    c.width = width;
    c.knobs = {
        { .letter = "b", .caption = "Center", .defaultValue = 0.5, .text = centreText,
          .tooltip = "Sets the center frequency." },
        { .letter = "c", .caption = "Tilt", .defaultValue = 0.5, .text = tiltText,
          .tooltip = "Controls the tilt.", .bipolar = true },
        { .letter = "d", .caption = "Q", .defaultValue = 0.5, .text = qText, .tooltip = "Sets the q factor." },
    };
    // The frame's HP and LP boxes, the LP reaching from 500 Hz to 21 kHz and switched out at
    // its default 1; both keep the tooltips they are built with.
    c.boxes = filterBoxes ("e", "f", 1.0);
    // The LP box's text maps its 0..1 value onto 500 .. 21000 Hz.
    c.boxes[lpBox].text = [] (double x) { return vo::fxtext::filterFreqText (x, 500.0, 21000.0); };
    for (auto& b : c.boxes)
        b.boundTooltip = {};
    // buildControls takes the whole control set at once.
    buildControls (std::move (c));

    addAndMakeVisible (display);
    // The display is registered with the panel's hooks after being made visible.
    setHookMember (FxPanelHooks::Member::display, display);
}

String FX_TiltEqPnl::centreText (double x)
{
    return vo::eq::frequencyText (x, vo::eq::tiltCentre, false);
}

String FX_TiltEqPnl::tiltText (double x)
{
    // Exactly 0.5 reads "0dB", with no space.
    if (x == 0.5)
        return "0dB";
    // Both halves give the size in tenths of a dB without a sign. x = 0.75 gives floor(60) = 60,
    // and x = 0.25 gives 60 too; both mean 6 dB.
    const double size = x > 0.5 ? std::floor (240.0 * x - 120.0) : std::floor (120.0 - 240.0 * x);
    return String (size * 0.1) + " dB";
}

String FX_TiltEqPnl::qText (double x)
{
    // x = 0 gives 0.38, x = 1 gives 0.9, and x = 0.5 gives floor(64) x 0.01 = 0.64.
    return String (std::floor (100.0 * (0.52 * x + 0.38)) * 0.01);
}

void FX_TiltEqPnl::startStep()
{
    // The base class's step runs before key +60 is cleared.
    FX_EffectPanelBase::startStep();
    masterData.fxDispSigMap.set (unitId * 100 + 60, 0.0f);
}

void FX_TiltEqPnl::resized()
{
    // With no grid, the knobs, display and filter strip keep their previous bounds.
    const auto grid = layOutOneRowFrame (3);
    if (! grid)
        return;
    placeKnobs (*grid, {}, { centreKnob, tiltKnob, qKnob });
    // The display sits 2 pixels inside the top box.
    display.setBounds (FxLayout::inset (grid->topBox, 2));

    // The HP and LP boxes go into the selector row.
    vo::drive::placeFilterStrip (*this, grid->selectorRow, hpBox, lpBox);
}

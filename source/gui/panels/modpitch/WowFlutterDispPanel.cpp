/*
 * Draws one wow cycle of the wobble as a stroked curve and moves a dot along it at the phase the
 * engine publishes. updatePath samples 128 points into curveValues and into the drawable curve.
 * updatePosPath reads the phase from the shared signal map and places the dot at the stored height
 * of the matching point, so it depends on the curve having been built. Two timers run beside the
 * frame animator: the gate timer keeps the animator running only while the display should follow,
 * and the retry timer rebuilds the curve once the display has a width.
 */
#include "WowFlutterDispPanel.h"

#include "engine/SharedFuncs.h"
#include "gui/base/VoCompare.h"
#include "gui/panels/FxDisplayPoll.h"

#include <cmath>

using namespace juce;

namespace
{
constexpr float step = 0.007874f; // 1 / 127, the curve's step through one wow cycle
constexpr float twoPi = MathConstants<float>::twoPi;

// Wraps a value into 0..1: 1.25 gives 0.25 and -0.25 gives 0.75.
float fraction (float v) noexcept
{
    return v - std::floor (v);
}
} // namespace

WowFlutterDispPanel::WowFlutterDispPanel (MasterData& md, int id, Colour c)
    : unitId (id), keyBase (id * 100), colour (c), masterData (md)
{
    addAndMakeVisible (curve);
    addAndMakeVisible (dot);
    curve.setFill (colour);
    dot.setFill (Colour (dotColour));
    curve.setInterceptsMouseClicks (false, false);
    dot.setInterceptsMouseClicks (false, false);
    // The gate timer starts only if the panel still exists 300 ms later.
    VoGuiTiming::callAfterDelayIfAlive (this, startDelayMs, [this] { startSharedTimer (gateTimer, gateMs); });
}

WowFlutterDispPanel::~WowFlutterDispPanel()
{
    // The timers and the animator stop here because their callbacks use this panel's members.
    stopTimer (gateTimer);
    stopTimer (retryTimer);
    animator.stop();
}

void WowFlutterDispPanel::updatePath()
{
    WowFlutterDispOwner::Values v;
    // Without an owner every value stays 0, so y is the offset 0.5 at each point and the curve is
    // flat.
    if (auto* owner = findParentComponentOfClass<WowFlutterDispOwner>())
        v = owner->wowFlutterValues();

    curve.setFill (colour.brighter (0.1f));
    if (! isEnabled())
    {
        // Switched off (any undo anywhere asks too): enabling it rebuilds the curve.
        stopTimer (retryTimer);
        curve.setPath ({});
        return;
    }
    // A zero or NaN width means no layout yet; the retry timer tries again in 200 ms.
    if (! (area.getWidth() > 0.0f))
    {
        startTimer (retryTimer, retryMs);
        curve.setPath ({});
        return;
    }

    const float amount = 0.8f * v.flutterDepth;
    // The flutter phase advances this much per point, which sets how many flutter cycles fit in
    // one wow cycle: about 6.3 when the log-scaled speed is 0 and about 33.3 when it is 1.
    const float flutterStep = (27.000002f * SharedFuncs::getLogScaledLin (v.flutterSpeed) + 6.3333f) * step;
    // The offset centres the swing, so a wow depth of 0.5 keeps the curve within 0.25..0.75.
    const float offset = (1.0f - v.wowDepth) * 0.5f;

    Path line;
    line.preallocateSpace (600);
    float t = 0.0f, w = 0.0f, s = 0.0f;
    for (int i = 0; i < numPoints; ++i)
    {
        // Flutter bends the wow sine's phase by up to 0.8 × flutter depth radians; y stays within
        // offset..offset + wowDepth.
        const float y = (std::sin (twoPi * t + amount * s) * 0.5f + 0.5f) * v.wowDepth + offset;
        curveValues[(size_t) i] = y;
        const Point<float> p (area.getX() + area.getWidth() * t, area.getY() + (1.0f - y) * area.getHeight());
        if (i == 0)
            line.startNewSubPath (p);
        else
            line.lineTo (p);
        // t steps by 1/127, so point 127 lands just below 1 and the curve spans the whole width;
        // the wrap after the last point is never drawn.
        t = fraction (t + step);
        w = fraction (w + flutterStep);
        s = std::sin (twoPi * w);
    }

    Path outline;
    // The line is rounded, then stroked into an outline, because the drawable fills its path
    // rather than stroking it.
    PathStrokeType (curveStroke, PathStrokeType::mitered, PathStrokeType::butt)
        .createStrokedPath (outline, line.createPathWithRoundedCorners (256.0f));
    curve.setPath (outline);
}

void WowFlutterDispPanel::updatePosPath()
{
    // The engine's phase is read at keyBase + 50, so unit 3 reads key 350.
    const float v = masterData.fxDispSigMap.get (keyBase + 50);
    // A phase that has not moved leaves the dot alone, so a still phase costs nothing per frame.
    if (VoCompare::nearlyEqual (v, lastPosition))
        return;
    lastPosition = v;
    // NaN also fails this test and hides the dot.
    if (! (v >= 0.0f)) // negative: no position to show
    {
        dot.setPath ({});
        return;
    }

    // The phase picks a curve point: 0.5 gives index 64, and 1 or more gives the last index, 127.
    const int index = v >= 1.0f ? numPoints - 1 : jlimit (0, numPoints - 1, (int) ((float) numPoints * v));
    const float height = curveValues[(size_t) index];
    // The dot's x uses the exact phase, while its height comes from the nearest stored point below
    // it.
    Path p;
    if (dotRadius > 0.0f)
        p.addCentredArc (area.getX() + v * area.getWidth(), area.getY() + (1.0f - height) * area.getHeight(), dotRadius,
                         dotRadius, 0.0f, 0.0f, twoPi, true);
    p.closeSubPath();
    dot.setPath (p);
}

//==============================================================================
void WowFlutterDispPanel::gateFollowing()
{
    // The animator is started or stopped according to the display's current state.
    vo::fxdisplay::gateFrames (*this, animator);
}

void WowFlutterDispPanel::visibilityChanged()
{
    gateFollowing();
}

void WowFlutterDispPanel::parentHierarchyChanged()
{
    gateFollowing();
}

void WowFlutterDispPanel::enablementChanged()
{
    // The curve shows only when the display is both enabled and visible.
    curve.setVisible (isEnabled() && isVisible());
    if (isEnabled())
        updatePath();
    // The gate is checked again 500 ms later, and only if the panel still exists.
    VoGuiTiming::callAfterDelayIfAlive (this, enableDelayMs, [this] { gateFollowing(); });
}

void WowFlutterDispPanel::resized()
{
    auto b = getLocalBounds().toFloat();
    // Two pixels stay free on the right, or the whole width if it is under two.
    b.setWidth (b.getWidth() - jmin (b.getWidth(), 2.0f));
    // Margins are 2 % of the width and 12 % of the height, each at least 1; a b of 140 × 50 gives
    // 2.8 and 6, which leaves an area of 134.4 × 38.
    const float mx = jmax (1.0f, 0.02f * b.getWidth()), my = jmax (1.0f, 0.12f * b.getHeight());
    area = { b.getX() + mx, b.getY() + my, jmax (0.0f, b.getWidth() - 2.0f * mx), jmax (0.0f, b.getHeight() - 2.0f * my) };
    // The dot's radius is a tenth of the area's height, kept within 1..20, so a height of 38 gives
    // 3.8.
    dotRadius = area.getHeight() > 0.0f ? jlimit (1.0f, 20.0f, 0.1f * area.getHeight()) : 1.0f;
    updatePath();
}

void WowFlutterDispPanel::timerCallback (int timerId)
{
    if (timerId == gateTimer)
    {
        gateFollowing();
    }
    else if (timerId == retryTimer)
    {
        // The retry runs once; updatePath starts it again if the width is still zero.
        stopTimer (retryTimer);
        updatePath();
    }
}

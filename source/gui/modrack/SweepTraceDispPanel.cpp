/*
 * Runs the sweep trace. A VoFrameFollower calls updatePath every interval while the display is
 * showing and enabled, and reports start and stop through activeChanged. Each subclass reads its
 * signal from MasterData's modDispSigMap at keyBase (unit id x 100) plus an offset, then calls
 * advance. advance extends an open polyline and restrokes it into the child drawable. A resize
 * recomputes the area, draws one step and flags the next step to start a new sweep.
 */
#include "SweepTraceDispPanel.h"

#include "gui/base/VoCompare.h"

using namespace juce;

SweepTraceDispPanel::SweepTraceDispPanel (MasterData& md, int id, float stepShare, Colour traceFill, int intervalMs)
    : unitId (id), keyBase (id * 100), step (stepShare), masterData (md),
      follower (*this, [this] { updatePath(); }, [this] (bool on) { activeChanged (on); }, intervalMs)
{
    // Clicks reach the panel (its menu, the fold's double click).
    setInterceptsMouseClicks (false, false);
    addAndMakeVisible (trace);
    trace.setFill (traceFill);
    trace.setInterceptsMouseClicks (false, false);
}

SweepTraceDispPanel::~SweepTraceDispPanel()
{
    follower.stop();
}

void SweepTraceDispPanel::advance (float level)
{
    if (restartPending)
    {
        restartPending = false;
        // With position at 2, adding a step always passes 0.99, so the next point starts a fresh
        // sweep at the left edge.
        position = 2.0f;
    }
    position += step;
    // Level 0 maps to the bottom and 1 to the top. With an area at y 6, 38 high, level 0.25 gives
    // 6 + 0.75 x 38 = 34.5.
    const float y = area.getY() + (1.0f - level) * area.getHeight();
    // At a step of 1/128, step 126 is at 0.984 and is drawn; step 127 reaches 0.992 and restarts,
    // so a sweep has 127 points.
    if (position > 0.99f)
    {
        position = 0.0f;
        line.clear();
        line.startNewSubPath (area.getX(), y);
        points = 1;
    }
    else
    {
        line.lineTo (area.getX() + position * area.getWidth(), y);
        ++points;
    }
    Path outline;
    // The open polyline is turned into an outline because the drawable fills its path.
    PathStrokeType (strokeWidth, PathStrokeType::mitered, PathStrokeType::butt).createStrokedPath (outline, line);
    trace.setPath (outline);
}

void SweepTraceDispPanel::resized()
{
    const float W = (float) getWidth(), H = (float) getHeight();
    const float mx = jmax (0.02f * W, 1.0f), my = jmax (0.12f * H, 1.0f);
    area = { mx, my, jmax (W - 2.0f * mx, 0.0f), jmax (H - 2.0f * my, 0.0f) };
    updatePath();
    // The step just drawn still extends the old sweep; the flag makes the next one begin afresh in
    // the new area.
    restartPending = true;
}

void SweepTraceDispPanel::visibilityChanged()
{
    follower.update();
}

void SweepTraceDispPanel::parentHierarchyChanged()
{
    follower.update();
}

void SweepTraceDispPanel::enablementChanged()
{
    follower.enablementChanged();
    trace.setVisible (isEnabled());
    follower.update();
}

//==============================================================================
SahDispPanel::SahDispPanel (MasterData& md, int id) : SweepTraceDispPanel (md, id, 1.0f / 128.0f, Colour (fillColour), intervalMs)
{
}

SahDispPanel::~SahDispPanel() = default;

void SahDispPanel::updatePath()
{
    const float phase = masterData.modDispSigMap.get (keyBase + 50);
    if (! VoCompare::nearlyEqual (phase, lastPhase))
    {
        level = jlimit (0.0f, 1.0f, masterData.modDispSigMap.get (keyBase + 51));
        lastPhase = jlimit (1.0e-8f, 1.0f, phase);
        started = true;
    }
    // Once started, every tick advances, even while the phase stands still.
    if (started)
        advance (level);
}

void SahDispPanel::activeChanged (bool active)
{
    // Coming back on screen, the first update starts a new sweep.
    if (active && ! wasActive)
        restartSweep();
    wasActive = active;
}

//==============================================================================
EnvfDispPanel::EnvfDispPanel (MasterData& md, int id)
    : SweepTraceDispPanel (md, id, 1.0f / 256.0f, Colour (fillColour), VoStepAnimator::frameMs)
{
}

EnvfDispPanel::~EnvfDispPanel() = default;

void EnvfDispPanel::updatePath()
{
    advance (jlimit (0.0f, 1.0f, masterData.modDispSigMap.get (keyBase + 50)));
}

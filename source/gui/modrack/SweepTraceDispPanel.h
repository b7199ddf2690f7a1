#pragma once

#include "core/MasterData.h"
#include "gui/base/VoFrameFollower.h"
#include "gui/base/VoGuiBase.h"

// A source's recent output as a trace that runs from left to right across the display, one
// step of `stepShare` of the width per update, and starts again at the left edge once it
// passes 0.99 of the width. The drawing rectangle keeps 2 % of the width and 12 % of the
// height (each at least 1 px) free on every side. A resize draws one step at once and the next
// update starts a new sweep. The display updates itself while it is showing and enabled
// (VoFrameFollower at `intervalMs`); the trace shows only while it is enabled (the unit on and
// unfolded). It paints nothing itself: the trace is a child drawable.
class SweepTraceDispPanel : public VoGuiBase, public VoShownAware
{
public:
    static constexpr float strokeWidth = 1.5f;

    SweepTraceDispPanel (MasterData&, int unitId, float stepShare, juce::Colour traceFill, int intervalMs);
    ~SweepTraceDispPanel() override;

    // One update: what the source published, then a step of the trace.
    virtual void updatePath() = 0;

    juce::Rectangle<float> getArea() const noexcept { return area; }
    float getPosition() const noexcept { return position; }
    // The points of the current sweep.
    int numPoints() const noexcept { return points; }
    bool isFollowing() const { return follower.isFollowing(); }

    void resized() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    // Scrolled or folded into or out of its rack's view: the follower looks at once.
    void shownChanged() override { follower.update(); }
    void enablementChanged() override;

    const int unitId, keyBase;
    const float step;
    juce::DrawablePath trace;

protected:
    // Advances by one step and draws the point at `level` (0 bottom .. 1 top).
    void advance (float level);
    // The next step begins a new sweep at the left edge.
    void restartSweep() noexcept { position = 2.0f; }
    // Called when the display starts or stops updating.
    virtual void activeChanged (bool) {}

    MasterData& masterData;

private:
    VoFrameFollower follower;
    juce::Path line;
    juce::Rectangle<float> area;
    float position = 0.0f;
    int points = 0;
    bool restartPending = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SweepTraceDispPanel)
};

// The random source's display: a step every 55 ms, 1/128 of the width (127 points a sweep), at
// the output published under unit id x 100 + 51 (0..1). Nothing is drawn until the phase
// published under + 50 has changed once; the output is read only when the phase moved, so a
// stopped source draws on at its last level.
class SahDispPanel : public SweepTraceDispPanel
{
public:
    static constexpr int intervalMs = 55;
    // The random accent brightened by 0.1, twice.
    static constexpr juce::uint32 fillColour = 0xfff8cb2c;

    SahDispPanel (MasterData&, int unitId);
    ~SahDispPanel() override;

    void updatePath() override;
    bool hasStarted() const noexcept { return started; }

private:
    void activeChanged (bool active) override;

    float lastPhase = 0.0f, level = 1.0f;
    bool started = false, wasActive = false;
};

// The envelope follower's display: a step every frame (about 60 Hz; fixed, so that a sweep
// takes the same time on every screen), 1/256 of the width (254 points a sweep), at the
// envelope published under unit id x 100 + 50.
class EnvfDispPanel : public SweepTraceDispPanel
{
public:
    // The envelope accent brightened by 0.1, twice.
    static constexpr juce::uint32 fillColour = 0xffd15072;

    EnvfDispPanel (MasterData&, int unitId);
    ~EnvfDispPanel() override;

    void updatePath() override;
};

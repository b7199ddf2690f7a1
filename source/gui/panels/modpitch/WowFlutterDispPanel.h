#pragma once

#include "core/MasterData.h"
#include "gui/base/VoGuiBase.h"
#include "gui/base/VoMovingShape.h"
#include "gui/base/VoGuiTiming.h"

#include <array>

// A panel that holds a wow-and-flutter display: the current values (0..1) of its wow depth,
// flutter speed and flutter depth knobs, from which the display draws its curve.
class WowFlutterDispOwner
{
public:
    struct Values
    {
        float wowDepth = 0.0f, flutterSpeed = 0.0f, flutterDepth = 0.0f;
    };
    virtual ~WowFlutterDispOwner() = default;
    virtual Values wowFlutterValues() = 0;
};

// One wow cycle of the pitch wobble as a 128-point curve (the wow speed only stretches
// time, so it plays no part), with a dot at the wow phase the unit's engine publishes under
// key unit id x 100 + 50 (0..1; a negative value shows no dot). The curve is rebuilt from
// the nearest WowFlutterDispOwner among its parents when the owner's knobs change, on layout,
// after undo or redo and when it is enabled again; while the display has no width it retries
// every 200 ms, while it is disabled (its unit off) it builds nothing and waits. The dot
// follows the published phase once per frame while the display is showing and enabled and
// not clipped away by a folded panel or a scrolled lane (a gate timer checks
// every 500 ms, from 300 ms after construction; folding, scrolling and hiding also tell it at
// once), and is redrawn only when the phase moved. It paints nothing itself: the curve is a
// child drawable, the dot a child shape that moves without moving a component.
class WowFlutterDispPanel : public VoGuiBase, public VoMultiTimer, public VoShownAware
{
public:
    static constexpr int startDelayMs = 300, gateTimer = 2, gateMs = 500, retryTimer = 3, retryMs = 200,
                         enableDelayMs = 500;
    static constexpr int numPoints = 128;
    static constexpr juce::uint32 dotColour = 0xffffffff;
    static constexpr float curveStroke = 1.5f;

    WowFlutterDispPanel (MasterData&, int unitId, juce::Colour);
    ~WowFlutterDispPanel() override;

    // Rebuilds the curve from the owner's knob values (flat at mid height without an owner).
    void updatePath();
    // Moves the dot to the published wow phase, when it moved.
    void updatePosPath();

    bool isFollowing() const { return animator.isRunning(); }
    juce::Rectangle<float> getArea() const noexcept { return area; }
    float getDotRadius() const noexcept { return dotRadius; }
    // Height (0..1, 1 at the top) of curve point i.
    float curveValue (int i) const noexcept { return curveValues[(size_t) juce::jlimit (0, numPoints - 1, i)]; }

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void enablementChanged() override;
    void resized() override;
    void timerCallback (int timerId) override;
    void shownChanged() override { gateFollowing(); }

    const int unitId, keyBase;
    const juce::Colour colour;
    juce::DrawablePath curve;
    VoMovingShape dot;

private:
    // Follows the dot exactly while the display is on screen and enabled.
    void gateFollowing();

    MasterData& masterData;
    VoStepAnimator animator { [this] { updatePosPath(); return true; } };
    std::array<float, numPoints> curveValues {};
    float lastPosition = 0.0f;
    juce::Rectangle<float> area;
    float dotRadius = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WowFlutterDispPanel)
};

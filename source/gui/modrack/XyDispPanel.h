#pragma once

#include "core/MasterData.h"
#include "gui/base/VoFrameFollower.h"
#include "gui/base/VoGuiBase.h"

// What an XY pad reads and sets: its panel's X and Y knobs (0..1).
class XyPadOwner
{
public:
    virtual ~XyPadOwner() = default;
    virtual juce::Point<float> knobPosition() = 0;
    // Both knobs at once, as a click or drag on the pad asks (written as the user's edits).
    virtual void setKnobsFromPad (float x, float y) = 0;
};

// The XY pad: a filled dark dot at the source's output (published under unit id x 100 + 50 and
// + 51, 0..1, with modulation and glide) and a lighter circle at the panel's own knob values
// (drawn as an outline until the mouse hovers over it or presses on the pad). Both are 0.16 of
// the pad's height across and stay inside the pad; the hover test uses the circle's unclamped
// place. A click or drag sets both knobs (x left to right, y bottom to top, clamped to 0..1)
// through one asynchronous update. The dot follows every 60 ms while the pad is showing and
// enabled (VoFrameFollower), redrawn only when the output moved; both show only while the pad
// is enabled.
class XyDispPanel : public VoGuiBase, public VoShownAware, private juce::AsyncUpdater
{
public:
    static constexpr int intervalMs = 60;
    static constexpr float diameterShare = 0.16f, outlineWidth = 1.0f;
    // The XY accent brightened by 0.1, and that darkened by 2.
    static constexpr juce::uint32 padColour = 0xfff8aba5, dotColour = 0xff523937;

    XyDispPanel (XyPadOwner&, MasterData&, int unitId);
    ~XyDispPanel() override;

    // One step of the output dot.
    void updatePath();
    // Redraws the knob circle at the owner's knob values.
    void drawPosCircle();

    // Where a circle of diameter d for a position (u, v) is drawn: clamped into the pad.
    juce::Rectangle<float> placeCircle (float u, float v, float d) const noexcept;
    float getDiameter() const noexcept { return diameter; }
    bool isHovering() const noexcept { return hovering; }
    bool isCircleFilled() const noexcept { return circleFilled; }
    bool isFollowing() const { return follower.isFollowing(); }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void resized() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    // Scrolled or folded into or out of its rack's view: the follower looks at once.
    void shownChanged() override { follower.update(); }
    void enablementChanged() override;

    const int unitId, keyBase;
    juce::DrawablePath outputDot, knobCircle;

private:
    void handleAsyncUpdate() override;
    void press (juce::Point<float>);

    XyPadOwner& owner;
    MasterData& masterData;
    VoFrameFollower follower { *this, [this] { updatePath(); }, {}, intervalMs };
    float w = 0.0f, h = 0.0f, diameter = 0.0f;
    juce::Point<float> lastOutput, circleTopLeft, mouse;
    bool started = false, placeChanged = false, hovering = false, pressed = false, circleFilled = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XyDispPanel)
};

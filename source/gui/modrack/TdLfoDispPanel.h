#pragma once

#include "core/MasterData.h"
#include "gui/base/VoFrameFollower.h"
#include "gui/base/VoGuiBase.h"
#include "gui/base/VoMovingShape.h"

#include <limits>

// What a 2-D LFO's figure display draws: the owning panel's settings.
struct TdLfoFigure
{
    int figure = 1;                    // 1..6
    float shape = 0.0f, size = 1.0f;   // the Shape and Size knobs, 0..1
};

class TdLfoDispOwner
{
public:
    virtual ~TdLfoDispOwner() = default;
    virtual TdLfoFigure tdLfoFigure() = 0;
};

// A 2-D LFO's figure (the chosen one, turned or bent by Shape and scaled by Size) and a dot at
// the point the engine publishes: X under unit id x 100 + 50 and Y under + 51, each -1..1, on
// the same mapping as the figure's points. The figure is redrawn when the owner says a setting
// changed (updateBaseShapePath) and on layout. While the display is showing and enabled the
// dot follows once per frame (VoFrameFollower), moved only when the point moved. A disabled
// display (the unit off or folded) shows neither figure nor dot. It paints nothing itself: the
// figure is a child drawable, the dot a child VoMovingShape.
class TdLfoDispPanel : public VoGuiBase, public VoShownAware
{
public:
    static constexpr float strokeWidth = 1.5f;
    // The 2-D LFO accent 0xff9fc24d brightened by 0.1, and the dot.
    static constexpr juce::uint32 figureColour = 0xffa7c75d, dotColour = 0xffc0c0c0;

    TdLfoDispPanel (TdLfoDispOwner& owner, MasterData&, int unitId);
    ~TdLfoDispPanel() override;

    // Redraws the figure from the owner's settings (empty while disabled).
    void updateBaseShapePath();
    // Redraws the dot at the published point when it moved (empty while disabled).
    void updateCirclePath();

    // The drawing rectangle (c, c, w, h); c is also the dot's radius.
    juce::Rectangle<float> getArea() const noexcept { return { margin, margin, areaW, areaH }; }
    float getMargin() const noexcept { return margin; }
    bool isFollowing() const { return follower.isFollowing(); }

    void resized() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    // Scrolled or folded into or out of its rack's view: the follower looks at once.
    void shownChanged() override { follower.update(); }
    void enablementChanged() override;

    const int unitId, keyBase;
    juce::DrawablePath figure;
    VoMovingShape dot;

private:
    TdLfoDispOwner& owner;
    MasterData& masterData;
    VoFrameFollower follower { *this, [this] { updateCirclePath(); } };
    float margin = 0.0f, areaW = 0.0f, areaH = 0.0f;
    // The point the dot was last drawn at; NaN: none drawn.
    float lastX = std::numeric_limits<float>::quiet_NaN(), lastY = std::numeric_limits<float>::quiet_NaN();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TdLfoDispPanel)
};

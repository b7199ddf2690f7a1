#pragma once

#include "gui/base/VoFrameFollower.h"
#include "gui/base/VoGuiBase.h"

class MasterData;

// The running position of a shaper source: a bar filled from the left to the source's current
// phase (0..1, published under unit id x 100 + 50), inside the panel less one pixel on every
// side. The compact shaper panel shows it under its shape, the full-size shaper editor under
// its curve.
//
// The bar follows the phase once per frame only while the panel is showing and enabled
// (VoFrameFollower), and shows only then. The bar's path is rebuilt only when the phase changed.
class ShaperPosPanel : public VoGuiBase, public VoShownAware
{
public:
    static constexpr int phaseKey = 50;
    static constexpr juce::uint32 barColour = 0xffa0a0a0;

    ShaperPosPanel (int unitId, MasterData&);
    ~ShaperPosPanel() override;

    // The per-frame step: reads the phase and rebuilds the bar when it changed.
    void updatePosition();

    // The bar follows the phase (the panel is showing and enabled).
    bool isFollowing() const { return follower.isFollowing(); }
    float getShownPhase() const noexcept { return lastShown; }
    // How often the bar's path was rebuilt.
    int getRebuildCount() const noexcept { return rebuilds; }
    juce::Rectangle<float> getInnerBounds() const noexcept { return inner; }

    void resized() override;
    void enablementChanged() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    // Scrolled or folded into or out of its rack's view: the follower looks at once.
    void shownChanged() override { follower.update(); }

    const int unitId, keyBase;
    juce::DrawablePath bar;

private:
    void rebuildBar();

    MasterData& masterData;
    float lastShown = 0.0f;
    int rebuilds = 0;
    juce::Rectangle<float> inner;
    VoFrameFollower follower { *this, [this] { updatePosition(); }, [this] (bool on) { bar.setVisible (on); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShaperPosPanel)
};

#pragma once

#include "gui/base/VoGuiBase.h"
#include "gui/base/VoGuiTiming.h"

class MasterData;

// The running position of a shaper source: a bar filled from the left to the source's current
// phase (0..1, published under unit id x 100 + 50), inside the panel less one pixel on every
// side. The compact shaper panel shows it under its shape, the full-size shaper editor under
// its curve.
//
// The bar follows the phase once per frame only while the panel is showing and enabled; a
// check once a second (also on every change of enablement, visibility or place in the tree)
// starts and stops that; a disabled panel hides its bar. The bar's path is rebuilt only when the
// phase changed. The check itself runs only while the panel is enabled
// (a disabled panel runs nothing); it is what notices a parent shown again.
class ShaperPosPanel : public VoGuiBase, private juce::MultiTimer
{
public:
    static constexpr int checkTimer = 1, checkIntervalMs = 1000;
    static constexpr int phaseKey = 50;
    static constexpr juce::uint32 barColour = 0xffa0a0a0;

    ShaperPosPanel (int unitId, MasterData&);
    ~ShaperPosPanel() override;

    // The per-frame step: reads the phase and rebuilds the bar when it changed.
    void updatePosition();

    // The bar follows the phase (the panel is showing and enabled).
    bool isFollowing() const { return animator.isRunning(); }
    // The check once a second runs.
    bool isChecking() const { return isTimerRunning (checkTimer); }
    float getShownPhase() const noexcept { return lastShown; }
    // How often the bar's path was rebuilt.
    int getRebuildCount() const noexcept { return rebuilds; }
    juce::Rectangle<float> getInnerBounds() const noexcept { return inner; }

    void resized() override;
    void enablementChanged() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    const int unitId, keyBase;
    juce::DrawablePath bar;

private:
    void timerCallback (int timerId) override;
    // Starts or stops the per-frame step and the check by the panel's state.
    void updateActivity();
    void rebuildBar();

    MasterData& masterData;
    float lastShown = 0.0f;
    int rebuilds = 0;
    juce::Rectangle<float> inner;
    VoStepAnimator animator { [this]
                              {
                                  updatePosition();
                                  return true;
                              } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShaperPosPanel)
};

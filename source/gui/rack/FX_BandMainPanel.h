#pragma once

#include "FX_CenterContent.h"

#include "gui/base/VoCLAF_Base.h"
#include "gui/base/VoGuiBase.h"
#include "gui/base/VoWindows.h"

class MasterData;

// The full view of one lane: its rack in a horizontally scrolling viewport. It lays out the
// rack's slots and panels, keeps the lane's scroll position in the master tree ("z_m",
// "z_n", "z_o": the view's x as a fraction of the rack's width, written without undo),
// scrolls a new unit into view and shows the drop indicator while the rack takes a drag.
class FX_BandMainPanel : public VoGuiBase, public juce::MultiTimer, public juce::ScrollBar::Listener
{
public:
    enum TimerId
    {
        storeTimer = 0 // stores the view position
    };
    static constexpr int storeStartDelayMs = 2000, storeIntervalMs = 1000;
    static constexpr int horizontalStep = 150, verticalStep = 16;

    FX_BandMainPanel (int lane, juce::AudioProcessorValueTreeState&, juce::ValueTree masterTree, juce::UndoManager&,
                      MasterData&);
    ~FX_BandMainPanel() override;

    // The master-tree property of a lane's view position.
    static juce::Identifier viewPositionProperty (int lane);
    // A lane's sideways scrolling viewport (the lane view's and the compact strip's): steps of
    // 150 and 16, a horizontal scroll bar only, shown even when everything fits, drawn by `barLaf`.
    static void setUpLaneViewport (MyViewport& viewport, juce::Component& content, juce::LookAndFeel& barLaf);

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {} // stops here
    void visibilityChanged() override;
    void resized() override;
    void scrollBarMoved (juce::ScrollBar*, double newRangeStart) override;
    void timerCallback (int timerID) override;

    // Scrolls so that the unit is fully visible, with two slot widths to spare.
    void updateViewPosForNewUnit (int unitId);
    // The model was replaced: the next layout with units takes the stored view position
    // instead of where the view stands.
    void restoreStoredViewPosition() noexcept { takeStoredPosition = true; }
    void showDropIndicator (bool show);

    FX_CenterContent& getRack() noexcept { return rack; }
    MyViewport& getViewport() noexcept { return viewport; }
    const juce::DrawablePath& getDropIndicator() const noexcept { return dropIndicator; }
    juce::Rectangle<int> getViewportBounds() const noexcept { return viewportBounds; }

private:
    // The stored fraction (0 when missing or not a number, at most 1); where the view
    // stands now, as a fraction of the rack's width.
    double storedViewFraction() const;
    double currentViewFraction() const;
    void startStoring();

    juce::SharedResourcePointer<VoCLAF_Base> scrollBarLaf;
    const int lane;
    juce::Rectangle<int> viewportBounds;
    juce::DrawablePath dropIndicator;
    MyViewport viewport;
    juce::ValueTree masterTree;
    const juce::Identifier viewPosProperty;
    // A layout takes the stored position until one has placed units (after the build and
    // after the model was replaced); afterwards it keeps where the view stands.
    bool takeStoredPosition = true;
    bool storingStarted = false;
    FX_CenterContent rack;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_BandMainPanel)
};

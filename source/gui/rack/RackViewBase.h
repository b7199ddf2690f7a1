#pragma once

#include "gui/base/VoCLAF_Base.h"
#include "gui/base/VoGuiBase.h"
#include "gui/base/VoGuiTiming.h"
#include "gui/base/VoWindows.h"

#include <vector>

class AddComp;
class RackPanelBase;

// The view of a rack, shared by the lane views and the modulation rack: the rack's content (its
// "+" slots and unit panels in alternation, slot first and last) in a horizontally scrolling
// viewport. It lays them out, keeps the view position in the master tree (the view's x as a
// fraction of the content's width, written without undo, at most once a second while the view
// is shown) and scrolls a unit into view.
//
// A layout takes the stored position until one has placed units (after the build, and after
// the model was replaced); afterwards it keeps where the view stands, which may be newer than
// the stored one by up to a second.
class RackViewBase : public VoGuiBase, public VoMultiTimer, public juce::ScrollBar::Listener
{
public:
    enum TimerId
    {
        storeTimer = 0 // stores the view position
    };
    static constexpr int storeStartDelayMs = 2000, storeIntervalMs = 1000;
    static constexpr int horizontalStep = 150, verticalStep = 16;

    ~RackViewBase() override;

    // A rack's sideways scrolling viewport: steps of 150 and 16, a horizontal scroll bar only,
    // shown even when everything fits, drawn by `barLaf`.
    static void setUpRackViewport (MyViewport& viewport, juce::Component& content, juce::LookAndFeel& barLaf);

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {} // stops here
    void visibilityChanged() override;
    // The rack layout: slots and panels in alternation, the content as wide as they need.
    void resized() override;
    void scrollBarMoved (juce::ScrollBar*, double newRangeStart) override;
    void timerCallback (int timerID) override;

    // Scrolls so that the unit's panel is fully visible, with two slot widths to spare.
    void updateViewPosForNewUnit (int unitId);
    // The model was replaced: the next layout with units takes the stored view position
    // instead of where the view stands.
    void restoreStoredViewPosition() noexcept { takeStoredPosition = true; }

    MyViewport& getViewport() noexcept { return viewport; }
    juce::Rectangle<int> getViewportBounds() const noexcept { return viewportBounds; }
    // The width of one add slot at the last layout.
    int getSlotWidth() const noexcept { return slotWidth; }

protected:
    RackViewBase (juce::ValueTree masterTree, const juce::Identifier& viewPositionProperty);

    // The derived view calls it once its content exists: the content goes into the viewport,
    // and the view position is stored from 2 s later on.
    void attachContent (juce::Component& content);

    // What the layout places, in rack order.
    virtual std::vector<RackPanelBase*> getRackPanels() const = 0;
    virtual std::vector<AddComp*> getRackSlots() const = 0;

    juce::ValueTree masterTree;

private:
    // The stored fraction (0 when missing or not a number, at most 1); where the view
    // stands now, as a fraction of the content's width.
    double storedViewFraction() const;
    double currentViewFraction() const;
    void startStoring();
    RackPanelBase* findPanel (int unitId) const;

    juce::SharedResourcePointer<VoCLAF_Base> scrollBarLaf;
    juce::Rectangle<int> viewportBounds;
    MyViewport viewport;
    juce::Component* content = nullptr;
    const juce::Identifier viewPosProperty;
    int slotWidth = 0;
    bool takeStoredPosition = true;
    bool storingStarted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RackViewBase)
};

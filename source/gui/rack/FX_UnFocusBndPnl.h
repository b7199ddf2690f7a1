#pragma once

#include "core/FxNameData.h"
#include "gui/base/VoCLAF_Base.h"
#include "gui/base/VoGuiBase.h"
#include "gui/base/VoWindows.h"

#include <functional>
#include <memory>
#include <vector>

class FX_UnFocusBndPnl;
class FX_UnFocusBndPnlView;
class FX_UnFocusComp;
class FX_MainPanel;

// The compact strip of a collapsed lane: one small item per unit in lane order, each with
// its type's short name and a grip on its left. A click on the strip or an item expands the
// lane; an item's grip drags its unit (the same drag as a unit's title strip); units dropped
// on an item swap with it (or take its place, when they come from another lane), units of
// another lane dropped right of the last item join the lane at its end. The strips never
// write an order text: drops go to the lane racks.

// The grip on an item's left edge.
class TitleBar2 : public juce::Component, public juce::SettableTooltipClient
{
public:
    TitleBar2 (FX_UnFocusComp& owner, int unitId, juce::Colour gripColour);

    // While a unit is dragged over the item the grip is filled brighter (by 0.5).
    void setDropHighlight (bool on);
    bool isHovered() const noexcept { return hovered; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override {} // a press on the grip does nothing
    // Starts the unit's drag (UnitDrag) once the press has lasted long enough.
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void resized() override;

    juce::SharedResourcePointer<ZiZEDEV3_ColorTheme> colours;
    const int unitId;
    const juce::Colour gripColour;
    juce::DrawablePath gripPath, dotsPath;
    FX_UnFocusComp& owner;

private:
    void updateFill();

    bool hovered = false, dropHighlighted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TitleBar2)
};

// One unit in a compact strip: its body, its type's short name, the drop highlight and the grip.
class FX_UnFocusComp : public VoGuiBase, public juce::DragAndDropTarget
{
public:
    static constexpr float nameHeight = 10.0f, nameMinHorizontalScale = 0.8f;

    FX_UnFocusComp (int unitId, const juce::String& name, FX_UnFocusBndPnl* strip, juce::Colour gripColour);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void resized() override;
    bool isInterestedInDragSource (const SourceDetails&) override;
    bool shouldDrawDragImageWhenOver() override { return true; }
    void itemDropped (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;

    // The drag of another effect unit (its id other than this item's) that the item's lane
    // takes: any of its own lane, one of another lane while the lane has room.
    bool canAcceptDragSrc (const SourceDetails&) const;
    // The strip's lane; -1 without a strip.
    int lane() const noexcept;

    juce::SharedResourcePointer<FxNameData> names;
    bool dragOver = false;
    const int unitId;
    juce::DrawablePath background, dropHighlight, namePath;
    TitleBar2 grip;
    const juce::String name;
    FX_UnFocusBndPnl* const strip;

private:
    void showDropHighlight (bool on);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_UnFocusComp)
};

// The strip itself, the viewed component of its holder's viewport.
class FX_UnFocusBndPnl : public VoGuiBase, public juce::DragAndDropTarget
{
public:
    static constexpr int itemX = 8, itemPitch = 68, itemY = 5, itemWidth = 64;
    // An item rebuilds its strip this long after a unit was dropped on it.
    static constexpr int rebuildAfterDropMs = 100;

    FX_UnFocusBndPnl (int lane, juce::ValueTree masterTree);
    ~FX_UnFocusBndPnl() override;

    // The width the strip needs for n items.
    static int contentWidth (int numItems) noexcept { return itemPitch * numItems + 12; }

    // Rebuilds the items from the lane's order text (the holder first fits the strip's width
    // to them), unless they already show its units at the strip's size. Every item may be
    // deleted: none may be used afterwards.
    void updateOrderComp();
    // Appends the ids of the lane's order text (as the lane rack reads it).
    void getFxList (std::vector<int>& ids) const;
    // Expands this lane in the lanes panel.
    void expandLane();
    // The hover outline, shown while the mouse is over the strip or one of its items.
    void showHover (bool on);
    // The lane's rack holds the most units it can (false outside a lanes panel).
    bool isLaneFull() const;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void resized() override;
    bool isInterestedInDragSource (const SourceDetails&) override;
    bool shouldDrawDragImageWhenOver() override { return true; }
    void itemDropped (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    // A unit of another lane dropped on the strip's free end joins the lane at its end.
    void unitPaelIsDropped (const SourceDetails&);

    const std::vector<std::unique_ptr<FX_UnFocusComp>>& getItems() const noexcept { return items; }
    const juce::DrawablePath& getHoverOutline() const noexcept { return hoverOutline; }

    // Seam: where the mouse is on the screen, which a drag over the strip's free end is
    // judged by.
    std::function<juce::Point<float>()> mouseScreenPosition;

    juce::SharedResourcePointer<FxNameData> names;
    const int lane;
    FX_UnFocusBndPnlView* view = nullptr;

private:
    FX_MainPanel* findLanes() const;
    void showDropIndicator (bool show);

    juce::DrawablePath hoverOutline;
    std::vector<std::unique_ptr<FX_UnFocusComp>> items;
    juce::Point<int> builtSize { -1, -1 }; // the strip's size when the items were made
    juce::ValueTree masterTree;
    const juce::Identifier orderProperty;
    bool rebuilding = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_UnFocusBndPnl)
};

// The holder of a lane's compact strip: a sideways scrolling viewport around the strip and,
// behind it, the drop indicator that shows while the strip takes a unit at its end.
class FX_UnFocusBndPnlView : public VoGuiBase
{
public:
    static constexpr int scrollBarThickness = 6;

    FX_UnFocusBndPnlView (int lane, juce::ValueTree masterTree, juce::UndoManager&);
    ~FX_UnFocusBndPnlView() override;

    void resized() override;
    // Fits the strip's size to its view and to the units of the order text, keeping where the
    // view stands.
    void fitStrip();

    void showDropIndicator (bool show) { dropIndicator.setVisible (show); }
    const juce::DrawablePath& getDropIndicator() const noexcept { return dropIndicator; }
    MyViewport& getViewport() noexcept { return viewport; }
    FX_UnFocusBndPnl& getStrip() noexcept { return strip; }

private:
    // At least the view's width and as wide as the order text's units need.
    juce::Point<int> stripSize() const;

    juce::SharedResourcePointer<VoCLAF_Base> scrollBarLaf;
    MyViewport viewport;
    juce::DrawablePath dropIndicator;
    FX_UnFocusBndPnl strip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_UnFocusBndPnlView)
};

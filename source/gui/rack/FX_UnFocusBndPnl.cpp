/*
 * Draws a collapsed lane as a strip of small items, one per unit id in the lane's order text,
 * inside a horizontal viewport. An item's grip starts a unit drag after a long enough press. An
 * item takes drops aimed at its unit and expands the lane when clicked. The strip rebuilds its
 * items from the order text and takes drops on its free end past the last item. Each drop is
 * handed to the target lane's rack through unitOrderChanged, and the strip then rebuilds from the
 * order text, which the rack writes shortly after a change.
 */
#include "FX_UnFocusBndPnl.h"

#include "FX_BandMainPanel.h"
#include "FX_CenterContent.h"
#include "FX_MainPanel.h"
#include "UnitDrag.h"

#include "gui/base/VoGuiTiming.h"
#include "gui/base/VoTypefaces.h"
#include "gui/icons/VoIconPaths.h"
#include "gui/icons/VoStoredIcons.h"

using namespace juce;

namespace
{
const Colour hoverOutlineColour { 0xffd1de4c };
const Colour gripHoverColour { 0xffc0c0c0 };
const Colour dotsColour { 0xff000000 };
constexpr float cornerSize = 2.0f;
constexpr int gripWidthMax = 15;

// Strokes the shape at 1 px and returns the stroke as a filled path, so a drawable filled with it
// shows only the outline.
Path outlineOf (const Path& shape)
{
    Path outline;
    PathStrokeType (1.0f).createStrokedPath (outline, shape);
    return outline;
}
} // namespace

//==============================================================================
TitleBar2::TitleBar2 (FX_UnFocusComp& item, int id, Colour colour) : unitId (id), gripColour (colour), owner (item)
{
    gripPath.setFill (gripColour);
    dotsPath.setFill (dotsColour);
    addAndMakeVisible (gripPath);
    addAndMakeVisible (dotsPath);
}

void TitleBar2::resized()
{
    const float w = (float) getWidth(), h = (float) getHeight();
    Path grip;
    // Only the left corners are rounded; the item body rounds only its right corners, so grip and
    // body together form one rounded shape.
    grip.addRoundedRectangle (0.0f, 0.0f, w, h, cornerSize, cornerSize, true, false, true, false);
    gripPath.setPath (grip);
    // The dots fill the grip less 2 px on each side and 12 px at top and bottom, clamped to zero
    // on a small grip.
    dotsPath.setPath (VoIcons::fitted (VoIcons::load (VoIcons::svgDrgDot),
                                       { 2.0f, 12.0f, jmax (0.0f, w - 4.0f), jmax (0.0f, h - 24.0f) }));
}

void TitleBar2::updateFill()
{
    // A drop highlight wins over hover, and hover wins over the plain colour.
    gripPath.setFill (dropHighlighted ? gripColour.brighter (0.5f) : hovered ? gripHoverColour : gripColour);
}

void TitleBar2::setDropHighlight (bool on)
{
    dropHighlighted = on;
    updateFill();
}

void TitleBar2::mouseEnter (const MouseEvent&)
{
    hovered = true;
    updateFill();
}

void TitleBar2::mouseExit (const MouseEvent&)
{
    hovered = false;
    updateFill();
}

void TitleBar2::mouseDoubleClick (const MouseEvent& e)
{
    // Double clicks go to the item, in the item's coordinates.
    owner.mouseDoubleClick (e.getEventRelativeTo (&owner));
}

void TitleBar2::mouseDrag (const MouseEvent& e)
{
    auto* item = findParentComponentOfClass<FX_UnFocusComp>();
    auto* container = DragAndDropContainer::findParentDragContainerFor (this);
    // A drag starts only inside an item and a drag container, when no drag is running and the
    // press has lasted long enough. The description carries the unit id and the item's lane.
    if (item == nullptr || container == nullptr || container->isDragAndDropActive() || ! UnitDrag::pressedLongEnough (e))
        return;
    UnitDrag::start (*container, *item, UnitDrag::fxUnitDescription (String (unitId), item->lane()), 1.0f, { 0.2, 0.5 }, e);
}

//==============================================================================
FX_UnFocusComp::FX_UnFocusComp (int id, const String& unitName, FX_UnFocusBndPnl* owningStrip, Colour gripColour)
    : unitId (id), grip (*this, id, gripColour), name (unitName), strip (owningStrip)
{
    background.setFill (colours->bandOrderColour);
    dropHighlight.setFill (colours->bandOrderTextColour);
    namePath.setFill (colours->bandOrderTextColour);
    addAndMakeVisible (background);
    addChildComponent (dropHighlight);
    addAndMakeVisible (namePath);
    addAndMakeVisible (grip);
}

void FX_UnFocusComp::resized()
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // The grip is at most 15 px wide and is drawn 1 px narrower, which leaves a seam. An item 60
    // px wide gets a 14 px grip and a body from x = 15 to 60.
    const int s = jmin (getWidth(), gripWidthMax);
    const float sf = (float) s;
    grip.setBounds (0, 0, jmax (0, s - 1), getHeight());

    Path body;
    body.addRoundedRectangle (sf, 0.0f, w - sf, h, cornerSize, cornerSize, false, true, false, true);
    background.setPath (body);

    Path edge;
    edge.addRoundedRectangle (sf + 0.5f, 0.5f, jmax (0.0f, w - sf - 1.0f), jmax (0.0f, h - 1.0f), cornerSize, cornerSize,
                              false, true, false, true);
    dropHighlight.setPath (outlineOf (edge));

    Path text;
    GlyphArrangement glyphs;
    // The name is fitted on one centred line inside the body and may be squeezed down to
    // nameMinHorizontalScale.
    glyphs.addFittedText (VoFont::withPointHeight ("SemiBold", nameHeight), name, sf, 0.0f, w - sf, h,
                          Justification::centred, 1, nameMinHorizontalScale);
    glyphs.createPath (text);
    namePath.setPath (text);
}

void FX_UnFocusComp::mouseEnter (const MouseEvent&)
{
    if (strip != nullptr)
        strip->showHover (true);
}

void FX_UnFocusComp::mouseExit (const MouseEvent&)
{
    if (strip != nullptr)
        strip->showHover (false);
}

void FX_UnFocusComp::mouseDown (const MouseEvent&)
{
    // Expanding the lane may rebuild the strip's items, this one included.
    if (strip != nullptr)
        strip->expandLane();
}

void FX_UnFocusComp::showDropHighlight (bool on)
{
    dragOver = on;
    dropHighlight.setVisible (on);
    grip.setDropHighlight (on);
}

int FX_UnFocusComp::lane() const noexcept
{
    // -1 when the item has no strip.
    return strip != nullptr ? strip->lane : -1;
}

bool FX_UnFocusComp::canAcceptDragSrc (const SourceDetails& details) const
{
    const auto dragged = UnitDrag::readFxUnit (details.description);
    // Accepts a readable unit other than this one, and only if laneTakes allows it for this lane
    // given whether the lane is full.
    return dragged && dragged->unitId != unitId
           && UnitDrag::laneTakes (*dragged, lane(), strip != nullptr && strip->isLaneFull());
}

bool FX_UnFocusComp::isInterestedInDragSource (const SourceDetails& details)
{
    return canAcceptDragSrc (details);
}

void FX_UnFocusComp::itemDragEnter (const SourceDetails&)
{
    showDropHighlight (true);
}

void FX_UnFocusComp::itemDragExit (const SourceDetails&)
{
    showDropHighlight (false);
}

void FX_UnFocusComp::itemDropped (const SourceDetails& details)
{
    showDropHighlight (false);
    const auto dragged = UnitDrag::readFxUnit (details.description);
    if (! dragged)
        return;
    const int target = unitId;
    // An item without a strip has lane -1, which is clamped to lane 0.
    const int targetLane = jlimit (0, FX_MainPanel::numLanes - 1, lane());
    auto* lanes = findParentComponentOfClass<FX_MainPanel>();

    // The rack's layout may rebuild the strip and delete this item: the strip's rebuild is
    // arranged first, and nothing of this item is touched after the rack's call.
    if (strip != nullptr)
        VoGuiTiming::callAfterDelayIfAlive (strip, FX_UnFocusBndPnl::rebuildAfterDropMs,
                                            [s = strip] { s->updateOrderComp(); });
    // The rack does the move or swap, with this item as the target.
    if (lanes != nullptr)
        lanes->getRack (targetLane).unitOrderChanged (dragged->sourceLane, dragged->unitId, target);
}

//==============================================================================
FX_UnFocusBndPnl::FX_UnFocusBndPnl (int laneIndex, ValueTree tree)
    : mouseScreenPosition (FX_CenterContent::defaultMouseScreenPosition),
      lane (laneIndex),
      masterTree (tree),
      orderProperty (FX_MainPanel::orderProperty (laneIndex))
{
    hoverOutline.setFill (hoverOutlineColour);
    addChildComponent (hoverOutline);
}

FX_UnFocusBndPnl::~FX_UnFocusBndPnl() = default;

FX_MainPanel* FX_UnFocusBndPnl::findLanes() const
{
    return findParentComponentOfClass<FX_MainPanel>();
}

void FX_UnFocusBndPnl::getFxList (std::vector<int>& ids) const
{
    // A missing property falls back to "FX:", which yields no ids because its first three
    // characters are dropped.
    for (const int id : FX_CenterContent::readOrderIds (masterTree.getProperty (orderProperty, "FX:").toString()))
        ids.push_back (id);
}

void FX_UnFocusBndPnl::updateOrderComp()
{
    // fitStrip resizes the strip, which calls resized and so this method again; the flag stops
    // that nested call.
    if (rebuilding)
        return; // the strip's own resize during a rebuild
    const ScopedValueSetter<bool> guard (rebuilding, true);

    // A unit may have joined while the lane is collapsed: the strip grows with its items.
    if (view != nullptr)
        view->fitStrip();

    // Items that already show the lane's units at this size stay as they are (rebuilding them
    // would only repaint the strip).
    std::vector<int> ids;
    getFxList (ids);
    // std::equal with both ranges also compares lengths, so the items are kept only when they
    // match the ids in count and in order.
    if (builtSize == Point<int> (getWidth(), getHeight())
        && std::equal (ids.begin(), ids.end(), items.begin(), items.end(), [] (int id, const auto& item) { return item->unitId == id; }))
        return;
    builtSize = { getWidth(), getHeight() };

    for (auto& item : items)
        removeChildComponent (item.get());
    items.clear();

    const float w = (float) getWidth(), h = (float) getHeight();
    Path frame;
    // The hover outline traces a frame inset 1 px inside the strip.
    frame.addRoundedRectangle (1.0f, 1.0f, jmax (0.0f, w - 2.0f), jmax (0.0f, h - 2.0f), 1.0f);
    hoverOutline.setPath (outlineOf (frame));

    const auto gripColour = colours->panelBodyColour.darker (0.1f);
    for (const int id : ids)
    {
        const int k = (int) items.size();
        auto& item = *items.emplace_back (std::make_unique<FX_UnFocusComp> (id, names->getNameOfUnit (id), this, gripColour));
        // Item k is placed at itemX + itemPitch × k (the third item, k = 2, at itemX + 2 ×
        // itemPitch) and is 9 px shorter than the strip.
        item.setBounds (itemX + itemPitch * k, itemY, itemWidth, jmax (0, getHeight() - 9));
        addAndMakeVisible (item);
    }
}

void FX_UnFocusBndPnl::expandLane()
{
    // The main panel opens a new undo transaction, stores the focus and lays the lanes out again;
    // without a main panel nothing happens.
    if (auto* lanes = findLanes())
        lanes->setCurFocusedBandIdx (lane);
}

void FX_UnFocusBndPnl::showHover (bool on)
{
    hoverOutline.setVisible (on);
}

void FX_UnFocusBndPnl::mouseEnter (const MouseEvent&)
{
    showHover (true);
}

void FX_UnFocusBndPnl::mouseExit (const MouseEvent&)
{
    showHover (false);
}

void FX_UnFocusBndPnl::mouseDown (const MouseEvent&)
{
    expandLane();
}

void FX_UnFocusBndPnl::visibilityChanged()
{
    // Rebuilt on showing, because the order text may have changed while the strip was hidden.
    if (isVisible())
        updateOrderComp();
}

void FX_UnFocusBndPnl::resized()
{
    updateOrderComp();
}

void FX_UnFocusBndPnl::showDropIndicator (bool show)
{
    if (view != nullptr)
        view->showDropIndicator (show);
}

bool FX_UnFocusBndPnl::isLaneFull() const
{
    auto* lanes = findLanes();
    // Reads as not full when no main panel is found.
    return lanes != nullptr && lanes->getRack (lane).isFull();
}

bool FX_UnFocusBndPnl::isInterestedInDragSource (const SourceDetails& details)
{
    bool accepted = false;
    const auto dragged = UnitDrag::readFxUnit (details.description);
    // The free end takes units of other lanes only (its own would stay where they are).
    if (dragged && dragged->sourceLane != lane && UnitDrag::laneTakes (*dragged, lane, isLaneFull()))
    {
        // The drop point comes from the mouse-position seam. The free end starts at the last
        // item's right edge, and an empty strip accepts anywhere.
        const auto at = getLocalPoint (nullptr, mouseScreenPosition());
        accepted = items.empty() || at.x >= (float) items.back()->getRight();
    }
    // The drop indicator follows every check, so moving back over the items turns it off.
    showDropIndicator (accepted);
    return accepted;
}

void FX_UnFocusBndPnl::itemDragEnter (const SourceDetails&)
{
    showDropIndicator (true);
}

void FX_UnFocusBndPnl::itemDragExit (const SourceDetails&)
{
    showDropIndicator (false);
}

void FX_UnFocusBndPnl::itemDropped (const SourceDetails& details)
{
    unitPaelIsDropped (details);
}

void FX_UnFocusBndPnl::unitPaelIsDropped (const SourceDetails& details)
{
    const auto dragged = UnitDrag::readFxUnit (details.description);
    auto* lanes = findLanes();
    if (dragged && lanes != nullptr)
        lanes->getRack (lane).unitOrderChanged (dragged->sourceLane, dragged->unitId, -1);
    // Rebuilt right away and again later through the rack's order text; the equality check in
    // updateOrderComp skips rebuilds with no change.
    updateOrderComp();
    showDropIndicator (false);
}

//==============================================================================
FX_UnFocusBndPnlView::FX_UnFocusBndPnlView (int lane, ValueTree tree, UndoManager&) : strip (lane, tree)
{
    // The strip uses this pointer to grow itself in fitStrip and to show the drop indicator.
    strip.view = this;
    dropIndicator.setFill (Colours::white.withAlpha (0.2f));
    addChildComponent (dropIndicator); // behind the viewport: it shows through the strip's empty parts
    addAndMakeVisible (viewport);
    FX_BandMainPanel::setUpLaneViewport (viewport, strip, scrollBarLaf.get());
}

FX_UnFocusBndPnlView::~FX_UnFocusBndPnlView()
{
    viewport.getHorizontalScrollBar().setLookAndFeel (nullptr);
    // The strip is a member here, so the viewport releases it without deleting it.
    viewport.setViewedComponent (nullptr, false);
}

void FX_UnFocusBndPnlView::resized()
{
    const int W = getWidth(), H = getHeight();
    // The viewport is inset 2 px at each side and 1 px at top and bottom; the strip inside it
    // starts at the same offset.
    viewport.setBounds (2, 1, jmax (0, W - 4), jmax (0, H - 2));
    Path shape;
    shape.addRoundedRectangle (3.0f, 1.0f, (float) jmax (0, W - 4), (float) jmax (0, H - 8), cornerSize);
    dropIndicator.setPath (shape);
    viewport.setScrollBarThickness (scrollBarThickness);
    strip.setBounds (Rectangle<int> (2, 1, 0, 0).withSize (stripSize().x, stripSize().y));
}

Point<int> FX_UnFocusBndPnlView::stripSize() const
{
    std::vector<int> ids;
    strip.getFxList (ids);
    // The strip is as wide as the view less 4 px or as its units need, whichever is more. With a
    // 500 px view and three units needing less, it is 496 px wide and 8 px shorter than the view.
    const int L = FX_UnFocusBndPnl::contentWidth ((int) ids.size());
    return { jmax (getWidth() - 4, L), jmax (0, getHeight() - 8) };
}

void FX_UnFocusBndPnlView::fitStrip()
{
    const auto size = stripSize();
    // setSize keeps the strip's position, so the viewport's scroll offset stays.
    strip.setSize (size.x, size.y); // where the view stands is kept
}

// The lanes' strips offscreen: the compact strips of collapsed lanes (items from the order
// text, their drawing, drops on items and on the free end) and the lane control strips
// (layout, bindings to the host parameters, value texts, names by band mode and routing).
// Mouse presses and grip drags: display/LaneStripDisplayTests.cpp; through the bundle:
// tests/host/GuiLaneHostTests.cpp.
#include "GuiEditorStub.h"
#include "GuiTestSupport.h"
#include "LanesTestRig.h"
#include "EditorTestRig.h"
#include "RoutingTestRig.h"

using namespace vo::test;

namespace
{
// Colours the offscreen renders are compared against, as full-opacity ARGB values: item body, name
// text, hover outline, grip and hovered grip. Every comparison below allows a small per-channel
// tolerance.
constexpr juce::uint32 itemColour = 0xff252525, itemTextColour = 0xffc0c0c0, hoverColour = 0xffd1de4c,
                       gripColour = 0xff363636, gripHoverColour = 0xffc0c0c0;

// Writes the lane's order text under the key FX_MainPanel gives for that lane. It passes no undo
// manager, so setup writes never become undo steps.
void setOrder (juce::ValueTree tree, int lane, const juce::String& text)
{
    tree.setProperty (FX_MainPanel::orderProperty (lane), text, nullptr);
}

// Lane 1 expanded: lanes 0 and 2 show their compact strips.
std::function<void (juce::ValueTree)> laneOneOpen (const juce::String& lane0, const juce::String& lane2 = "FX:")
{
    // Captures both texts by value, because the rig runs the returned callback after this function
    // has returned.
    return [=] (juce::ValueTree t)
    {
        t.setProperty ("Z_f", 1, nullptr);
        setOrder (t, 0, lane0);
        setOrder (t, 2, lane2);
        // For each collapsed lane, a child node named "F" plus the id is made for every id its
        // order text parses to. getOrCreateChildWithName makes one node per distinct id.
        for (const int lane : { 0, 2 })
            for (const int id : FX_CenterContent::readOrderIds (t[FX_MainPanel::orderProperty (lane)].toString()))
                t.getOrCreateChildWithName ("F" + juce::String (id), nullptr);
    };
}

// The strip sits inside its lane's compact view, so its width can be larger than the view's.
FX_UnFocusBndPnl& stripOf (LanesRig& rig, int lane)
{
    return rig.lanes->getCompactStrip (lane).getStrip();
}

// Unit ids in display order, ready to compare with an expected list or with ids parsed from an
// order text.
std::vector<int> itemIds (const FX_UnFocusBndPnl& strip)
{
    std::vector<int> ids;
    for (const auto& item : strip.getItems())
        ids.push_back (item->unitId);
    return ids;
}

// Builds drag details in the unit shape: an array of "<id>_panel" and the source lane. Lane 1 here
// is never one of the strips' own lanes, 0 and 2.
juce::DragAndDropTarget::SourceDetails unitDrag (int unitId, int lane)
{
    return { juce::Array<juce::var> { juce::var (juce::String (unitId) + "_panel"), juce::var (lane) }, nullptr, {} };
}

// A component's area in the lanes panel's coordinates.
juce::Rectangle<float> inLanes (LanesRig& rig, juce::Component& c, juce::Rectangle<int> local)
{
    // getLocalArea maps the rectangle from c's space into the panel's space, so a part of a nested
    // component can be found in a render of the whole panel.
    return rig.lanes->getLocalArea (&c, local).toFloat();
}

// Pixels near a colour in a design-coordinate area of an image rendered at `scale`.
int countNear (const juce::Image& image, float scale, juce::Rectangle<float> design, juce::uint32 argb, int tolerance = 8)
{
    // Counts every pixel of the mapped area, then subtracts those unlike the colour. For example,
    // a 10 by 4 area with 3 unlike pixels gives 37.
    const auto area = coveredPixels (design, scale);
    return (area.getWidth() * area.getHeight()) - countPixelsUnlike (image, area, argb, tolerance);
}

// Pixels of a thin line (partly covered pixels) in a design area: their colour near `rgb`
// whatever their coverage.
int countLine (const juce::Image& image, float scale, juce::Rectangle<float> design, juce::uint32 rgb)
{
    // Unlike countNear, the area is the smallest integer rectangle around the scaled design area,
    // clipped to the image. This keeps the pixels a one-pixel line only partly covers.
    const auto area = (design * scale).getSmallestIntegerContainer().getIntersection (image.getBounds());
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // Pixels under 0x30 alpha are skipped. The rest are compared at full alpha, so an
            // antialiased edge pixel still matches the line's hue.
            n += c.getAlpha() >= 0x30 && argbNear (c.withAlpha ((juce::uint8) 0xff).getARGB(), rgb, 8) ? 1 : 0;
        }
    return n;
}
} // namespace

//==============================================================================
TEST (CompactStrip, ACollapsedLaneShowsOneItemPerUnitInOrderNamedByItsType)
{
    struct Case
    {
        int lanesWidth, stripWidth;
    };
    // The strip is as wide as its view (1032 - 4) or as its items need (3 x 68 + 12).
    for (const auto& c : { Case { LanesRig::width, 1028 }, Case { 300, 216 } })
    {
        SCOPED_TRACE (c.lanesWidth);
        // Of the five ids, only the three with item types get items. Their positions must not
        // shift to leave room for the skipped ones.
        LanesRig rig (laneOneOpen ("FX:10100 48100 9100 15101 52100"), c.lanesWidth);
        auto& strip = stripOf (rig, 0);
        ASSERT_EQ (itemIds (strip), (std::vector<int> { 10100, 48100, 15101 })); // types 9 and 52 have no item
        EXPECT_EQ (strip.getWidth(), c.stripWidth);
        EXPECT_EQ (strip.getHeight(), 50);
        // Items step by 68 from 8: 8, 8 + 68 = 76, 76 + 68 = 144. Each is 64 wide, which leaves a
        // 4-pixel gap.
        const int x[] = { 8, 76, 144 };
        const char* names[] = { "Simple\nDelay", "Utility", "Chorus" };
        for (size_t i = 0; i < 3; ++i)
        {
            const auto& item = *strip.getItems()[i];
            EXPECT_EQ (item.getBounds(), juce::Rectangle<int> (x[i], 5, 64, 41)) << i;
            EXPECT_EQ (item.name, names[i]);
            // The grip takes the item's leftmost 14 pixels at full item height.
            EXPECT_EQ (item.grip.getBounds(), juce::Rectangle<int> (0, 0, 14, 41));
            EXPECT_TRUE (item.isVisible());
        }
        // "FX:" parses to no ids, so lane 2's strip has no items.
        EXPECT_TRUE (itemIds (stripOf (rig, 2)).empty());
    }
}

TEST (CompactStrip, ItemsGripsNamesAndOutlinesAtTheirColoursAtBothScales)
{
    // The item checked below is the second one, at x 76 in the strip, named "Utility".
    LanesRig rig (laneOneOpen ("FX:10100 48100"));
    auto& strip = stripOf (rig, 0);
    auto& item = *strip.getItems()[1];
    auto& grip = item.grip;
    // The body starts at 15, one pixel right of the 14-pixel grip, and runs to the item's right
    // edge (15 + 49 = 64).
    const auto body = inLanes (rig, item, { 15, 0, 49, 41 });
    const auto gripTop = inLanes (rig, grip, { 0, 3, 14, 8 }); // above its dots
    const auto gripDots = inLanes (rig, grip, { 0, 12, 14, 17 });
    // The name area is inset 4 pixels across and 10 down from the body, away from the body's
    // edges.
    const auto name = body.reduced (4.0f, 10.0f);

    for (const float s : { 1.0f, secondScale })
    {
        SCOPED_TRACE (s);
        auto image = renderComponent (*rig.lanes, s);
        // Only a narrow band at the body's left edge is checked for the item colour, so the name
        // text cannot fall inside it.
        EXPECT_TRUE (designRegionIs (image, s, body.withWidth (4.0f).reduced (0.5f, 3.0f), itemColour, 1));
        EXPECT_TRUE (designRegionIs (image, s, gripTop.reduced (1.0f, 0.5f), gripColour, 1));
        EXPECT_GT (countNear (image, s, gripDots, 0xff000000, 8), 6);          // the dots
        // Pixel counts grow with area, so the thresholds scale with s times s. At scale 1 this
        // needs more than 25 text pixels.
        EXPECT_GT (countNear (image, s, name, itemTextColour, 8), (int) (25 * s * s)); // "Utility"
        // Before any hover, no pixel in the strip's area is near the outline colour.
        EXPECT_EQ (countLine (image, s, inLanes (rig, strip, strip.getLocalBounds()), hoverColour), 0);

        // The mouse over an item outlines the strip; over the grip, the grip lightens.
        item.mouseEnter (mouseEventAt (item, { 30.0f, 20.0f }));
        grip.mouseEnter (mouseEventAt (grip, { 5.0f, 5.0f }));
        image = renderComponent (*rig.lanes, s);
        // The outline is inset one pixel from the strip's edges. The checks below sample bands one
        // pixel wide centred on it.
        const auto outline = inLanes (rig, strip, { 1, 1, strip.getWidth() - 2, strip.getHeight() - 2 });
        // A one-pixel line along each edge (partly covered pixels).
        EXPECT_GE (countLine (image, s, { outline.getX() + 300.0f, outline.getY() - 0.5f, 200.0f, 1.0f }, hoverColour), (int) (200 * s));
        EXPECT_GE (countLine (image, s, { outline.getX() - 0.5f, outline.getY() + 10.0f, 1.0f, 20.0f }, hoverColour), (int) (20 * s));
        EXPECT_GE (countLine (image, s, { outline.getRight() - 0.5f, outline.getY() + 10.0f, 1.0f, 20.0f }, hoverColour), (int) (20 * s));
        EXPECT_TRUE (designRegionIs (image, s, gripTop.reduced (1.0f, 0.5f), gripHoverColour, 1));
        // Both hovers are cleared first; otherwise the outline and the light grip would still be
        // drawn during the drag checks below.
        item.mouseExit (mouseEventAt (item, { 30.0f, 20.0f }));
        grip.mouseExit (mouseEventAt (grip, { 5.0f, 5.0f }));

        // A unit dragged over the item: its body's edge and a brighter grip.
        item.itemDragEnter (unitDrag (15100, 1));
        image = renderComponent (*rig.lanes, s);
        // A 30 by 1 band along the body's top, right of its first 4 pixels, takes the name-text
        // colour while the drag is over the item.
        EXPECT_TRUE (designRegionIs (image, s, { body.getX() + 4.0f, body.getY(), 30.0f, 1.0f }, itemTextColour, 8));
        EXPECT_TRUE (designRegionIs (image, s, gripTop.reduced (1.0f, 0.5f), juce::Colour (gripColour).brighter (0.5f).getARGB(), 1));
        item.itemDragExit (unitDrag (15100, 1));
        image = renderComponent (*rig.lanes, s);
        // After the drag leaves, that top band has no text-colour pixel, and the grip is back to
        // its plain colour.
        EXPECT_EQ (countNear (image, s, body.withHeight (1.0f).reduced (4.0f, 0.0f), itemTextColour, 8), 0);
        EXPECT_TRUE (designRegionIs (image, s, gripTop.reduced (1.0f, 0.5f), gripColour, 1));
    }
}

//==============================================================================
TEST (CompactStripDrop, AnItemTakesUnitsOfAnyLaneButItsOwnAndSwapsOrTakesThePlace)
{
    struct Case
    {
        const char* what;
        int dragged, sourceLane, targetIndex;
        bool accepted;
        const char *lane0, *lane2;
    };
    // Same lane: dragging 15101 (index 2) onto 10100 (index 0) swaps the two. From lane 2: 12100
    // takes index 1 and the 48100 it displaced goes to the end. A unit onto its own item is
    // refused.
    const Case cases[] = {
        { "the same lane swaps", 15101, 0, 0, true, "FX:15101 48100 10100", "FX:12100" },
        { "another lane's unit takes the place", 12100, 2, 1, true, "FX:10100 12100 15101 48100", "FX:" },
        { "onto itself", 48100, 0, 1, false, "FX:10100 48100 15101", "FX:12100" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        LanesRig rig (laneOneOpen ("FX:10100 48100 15101", "FX:12100"));
        auto& strip = stripOf (rig, 0);
        // A SafePointer, because the strip rebuilds its items after a drop and this item can be
        // deleted while it is still held.
        juce::Component::SafePointer<FX_UnFocusComp> item (strip.getItems()[(size_t) c.targetIndex].get());
        const auto drag = unitDrag (c.dragged, c.sourceLane);
        EXPECT_EQ (item->isInterestedInDragSource (drag), c.accepted);
        // A refused drop leaves both orders unchanged, so there is nothing more to check.
        if (! c.accepted)
            continue;
        // itemDragEnter comes before itemDropped, in the order a real drag calls them.
        item->itemDragEnter (drag);
        item->itemDropped (drag);
        EXPECT_EQ (rig.order (0), c.lane0);
        EXPECT_EQ (rig.order (2), c.lane2);
        // The strip shows the new order soon after (the item may be gone already).
        const auto expected = FX_CenterContent::readOrderIds (c.lane0);
        // pumpUntil runs the message loop for up to 3000 ms until the strip's ids match, since the
        // rebuild happens later.
        EXPECT_TRUE (pumpUntil ([&] { return itemIds (strip) == expected; }, 3000));
        EXPECT_TRUE (itemIds (stripOf (rig, 2)) == FX_CenterContent::readOrderIds (c.lane2));
        // Every accepted case ends with the target item destroyed: the strip makes new items
        // rather than moving the old ones.
        EXPECT_EQ (item, nullptr);
    }
    // A plain text or a list without "_panel" is no unit.
    LanesRig rig (laneOneOpen ("FX:10100"));
    auto& item = *stripOf (rig, 0).getItems().front();
    // Three refused shapes: a bare string, an array whose first entry lacks "_panel", and an array
    // with no lane.
    for (const auto& d : { juce::var ("15100_panel"), juce::var (juce::Array<juce::var> { juce::var ("15100"), juce::var (0) }),
                           juce::var (juce::Array<juce::var> { juce::var ("15100_panel") }) })
        EXPECT_FALSE (item.isInterestedInDragSource ({ d, nullptr, {} }));
}

// Drawn at 1.5 inside a parent as in the editor: the free end is judged in the strip's own
// coordinates.
TEST (CompactStripDrop, TheFreeEndTakesAnotherLanesUnitRightOfTheLastItemAndOneUndoPutsItBack)
{
    LanesRig rig (laneOneOpen ("FX:10100 48100", "FX:12100"));
    // A 2000 by 1000 parent window. The lanes are scaled and shifted inside it, so the strip's
    // screen and local coordinates differ.
    juce::Component window;
    window.setBounds (0, 0, 2000, 1000);
    window.addAndMakeVisible (*rig.lanes);
    rig.lanes->setTransform (juce::AffineTransform::scale (secondScale).translated (40.0f, 30.0f));

    auto& strip = stripOf (rig, 0);
    auto& view = rig.lanes->getCompactStrip (0);
    juce::Point<float> mouse;
    // The strip reads the mouse from this hook. The mouse is given in strip coordinates and mapped
    // through the transform by localPointToGlobal, so a check made in the wrong space would
    // misplace the free end.
    strip.mouseScreenPosition = [&] { return strip.localPointToGlobal (mouse); };
    // The last item's right edge: 76 + 64 = 140 with two items.
    const float lastRight = (float) strip.getItems().back()->getRight();
    struct Case
    {
        float x;
        int sourceLane;
        bool accepted;
    };
    // One pixel left of that edge is still over the item, so the drop is refused. From the edge
    // on, lane 2 and lane -1 are accepted; the strip's own lane 0 is refused. The drop indicator
    // is shown exactly when the drop is accepted.
    for (const auto& c : { Case { lastRight - 1.0f, 2, false }, Case { lastRight, 2, true }, Case { 600.0f, 2, true },
                           Case { 600.0f, 0, false }, Case { 600.0f, -1, true } })
    {
        SCOPED_TRACE (juce::String (c.x) + " from lane " + juce::String (c.sourceLane));
        mouse = { c.x, 20.0f };
        EXPECT_EQ (strip.isInterestedInDragSource (unitDrag (12100, c.sourceLane)), c.accepted);
        EXPECT_EQ (view.getDropIndicator().isVisible(), c.accepted);
    }
    mouse = { 600.0f, 20.0f };
    // At the free end, too, a bare string or an array without "_panel" is refused.
    for (const auto& d : { juce::var ("12100_panel"), juce::var (juce::Array<juce::var> { juce::var ("12100"), juce::var (2) }) })
        EXPECT_FALSE (strip.isInterestedInDragSource ({ d, nullptr, {} }));

    strip.itemDragEnter (unitDrag (12100, 2));
    EXPECT_TRUE (view.getDropIndicator().isVisible());
    strip.itemDropped (unitDrag (12100, 2));
    EXPECT_FALSE (view.getDropIndicator().isVisible());
    EXPECT_EQ (rig.order (0), "FX:10100 48100 12100");
    EXPECT_EQ (rig.order (2), "FX:");
    // A free-end drop updates the strip's items at once, unlike an item drop, which shows up only
    // after pumping.
    EXPECT_EQ (itemIds (strip), (std::vector<int> { 10100, 48100, 12100 })); // at once
    // A single undo restores both lanes' orders, so the move out of lane 2 and into lane 0 was
    // recorded as one step.
    rig.undoStep();
    EXPECT_EQ (rig.order (0), "FX:10100 48100");
    EXPECT_EQ (rig.order (2), "FX:12100");
    EXPECT_EQ (itemIds (strip), (std::vector<int> { 10100, 48100 }));
    EXPECT_EQ (itemIds (stripOf (rig, 2)), std::vector<int> { 12100 });
    // Detaches the rig's lanes before the local window is destroyed.
    window.removeChildComponent (rig.lanes.get());
}

// A unit that joins a collapsed lane whose items fill its view widens the strip, so that it can
// be scrolled to; a full lane takes no more.
TEST (CompactStripDrop, AJoiningUnitWidensTheStripAndAFullLaneTakesNone)
{
    // Fifteen ids, 10100 to 10114.
    juce::StringArray ids;
    for (int i = 0; i < 15; ++i)
        ids.add (juce::String (10100 + i));
    LanesRig rig (laneOneOpen ("FX:" + ids.joinIntoString (" "), "FX:12100 12101"));
    auto& strip = stripOf (rig, 0);
    // The mouse is at x 5000, right of every item, so any drop counts as a free-end drop.
    strip.mouseScreenPosition = [&] { return strip.localPointToGlobal (juce::Point<float> (5000.0f, 20.0f)); };
    ASSERT_EQ (strip.getWidth(), FX_UnFocusBndPnl::contentWidth (15)); // 1032, over the view's 1028

    ASSERT_TRUE (strip.isInterestedInDragSource (unitDrag (12100, 2)));
    // Dropped without itemDragEnter. The unit from lane 2 is appended as the sixteenth item.
    strip.itemDropped (unitDrag (12100, 2));
    ASSERT_EQ (strip.getItems().size(), 16u);
    // contentWidth is 68 per item plus 12: 68 × 16 + 12 = 1100, where 15 items give 1032.
    EXPECT_EQ (strip.getWidth(), FX_UnFocusBndPnl::contentWidth (16));
    EXPECT_LE (strip.getItems().back()->getRight(), strip.getWidth());
    auto& viewport = rig.lanes->getCompactStrip (0).getViewport();
    // Asking for a position past the end is clamped, so the view's right edge lands on the strip's
    // end.
    viewport.setViewPosition (strip.getWidth(), 0);
    EXPECT_EQ (viewport.getViewPositionX() + viewport.getViewWidth(), strip.getWidth()); // scrolled to its end

    // Filled up to the most a lane holds, the strip refuses the next one.
    juce::StringArray more (ids);
    more.add ("12100");
    // Pads with ids 13100 + i from the current count up to maxUnits. These fill the lane to its
    // limit.
    for (int i = (int) more.size(); i < FX_CenterContent::maxUnits; ++i)
        more.add (juce::String (13100 + i));
    // The order is rewritten in the tree directly, and undoRedoRefresh makes the lanes read it
    // again, as after an undo.
    setOrder (rig.tree(), 0, "FX:" + more.joinIntoString (" "));
    rig.lanes->undoRedoRefresh();
    // isFull confirms the lane now holds maxUnits units before the refusal is checked.
    ASSERT_TRUE (rig.rack (0).isFull());
    EXPECT_FALSE (strip.isInterestedInDragSource (unitDrag (12101, 2)));
    EXPECT_FALSE (rig.lanes->getCompactStrip (0).getDropIndicator().isVisible());
}

//==============================================================================
TEST (LaneControlStrip, LayoutAt76x102AndTheToggleCorners)
{
    LanesRig rig;
    auto& strip = rig.lanes->getControlStrip (1);
    ASSERT_EQ (strip.getBounds().getWidth(), 76);
    ASSERT_EQ (strip.getBounds().getHeight(), 102);
    // The 31-wide label box is centred: 22.5 + 31 / 2 = 38, half of 76.
    EXPECT_EQ (strip.getLabelBounds(), juce::Rectangle<float> (22.5f, 0.0f, 31.0f, 25.0f));
    using R = juce::Rectangle<int>;
    struct Case
    {
        juce::Component& c;
        R bounds;
        const char* corners;
    };
    // The buttons step by 23 from x 4 with width 22, and the knobs sit at 2 and 40. The outer
    // buttons carry different corner flags from the middle one. A knob has no such property, and a
    // missing property reads as an empty string.
    for (const auto& c : { Case { strip.muteButton, R (4, 27, 22, 18), "1010" }, Case { strip.soloButton, R (27, 27, 22, 18), "0000" },
                           Case { strip.bypassButton, R (50, 27, 22, 18), "0101" }, Case { strip.gainKnob, R (2, 55, 34, 41), "" },
                           Case { strip.mixKnob, R (40, 55, 34, 41), "" } })
    {
        EXPECT_EQ (c.c.getBounds(), c.bounds) << c.c.getName();
        EXPECT_EQ (c.c.getProperties()["cnrflg"].toString(), c.corners);
    }
    EXPECT_EQ (strip.muteButton.getButtonText(), "M");
    EXPECT_EQ (strip.soloButton.getButtonText(), "S");
    EXPECT_EQ (strip.bypassButton.getButtonText(), "B");
    EXPECT_EQ (strip.gainKnob.getName(), "Gain");
    EXPECT_EQ (strip.mixKnob.getName(), "Mix");
    // Only the gain knob carries "center". The drawing check below lights its arc from the centre.
    EXPECT_EQ ((int) strip.gainKnob.getProperties()["center"], 1);
    EXPECT_FALSE (strip.mixKnob.getProperties().contains ("center"));
    EXPECT_EQ (strip.muteButton.getTooltip(), "Clicking on this button switches this FX lane to mute mode.");
    EXPECT_EQ (strip.gainKnob.getTooltip(), "Sets the track gain.");
    EXPECT_EQ (strip.mixKnob.getTooltip(), "Adjusts the track mix.");
}

TEST (LaneControlStrip, EachLanesControlsAreBoundToItsHostParameters)
{
    LanesRig rig;
    auto& params = rig.processor.apvts;
    struct Case
    {
        int lane;
        const char *mute, *solo, *bypass, *gain, *mix;
    };
    // The ids each lane's mute, solo, bypass, gain and mix are bound to.
    for (const auto& c : { Case { 0, "C_a", "C_b", "C_c", "C_d", "C_m" }, Case { 1, "C_e", "C_f", "C_g", "C_h", "C_n" },
                           Case { 2, "C_i", "C_j", "C_k", "C_l", "C_o" } })
    {
        SCOPED_TRACE (c.lane);
        auto& strip = rig.lanes->getControlStrip (c.lane);
        // The strip must be bound before its controls can follow the parameters.
        ASSERT_TRUE (strip.isBound());
        // The host's automation moves the controls...
        for (const auto* id : { c.mute, c.solo, c.bypass })
            params.getParameter (id)->setValueNotifyingHost (1.0f);
        params.getParameter (c.gain)->setValueNotifyingHost (0.99f);
        params.getParameter (c.mix)->setValueNotifyingHost (0.25f);
        // The controls follow the host asynchronously. The wait lasts until the last two values
        // set (bypass and mix) arrive; the earlier ones are then checked directly.
        EXPECT_TRUE (pumpUntil ([&] { return strip.bypassButton.getToggleState() && strip.mixKnob.getValue() < 0.5; }, 3000));
        EXPECT_TRUE (strip.muteButton.getToggleState());
        EXPECT_TRUE (strip.soloButton.getToggleState());
        EXPECT_NEAR (strip.gainKnob.getValue(), 0.99, 1e-6);
        EXPECT_NEAR (strip.mixKnob.getValue(), 0.25, 1e-6);
        // ...and the controls move the parameters.
        strip.muteButton.setToggleState (false, juce::sendNotificationSync);
        strip.gainKnob.setValue (0.25, juce::sendNotificationSync);
        EXPECT_EQ (params.getParameter (c.mute)->getValue(), 0.0f);
        EXPECT_NEAR (params.getParameter (c.gain)->getValue(), 0.25f, 1e-6f);
        // Other lanes' parameters stay.
        for (const int other : { 0, 1, 2 })
            if (other != c.lane)
                EXPECT_EQ (rig.lanes->getControlStrip (other).bypassButton.getToggleState(), other < c.lane) << other;
    }
}

TEST (LaneControlStrip, ClickingMuteIsAnUndoStepOfTheParameterState)
{
    LanesRig rig;
    auto& mute = rig.lanes->getControlStrip (2).muteButton;
    // "C_i" is lane 2's mute parameter in the binding table above.
    auto* param = rig.processor.apvts.getParameter ("C_i");
    // triggerClick delivers the click through the message loop, so the result is awaited with
    // pumpUntil.
    mute.triggerClick();
    // canUndo shows that the click was recorded as a step in the rig's undo manager.
    ASSERT_TRUE (pumpUntil ([&] { return param->getValue() == 1.0f && rig.undo().canUndo(); }, 3000));
    rig.undo().undo();
    // One undo brings back both the parameter value and the button's toggle state.
    EXPECT_TRUE (pumpUntil ([&] { return param->getValue() == 0.0f && ! mute.getToggleState(); }, 3000));
}

TEST (LaneControlStrip, ValueTextsOfGainAndMix)
{
    LanesRig rig;
    auto& strip = rig.lanes->getControlStrip (0);
    struct Case
    {
        double x;
        const char* text;
    };
    // Gain maps 0..1 linearly onto -12..+12 dB. 0.99 gives -12 + 23.76 = +11.76, and 0.123 gives
    // -12 + 2.952, shown as -9.05. Exactly 0.5 shows "0 dB" with no sign, but 0.5001 (+0.0024 dB)
    // shows "+0 dB".
    for (const auto& c : { Case { 1.0, "+12 dB" }, Case { 0.5, "0 dB" }, Case { 0.5001, "+0 dB" }, Case { 0.99, "+11.76 dB" },
                           Case { 0.123, "-9.05 dB" }, Case { 0.0, "-12 dB" }, Case { 0.75, "+6 dB" }, Case { 0.25, "-6 dB" } })
        EXPECT_EQ (strip.gainKnob.getTextFromValue (c.x), c.text) << c.x; // the binding's own text is replaced
    // The mix percent drops the fraction: 0.999 shows 99 and 0.555 shows 55.
    for (const auto& c : { Case { 1.0, "100 %" }, Case { 0.999, "99 %" }, Case { 0.555, "55 %" }, Case { 0.0, "0 %" } })
        EXPECT_EQ (strip.mixKnob.getTextFromValue (c.x), c.text) << c.x;
}

TEST (LaneControlStrip, NamesFollowTheBandModeAndRouting)
{
    // Before the first naming, and outside an editor (one band, routing 0).
    LanesRig rig;
    const auto names = [&] { return rig.lanes->getControlStrip (0).getLaneName() + rig.lanes->getControlStrip (1).getLaneName()
                                    + rig.lanes->getControlStrip (2).getLaneName(); };
    // Outside an editor, the names settle on A, B and C.
    EXPECT_TRUE (pumpUntil ([&] { return names() == "ABC"; }, 3000)) << names();
    {
        // A newly built band panel for lane 1 already names itself "MID" before any renaming call.
        // The inner scope destroys it again.
        FX_BandCtrlPanel fresh (1, rig.processor.apvts, rig.tree(), rig.undo(), rig.processor.getMasterData());
        EXPECT_EQ (fresh.getLaneName(), "MID");
    }

    // Inside an editor: the host parameters.
    EditorStub editor;
    // Inside the editor's main panel, naming reads the host's band mode and routing parameters.
    editor.mainPanel.addAndMakeVisible (*rig.lanes);
    auto& params = rig.processor.apvts;
    // Mode and routing are given as raw numbers and converted to the parameter's 0..1 range before
    // being set.
    const auto set = [&] (const char* id, float raw)
    { params.getParameter (id)->setValueNotifyingHost (params.getParameter (id)->convertTo0to1 (raw)); };
    struct Case
    {
        int mode, oneBandRouting, twoBandRouting;
        const char *lane0, *lane1, *lane2;
    };
    // Mode 0 gives A and C, with lane 1 following one-band routing: 0 or 1 gives B, 2 gives PRE, 3
    // gives POST. Mode 1 gives HIGH and LOW, with lane 1 following two-band routing: 0 gives PRE,
    // 1 gives POST. Mode 2 gives HIGH, MID, LOW whatever the routing.
    for (const auto& c : { Case { 0, 0, 1, "A", "B", "C" }, Case { 0, 1, 0, "A", "B", "C" }, Case { 0, 2, 0, "A", "PRE", "C" },
                           Case { 0, 3, 0, "A", "POST", "C" }, Case { 1, 3, 0, "HIGH", "PRE", "LOW" },
                           Case { 1, 2, 1, "HIGH", "POST", "LOW" }, Case { 2, 2, 0, "HIGH", "MID", "LOW" } })
    {
        SCOPED_TRACE (juce::String (c.mode) + " " + juce::String (c.oneBandRouting) + " " + juce::String (c.twoBandRouting));
        set ("Z_a", (float) c.mode);
        set ("Z_h", (float) c.oneBandRouting);
        set ("Z_g", (float) c.twoBandRouting);
        // The names are checked right after this call with no pumping, so the renaming happens
        // inside it.
        rig.lanes->bndAndRouteChanged();
        EXPECT_EQ (rig.lanes->getControlStrip (0).getLaneName(), c.lane0);
        EXPECT_EQ (rig.lanes->getControlStrip (1).getLaneName(), c.lane1);
        EXPECT_EQ (rig.lanes->getControlStrip (2).getLaneName(), c.lane2);
    }
    editor.mainPanel.removeChildComponent (rig.lanes.get());
}

TEST (LaneControlStrip, DrawnNameTogglesAndKnobsAtBothScales)
{
    LanesRig rig;
    auto& strip = rig.lanes->getControlStrip (2);
    EditorStub editor;
    editor.mainPanel.addAndMakeVisible (*rig.lanes);
    rig.lanes->bndAndRouteChanged(); // three bands: "LOW"
    rig.processor.apvts.getParameter ("C_j")->setValueNotifyingHost (1.0f); // solo on
    rig.processor.apvts.getParameter ("C_l")->setValueNotifyingHost (1.0f); // gain at +12 dB
    ASSERT_TRUE (pumpUntil ([&] { return strip.soloButton.getToggleState() && strip.gainKnob.getValue() > 0.99; }, 3000));

    // On is a light grey. Off is the dark background brightened by 0.1.
    const auto onColour = 0xffd0d0d0u, offColour = juce::Colour (0xff171819).brighter (0.1f).getARGB();
    for (const float s : { 1.0f, secondScale })
    {
        SCOPED_TRACE (s);
        const auto image = renderComponent (strip, s);
        // The name in 0xffeeeeee inside its box, nothing of it outside.
        EXPECT_GT (countNear (image, s, strip.getLabelBounds(), 0xffeeeeee, 8), (int) (20 * s * s));
        // The band left of the label box has no name-colour pixel, so the name stays inside its
        // box.
        EXPECT_EQ (countNear (image, s, { 0, 0, 22, 25 }, 0xffeeeeee, 8), 0);
        // Mute and bypass off, solo on, away from their captions.
        EXPECT_TRUE (designRegionIs (image, s, { 5, 31, 2, 10 }, offColour, 1));
        EXPECT_TRUE (designRegionIs (image, s, { 28, 31, 2, 10 }, onColour, 1));
        EXPECT_TRUE (designRegionIs (image, s, { 51, 31, 2, 10 }, offColour, 1));
        // The gain's arc lit from the centre to the right end, the mix's from the left end.
        const auto lit = [&] (juce::Rectangle<float> r) { return countNear (image, s, r, 0xffdddddd, 8); };
        // Gain at its top value lights the arc right of the knob's centre and nothing left of it,
        // as the "center" property implies.
        EXPECT_GT (lit ({ 20, 55, 16, 28 }), (int) (15 * s * s)); // gain: right half
        EXPECT_EQ (lit ({ 2, 55, 15, 28 }), 0);                      // gain: nothing left of the centre
        EXPECT_GT (lit ({ 40, 55, 16, 28 }), (int) (15 * s * s)); // mix at 1: its whole arc
    }
    editor.mainPanel.removeChildComponent (rig.lanes.get());
}

// In the real editor, the band selector renames the three lanes on every host change of the
// band mode or of a routing.
TEST (LaneControlStrip, TheBandSelectorRenamesTheLanesOnHostChanges)
{
    EditorRig rig;
    // Opens the full built editor, whose panel owns the lane view used below.
    rig.openBuilt();
    auto& params = rig.processor->apvts;
    auto& lanes = rig.panel().getLaneView();
    const auto names = [&] { return lanes.getControlStrip (0).getLaneName() + " " + lanes.getControlStrip (1).getLaneName()
                                    + " " + lanes.getControlStrip (2).getLaneName(); };
    // A change after the lanes have named themselves but before the routing strip joins the
    // content (a second after it is built) reaches the lanes when the strip joins.
    setFromHost (params, { { "Z_a", 0 } });
    // The first rename can take a while to arrive, so waits here allow up to 5000 ms.
    ASSERT_TRUE (pumpUntil ([&] { return names() == "A B C"; }, 5000)) << names();
    setFromHost (params, { { "Z_h", 2 } });
    EXPECT_TRUE (pumpUntil ([&] { return names() == "A PRE C"; }, 5000)) << names();

    struct Step
    {
        const char* id;
        float value;
        const char* names;
    };
    // Each step changes one parameter on top of the last. Setting Z_h to 2 in mode 1 leaves the
    // names unchanged, since lane 1 follows two-band routing there. Returning to mode 0 brings
    // back PRE, from the Z_h value set earlier.
    for (const auto& step : { Step { "Z_a", 1, "HIGH PRE LOW" }, Step { "Z_g", 1, "HIGH POST LOW" },
                              Step { "Z_h", 2, "HIGH POST LOW" }, Step { "Z_a", 0, "A PRE C" }, Step { "Z_h", 3, "A POST C" },
                              Step { "Z_a", 2, "HIGH MID LOW" } })
    {
        SCOPED_TRACE (juce::String (step.id) + " " + juce::String (step.value));
        setFromHost (params, { { step.id, step.value } });
        EXPECT_TRUE (pumpUntil ([&] { return names() == step.names; }, 5000)) << names();
    }
}

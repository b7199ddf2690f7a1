// The lanes offscreen: the order texts and unit ids, adding, duplicating, deleting, reordering
// and moving units and their undo steps, drops on a rack's free end, the lane view's layout,
// drawing, scrolling and stored position, and the expanded lane. Through the bundle:
// tests/host/GuiLaneHostTests.cpp.
#include "GuiTestSupport.h"
#include "LanesTestRig.h"
#include "TreeWatch.h"

#include "gui/base/VoUndoChanges.h"
#include "gui/rack/FX_StripOnlyPnl.h"
#include "gui/rack/FX_UnFocusBndPnl.h"
#include "gui/rack/UnitDrag.h"

using namespace vo::test;

namespace
{
using Rack = FX_CenterContent;
// The colour the drawing test expects in the left 3 pixels of each unit's title strip; when the
// drop indicator shows, it is expected with white at 0.2 alpha laid over it.
constexpr juce::uint32 stripColour = 0xff3c3c3c;

// Writes a lane's order text straight into the property named by FX_MainPanel::orderProperty, with
// no undo manager, so it is never an undo step. After the lanes exist, a rack only sees such a
// write once it is refreshed, as with undoRedoRefresh further down.
void setOrder (juce::ValueTree tree, int lane, const juce::String& text)
{
    tree.setProperty (FX_MainPanel::orderProperty (lane), text, nullptr);
}

// Gets or creates the child "F<id>", so a second call for the same id reuses that child and does
// not add another. Each property is set without undo, and the child is returned so a caller can
// append children to it.
juce::ValueTree unitTree (juce::ValueTree master, int id, std::initializer_list<std::pair<const char*, juce::var>> props = {})
{
    auto t = master.getOrCreateChildWithName ("F" + juce::String (id), nullptr);
    for (const auto& [name, value] : props)
        t.setProperty (name, value, nullptr);
    return t;
}

// "FX:" and the ids type x 1000 + first .. + count - 1.
juce::String orderOf (int type, int first, int count)
{
    // For example, orderOf (10, 100, 3) gives "FX:10100 10101 10102". A count of 0 leaves the
    // array empty, so the result is "FX:" alone.
    juce::StringArray ids;
    for (int i = 0; i < count; ++i)
        ids.add (juce::String (type * 1000 + first + i));
    return "FX:" + ids.joinIntoString (" ");
}

// Gives every panel of the lane `width` (real panels are wider than the title strip) and
// lays the lanes out again.
void widen (LanesRig& rig, int lane, int width)
{
    // Setting panelWidth alone moves nothing; the resized call makes the lanes lay their panels
    // out again with the new width.
    for (const auto& p : rig.rack (lane).getUnitPanels())
        p->panelWidth = width;
    rig.lanes->resized();
}

juce::DragAndDropTarget::SourceDetails unitDrag (int unitId, int lane, juce::Point<int> at = {})
{
    // The description is the array ["<id>_panel", lane], the shape the racks, panels and strip
    // items accept. For example, unitDrag (15100, 2) carries "15100_panel" and 2. The source
    // component is null, and the point defaults to the origin.
    return { juce::Array<juce::var> { juce::var (juce::String (unitId) + "_panel"), juce::var (lane) }, nullptr, at };
}

} // namespace

//==============================================================================
TEST (LaneOrderText, EachIdOnceInItsFirstPlaceAndOnlyTypesThatHaveAPanel)
{
    // Pairs a raw order text with the ids Rack::readOrderIds must return, in that order.
    struct Case
    {
        const char* text;
        std::vector<int> ids;
    };
    // Empty, bare "FX:" and whitespace-only texts give no ids. A repeated id keeps only its first
    // place, and tabs, CR and LF separate pieces like spaces do. In "12100 15100" the skipped
    // prefix eats "121", leaving the piece "00", which is dropped. The last case's first piece
    // lies beyond the 32-bit range and yields no id.
    for (const auto& c : { Case { "", {} }, Case { "FX:", {} }, Case { "FX: ", {} }, Case { "FX:10100", { 10100 } },
                           Case { "FX:10100 10100 11100", { 10100, 11100 } },
                           Case { "FX:\r\n 20100 \t 10101 ", { 20100, 10101 } },
                           Case { "FX:12100  \t15100\n ", { 12100, 15100 } },
                           // the first three characters are skipped whatever they are
                           Case { "XY:12100", { 12100 } }, Case { "12100 15100", { 15100 } },
                           // types 9 and 52 have no panel; a piece reads its leading digits
                           Case { "FX:9100 52100 51100", { 51100 } }, Case { "FX:12100abc 0 abc 15100", { 12100, 15100 } },
                           Case { "FX:4294967297 12100", { 12100 } } })
    {
        // The control characters are escaped so that a failing case prints on one line.
        SCOPED_TRACE (juce::String (c.text).replace ("\n", "\\n").replace ("\t", "\\t").replace ("\r", "\\r"));
        // readOrderIds is static, so the parsing is checked without building any lanes.
        EXPECT_EQ (Rack::readOrderIds (c.text), c.ids);
    }
}

TEST (LaneRackPanels, EveryTypeShowsItsTitleAndTheScopeInsideAnEditorOrNot)
{
    // Rack 0 is only used here as the panel factory; nothing is added to its order.
    LanesRig rig;
    auto& rack = rig.rack (0);
    struct Case
    {
        int type;
        const char* title;
        // No listed width is 24, so every type here is expected to give a real panel and not an
        // FX_StripOnlyPnl.
        int width; // 24: the title strip alone, until the type's own panel comes
    };
    for (const auto& c : { Case { 10, "DELAY", 262 }, Case { 11, "GRAIN DELAY", 383 }, Case { 12, "FILTER DELAY", 383 },
                           Case { 13, "MOD DELAY", 383 }, Case { 14, "TAPE DELAY", 383 }, Case { 23, "WOW FLUTTER", 148 }, Case { 31, "OD|DIST", 200 }, Case { 41, "REVERB", 200 },
                           Case { 39, "ENV SHAPER", 89 }, Case { 40, "LIMITER", 89 }, Case { 47, "ENVTRIG", 262 },
                           Case { 48, "UTILITY", 89 }, Case { 49, "HAAS", 89 }, Case { 50, "BASS MONO", 89 },
                           Case { 51, "SCOPE", 200 } })
    {
        // getFxPtr fills the pointer as an out parameter. It is given the instance-100 id and a
        // fresh ValueTree named after it that is not in the master tree.
        std::unique_ptr<FX_UnitPanelBase> panel;
        rack.getFxPtr (panel, c.type * 1000 + 100, c.type, juce::ValueTree ("F" + juce::String (c.type * 1000 + 100)));
        // ASSERT ends the whole test on a null panel, so the dereferences below never run on one.
        ASSERT_NE (panel, nullptr) << c.type;
        EXPECT_EQ (panel->titleBar.titleText, c.title);
        EXPECT_EQ (dynamic_cast<FX_StripOnlyPnl*> (panel.get()) != nullptr, c.width == 24) << c.type;
        EXPECT_EQ (panel->getPnlW(), c.width) << c.type;
    }
    // Types 9, 52 and 0 have no panel: the factory leaves the pointer null.
    for (const int type : { 9, 52, 0 })
    {
        std::unique_ptr<FX_UnitPanelBase> panel;
        rack.getFxPtr (panel, type * 1000 + 100, type, juce::ValueTree ("F" + juce::String (type * 1000 + 100)));
        EXPECT_EQ (panel, nullptr) << type;
    }

    // In the full editor, an order mixing a panel type (51) and a type without one (9) must show
    // only the scope.
    EditorRig editorRig;
    setOrder (editorRig.processor->masterTree, 0, "FX:51100 9100");
    editorRig.openBuilt();
    auto& editorRack = editorRig.panel().getLaneView().getRack (0);
    // The message loop runs for up to 3000 ms until the rack has panels, because they are not
    // checked as present right after openBuilt.
    ASSERT_TRUE (pumpUntil ([&] { return ! editorRack.getUnitPanels().empty(); }, 3000));
    EXPECT_EQ (editorRack.getUnitIds(), std::vector<int> { 51100 });
    EXPECT_EQ (editorRack.getUnitPanels().front()->titleBar.titleText, "SCOPE");
}

//==============================================================================
TEST (LaneRackIds, TheFirstUnitOfATypeIsInstance100WithItsTreeInitialisedAndItsOrderWrittenSoonAfter)
{
    LanesRig rig;
    // No unit of type 12 exists in any lane, so the first instance is 100 and the id is 12 x 1000
    // + 100 = 12100.
    EXPECT_EQ (rig.rack (0).addUnit (12, 0), 12100);
    // The tree already has the unit, but the order text is written later by the save timer;
    // orderBecomes waits for it.
    EXPECT_EQ (rig.order (0), "FX:"); // 10 ms later
    const auto unit = rig.tree().getChildWithName ("F12100");
    ASSERT_TRUE (unit.isValid());
    // Adding initialises the unit's tree: "a" becomes 1 and "z" becomes 0.
    EXPECT_EQ ((int) unit["a"], 1);
    EXPECT_EQ ((int) unit["z"], 0);
    EXPECT_TRUE (rig.orderBecomes (0, "FX:12100"));
    EXPECT_EQ (rig.rack (0).getUnitIds(), std::vector<int> { 12100 });
}

TEST (LaneRackIds, InstancesAreUniqueOverTheThreeLanesAndAddsWithin10msGetTwoIdsAndOneWrite)
{
    // Lanes 0 and 2 together hold instances 100, 101 and 102 of type 12, so lane 1 must look
    // across all lanes.
    LanesRig rig ([] (juce::ValueTree t)
                  {
                      setOrder (t, 0, "FX:12100 12102");
                      setOrder (t, 2, "FX:12101");
                  });
    // getUnitIdx returns the instance number and not the full id. It is 103 for type 12 after the
    // three taken, and 100 for type 15, which no lane uses.
    EXPECT_EQ (rig.rack (1).getUnitIdx (12), 103);
    EXPECT_EQ (rig.rack (1).getUnitIdx (15), 100);

    // Counts writes of lane 1's order property, to show that two adds close together give one
    // write.
    PropertyWriteCounter writes (rig.tree(), FX_MainPanel::orderProperty (1));
    EXPECT_EQ (rig.rack (1).addUnit (12, 0), 12103);
    // The second add comes before the first add's delayed write, so both ids end up in a single
    // write.
    EXPECT_EQ (rig.rack (1).addUnit (12, 1), 12104); // its order text is not written yet
    EXPECT_TRUE (rig.orderBecomes (1, "FX:12103 12104"));
    // Once the write is made, the save timer is stopped and nothing else is pending.
    EXPECT_FALSE (rig.rack (1).isTimerRunning (Rack::saveTimer));
    EXPECT_EQ (writes.count, 1);
}

TEST (LaneRackIds, AnAddReusesADeletedUnitsIdAndTreeAndInitialisesIt)
{
    // An F12100 tree exists but no lane lists 12100, so instance 100 counts as free and its tree
    // is taken over.
    LanesRig rig ([] (juce::ValueTree t) { unitTree (t, 12100, { { "a", 0 }, { "z", 1 }, { "b", 3 } }); });
    EXPECT_EQ (rig.rack (0).addUnit (12, 0), 12100);
    const auto unit = rig.tree().getChildWithName ("F12100");
    EXPECT_EQ ((int) unit["a"], 1);
    EXPECT_EQ ((int) unit["z"], 0);
    // Initialising sets only "a" and "z"; other properties such as "b" keep their values. The
    // single child shows no second tree was made.
    EXPECT_EQ ((int) unit["b"], 3); // what initialising leaves alone stays
    EXPECT_EQ (rig.tree().getNumChildren(), 1);
}

TEST (LaneRackIds, WithEveryInstanceTakenAddsAndDuplicatesAreRefused)
{
    struct Case
    {
        // Instances 101..399 are all taken in lane 2 except `free`, and 12100 in lane 0 takes 100.
        // A free value of 0 leaves nothing free.
        int free; // the one instance left, 0 for none
        int expected;
    };
    for (const auto& c : { Case { 0, 0 }, Case { 250, 12250 }, Case { 399, 12399 } })
    {
        SCOPED_TRACE (c.free);
        LanesRig rig ([] (juce::ValueTree t) { setOrder (t, 0, "FX:12100"); });
        juce::StringArray ids;
        for (int n = 101; n <= 399; ++n)
            if (n != c.free)
                ids.add (juce::String (12000 + n));
        setOrder (rig.tree(), 2, "FX:" + ids.joinIntoString (" "));
        // With no free instance, getUnitIdx gives -1.
        EXPECT_EQ (rig.rack (0).getUnitIdx (12), c.free == 0 ? -1 : c.free);

        // addUnit returns 0 when it refuses.
        EXPECT_EQ (rig.rack (1).addUnit (12, 0), c.expected); // the one left, or nothing
        // Whether or not lane 1's add took the last instance, no instance is left here, so the
        // duplicate adds nothing to lane 0.
        rig.rack (0).duplicate (12100);                       // nothing left
        EXPECT_EQ ((int) rig.rack (0).getUnitPanels().size(), 1);
        EXPECT_EQ ((int) rig.rack (1).getUnitPanels().size(), c.free == 0 ? 0 : 1);
        // Waits for lane 1's delayed order write before the orders are read.
        EXPECT_TRUE (pumpUntil ([&] { return ! rig.rack (1).isTimerRunning (Rack::saveTimer); }, 2000));
        EXPECT_EQ (rig.order (0), "FX:12100");
        EXPECT_EQ (rig.order (1), c.free == 0 ? juce::String ("FX:") : "FX:" + juce::String (c.expected));
        // Refused adds create no tree, and no id below instance 100 or above 399 ever appears.
        for (const int bad : { 12000, 12099, 12400 })
            EXPECT_FALSE (rig.tree().getChildWithName ("F" + juce::String (bad)).isValid()) << bad;
    }
}

TEST (LaneRackIds, AFullLaneRefusesAddsDuplicatesAndUnitsFromOtherLanes)
{
    LanesRig rig ([] (juce::ValueTree t)
                  {
                      // Lane 0 is filled to Rack::maxUnits with type-10 units, so every path into
                      // it must check for room.
                      setOrder (t, 0, orderOf (10, 100, Rack::maxUnits));
                      setOrder (t, 1, "FX:15100");
                      unitTree (t, 15100);
                  });
    auto& full = rig.rack (0);
    ASSERT_EQ ((int) full.getUnitPanels().size(), Rack::maxUnits);
    const auto before = rig.order (0);

    // An add into the full lane returns 0 and adds no panel.
    EXPECT_EQ (full.addUnit (12, 0), 0);
    full.duplicate (10100);
    // Moves from lane 1 are refused both onto a unit (10100) and with no target (-1).
    full.unitOrderChanged (1, 15100, 10100);
    full.unitOrderChanged (1, 15100, -1);
    // The pointer is placed far past the last unit in rack coordinates, so the question goes to
    // the rack's free end.
    full.mouseScreenPosition = [&] { return full.localPointToGlobal (juce::Point<float> (5000.0f, 50.0f)); };
    EXPECT_FALSE (full.isInterestedInDragSource (unitDrag (15100, 1)));

    // Nothing changed on either side, and no save timer was started, so no write is due later
    // either.
    EXPECT_EQ ((int) full.getUnitPanels().size(), Rack::maxUnits);
    EXPECT_EQ (rig.rack (1).getUnitIds(), std::vector<int> { 15100 });
    EXPECT_FALSE (full.isTimerRunning (Rack::saveTimer));
    EXPECT_EQ (rig.order (0), before);
    EXPECT_EQ (rig.order (1), "FX:15100");
    // Units already in the lane still swap.
    full.unitOrderChanged (0, 10101, 10100);
    EXPECT_TRUE (rig.order (0).startsWith ("FX:10101 10100 10102"));
}

// Every drop target of a full lane gives the one answer: a unit of another lane (or of none) is
// refused by its unit panels, its compact items and both free ends; a unit of its own lane is
// still taken by a panel and an item (a swap).
TEST (LaneRackIds, EveryTargetOfAFullLaneRefusesAnotherLanesUnitAndTakesItsOwn)
{
    LanesRig rig ([] (juce::ValueTree t)
                  {
                      // With "Z_f" set to 1, lane 0 is not the expanded lane, so its compact strip
                      // and items are what the drags meet.
                      t.setProperty ("Z_f", 1, nullptr); // lane 0 collapsed: its strip shows its items
                      setOrder (t, 0, orderOf (10, 100, Rack::maxUnits));
                      setOrder (t, 2, "FX:15100");
                      unitTree (t, 15100);
                  });
    auto& rack = rig.rack (0);
    auto& strip = rig.lanes->getCompactStrip (0).getStrip();
    ASSERT_TRUE (rack.isFull());
    ASSERT_EQ ((int) strip.getItems().size(), Rack::maxUnits);
    // Both pointers are far past the last unit or item, so the rack and the strip answer as free
    // ends.
    rack.mouseScreenPosition = [&] { return rack.localPointToGlobal (juce::Point<float> (50000.0f, 50.0f)); };
    strip.mouseScreenPosition = [&] { return strip.localPointToGlobal (juce::Point<float> (50000.0f, 20.0f)); };

    // takesItsOwn is false for the free ends: a free end refuses even a unit of its own lane,
    // which only a panel or an item takes, as a swap.
    struct Target
    {
        const char* what;
        juce::DragAndDropTarget& target;
        bool takesItsOwn;
    };
    const Target targets[] = { { "a unit panel", *rack.getUnitPanels().front(), true },
                               { "a compact item", *strip.getItems().front(), true },
                               { "the rack's free end", rack, false },
                               { "the strip's free end", strip, false } };
    for (const auto& t : targets)
    {
        SCOPED_TRACE (t.what);
        // Units from lane 2 and from no lane (-1) are refused by every target of the full lane.
        EXPECT_FALSE (t.target.isInterestedInDragSource (unitDrag (15100, 2)));
        EXPECT_FALSE (t.target.isInterestedInDragSource (unitDrag (15100, -1)));
        EXPECT_EQ (t.target.isInterestedInDragSource (unitDrag (10105, 0)), t.takesItsOwn);
        // Both drop indicators must stay hidden after every query, whether refused or taken.
        EXPECT_FALSE (rig.view (0).getDropIndicator().isVisible());
        EXPECT_FALSE (rig.lanes->getCompactStrip (0).getDropIndicator().isVisible());
    }
    // With room again, the panel and the item take the other lane's unit.
    setOrder (rig.tree(), 0, orderOf (10, 100, Rack::maxUnits - 1));
    rig.lanes->undoRedoRefresh();
    ASSERT_FALSE (rack.isFull());
    EXPECT_TRUE (rack.getUnitPanels().front()->isInterestedInDragSource (unitDrag (15100, 2)));
    EXPECT_TRUE (strip.getItems().front()->isInterestedInDragSource (unitDrag (15100, 2)));
}

// The lane's answer itself: its own units always, another lane's (or none's) only with room.
TEST (LaneRackIds, ALaneTakesItsOwnUnitsAlwaysAndOthersOnlyWithRoom)
{
    // A table for UnitDrag::laneTakes: its own lane always, and any other source only when the
    // lane is not full.
    struct Case
    {
        int sourceLane, lane;
        bool full, takes;
    };
    for (const auto& c : { Case { 0, 0, true, true }, Case { 2, 0, true, false }, Case { -1, 0, true, false },
                           Case { 2, 0, false, true }, Case { -1, 1, false, true } })
        EXPECT_EQ (UnitDrag::laneTakes ({ 15100, c.sourceLane }, c.lane, c.full), c.takes)
            << c.sourceLane << " into " << c.lane << (c.full ? " (full)" : "");

    // What a description carries: an effect unit and its lane, or nothing.
    EXPECT_EQ (UnitDrag::readFxUnit (UnitDrag::fxUnitDescription ("15102", 2))->sourceLane, 2);
    // A description built by fxUnitDescription reads back the same id and lane.
    EXPECT_EQ (UnitDrag::readFxUnit (UnitDrag::fxUnitDescription ("15102", 2))->unitId, 15102);
    // Refused descriptions: a plain string, instance 99 (below 100), a non-numeric id, and a list
    // whose text lacks "_panel".
    for (const auto& d : { juce::var ("15102_panel"), UnitDrag::fxUnitDescription ("15099", 0),
                           UnitDrag::fxUnitDescription ("abc", 0), juce::var (juce::Array<juce::var> { juce::var ("15102"), juce::var (0) }) })
        EXPECT_FALSE (UnitDrag::readFxUnit (d).has_value()) << juce::JSON::toString (d);
}

//==============================================================================
TEST (LaneRackOrder, ATolerantTextShowsItsUnitsAndBecomesCanonicalOnlyWithAChange)
{
    // The padded, tab-separated text is read without being rewritten: no save timer is started and
    // the text stays as it was.
    LanesRig rig ([] (juce::ValueTree t) { setOrder (t, 0, "FX:12100  \t15100\n "); });
    EXPECT_EQ (rig.rack (0).getUnitIds(), (std::vector<int> { 12100, 15100 }));
    EXPECT_FALSE (rig.rack (0).isTimerRunning (Rack::saveTimer));
    EXPECT_EQ (rig.order (0), "FX:12100  \t15100\n ");

    // A swap rewrites the order at once, with single spaces and no trailing whitespace.
    rig.rack (0).unitOrderChanged (0, 15100, 12100);
    EXPECT_EQ (rig.order (0), "FX:15100 12100");
}

TEST (LaneRackOrder, IdsOfTypesWithoutAPanelGetNeitherAPanelNorATree)
{
    // Types 9 and 52 have no panel, so they get neither a panel nor a tree; only 12100 shows.
    LanesRig rig ([] (juce::ValueTree t) { setOrder (t, 1, "FX:9100 12100 52100"); });
    EXPECT_EQ (rig.rack (1).getUnitIds(), std::vector<int> { 12100 });
    EXPECT_FALSE (rig.tree().getChildWithName ("F9100").isValid());
    EXPECT_FALSE (rig.tree().getChildWithName ("F52100").isValid());
    rig.rack (1).deleteModule (12100);
    // After deleting 12100, the written order has no ids at all; the panel-less ids are not
    // carried over.
    EXPECT_TRUE (rig.orderBecomes (1, "FX:"));
}

TEST (LaneRackOrder, ADuplicateCopiesTheWholeUnitRightAfterItOverAStaleTreeWithoutInitialising)
{
    LanesRig rig ([] (juce::ValueTree t)
                  {
                      setOrder (t, 0, "FX:15100 12100");
                      // The source has properties and a child "X", so the test can show the whole
                      // tree is copied, children included.
                      auto source = unitTree (t, 15100, { { "a", 0 }, { "b0", 0.7 }, { "c", 2 } });
                      source.appendChild (juce::ValueTree ("X").setProperty ("k", 5, nullptr), nullptr);
                      // This stale tree holds instance 101, the next free one, so the duplicate's
                      // tree must replace its contents.
                      unitTree (t, 15101, { { "b0", 0.1 }, { "q", 9 } }); // a deleted unit's
                  });
    // The menu's duplicate takes the next free instance, 15101, and inserts it right after its
    // source.
    rig.rack (0).getUnitPanels().front()->panelMenuItemChosen (RackPanelBase::menuDuplicate);
    EXPECT_EQ (rig.rack (0).getUnitIds(), (std::vector<int> { 15100, 15101, 12100 }));
    EXPECT_TRUE (rig.orderBecomes (0, "FX:15100 15101 12100"));

    const auto copy = rig.tree().getChildWithName ("F15101");
    // "a" stays 0 because a copied tree is not initialised the way an added unit's is.
    EXPECT_EQ ((int) copy["a"], 0); // not initialised
    EXPECT_EQ ((double) copy["b0"], 0.7);
    EXPECT_EQ ((int) copy["c"], 2);
    // The stale "q" is gone, so the copy replaces the old tree's contents rather than merging into
    // them.
    EXPECT_FALSE (copy.hasProperty ("q"));
    EXPECT_EQ ((int) copy.getChildWithName ("X")["k"], 5);
    // Counts children named F15101, so the copy cannot leave the stale tree beside a second one.
    int copies = 0;
    for (const auto& child : rig.tree())
        copies += child.hasType ("F15101") ? 1 : 0;
    EXPECT_EQ (copies, 1);

    // The menu's delete: the unit goes, its tree stays.
    rig.rack (0).findPanel (15100)->panelMenuItemChosen (RackPanelBase::menuDelete);
    EXPECT_TRUE (rig.orderBecomes (0, "FX:15101 12100"));
    EXPECT_TRUE (rig.tree().getChildWithName ("F15100").isValid());
}

TEST (LaneRackOrder, ASwapNeedsBothUnitsInTheLane)
{
    struct Case
    {
        const char* name;
        int sourceLane, dragged, target;
        const char* lane1;
    };
    // Rack 1 holds 15100 and 15101, and lane 0 holds 12100 and 12101. From its own lane, only a
    // swap with a target in the lane changes anything. A unit moved in onto a lane unit takes that
    // unit's place, and the target goes to the end. Any other target appends it.
    for (const auto& c : { Case { "swap", 1, 15101, 15100, "FX:15101 15100" },
                           Case { "target not in the lane", 1, 15101, 12100, "FX:15100 15101" },
                           Case { "target unknown", 1, 15100, 99999, "FX:15100 15101" },
                           Case { "moved in, target elsewhere", 0, 12100, 12101, "FX:15100 15101 12100" },
                           Case { "moved in, onto a unit", 0, 12100, 15100, "FX:12100 15101 15100" },
                           Case { "moved in, no target", 0, 12100, -1, "FX:15100 15101 12100" } })
    {
        SCOPED_TRACE (c.name);
        LanesRig rig ([] (juce::ValueTree t)
                      {
                          setOrder (t, 0, "FX:12100 12101");
                          setOrder (t, 1, "FX:15100 15101");
                      });
        // The rack receiving the drop is lane 1, whatever lane the unit came from.
        rig.rack (1).unitOrderChanged (c.sourceLane, c.dragged, c.target);
        EXPECT_EQ (rig.order (1), c.lane1);
        // buildOrderText must match the written text, so the rack's own order agrees with the
        // tree.
        EXPECT_EQ (rig.rack (1).buildOrderText(), c.lane1);
    }
}

//==============================================================================
TEST (LaneRackUndo, AnAddIsTwoStepsTheOrderAndTheTreeADeleteOne)
{
    LanesRig rig;
    auto& undo = rig.undo();
    // An add makes its tree at once and writes the order later, each as its own undo step.
    ASSERT_EQ (rig.rack (0).addUnit (12, 0), 12100);
    ASSERT_TRUE (rig.orderBecomes (0, "FX:12100"));

    // The first undo takes back the order write; the unit's tree survives it.
    rig.undoStep();
    EXPECT_EQ (rig.order (0), "FX:");
    EXPECT_TRUE (rig.rack (0).getUnitPanels().empty());
    EXPECT_TRUE (rig.tree().getChildWithName ("F12100").isValid());
    // The second undo removes the tree, and then nothing is left to undo.
    rig.undoStep();
    EXPECT_FALSE (rig.tree().getChildWithName ("F12100").isValid());
    EXPECT_FALSE (undo.canUndo());

    // Two redos replay both steps in order: first the tree, then the order.
    rig.redoStep();
    rig.redoStep();
    EXPECT_EQ (rig.order (0), "FX:12100");
    EXPECT_EQ (rig.rack (0).getUnitIds(), std::vector<int> { 12100 });

    // With the history cleared, the single undo below is proven to be the delete's only step.
    undo.clearUndoHistory();
    // A delete only rewrites the order, so one undo brings the unit back.
    rig.rack (0).deleteModule (12100);
    ASSERT_TRUE (rig.orderBecomes (0, "FX:"));
    rig.undoStep();
    EXPECT_EQ (rig.order (0), "FX:12100");
    EXPECT_EQ (rig.rack (0).getUnitIds(), std::vector<int> { 12100 });
    EXPECT_FALSE (undo.canUndo());
}

TEST (LaneRackUndo, AMoveBetweenLanesWritesBothLanesAtOnceAsOneStep)
{
    LanesRig rig ([] (juce::ValueTree t)
                  {
                      setOrder (t, 0, "FX:12100");
                      setOrder (t, 1, "FX:15100 15101");
                      unitTree (t, 12100, { { "b0", 0.25 } });
                  });
    auto& undo = rig.undo();
    // Rack 1 takes 12100 from lane 0 onto 15100. The dragged unit takes 15100's place and 15100
    // goes to the end.
    rig.rack (1).unitOrderChanged (0, 12100, 15100);
    EXPECT_EQ (rig.order (1), "FX:12100 15101 15100");
    EXPECT_EQ (rig.order (0), "FX:");
    // Both order texts are written at once, not by the save timer, and lane 0's panel is gone
    // right away.
    EXPECT_TRUE (rig.rack (0).getUnitPanels().empty());
    // The unit keeps its tree.
    EXPECT_EQ (rig.rack (1).findPanel (12100)->unitTree, rig.tree().getChildWithName ("F12100"));

    // One undo restores both lanes, so the two writes form one transaction.
    rig.undoStep();
    EXPECT_EQ (rig.order (0), "FX:12100");
    EXPECT_EQ (rig.order (1), "FX:15100 15101");
    EXPECT_EQ (rig.rack (0).getUnitIds(), std::vector<int> { 12100 });
    EXPECT_EQ (rig.rack (1).getUnitIds(), (std::vector<int> { 15100, 15101 }));
    EXPECT_FALSE (undo.canUndo());
    // Nothing is written later on either side.
    EXPECT_TRUE (pumpUntil ([&] { return ! rig.rack (0).isTimerRunning (Rack::saveTimer)
                                         && ! rig.rack (1).isTimerRunning (Rack::saveTimer); },
                            2000));
    // Both save timers are idle and the redo is still there, so nothing recorded a new step after
    // the undo.
    EXPECT_TRUE (undo.canRedo());
}

// The refresh after an undo tells the panels whose trees the undo changed and those it makes
// again, no other; the add slots and the compact strips' items of what did not change stay
// (the same components, nothing rebuilt), those of a lane whose units changed are made anew.
TEST (LaneRackUndo, TheRefreshTellsOnlyWhatTheUndoChangedOrMade)
{
    LanesRig rig ([] (juce::ValueTree t)
                  {
                      setOrder (t, 0, "FX:12100 15100");
                      setOrder (t, 1, "FX:15101");
                      setOrder (t, 2, "FX:10100");
                      for (const int id : { 12100, 15100, 15101, 10100 })
                          unitTree (t, id);
                  });
    auto& undo = rig.undo();
    // Records which unit trees an undo or redo touches. It is passed to recallAfterUndoRedo so
    // that only those panels are told.
    VoUndoChanges changes (rig.tree());
    using Shown = juce::Component::SafePointer<juce::Component>;
    // SafePointers turn null when their component is deleted. Keeping them across a refresh shows
    // which add slots and items were rebuilt.
    const auto slotsOf = [&] (int lane)
    {
        std::vector<Shown> v;
        for (const auto& slot : rig.rack (lane).getAddSlots())
            v.emplace_back (slot.get());
        return v;
    };
    const auto alive = [] (const std::vector<Shown>& v)
    { return std::all_of (v.begin(), v.end(), [] (const Shown& c) { return c != nullptr; }); };
    const auto gone = [] (const std::vector<Shown>& v)
    { return std::none_of (v.begin(), v.end(), [] (const Shown& c) { return c != nullptr; }); };
    // Runs the refresh as after an undo: each lane is told through the recorded changes, the
    // compact strips are updated, and the record is cleared for the next step.
    const auto refresh = [&]
    {
        std::vector<int> told;
        for (int lane = 0; lane < FX_MainPanel::numLanes; ++lane)
            rig.rack (lane).recallAfterUndoRedo (&changes, [&] (auto& panel) { told.push_back (panel.unitId); });
        rig.lanes->updateCompactStrips();
        changes.clear();
        return told;
    };

    // A setting of one unit (deep in its tree) undone: that panel alone.
    auto slot = rig.tree().getChildWithName ("F15100").getOrCreateChildWithName ("S0", nullptr);
    undo.beginNewTransaction();
    slot.setProperty ("x", 1, &undo);
    std::vector<Shown> slots0 = slotsOf (0), slots1 = slotsOf (1);
    const Shown item1 (rig.lanes->getCompactStrip (1).getStrip().getItems().front().get());
    // record runs the undo so that its tree changes are captured.
    changes.record ([&] { undo.undo(); });
    // Only 15100 is told, no lane's slots are rebuilt, and lane 1's strip item survives.
    EXPECT_EQ (refresh(), std::vector<int> { 15100 });
    EXPECT_TRUE (alive (slots0) && alive (slots1));
    EXPECT_NE (item1, nullptr);

    // A delete undone brings the unit's panel back: it is told, its lane's slots and items are
    // made anew, the other lanes' stay.
    rig.rack (1).deleteModule (15101);
    ASSERT_TRUE (rig.orderBecomes (1, "FX:"));
    rig.lanes->updateCompactStrips();
    slots0 = slotsOf (0);
    slots1 = slotsOf (1);
    const Shown item2 (rig.lanes->getCompactStrip (2).getStrip().getItems().front().get());
    changes.record ([&] { undo.undo(); });
    // The recreated panel is told, and lane 1's slots and items are rebuilt. Two slots frame its
    // one unit.
    EXPECT_EQ (refresh(), std::vector<int> { 15101 });
    EXPECT_EQ (rig.rack (1).getUnitIds(), std::vector<int> { 15101 });
    EXPECT_TRUE (alive (slots0));
    EXPECT_TRUE (gone (slots1));
    EXPECT_EQ (rig.rack (1).getAddSlots().size(), 2u);
    EXPECT_EQ (rig.lanes->getCompactStrip (1).getStrip().getItems().size(), 1u);
    // Lane 2 did not change, so its strip item is the same component as before.
    EXPECT_NE (item2, nullptr);

    // Without a record of the changes (a refresh of everything), every panel is told.
    std::vector<int> told;
    // With no record, every panel of every lane is told, in lane order and then in unit order.
    for (int lane = 0; lane < FX_MainPanel::numLanes; ++lane)
        rig.rack (lane).recallAfterUndoRedo (nullptr, [&] (auto& panel) { told.push_back (panel.unitId); });
    EXPECT_EQ (told, (std::vector<int> { 12100, 15100, 15101, 10100 }));
}

// A new panel (and add slot) joins its rack hidden and shows only once the rack has laid it out:
// its controls get their first bounds while it does not show (inside a showing window the
// framework asks the X server about every component that moves), and it never shows unplaced.
TEST (LaneRackLayout, ANewPanelJoinsHiddenAndShowsOnceLaidOut)
{
    LanesRig rig ([] (juce::ValueTree t) { setOrder (t, 0, "FX:15100"); });
    // Notes each child the first time it is seen under the rack, together with whether it was
    // visible at that moment.
    struct Joins : juce::ComponentListener
    {
        std::vector<std::pair<juce::Component*, bool>> added; // and whether it showed as it joined
        void componentChildrenChanged (juce::Component& parent) override
        {
            for (auto* c : parent.getChildren())
                if (std::none_of (added.begin(), added.end(), [c] (const auto& a) { return a.first == c; }))
                    added.emplace_back (c, c->isVisible());
        }
    } joins;
    auto& rack = rig.rack (0);
    // Children already in the rack are noted first, so only the add's new components are checked
    // below.
    for (auto* c : rack.getChildren())
        joins.added.emplace_back (c, c->isVisible());
    const auto known = joins.added.size();
    rack.addComponentListener (&joins);

    ASSERT_EQ (rack.addUnit (12, 1), 12100);
    rack.removeComponentListener (&joins);
    ASSERT_GT (joins.added.size(), known);
    // Every component that joined during the add was hidden when it joined.
    for (size_t i = known; i < joins.added.size(); ++i)
        EXPECT_FALSE (joins.added[i].second) << i;
    // After addUnit returns, each panel is visible and has non-empty bounds, so none is shown
    // unplaced.
    for (const auto& p : rack.getUnitPanels())
    {
        EXPECT_TRUE (p->isVisible());
        EXPECT_FALSE (p->getBounds().isEmpty());
    }
    for (const auto& slot : rack.getAddSlots())
        EXPECT_TRUE (slot->isVisible());
}

// What an undo or redo changed, by unit tree: a setting anywhere in a unit's tree, a unit tree
// added or removed; the master tree's own properties (order texts, view state) are no unit's,
// and edits outside the undo manager's calls are not recorded.
TEST (LaneRackUndo, TheChangesOfAnUndoAreNamedByUnitTree)
{
    juce::ValueTree master ("mastertree");
    juce::UndoManager undo;
    // A unit tree with a nested child, and a second tree "M10100" that is removed later.
    master.getOrCreateChildWithName ("F12100", nullptr).getOrCreateChildWithName ("S0", nullptr);
    master.getOrCreateChildWithName ("M10100", nullptr);
    VoUndoChanges changes (master);
    // Each edit gets a transaction to itself, so each undo below takes back exactly one edit.
    const auto step = [&] (const std::function<void()>& edit)
    {
        undo.beginNewTransaction();
        edit();
        undo.beginNewTransaction();
    };

    step ([&] { master.getChildWithName ("F12100").getChildWithName ("S0").setProperty ("a", 1, &undo); });
    step ([&] { master.setProperty ("Z_c0", "FX:12100", &undo); });
    step ([&] { master.removeChild (master.getChildWithName ("M10100"), &undo); });
    step ([&] { master.appendChild (juce::ValueTree ("F15100"), &undo); });
    // An edit made without the undo manager is not part of any transaction, and no undo below
    // records it.
    master.getChildWithName ("F12100").setProperty ("b", 2, nullptr); // no undo call: not recorded

    // Listed in reverse order of the steps, because each undo takes back the most recent step
    // first.
    const struct
    {
        const char* what;
        std::vector<const char*> changed;
    } undos[] = {
        { "a unit tree added", { "F15100" } },
        { "a unit tree removed", { "M10100" } },
        { "an order text", {} },
        { "a setting deep in a unit's tree", { "F12100" } },
    };
    for (const auto& u : undos)
    {
        SCOPED_TRACE (u.what);
        changes.record ([&] { undo.undo(); });
        // Only unit-tree names are reported: never the master tree, and never the nested "S0"
        // itself.
        for (const char* name : { "F12100", "F15100", "M10100", "mastertree", "S0" })
            EXPECT_EQ (changes.changed (name), std::find_if (u.changed.begin(), u.changed.end(), [&] (const char* n) { return juce::String (n) == name; }) != u.changed.end())
                << name;
        EXPECT_EQ (changes.anyChanged(), ! u.changed.empty());
        changes.clear();
    }
    // A redo is recorded alike.
    changes.record ([&] { undo.redo(); });
    // After four undos, the redo replays the first step, the S0 setting, which is reported under
    // F12100.
    EXPECT_TRUE (changes.changed ("F12100"));
}

TEST (LaneRackLife, AWriteStillDueWhenTheLanesGoIsMade)
{
    LanesRig rig ([] (juce::ValueTree t) { setOrder (t, 1, "FX:15100"); });
    // Lane 0's add and lane 1's delete both leave writes that are still waiting on their save
    // timers.
    ASSERT_EQ (rig.rack (0).addUnit (12, 0), 12100);
    rig.rack (1).deleteModule (15100);
    // Destroying the lanes before the timers fire must still make both writes.
    rig.lanes.reset(); // the editor closes within 10 ms
    EXPECT_EQ (rig.order (0), "FX:12100");
    EXPECT_EQ (rig.order (1), "FX:");
}

//==============================================================================
// The lanes drawn at 1.5 inside a parent, as in the editor: a unit of another lane is taken
// right of the last unit only, judged in the rack's own coordinates.
TEST (LaneRackDrop, TheFreeEndTakesUnitsOfOtherLanesRightOfTheLastUnit)
{
    LanesRig rig ([] (juce::ValueTree t)
                  {
                      setOrder (t, 0, "FX:12100");
                      setOrder (t, 1, "FX:15100 15101");
                      t.setProperty ("Z_f", 1, nullptr);
                  });
    // A parent plus a scaled, shifted transform, so the pointer must be mapped back to the rack's
    // own coordinates.
    juce::Component window;
    window.setBounds (0, 0, 2000, 1000);
    window.addAndMakeVisible (*rig.lanes);
    rig.lanes->setTransform (juce::AffineTransform::scale (secondScale).translated (40.0f, 30.0f));

    auto& rack = rig.rack (1);
    juce::Point<float> mouse;
    // The pointer is given in rack coordinates and sent out through localPointToGlobal, so the
    // rack has to undo the transform to judge it.
    rack.mouseScreenPosition = [&] { return rack.localPointToGlobal (mouse); };
    const float lastRight = (float) rack.getUnitPanels().back()->getRight();

    struct Case
    {
        float x;
        int sourceLane;
        bool accepted;
    };
    // A pointer one pixel left of the last unit's right edge is refused, and the edge itself is
    // taken. The rack's own lane (1) is refused even at the free end, and x 10, over a unit, is
    // refused.
    for (const auto& c : { Case { lastRight - 1.0f, 0, false }, Case { lastRight, 0, true },
                           Case { lastRight + 300.0f, 0, true }, Case { lastRight + 300.0f, 1, false },
                           Case { 10.0f, 2, false } })
    {
        SCOPED_TRACE (juce::String (c.x) + " from lane " + juce::String (c.sourceLane));
        mouse = { c.x, 60.0f };
        EXPECT_EQ (rack.isInterestedInDragSource (unitDrag (12100, c.sourceLane)), c.accepted);
        // The drop indicator shows exactly when the free end accepts.
        EXPECT_EQ (rig.view (1).getDropIndicator().isVisible(), c.accepted);
    }
    // Neither a plain text nor a list without "_panel".
    mouse = { lastRight + 300.0f, 60.0f };
    for (const auto& d : { juce::var ("12100_panel"), juce::var (juce::Array<juce::var> { juce::var ("12100"), juce::var (0) }) })
        EXPECT_FALSE (rack.isInterestedInDragSource ({ d, nullptr, {} }));

    rack.itemDragEnter (unitDrag (12100, 0));
    EXPECT_TRUE (rig.view (1).getDropIndicator().isVisible());
    // The drop appends 12100 after the last unit, empties lane 0 and hides the indicator. One undo
    // restores both lanes.
    rack.itemDropped (unitDrag (12100, 0, mouse.roundToInt()));
    EXPECT_FALSE (rig.view (1).getDropIndicator().isVisible());
    EXPECT_EQ (rig.order (1), "FX:15100 15101 12100");
    EXPECT_EQ (rig.order (0), "FX:");
    rig.undoStep();
    EXPECT_EQ (rig.order (1), "FX:15100 15101");
    EXPECT_EQ (rig.order (0), "FX:12100");
    // The window is declared after the rig, so it is destroyed first; this detaches the lanes from
    // it beforehand.
    window.removeChildComponent (rig.lanes.get());
}

//==============================================================================
TEST (LanesLayout, ExpandedLaneStripsAndControlColumn)
{
    // "Z_f" set to 1 expands lane 1: lanes 0 and 2 show 58-high compact strips, and lane 1 shows a
    // 202-high view.
    LanesRig rig ([] (juce::ValueTree t) { t.setProperty ("Z_f", 1, nullptr); });
    auto& lanes = *rig.lanes;
    using R = juce::Rectangle<int>;
    EXPECT_EQ (lanes.getCompactStrip (0).getBounds(), R (118, 0, 1032, 58));
    EXPECT_EQ (lanes.getLaneView (1).getBounds(), R (118, 58, 1032, 202));
    // Strip 2 starts at 262: lane 1's view ends at 58 + 202 = 260, and 2 pixels are left between
    // them.
    EXPECT_EQ (lanes.getCompactStrip (2).getBounds(), R (118, 262, 1032, 58));
    // The control strips are 102 high and start 107 apart, at 2, 109 and 216.
    EXPECT_EQ (lanes.getControlStrip (0).getBounds(), R (40, 2, 76, 102));
    EXPECT_EQ (lanes.getControlStrip (1).getBounds(), R (40, 109, 76, 102));
    EXPECT_EQ (lanes.getControlStrip (2).getBounds(), R (40, 216, 76, 102));
    for (int lane = 0; lane < 3; ++lane)
    {
        EXPECT_EQ (lanes.getLaneView (lane).isVisible(), lane == 1) << lane;
        EXPECT_EQ (lanes.getLaneView (lane).isEnabled(), lane == 1) << lane;
        EXPECT_EQ (lanes.getCompactStrip (lane).isVisible(), lane != 1) << lane;
    }

    // The editor's lanes panel is 1264 wide: lanes 1146, slots 9.
    LanesRig editorWide ({}, 1264, 320);
    EXPECT_EQ (editorWide.view (0).getWidth(), 1146);
    EXPECT_EQ (editorWide.rack (0).slotWidth, 9);
}

TEST (LanesLayout, SlotsAndUnitsOfALaneView)
{
    struct Case
    {
        const char* name;
        int units, width;
        bool foldFirst;
        std::vector<int> slotX;
        juce::Rectangle<int> firstUnit, rack;
    };
    using R = juce::Rectangle<int>;
    // The slots are 8 wide with 5 between slot and unit, so one 300-wide unit sits at 5 + 8 + 5 =
    // 18 and the next slot at 318 + 5 = 323. A folded unit is 24 wide: its slot comes at 18 + 24 +
    // 5 = 47, and the next slot at 60 + 300 + 5 = 365.
    const Case cases[] = {
        { "empty", 0, 0, false, { 5 }, {}, R (0, 0, 1028, 200) },
        { "one unit 300 wide", 1, 300, false, { 5, 323 }, R (18, 5, 300, 182), R (0, 0, 1028, 200) },
        // content 5 + 4 x (8 + 5 + 300 + 5) + 8 + 15 = 1300: the rack leaves room for the bar
        { "four units", 4, 300, false, { 5, 323, 641, 959, 1277 }, R (18, 5, 300, 182), R (0, 0, 1300, 192) },
        { "folded", 2, 300, true, { 5, 47, 365 }, R (18, 5, 24, 182), R (0, 0, 1028, 200) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LanesRig rig ([&] (juce::ValueTree t)
                      {
                          t.setProperty ("Z_f", 1, nullptr);
                          setOrder (t, 1, orderOf (10, 100, c.units));
                          if (c.foldFirst)
                              unitTree (t, 10100, { { "z", 1 } });
                      });
        widen (rig, 1, c.width);
        auto& view = rig.view (1);
        auto& rack = rig.rack (1);
        // The viewport is inset by 2 on each side and 1 at the top: 1032 - 4 = 1028.
        EXPECT_EQ (view.getViewportBounds(), R (2, 1, 1028, 200));
        EXPECT_EQ (view.getViewport().getBounds(), R (2, 1, 1028, 200));
        ASSERT_EQ (rack.getAddSlots().size(), c.slotX.size());
        for (size_t i = 0; i < c.slotX.size(); ++i)
            EXPECT_EQ (rack.getAddSlots()[i]->getBounds(), R (c.slotX[i], 41, 8, 110)) << i;
        if (c.units > 0)
        {
            EXPECT_EQ (rack.getUnitPanels().front()->getBounds(), c.firstUnit);
        }
        // Content no wider than the viewport gives a rack as wide as the viewport. Only wider
        // content widens it, and its height then drops from 200 to 192.
        EXPECT_EQ (rack.getBounds(), c.rack);
        EXPECT_EQ (rack.slotWidth, 8);
    }
}

TEST (LanesLayout, UnitsAndDropIndicatorAsDrawnAtBothScales)
{
    LanesRig rig ([] (juce::ValueTree t)
                  {
                      t.setProperty ("Z_f", 1, nullptr);
                      setOrder (t, 1, "FX:16100 15100");
                      unitTree (t, 15100, { { "z", 1 } });
                  });
    // Lane view at (118, 58), viewport + (2, 1): the units at rack x 18 (the tri-chorus's
    // panel, 200 wide) and 236 (the chorus, folded to its strip).
    const juce::Rectangle<float> units[] = { { 138, 64, 200, 182 }, { 356, 64, 24, 182 } };
    for (const bool indicator : { false, true })
    {
        rig.view (1).showDropIndicator (indicator);
        for (const float s : { 1.0f, secondScale })
        {
            SCOPED_TRACE (juce::String (s) + (indicator ? " with the drop indicator" : ""));
            const auto image = renderComponent (*rig.lanes, s);
            // The expected strip colour: stripColour as is, or with white at 0.2 alpha over it
            // while the indicator shows.
            const auto over = [&] (juce::uint32 c) { return indicator ? juce::Colour (c).overlaidWith (juce::Colours::white.withAlpha (0.2f)).getARGB() : c; };
            for (const auto& u : units)
            {
                // Each unit's left strip is sampled from 60 below its top, over a region 3 wide
                // and 80 high.
                EXPECT_TRUE (designRegionIs (image, s, { u.getX(), u.getY() + 60, 3, 80 }, over (stripColour), 1));
                // nothing right of a unit but the slot gap
                EXPECT_TRUE (designRegionIs (image, s, { u.getRight() + 0.5f, u.getY() + 60, 3, 80 },
                                             indicator ? 0x33ffffffu : 0u, 1));
            }
            // the empty part of the lane and nothing outside the lane view
            EXPECT_TRUE (designRegionIs (image, s, { 600, 120, 300, 60 }, indicator ? 0x33ffffffu : 0u, 1));
            // Regions inside compact strips 0 and 2 stay transparent even while lane 1's indicator
            // shows.
            EXPECT_TRUE (designRegionIs (image, s, { 600, 20, 300, 30 }, 0u));
            EXPECT_TRUE (designRegionIs (image, s, { 600, 270, 300, 40 }, 0u));
        }
    }
}

//==============================================================================
TEST (LaneViewScroll, ANewUnitBeyondEitherEdgeScrollsIntoViewWithTwoSlotsToSpare)
{
    // Six 300-wide units are too wide for the view, so an add can land out of sight on either
    // side.
    LanesRig rig ([] (juce::ValueTree t) { setOrder (t, 0, orderOf (10, 100, 6)); });
    widen (rig, 0, 300);
    auto& view = rig.view (0);
    auto& viewport = view.getViewport();
    auto& rack = rig.rack (0);
    const int a = rack.slotWidth;
    ASSERT_EQ (viewport.getViewPositionX(), 0);

    // An add at index 6 lands past the right edge. The view scrolls until its right side is two
    // slot widths past the new panel's right edge.
    const int right = rack.addUnit (12, 6);
    const auto* added = rack.findPanel (right);
    ASSERT_NE (added, nullptr);
    EXPECT_EQ (viewport.getViewPositionX() + (int) viewport.getHorizontalScrollBar().getCurrentRangeSize(),
               added->getRight() + 2 * a);

    viewport.setViewPosition (rack.getWidth(), 0); // the far end
    // From the far end, an add at index 0 scrolls left until the view starts two slot widths
    // before the new panel.
    const int left = rack.addUnit (13, 0);
    EXPECT_EQ (viewport.getViewPositionX(), rack.findPanel (left)->getX() - 2 * a);

    // Already visible: the view stays.
    viewport.setViewPosition (0, 0);
    // An add at index 1 while the view is at 0 is already in sight, so the position stays.
    rack.addUnit (14, 1);
    EXPECT_EQ (viewport.getViewPositionX(), 0);
}

TEST (LaneViewScroll, ALayoutKeepsTheFractionWhereTheViewStandsNow)
{
    LanesRig rig ([] (juce::ValueTree t) { setOrder (t, 0, orderOf (10, 100, 6)); });
    widen (rig, 0, 300);
    auto& viewport = rig.view (0).getViewport();
    auto& rack = rig.rack (0);
    viewport.setViewPosition (600, 0);
    // The view stands at 600 of the rack's width; the same fraction must hold after the rack
    // shrinks.
    const double before = 600.0 / rack.getWidth();

    // A double click on the last panel sets its "z" to 1 and folds it to 24 wide, which narrows
    // the rack.
    rack.getUnitPanels().back()->mouseDoubleClick (mouseEventAt (*rack.getUnitPanels().back(), { 5, 5 }));
    EXPECT_EQ ((int) rig.tree().getChildWithName ("F10105")["z"], 1);
    EXPECT_EQ (rack.getUnitPanels().back()->getWidth(), 24);
    EXPECT_NEAR (viewport.getViewPositionX(), before * rack.getWidth(), 1.0);
}

TEST (LaneViewScroll, ThePositionIsStoredWithoutUndoAndShownAgainOnReopening)
{
    // A narrow lane, so that it scrolls: a view 278 wide over twelve units.
    constexpr int narrow = 400;
    LanesRig rig ([] (juce::ValueTree t)
                  {
                      t.setProperty ("Z_f", 1, nullptr);
                      setOrder (t, 1, orderOf (10, 100, 12));
                  },
                  narrow);
    auto& rack = rig.rack (1);
    ASSERT_GT (rack.getWidth(), 2 * rig.view (1).getViewport().getWidth());
    // The view is placed at 30% of the rack's width; the stored value is that fraction and not
    // pixels.
    const int position = juce::roundToInt (0.3 * rack.getWidth());
    rig.view (1).getViewport().setViewPosition (position, 0);
    EXPECT_FALSE (rig.tree().hasProperty ("z_n"));
    // The value appears only after the timer has ticked, so the test waits up to 8000 ms.
    ASSERT_TRUE (pumpUntil ([&] { return rig.tree().hasProperty ("z_n"); }, 8000)); // first tick at 3 s
    EXPECT_NEAR ((double) rig.tree()["z_n"], 0.3, 0.001);
    // The position is written without undo, so it is never an undo step.
    EXPECT_FALSE (rig.undo().canUndo());
    EXPECT_FALSE (rig.tree().hasProperty ("z_m")); // hidden lanes store nothing

    // The lanes are rebuilt at the same width, and the stored fraction puts the view back within a
    // pixel.
    rig.build (narrow);
    EXPECT_NEAR (rig.view (1).getViewport().getViewPositionX(), position, 1);
}

//==============================================================================
TEST (LanesFocus, WithoutAValueLaneZeroOpensAndFocusingALaneIsNoUndoStep)
{
    LanesRig rig;
    // With no "Z_f", the lanes write 0 after a while, and lane 0's view opens.
    ASSERT_TRUE (pumpUntil ([&] { return rig.tree().hasProperty ("Z_f"); }, 3000));
    EXPECT_EQ ((int) rig.tree()["Z_f"], 0);
    EXPECT_TRUE (rig.view (0).isVisible());
    EXPECT_FALSE (rig.undo().canUndo());

    ASSERT_EQ (rig.rack (0).addUnit (12, 0), 12100);
    ASSERT_TRUE (rig.orderBecomes (0, "FX:12100"));
    // Focusing lane 2 writes "Z_f" without undo; only lane 2's view shows afterwards.
    rig.lanes->setCurFocusedBandIdx (2);
    EXPECT_EQ ((int) rig.tree()["Z_f"], 2);
    EXPECT_TRUE (rig.view (2).isVisible());
    EXPECT_FALSE (rig.view (0).isVisible());
    // The undo skips the focus change and takes the add's order write instead; "Z_f" stays at 2.
    rig.undoStep();
    EXPECT_EQ ((int) rig.tree()["Z_f"], 2);
    EXPECT_EQ (rig.order (0), "FX:"); // the undo took the add's order step
}

TEST (LanesFocus, AValueOutsideTheLanesExpandsNone)
{
    // Out of range values, whether above, negative, or "7" given as text, expand no lane.
    for (const auto& value : { juce::var (3), juce::var (-1), juce::var ("7") })
    {
        SCOPED_TRACE (value.toString());
        LanesRig rig ([&] (juce::ValueTree t) { t.setProperty ("Z_f", value, nullptr); });
        // The focused index reads back as the stored value's integer, even outside 0..2.
        EXPECT_EQ (rig.lanes->getCurFocusedBandIdx(), (int) value.toString().getIntValue());
        for (int lane = 0; lane < 3; ++lane)
        {
            // No lane view shows, and every lane shows its compact strip.
            EXPECT_FALSE (rig.view (lane).isVisible()) << lane;
            EXPECT_TRUE (rig.lanes->getCompactStrip (lane).isVisible()) << lane;
        }
    }
}

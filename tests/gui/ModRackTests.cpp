// The modulation rack offscreen: its order text and source ids, adding from the source menu,
// duplicating, deleting and reordering sources and their undo steps, the rack's layout,
// folding, drawing, scrolling and stored position, the rebuild after a load, and when a
// source panel's displays may run. Through the bundle: tests/host/GuiModRackHostTests.cpp.
#include "GuiTestSupport.h"
#include "ModRackTestRig.h"
#include "TreeWatch.h"

#include "core/StateIO.h"
#include "gui/base/VoParamAttacher2.h"
#include "gui/modrack/Mod_EmptyPanel.h"

using namespace vo::test;

namespace
{
using Rack = Mod_CenterContent;
using R = juce::Rectangle<int>;

// Returns the child "M<id>" of the master tree, creating it if absent, and sets each given
// property with no undo manager, so setup done before the rig binds leaves the undo history empty.
juce::ValueTree sourceTree (juce::ValueTree master, int id, std::initializer_list<std::pair<const char*, juce::var>> props = {})
{
    // An existing child is reused, so calling this twice for one id adds properties to the same
    // tree instead of making a second one.
    auto t = master.getOrCreateChildWithName ("M" + juce::String (id), nullptr);
    for (const auto& [name, value] : props)
        t.setProperty (name, value, nullptr);
    return t;
}

// "MOD:" and the ids type x 1000 + first .. + count - 1.
juce::String rackOf (int type, int first, int count)
{
    // For example rackOf (17, 100, 2) gives "MOD:17100 17101", and rackOf (10, 100, 0) gives just
    // "MOD:".
    juce::StringArray ids;
    for (int i = 0; i < count; ++i)
        ids.add (juce::String (type * 1000 + first + i));
    return "MOD:" + ids.joinIntoString (" ");
}

// Drag details with no source component and a zero position, so a test can drive a panel's drop
// handling from a description alone.
juce::DragAndDropTarget::SourceDetails dragOf (const juce::var& description)
{
    return { description, nullptr, {} };
}

// (5, 5) is in the panel's own coordinates; in these tests the double click toggles the fold, 148
// px wide to 24 and back.
void doubleClick (Mod_UnitPanelBase& p)
{
    p.mouseDoubleClick (mouseEventAt (p, { 5.0f, 5.0f }));
}

// The texts of a menu's items in order, "|" for a separator, "||" after an item that ends a
// column; items end in "(off)" when disabled.
juce::StringArray menuLayout (const juce::PopupMenu& menu)
{
    juce::StringArray out;
    // The iterator walks only the top level of the menu; submenus are not searched.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
        {
            out.add ("|");
            continue;
        }
        // A disabled "LFO" item gives "LFO (off)".
        out.add (item.text + (item.isEnabled ? "" : " (off)"));
        // The column break is recorded after its item, so in the source menu "SHAPER" is followed
        // by "||".
        if (item.shouldBreakAfter)
            out.add ("||");
    }
    return out;
}
} // namespace

//==============================================================================
TEST (ModRackOrderText, EachIdOnceInItsFirstPlaceAndOnlyTypesThatHaveAPanel)
{
    struct Case
    {
        const char* text;
        std::vector<int> ids;
    };
    // Space, tab, CR and LF all separate ids, and a repeated id keeps its first place only.
    // Dropping the first four characters of "13100 14100" leaves "0 14100"; the 0 has no panel, so
    // only 14100 stays. "10100abc" still yields 10100, while "x" yields nothing.
    for (const auto& c : { Case { "", {} }, Case { "MOD:", {} }, Case { "MOD:10100", { 10100 } },
                           Case { "MOD:10100 21100 25100", { 10100, 21100, 25100 } },
                           Case { "MOD:\r\n 13100\t13100  14100 ", { 13100, 14100 } },
                           // the first four characters go whatever they are
                           Case { "XYZW13100", { 13100 } }, Case { "13100 14100", { 14100 } },
                           // second outputs, macros, the mod wheel and unknown codes have no panel
                           Case { "MOD:12100 16100 20100 24100 9100 26100 11100", { 11100 } },
                           Case { "MOD:10100abc x 15100", { 10100, 15100 } } })
    {
        // Control characters are escaped so a failing case prints its text on one line.
        SCOPED_TRACE (juce::String (c.text).replace ("\n", "\\n").replace ("\t", "\\t").replace ("\r", "\\r"));
        // readOrderIds is static, so the order text is checked without building any panel.
        EXPECT_EQ (Rack::readOrderIds (c.text), c.ids);
    }
}

TEST (ModRackPanels, EachTypeHasItsNumberedTitleWidthAndStripColour)
{
    // The rig serves here only as the factory behind getModPtr.
    ModRackRig rig;
    struct Case
    {
        int id;
        const char* title;
        int width;
        juce::uint32 strip; // the accent darkened by 1.1
    };
    // The number in a title is the id's last three digits less 99: 13102 gives 102 - 99 = 3,
    // "RND3"; 23399 gives 399 - 99 = 300, "MIDI CC300".
    for (const auto& c : { Case { 10100, "LFO1", 148, 0xff00502d }, Case { 11100, "2DLFO1", 180, 0xff4b5c24 },
                           Case { 13102, "RND3", 148, 0xff765b00 }, Case { 14100, "ENVF1", 200, 0xff5f1428 },
                           Case { 15100, "XY1", 148, 0xff764d4a }, Case { 17100, "STPSQ1", 262, 0xff452c4d },
                           Case { 18100, "GATESQ1", 148, 0xff145552 }, Case { 19100, "SHAPER1", 262, 0xff3c6274 },
                           Case { 21101, "MIDI NOTE2", 89, 0xff606468 }, Case { 22100, "MIDI VELO1", 89, 0xff606468 },
                           Case { 23399, "MIDI CC300", 89, 0xff606468 }, Case { 25100, "NOTEPAD1", 180, 0xff606468 } })
    {
        SCOPED_TRACE (c.id);
        std::unique_ptr<Mod_UnitPanelBase> panel;
        // getModPtr fills the pointer passed in; the type is passed as id / 1000, and the tree is
        // a standalone "M<id>" outside the master tree.
        rig.rack().getModPtr (panel, c.id, c.id / 1000, juce::ValueTree ("M" + juce::String (c.id)));
        ASSERT_NE (panel, nullptr);
        EXPECT_EQ (panel->titleBar.titleText, c.title);
        EXPECT_EQ (panel->getPnlW(), c.width);
        // On failure the colour is printed in hex, beside gtest's plain integer.
        EXPECT_EQ (panel->titleBar.barColour.getARGB(), c.strip) << hexArgb (panel->titleBar.barColour.getARGB());
        // The note pad is no source: no power, no handle. The 2-D LFO's and the XY pad's two
        // outputs have handles of their own in their bodies.
        EXPECT_EQ (panel->titleBar.powerButton.isVisible(), c.id / 1000 != 25);
        EXPECT_EQ (panel->titleBar.dragHandle.isVisible(), c.id / 1000 != 25 && c.id / 1000 != 11 && c.id / 1000 != 15);
    }
    // These are the same types readOrderIds drops; for each of them the factory leaves the pointer
    // null.
    for (const int type : { 12, 16, 20, 24, 9, 26 })
    {
        std::unique_ptr<Mod_UnitPanelBase> panel;
        // For type 12 this asks for 12100.
        rig.rack().getModPtr (panel, type * 1000 + 100, type, juce::ValueTree ("M" + juce::String (type * 1000 + 100)));
        EXPECT_EQ (panel, nullptr) << type;
    }
}

TEST (ModRackPanels, APanelBindsPowerAndHandleAndItsMenuHasThreeItems)
{
    // The lambda writes the rack text into the master tree before the panels are built.
    ModRackRig rig ([] (juce::ValueTree t) { setRack (t, "MOD:10100 21100"); });
    auto& lfo = rig.panel (0);
    // A handle's description is "MA" followed by the unit id.
    EXPECT_EQ (lfo.titleBar.dragHandle.description, "MA10100");
    EXPECT_EQ (rig.tree().getChildWithName ("M10100")["a"].toString(), "1"); // made by the binding
    // The binding creates "a" without an undo step, so the history stays empty.
    EXPECT_FALSE (rig.undo().canUndo());
    EXPECT_EQ (menuLayout (lfo.getMyPanelMenu (false)),
               juce::StringArray ({ "Initialize", "|", "Duplicate", "|", "Delete This Device" }));
    EXPECT_EQ (lfo.getDragSrcIdStr(), "10100");
}

//==============================================================================
TEST (ModRackLayout, SlotsPanelsAndFoldInTheEditorsRackSize)
{
    // A default rig starts with an empty rack.
    ModRackRig rig;
    EXPECT_EQ (rig.view->getViewportBounds(), R (2, 1, 1222, 198));
    // An empty rack still shows one add slot.
    ASSERT_EQ (rig.rack().getAddSlots().size(), 1u);
    EXPECT_EQ (rig.rack().getAddSlots()[0]->getBounds(), R (5, 41, 10, 108));
    EXPECT_EQ (rig.rack().getBounds(), R (0, 0, 1222, 198));

    // addSource takes a type and an add-slot index and returns the new unit id; a refusal returns
    // 0, as later tests show.
    ASSERT_EQ (rig.rack().addSource (10, 0), 10100);
    // The order text is written later than the add, so the test pumps messages until it appears.
    ASSERT_TRUE (rig.orderBecomes ("MOD:10100"));
    // x 20 is the 5 px margin, the 10 px slot and a 5 px gap.
    EXPECT_EQ (rig.panel (0).getBounds(), R (20, 5, 148, 180));
    // 20 + 148 + 5 = 173 for the slot after the panel.
    EXPECT_EQ (rig.rack().getAddSlots()[1]->getBounds(), R (173, 41, 10, 108));

    // A fold takes effect at once (24 px) and is an undo step of its own.
    rig.undo().beginNewTransaction();
    // The transaction begun just before keeps the fold out of the add's step.
    doubleClick (rig.panel (0));
    // Folding stores "z" = 1 in the source's tree.
    EXPECT_EQ ((int) rig.tree().getChildWithName ("M10100")["z"], 1);
    EXPECT_EQ (rig.panel (0).getWidth(), 24);
    // The slot moves to 20 + 24 + 5 = 49.
    EXPECT_EQ (rig.rack().getAddSlots()[1]->getX(), 49);
    ASSERT_TRUE (rig.saved());
    EXPECT_EQ (rig.order(), "MOD:10100"); // the check after a fold writes nothing
    // One undo reverses only the fold: the panel is back to 148 and the source stays.
    rig.undoStep();
    EXPECT_EQ (rig.panel (0).getWidth(), 148);
    EXPECT_EQ (rig.rack().getAddSlots()[1]->getX(), 173);
    EXPECT_EQ (rig.order(), "MOD:10100");
}

TEST (ModRackLayout, ARackWiderThanTheViewGetsAnEightPixelScrollBarBelowThePanels)
{
    struct Case
    {
        int count;
        bool scrolls;
    };
    // Step sequencers take 262 + 5 + 10 + 5: four fit into 1222, five do not.
    for (const auto& c : { Case { 4, false }, Case { 5, true } })
    {
        SCOPED_TRACE (c.count);
        ModRackRig rig ([&] (juce::ValueTree t) { setRack (t, rackOf (17, 100, c.count)); });
        auto& viewport = rig.view->getViewport();
        auto& bar = viewport.getHorizontalScrollBar();
        // For five sequencers 5 + 5 x 282 + 10 + 18 = 1443, wider than 1222, so the rack scrolls;
        // for four, 5 + 1128 + 28 = 1161 fits and the rack keeps the view's 1222.
        const int total = 5 + c.count * 282 + 10 + 18;
        EXPECT_EQ (rig.rack().getWidth(), c.scrolls ? total : 1222);
        // When it scrolls the rack loses the bar's 8 px: 198 - 8 = 190.
        EXPECT_EQ (rig.rack().getHeight(), c.scrolls ? 190 : 198);
        // The bar is shown in both cases; only its range tells whether there is anything to
        // scroll.
        EXPECT_TRUE (bar.isVisible());
        EXPECT_EQ (bar.getHeight(), 8);
        EXPECT_EQ (bar.getY(), 190); // the bottom of the viewport, below the panels when it scrolls
        EXPECT_EQ (bar.getCurrentRangeSize() < bar.getMaximumRangeLimit(), c.scrolls);
    }
}

TEST (ModRackLayout, TitleStripsInTheirAccentAsDrawnAtBothScales)
{
    // Setting "z" = 1 before the build makes the RND panel start folded.
    ModRackRig rig ([] (juce::ValueTree t)
                    {
                        setRack (t, "MOD:10100 21100 13100");
                        sourceTree (t, 13100, { { "z", 1 } });
                    });
    // The view's viewport sits at (2, 1): the strips at x 22, 190 (after 148, a gap, a slot
    // and a gap) and 299 (after 89 and the same).
    struct Strip
    {
        float x;
        juce::uint32 colour;
    };
    // 2 + 20 = 22; 22 + 148 + 5 + 10 + 5 = 190; 190 + 89 + 20 = 299.
    const Strip strips[] = { { 22, 0xff00502d }, { 190, 0xff606468 }, { 299, 0xff765b00 } };
    for (const float s : { 1.0f, secondScale })
    {
        SCOPED_TRACE (s);
        // The rectangles below are in design pixels, so the same ones are checked at both scales.
        const auto image = renderComponent (*rig.view, s);
        for (const auto& strip : strips)
            EXPECT_TRUE (designRegionIs (image, s, { strip.x, 66, 3, 80 }, strip.colour, 1)) << strip.x;
        // The body of the unfolded LFO (between its Rate knob and its phase boxes); the gap
        // after the folded source, before the next slot.
        EXPECT_TRUE (designRegionIs (image, s, { 107, 80, 3, 40 }, 0xff4b4a4a, 1));
        // The folded RND ends at 299 + 24 = 323, so x 323.5 to 327.5 falls in the gap before the
        // next slot; 0u asks for pixels that are all zero.
        EXPECT_TRUE (designRegionIs (image, s, { 323.5f, 20, 4, 20 }, 0u));
        // nothing right of the last slot
        EXPECT_TRUE (designRegionIs (image, s, { 400, 20, 600, 170 }, 0u));
    }
}

//==============================================================================
TEST (ModRackAdd, AnLfoInAnEmptyRackIs10100AndOneUndoTakesTheOrderBack)
{
    ModRackRig rig;
    // Counts writes of the rack's order property from here on.
    PropertyWriteCounter writes (rig.tree(), Rack::orderProperty);
    EXPECT_EQ (rig.rack().addSource (10, 0), 10100);
    EXPECT_EQ (rig.order(), "MOD:"); // 10 ms later
    const auto unit = rig.tree().getChildWithName ("M10100");
    ASSERT_TRUE (unit.isValid());
    // A new source is powered ("a" = 1) and unfolded ("z" = 0).
    EXPECT_EQ ((int) unit["a"], 1);
    EXPECT_EQ ((int) unit["z"], 0);
    EXPECT_EQ (rig.panel (0).titleBar.titleText, "LFO1");
    ASSERT_TRUE (rig.orderBecomes ("MOD:10100"));
    // The add and its later order text make a single write.
    EXPECT_EQ (writes.count, 1);

    // One undo takes back the order text and the panel together.
    rig.undoStep();
    EXPECT_EQ (rig.order(), "MOD:");
    EXPECT_TRUE (rig.rack().getUnitPanels().empty());
    // Once pending work is done the undo has not been written over.
    ASSERT_TRUE (rig.saved());
    EXPECT_EQ (rig.order(), "MOD:");
}

TEST (ModRackAdd, TheSmallestFreeInstanceAtTheSlotsPlace)
{
    ModRackRig rig ([] (juce::ValueTree t) { setRack (t, "MOD:10100 10102 21100"); });
    // getUnitIdx returns the smallest instance not yet in the rack: 100 is taken for type 10, so
    // 101; 21100 makes type 21 give 101 too; no RND is listed, so 100.
    EXPECT_EQ (rig.rack().getUnitIdx (10), 101);
    EXPECT_EQ (rig.rack().getUnitIdx (21), 101);
    EXPECT_EQ (rig.rack().getUnitIdx (13), 100);
    // Slot 1 is the slot before the second panel.
    EXPECT_EQ (rig.rack().addSource (10, 1), 10101); // before the second panel
    // After the first add the panels are 10100 10101 10102 21100, so slot 3 is before 21100, and
    // 103 is the next free instance.
    EXPECT_EQ (rig.rack().addSource (10, 3), 10103); // its text is not written yet
    ASSERT_TRUE (rig.orderBecomes ("MOD:10100 10101 10102 10103 21100"));
    for (const int refused : { 12, 16, 20, 24, 26 })
        EXPECT_EQ (rig.rack().addSource (refused, 0), 0) << refused;
}

TEST (ModRackAdd, TheSourceMenuListsTwelveTypesInTwoColumns)
{
    // true enables every item.
    EXPECT_EQ (menuLayout (AddComp::sourceMenu (true)),
               juce::StringArray ({ "LFO", "2DLFO", "RND", "ENVF", "XY", "STPSQ", "GATESQ", "SHAPER", "||", "NOTEPAD", "|",
                                    "MIDI Note", "MIDI Velo", "MIDI CC" }));
    std::vector<int> ids;
    const auto menu = AddComp::sourceMenu (true);
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
            ids.push_back (it.getItem().itemID);
    // Each item's id is its source's type code, the same numbers addSource takes.
    EXPECT_EQ (ids, (std::vector<int> { 10, 11, 13, 14, 15, 17, 18, 19, 25, 21, 22, 23 }));
}

TEST (ModRackAdd, AtThirtyTwoSourcesAddingAndDuplicatingAreRefused)
{
    // Fills the rack with LFOs from 10100 upward, one for every source allowed.
    ModRackRig rig ([] (juce::ValueTree t) { setRack (t, rackOf (10, 100, Rack::maxSources)); });
    ASSERT_EQ ((int) rig.rack().getUnitPanels().size(), Rack::maxSources);
    const auto before = rig.order();
    EXPECT_FALSE (rig.rack().canAddSource());
    for (const auto& text : menuLayout (AddComp::sourceMenu (rig.rack().canAddSource())))
        EXPECT_TRUE (text.startsWith ("|") || text.endsWith ("(off)")) << text;
    EXPECT_EQ (rig.rack().addSource (13, 0), 0);
    rig.panel (0).duplicate();
    EXPECT_EQ ((int) rig.rack().getUnitPanels().size(), Rack::maxSources);
    EXPECT_FALSE (rig.tree().getChildWithName ("M13100").isValid());
    // 10132 would have been the duplicate's id.
    EXPECT_FALSE (rig.tree().getChildWithName ("M10132").isValid());
    ASSERT_TRUE (rig.saved());
    EXPECT_EQ (rig.order(), before);
    // Neither refusal leaves an undo step.
    EXPECT_FALSE (rig.undo().canUndo());

    // One fewer: the menu is live again.
    rig.panel (31).deleteThisModule();
    EXPECT_TRUE (rig.rack().canAddSource());
    EXPECT_FALSE (menuLayout (AddComp::sourceMenu (rig.rack().canAddSource()))[0].endsWith ("(off)"));
}

//==============================================================================
TEST (ModRackDuplicate, ACopyAfterTheSourceWithItsSettingsAndOneUndoRemovesIt)
{
    ModRackRig rig ([] (juce::ValueTree t)
                    {
                        setRack (t, "MOD:14100 10100");
                        sourceTree (t, 14100, { { "c0", 0.7 }, { "i", 2 }, { "z", 0 } });
                        sourceTree (t, 14101, { { "c0", 0.1 }, { "stale", 1 } }); // left by a deleted source
                    });
    const auto source = rig.tree().getChildWithName ("M14100");
    // The copy takes instance 101 and goes right after the source, even though a tree M14101 is
    // already there.
    rig.panel (0).duplicate();
    ASSERT_TRUE (rig.orderBecomes ("MOD:14100 14101 10100"));
    const auto copy = rig.tree().getChildWithName ("M14101");
    ASSERT_TRUE (copy.isValid());
    // Same number of properties and equal values as text, so the stale tree's own properties are
    // gone, not merged.
    EXPECT_EQ (copy.getNumProperties(), source.getNumProperties());
    for (int i = 0; i < source.getNumProperties(); ++i)
    {
        const auto name = source.getPropertyName (i);
        EXPECT_EQ (copy[name].toString(), source[name].toString()) << name.toString();
    }
    EXPECT_FALSE (copy.hasProperty ("stale"));
    EXPECT_EQ (rig.panel (1).unitId, 14101);
    EXPECT_EQ (rig.panel (1).titleBar.titleText, "ENVF2");

    // One undo removes both the copy and its place in the order.
    rig.undoStep();
    EXPECT_EQ (rig.order(), "MOD:14100 10100");
    EXPECT_EQ (rig.rack().getUnitIds(), (std::vector<int> { 14100, 10100 }));
}

TEST (ModRackDelete, TheTreeStaysAndALaterSourceOfThatInstanceBindsToIt)
{
    ModRackRig rig ([] (juce::ValueTree t)
                    {
                        setRack (t, "MOD:13100 10100 21100");
                        // ("q": a property that initialising leaves alone)
                        sourceTree (t, 13100, { { "a", 0 }, { "q", 0.9 } });
                    });
    // Deleting through the panel menu's item; the next line deletes through the command message.
    rig.panel (0).panelMenuItemChosen (RackPanelBase::menuDelete);
    ASSERT_TRUE (rig.orderBecomes ("MOD:10100 21100"));
    rig.panel (1).postCommandMessage (RackPanelBase::deleteButtonCommand); // the delete button
    ASSERT_TRUE (rig.orderBecomes ("MOD:10100"));
    // Deleting only takes the panel off: the tree stays in the master tree.
    EXPECT_TRUE (rig.tree().getChildWithName ("M21100").isValid());
    EXPECT_EQ ((double) rig.tree().getChildWithName ("M13100")["q"], 0.9);

    // 13100 is again the smallest free instance, so the new panel binds to the kept tree.
    EXPECT_EQ (rig.rack().addSource (13, 0), 13100);
    const auto kept = rig.tree().getChildWithName ("M13100");
    EXPECT_EQ ((int) kept["a"], 1); // what initialising sets
    EXPECT_EQ ((double) kept["q"], 0.9);
    // The power button follows the "a" that initialising set to 1.
    EXPECT_TRUE (rig.panel (0).titleBar.powerButton.getToggleState());
}

//==============================================================================
TEST (ModRackReorder, OnlyAnotherSourcesReorderDragIsTaken)
{
    ModRackRig rig ([] (juce::ValueTree t) { setRack (t, "MOD:10100 13100"); });
    auto& lfo = rig.panel (0);
    struct Case
    {
        juce::var description;
        bool accepted;
    };
    // Only "<id>_panel" naming another id is taken, even 14199, which is not in the rack; the
    // panel's own id, "MA" handle descriptions, bare ids and arrays are refused.
    for (const auto& c : { Case { "13100_panel", true }, Case { "14199_panel", true }, Case { "10100_panel", false },
                           Case { "MA13100", false }, Case { "13100", false },
                           Case { juce::Array<juce::var> { "13100_panel", 0 }, false },
                           Case { juce::Array<juce::var> { "10123_panel", 1 }, false } })
    {
        // JSON gives arrays and strings alike a readable trace.
        SCOPED_TRACE (juce::JSON::toString (c.description));
        EXPECT_EQ (lfo.isInterestedInDragSource (dragOf (c.description)), c.accepted);
    }
}

TEST (ModRackReorder, ATitleDroppedOnAnotherSwapsTheTwoInOneUndoStep)
{
    ModRackRig rig ([] (juce::ValueTree t) { setRack (t, "MOD:10100 13100 14100 21100"); });
    PropertyWriteCounter writes (rig.tree(), Rack::orderProperty);
    // A drop swaps the dragged source with the target, positions 0 and 2, instead of moving it
    // along the row.
    rig.panel (2).itemDropped (dragOf ("10100_panel")); // A onto C
    EXPECT_EQ (rig.order(), "MOD:14100 13100 10100 21100"); // written at once
    EXPECT_EQ (writes.count, 1);
    // The rack lays out again at once, so the first place now holds 14100 at x 20.
    EXPECT_EQ (rig.panel (0).getX(), 20);
    EXPECT_EQ (rig.panel (0).unitId, 14100);
    // One undo restores both the text and the panels' order.
    rig.undoStep();
    EXPECT_EQ (rig.order(), "MOD:10100 13100 14100 21100");
    EXPECT_EQ (rig.rack().getUnitIds(), (std::vector<int> { 10100, 13100, 14100, 21100 }));
}

TEST (ModRackReorder, ADropOfASourceThatIsNotInTheRackOrOfItselfChangesNothing)
{
    ModRackRig rig ([] (juce::ValueTree t) { setRack (t, "MOD:10100 13100 14100"); });
    // A source not in the rack, the target itself and a handle description.
    for (const auto& drop : { "14199_panel", "14100_panel", "MA10100" })
    {
        SCOPED_TRACE (drop);
        rig.panel (2).itemDropped (dragOf (drop));
        EXPECT_EQ (rig.rack().getUnitIds(), (std::vector<int> { 10100, 13100, 14100 }));
        EXPECT_EQ (rig.order(), "MOD:10100 13100 14100");
        // A drop that changes nothing leaves no undo step.
        EXPECT_FALSE (rig.undo().canUndo());
    }
}

//==============================================================================
TEST (ModRackView, APositionIsStoredWithoutUndoAndShownAgainOnReopening)
{
    constexpr int narrow = 400;
    // A 400 px view, so twelve LFOs overflow it.
    ModRackRig rig ([] (juce::ValueTree t) { setRack (t, rackOf (10, 100, 12)); }, narrow);
    auto& viewport = rig.view->getViewport();
    const int width = rig.rack().getWidth();
    // At more than twice the view's width, 30 % of the rack is a position the view can reach.
    ASSERT_GT (width, 2 * viewport.getWidth());
    const int position = juce::roundToInt (0.3 * width);
    viewport.setViewPosition (position, 0);
    // The position is stored as a fraction of the rack's width under "Z_l", some time after the
    // scroll; this waits up to 8000 ms.
    ASSERT_TRUE (pumpUntil ([&] { return std::abs ((double) rig.tree()["Z_l"] - (double) position / width) < 1.0e-9; }, 8000));
    EXPECT_FALSE (rig.undo().canUndo());

    // Building again reads the fraction back and scrolls to it.
    rig.build (narrow);
    EXPECT_NEAR (rig.view->getViewport().getViewPositionX(), position, 1);
}

TEST (ModRackView, ARelayoutKeepsAScrollThatIsNotStoredYet)
{
    constexpr int narrow = 400;
    ModRackRig rig ([] (juce::ValueTree t)
                    {
                        setRack (t, rackOf (10, 100, 12));
                        // A stored position of 0 is already in the tree.
                        t.setProperty ("Z_l", 0.0, nullptr);
                    },
                    narrow);
    auto& viewport = rig.view->getViewport();
    viewport.setViewPosition (600, 0);
    const double fraction = 600.0 / rig.rack().getWidth();
    // Folding the last panel shrinks the rack before the scroll to 600 has been stored.
    doubleClick (rig.panel (11)); // the rack lays out again before the position is stored
    EXPECT_EQ (rig.panel (11).getWidth(), 24);
    // The view keeps the same fraction of the new width, not the stored 0.
    EXPECT_NEAR (viewport.getViewPositionX(), fraction * rig.rack().getWidth(), 1.0);
}

TEST (ModRackView, ANewSourceAndAnAskedForSourceScrollIntoView)
{
    constexpr int narrow = 400;
    // substring (4) strips "MOD:" so the ten LFO ids sit between 11100 and 15100.
    ModRackRig rig ([] (juce::ValueTree t) { setRack (t, "MOD:11100 " + rackOf (10, 100, 10).substring (4) + " 15100"); },
                    narrow);
    auto& viewport = rig.view->getViewport();
    // A panel counts as visible only if all of it lies inside the view.
    const auto visible = [&] (int id)
    {
        const auto* p = rig.view->findPanel (id);
        return p != nullptr && p->getX() >= viewport.getViewPositionX()
               && p->getRight() <= viewport.getViewPositionX() + viewport.getViewWidth();
    };
    ASSERT_FALSE (visible (15100));
    rig.view->trigAutoScrl (16100); // the XY pad's second output shows the pad
    EXPECT_TRUE (visible (15100));
    rig.view->trigAutoScrl (12100); // the 2-D LFO's second output shows the 2-D LFO
    EXPECT_TRUE (visible (11100));

    // An index equal to the panel count is the slot after the last panel.
    const int added = rig.rack().addSource (13, (int) rig.rack().getUnitPanels().size());
    EXPECT_TRUE (visible (added));
    // The view's right edge ends two slot widths past the new panel.
    EXPECT_EQ (viewport.getViewPositionX() + (int) viewport.getHorizontalScrollBar().getCurrentRangeSize(),
               rig.view->findPanel (added)->getRight() + 2 * rig.view->getSlotWidth());
}

//==============================================================================
TEST (ModRackRebuild, AListedSourceWithoutItsTreeGetsOneAtTheLoadAndKeepsItsFold)
{
    // The RND tree exists but the rack text does not list it.
    ModRackRig rig ([] (juce::ValueTree t) { sourceTree (t, 13100, { { "e0", 0.25 } }); }); // not listed
    // The loaded rack lists 10100, which has no tree, and 12100, a second output.
    const auto stateText = juce::String ("<ZIZEDEV3 pluginVersion=\"1.022\" pname=\"p\"><mainparams/>")
                           + "<mastertree Z_b=\"MOD:10100 12100\"><M13100 e0=\"0.25\"/></mastertree></ZIZEDEV3>";
    const auto xml = juce::parseXML (stateText);
    ASSERT_TRUE (rig.processor.loadStateFromXML (xml.get(), "p"));
    // Loading creates a tree for a listed source that had none.
    EXPECT_TRUE (rig.tree().getChildWithName ("M10100").isValid());
    EXPECT_FALSE (rig.tree().getChildWithName ("M12100").isValid()); // a second output has none
    rig.view->rebuildFromModel();
    // 12100 has no panel, so only the LFO is built.
    ASSERT_EQ (rig.rack().getUnitIds(), std::vector<int> { 10100 });
    EXPECT_TRUE (rig.tree().getChildWithName ("M13100").isValid()); // the rebuild removes no tree

    // Fold, save and load into a fresh processor: the fold comes back as "z" = 1.
    doubleClick (rig.panel (0));
    juce::MemoryBlock saved;
    rig.processor.getStateInformation (saved);
    AudioPluginAudioProcessor reloaded;
    reloaded.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ ((int) reloaded.masterTree.getChildWithName ("M10100")["z"], 1);
}

TEST (ModRackRebuild, TheEditorsRebuildShowsTheLoadedRackAndBindsEveryPanel)
{
    EditorRig editorRig;
    setRack (editorRig.processor->masterTree, "MOD:10100");
    editorRig.openBuilt();
    auto& view = editorRig.panel().getModRackView();
    // The editor builds its rack after opening, so this waits up to 5000 ms.
    ASSERT_TRUE (pumpUntil ([&] { return view.getContent().getUnitIds() == std::vector<int> { 10100 }; }, 5000));
    EXPECT_EQ (view.getUnitPanels().size(), 1u);

    const auto xml = juce::parseXML (juce::String ("<ZIZEDEV3 pluginVersion=\"1.022\" pname=\"p\"><mainparams/>")
                                     + "<mastertree Z_b=\"MOD:21100 10100\"><M21100 a=\"0\"/><M10100 a=\"1\"/></mastertree></ZIZEDEV3>");
    ASSERT_TRUE (editorRig.processor->loadStateFromXML (xml.get(), "p"));
    // A load replaces the rack; the view follows in the loaded order.
    ASSERT_TRUE (pumpUntil ([&] { return view.getContent().getUnitIds() == std::vector<int> { 21100, 10100 }; }, 5000));
    auto& midi = *view.findPanel (21100);
    EXPECT_EQ (midi.titleBar.dragHandle.description, "MA21100");
    // The loaded "a" = 0 shows as power off.
    EXPECT_FALSE (midi.titleBar.powerButton.getToggleState());
    EXPECT_EQ (view.getUnitPanels().front(), &midi);
}

//==============================================================================
namespace
{
// A source panel with a display whose own steps follow the power alone, as a panel's
// steps are first written.
struct DisplayPanel : Mod_UnitPanelBase
{
    // Built as unit 10100 of type "LFO" on the tree it is given.
    DisplayPanel (const juce::ValueTree& tree, juce::UndoManager& undo, MasterData& hub)
        : Mod_UnitPanelBase (10100, "LFO", tree, undo, hub)
    {
        panelWidth = 148;
        addAndMakeVisible (display);
        // Registers the display with the base panel, which the test below shows keeping it off
        // while folded whatever pwrStateChanged does.
        addDisplay (display);
    }
    using Mod_UnitPanelBase::setAttaches;
    void setAttaches (juce::ValueTree t) override
    {
        // Binds "a" to the power button, as the rack's own panels do.
        VoParamAttacher2::attachToButton (t, &undoManager, "a", true, titleBar.powerButton);
    }
    // Enables the display from the power alone, ignoring the fold.
    void pwrStateChanged() override { display.setEnabled (titleBar.powerButton.getToggleState()); }
    void undoRedoTrigged() override { pwrStateChanged(); }
    void resized() override { resizedGlobalItems(); }

    juce::Component display;
};
} // namespace

TEST (ModSourceDisplay, RunsOnlyWhilePoweredAndUnfoldedWhateverThePanelsStepsDo)
{
    ScopedTempHome home;
    AudioPluginAudioProcessor processor;
    auto tree = processor.masterTree.getOrCreateChildWithName ("M10100", nullptr);
    tree.setProperty ("z", 1, nullptr); // restored folded
    auto& undo = processor.undoManager;
    DisplayPanel panel (tree, undo, processor.getMasterData());
    panel.setAttaches (tree);
    EXPECT_FALSE (panel.display.isEnabled());
    // The power step runs after a delay; past it the folded display must still be off.
    ASSERT_TRUE (pumpPastDelay (Mod_UnitPanelBase::powerStepDelayMs));
    EXPECT_FALSE (panel.display.isEnabled()) << "the power step enabled a folded panel's display";

    auto& power = panel.titleBar.powerButton;
    struct Step
    {
        const char* what;
        std::function<void()> act;
        bool runs;
    };
    // The display runs only when powered and unfolded: clicks of the power while folded leave it
    // off, unfolding turns it on, and undo and redo of the fold follow it both ways.
    const Step steps[] = {
        { "power clicked off while folded", [&] { power.setToggleState (false, juce::sendNotification); }, false },
        { "power clicked on while folded", [&] { power.setToggleState (true, juce::sendNotification); }, false },
        { "unfolded", [&] { panel.mouseDoubleClick (mouseEventAt (panel, { 5, 5 })); }, true },
        { "folded", [&] { panel.mouseDoubleClick (mouseEventAt (panel, { 5, 5 })); }, false },
        { "the fold undone", [&] { undo.undo(); panel.refreshAfterUndoRedo(); }, true },
        { "the fold redone", [&] { undo.redo(); panel.refreshAfterUndoRedo(); }, false },
        { "unfolded again", [&] { panel.foldButton.setToggleState (false, juce::sendNotification); }, true },
        { "power off", [&] { power.setToggleState (false, juce::sendNotification); }, false },
    };
    for (const auto& step : steps)
    {
        // Each step gets its own transaction, so the undo and redo steps reverse the fold alone.
        undo.beginNewTransaction();
        step.act();
        EXPECT_EQ (panel.display.isEnabled(), step.runs) << step.what;
        // displaysMayRun must agree with the display's enabled state after every step.
        EXPECT_EQ (panel.displaysMayRun(), step.runs) << step.what;
    }
}

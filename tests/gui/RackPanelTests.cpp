// The unit panel frame offscreen: the shared tempo names, the chrome's layout and colours,
// folding, the delete commands, the drop side of the reorder drag, the panel menu's items and
// answers, the power toggle and the rack's auto-scroll. Mouse drags, double clicks and the
// open menu run under Xvfb (display/RackPanelDisplayTests.cpp).
#include "RackTestRig.h"
#include "GuiTestSupport.h"

using namespace vo::test;

namespace
{
// The expected ARGB fills of the strip and of the body; every colour check below compares rendered
// pixels against one of these two.
constexpr juce::uint32 stripColour = 0xff3c3c3c, bodyColour = 0xff4b4a4a;
// The software renderer leaves 1/256 uncovered in the last pixel column of a path whose right
// edge is its drawable's right edge (the strip's right edge): that column alone is compared
// with this tolerance.
constexpr int lastColumnTolerance = 2;

// Counts real clicks of a button (not state changes made by its value).
struct ClickCounter : juce::Button::Listener
{
    // The constructor registers and the destructor unregisters, so a counter must not outlive its
    // button. Only buttonClicked calls are counted, which lets the fold and initialize tests show
    // that a toggle changed with no click.
    explicit ClickCounter (juce::Button& b) : button (b) { button.addListener (this); }
    ~ClickCounter() override { button.removeListener (this); }
    void buttonClicked (juce::Button*) override { ++clicks; }

    juce::Button& button;
    int clicks = 0;
};

// Builds drag details that carry only the description, with no source component and position 0,0,
// so each panel test decides from the description alone.
juce::DragAndDropTarget::SourceDetails dragOf (const juce::var& description)
{
    return { description, nullptr, {} };
}

// A two-value list of panel text and source lane is the shape the reorder drop accepts; the
// one-value list case in the drop test is rejected.
juce::var reorderDrag (const juce::String& text, int lane)
{
    return juce::Array<juce::var> { juce::var (text), juce::var (lane) };
}

// The pixel of the image under a design point.
juce::Point<int> pixelOf (float x, float y, float scale)
{
    // Truncation picks the pixel that contains the point. For example, 261.8 at scale 1 gives
    // pixel 261, and 181.8 gives row 181.
    return { (int) (x * scale), (int) (y * scale) };
}

// The tolerance defaults to 0, so with no tolerance given this checks for an exact colour match.
bool isExactly (const juce::Image& image, juce::Point<int> p, juce::uint32 colour, int tolerance = 0)
{
    return argbNear (argbAt (image, p.x, p.y), colour, tolerance);
}
} // namespace

//==============================================================================
TEST (TimeData, FiftyTwoNamesInOneSharedInstance)
{
    // Two shared-resource pointers that are alive together must refer to one instance, so their
    // addresses have to match.
    juce::SharedResourcePointer<TimeData> first, second;
    EXPECT_EQ (&first.get(), &second.get());
    // ASSERT rather than EXPECT, so the indexed checks below never read past the table when the
    // size is wrong.
    ASSERT_EQ (first->names.size(), TimeData::numNames);

    struct Case
    {
        int index;
        const char* name;
    };
    // Names repeat ("1/64" at 25, 27 and 36, "1/1" at 33 and 51), so each check pins a name to its
    // index rather than looking it up by name.
    for (const auto& c : { Case { 0, "64" }, Case { 9, "1.5" }, Case { 25, "1/64" }, Case { 26, "1/128" },
                           Case { 27, "1/64" }, Case { 33, "1/1" }, Case { 34, "1/128" }, Case { 36, "1/64" },
                           Case { 44, "3/16" }, Case { 51, "1/1" } })
        EXPECT_EQ (first->names[c.index], c.name) << c.index;

    // Every panel holds the same table.
    RackScene scene;
    // A second unit in the same rack; its table and the scene's first panel's table must both be
    // the process-wide instance.
    auto& other = scene.rack.addPanel (15101, scene.editor.masterTree, scene.editor.undo, *scene.editor.masterData);
    EXPECT_EQ (&scene.panel().timeData.get(), &other.timeData.get());
    EXPECT_EQ (&scene.panel().timeData.get(), &first.get());
}

//==============================================================================
TEST (UnitPanelChrome, LayoutOfStripButtonsAndContent)
{
    struct Case
    {
        int width;
        juce::Rectangle<int> strip, power, del, handle, content;
    };
    // At width 262 the strip is 24 wide. The buttons are 22 squares inset by 1, and delete sits at
    // 1 + 22 + 2 = 25. The handle is at 182 − 2 − 20 = 160, and the content is 262 − 24 = 238
    // wide. At width 20 the squares shrink to 18 (delete at 21) and the handle to 16 (at 164).
    const Case cases[] = {
        { 262, { 0, 0, 24, 182 }, { 1, 1, 22, 22 }, { 1, 25, 22, 22 }, { 2, 160, 20, 20 }, { 24, 0, 238, 182 } },
        // Narrower than the strip: the strip takes the panel, the content nothing.
        { 20, { 0, 0, 20, 182 }, { 1, 1, 18, 18 }, { 1, 21, 18, 18 }, { 2, 164, 16, 16 }, { 20, 0, 0, 182 } },
    };
    for (const auto& c : cases)
    {
        RackScene scene;
        auto& panel = scene.panel();
        // setSize lays the panel out again, so every bound below reflects the width of this case.
        panel.setSize (c.width, 182);
        EXPECT_EQ (panel.background.getBounds(), panel.getLocalBounds()) << c.width;
        EXPECT_EQ (panel.titleBar.getBounds(), c.strip) << c.width;
        EXPECT_EQ (panel.titleBounds, c.strip.toFloat()) << c.width;
        EXPECT_EQ (panel.titleBar.powerButton.getBounds(), c.power) << c.width;
        EXPECT_EQ (panel.titleBar.delButton.getBounds(), c.del) << c.width;
        EXPECT_EQ (panel.titleBar.dragHandle.getBounds(), c.handle) << c.width;
        // The handle keeps its bounds but stays hidden.
        EXPECT_FALSE (panel.titleBar.dragHandle.isVisible()); // effect units are dragged by the strip
        EXPECT_EQ (panel.contentBounds, c.content) << c.width;
    }
}

TEST (UnitPanelChrome, StripAndBodyAtTheirColoursWithRoundedOuterCorners)
{
    RackScene scene;
    auto& panel = scene.panel();
    for (float s : { 1.0f, secondScale })
    {
        const auto image = renderComponent (panel, s);
        SCOPED_TRACE (s);
        // The strip beside the upward title, the body right of it.
        EXPECT_TRUE (designRegionIs (image, s, { 0, 50, 4, 100 }, stripColour));
        EXPECT_TRUE (designRegionIs (image, s, { 20, 50, 3, 100 }, stripColour));
        EXPECT_TRUE (designRegionIs (image, s, { 23, 50, 1, 100 }, stripColour, lastColumnTolerance));
        // The body is checked with a 2-pixel margin on each side, clear of its rounded right
        // corners.
        EXPECT_TRUE (designRegionIs (image, s, { 26, 2, 234, 178 }, bodyColour));
        // Where strip and body meet the corners are square; the outer corners are rounded.
        EXPECT_TRUE (designRegionIs (image, s, { 22, 0, 1, 2 }, stripColour));
        EXPECT_TRUE (designRegionIs (image, s, { 22, 180, 1, 2 }, stripColour));
        EXPECT_TRUE (designRegionIs (image, s, { 23, 0, 1, 2 }, stripColour, lastColumnTolerance));
        EXPECT_TRUE (designRegionIs (image, s, { 23, 180, 1, 2 }, stripColour, lastColumnTolerance));
        EXPECT_TRUE (designRegionIs (image, s, { 24, 0, 2, 2 }, bodyColour));
        EXPECT_TRUE (designRegionIs (image, s, { 24, 180, 2, 2 }, bodyColour));
        // Points 0.2 from an outer corner fall where a rounded corner leaves the fill incomplete,
        // so they must not match the fill colour exactly.
        for (auto corner : { pixelOf (0.2f, 0.2f, s), pixelOf (0.2f, 181.8f, s) })
            EXPECT_FALSE (isExactly (image, corner, stripColour)) << corner.toString();
        for (auto corner : { pixelOf (261.8f, 0.2f, s), pixelOf (261.8f, 181.8f, s) })
            EXPECT_FALSE (isExactly (image, corner, bodyColour)) << corner.toString();

        // The title: glyphs in the unit-text colour in the middle of the strip.
        const auto titleArea = coveredPixels ({ 4, 50, 16, 80 }, s);
        // More than 100 differing pixels at 1x, with the threshold scaled by s² because the area
        // grows with the square of the scale.
        EXPECT_GT (countPixelsUnlike (image, titleArea, stripColour, 2), 100 * s * s);
        // The largest red value under the title is taken as the glyph colour, since anti-aliased
        // edges only fall between it and the strip colour.
        int brightest = 0;
        for (int y = titleArea.getY(); y < titleArea.getBottom(); ++y)
            for (int x = titleArea.getX(); x < titleArea.getRight(); ++x)
                brightest = juce::jmax (brightest, (int) image.getPixelAt (x, y).getRed());
        EXPECT_NEAR (brightest, 0xd0, 2);
    }
}

TEST (UnitPanelChrome, AStripTooShortForTheTitleLeavesItEmptyAndTheRestInPlace)
{
    RackScene scene;
    auto& panel = scene.panel();
    EXPECT_FALSE (panel.titleBar.titlePath.getPath().isEmpty());
    // With height 72 the handle moves to 72 − 2 − 20 = 50, right under the delete button, so the
    // title gets no room and its path is emptied. The buttons keep their places.
    panel.setSize (262, 72); // the free length between the second and the bottom square is 0
    EXPECT_TRUE (panel.titleBar.titlePath.getPath().isEmpty());
    EXPECT_EQ (panel.titleBar.powerButton.getBounds(), juce::Rectangle<int> (1, 1, 22, 22));
    EXPECT_EQ (panel.titleBar.delButton.getBounds(), juce::Rectangle<int> (1, 25, 22, 22));
    EXPECT_EQ (panel.titleBar.dragHandle.getBounds(), juce::Rectangle<int> (2, 50, 20, 20));
    EXPECT_EQ (panel.contentBounds, juce::Rectangle<int> (24, 0, 238, 72));
}

TEST (UnitPanelChrome, ABarColourRecoloursStripButtonsAndHandle)
{
    RackScene scene;
    auto& bar = scene.panel().titleBar;
    // Any colour distinct from stripColour will do; it shows that the strip fill itself follows
    // the bar colour.
    const juce::Colour accent (0xff00a960);
    // One call must reach both colour ids of both buttons, the handle's colour and the strip fill,
    // as the checks below require.
    bar.setBarColor (accent);
    for (auto* b : { &bar.powerButton, &bar.delButton })
        for (auto id : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId })
            EXPECT_EQ (b->findColour (id), accent);
    EXPECT_EQ (bar.dragHandle.colour, accent);
    for (float s : { 1.0f, secondScale })
        EXPECT_TRUE (designRegionIs (renderComponent (scene.panel(), s), s, { 0, 50, 4, 100 }, accent.getARGB()));
}

TEST (UnitPanelChrome, FoldedTheStripCoversThePanelWithFourRoundedCorners)
{
    struct Case
    {
        int width;
        bool folded;
    };
    // Width 24 unfolded already fills the panel with the strip, so it separates the effect of
    // width from the effect of folding. Only the folded cases may round the right corners.
    for (const auto& c : { Case { 262, true }, Case { 24, false }, Case { 24, true } })
    {
        RackScene scene;
        auto& panel = scene.panel();
        // dontSendNotification sets the toggle without a click, so nothing is written to the tree.
        // resized is called after setSize because setSize at an unchanged size does not lay out
        // again.
        panel.foldButton.setToggleState (c.folded, juce::dontSendNotification);
        panel.setSize (c.width, 182);
        panel.resized();
        const float right = (float) c.width;
        SCOPED_TRACE (juce::String (c.width) + (c.folded ? " folded" : " unfolded"));
        EXPECT_EQ (panel.titleBar.getBounds(), c.folded ? panel.getLocalBounds() : juce::Rectangle<int> (0, 0, 24, 182));

        for (float s : { 1.0f, secondScale })
        {
            const auto image = renderComponent (panel, s);
            // The right edge is strip, never body; its corners are rounded only when folded.
            EXPECT_TRUE (designRegionIs (image, s, { right - 2, 50, 1, 100 }, stripColour));
            EXPECT_TRUE (designRegionIs (image, s, { right - 1, 50, 1, 100 }, stripColour, lastColumnTolerance));
            // The right corners match the strip (within the last-column tolerance) when unfolded,
            // where they are square, and not when folded, where they are rounded.
            for (auto corner : { pixelOf (right - 0.2f, 0.2f, s), pixelOf (right - 0.2f, 181.8f, s) })
                EXPECT_EQ (isExactly (image, corner, stripColour, lastColumnTolerance), ! c.folded) << corner.toString();
            for (auto corner : { pixelOf (0.2f, 0.2f, s), pixelOf (0.2f, 181.8f, s) })
                EXPECT_FALSE (isExactly (image, corner, stripColour)) << corner.toString();
            // Not one pixel equals the body colour, so the strip hides the body completely in all
            // three cases.
            EXPECT_EQ (countPixelsUnlike (image, image.getBounds(), bodyColour), image.getWidth() * image.getHeight());
        }
    }
}

//==============================================================================
TEST (UnitPanelFold, ToggleOrStripDoubleClickWritesZAsOneUndoStepAndUndoTurnsItOffWithoutAClick)
{
    enum class Way
    {
        toggle,
        stripDoubleClick
    };
    for (auto way : { Way::toggle, Way::stripDoubleClick })
    {
        RackScene scene;
        auto& panel = scene.panel();
        auto& undo = scene.editor.undo;
        // The fold property exists at 0 before any action, and nothing can be undone yet, so the
        // one undo step later comes from the fold alone.
        EXPECT_EQ ((int) panel.unitTree["z"], 0); // created by the binding, outside the history
        EXPECT_FALSE (undo.canUndo());
        ClickCounter clicks (panel.foldButton);

        if (way == Way::toggle)
        {
            panel.foldButton.triggerClick();
            // triggerClick delivers its click through the message queue, so the toggle state is
            // polled for instead of read at once.
            ASSERT_TRUE (pumpUntil ([&] { return panel.foldButton.getToggleState(); }, 5000));
        }
        else
        {
            // A double click at (12, 100) lies inside the 24-wide strip; the last argument is a
            // click count of 2.
            panel.titleBar.mouseDoubleClick (mouseEventAt (panel.titleBar, { 12.0f, 100.0f }, {}, 2));
        }
        EXPECT_EQ ((int) panel.unitTree["z"], 1);
        // Exactly one click in both ways: the strip's double click goes through the fold button's
        // click.
        EXPECT_EQ (clicks.clicks, 1);
        // Laid out again explicitly so that the folded strip covering the whole panel can be
        // checked.
        panel.resized();
        EXPECT_EQ (panel.titleBar.getBounds(), panel.getLocalBounds());

        ASSERT_TRUE (undo.undo());
        // Nothing is left to undo, so writing the fold made exactly one transaction.
        EXPECT_FALSE (undo.canUndo()); // it was one step
        EXPECT_EQ ((int) panel.unitTree["z"], 0);
        // The toggle follows its property through the message queue, so its return to off is
        // polled for.
        ASSERT_TRUE (pumpUntil ([&] { return ! panel.foldButton.getToggleState(); }, 5000));
        // Remaining messages are flushed so that a late click from the undo would still be counted
        // below.
        pumpPending();
        EXPECT_EQ (clicks.clicks, 1); // the undo clicked nothing
    }
}

//==============================================================================
TEST (UnitPanelCommands, BothDeleteCommandsReachTheRackWithTheIdOthersNothing)
{
    struct Case
    {
        int command;
        bool inRack, deletes;
    };
    // 3000 and 3001 delete; their neighbours 2999 and 3002 do not. 3001 on a panel taken out of
    // the rack reaches no rack and deletes nothing.
    for (const auto& c : { Case { 3000, true, true }, Case { 3001, true, true }, Case { 2999, true, false },
                           Case { 3002, true, false }, Case { 3001, false, false } })
    {
        SCOPED_TRACE (juce::String (c.command) + (c.inRack ? " in a rack" : " outside a rack"));
        RackScene scene;
        // A SafePointer becomes null when the panel is destroyed, which lets the last check see
        // the deletion without touching freed memory.
        juce::Component::SafePointer<TestFxPanel> panel (&scene.panel());
        if (! c.inRack)
            scene.editor.mainPanel.addAndMakeVisible (*panel); // taken out of the rack

        // Command messages are delivered asynchronously, so pending messages are pumped before the
        // checks.
        panel->postCommandMessage (c.command);
        pumpPending();
        EXPECT_EQ (scene.rack.deleted, c.deletes ? std::vector<int> { 10123 } : std::vector<int> {});
        EXPECT_EQ (panel == nullptr, c.deletes); // the rack destroyed it
    }
}

//==============================================================================
TEST (UnitPanelDrop, AcceptsOnlyTheReorderDragOfAnotherEffectUnit)
{
    struct Case
    {
        const char* what;
        juce::var description;
        int targetId;
        bool accepted;
        int sourceLane, draggedId;
    };
    // As the case names read them, an id is type × 1000 + instance: 15102 is type 15, instance
    // 102. Types 9 and 52 and instances 99 and 400 are rejected. An accepted drop reports the
    // source lane, the dragged id and the target id, including lane −1.
    const Case cases[] = {
        { "onto itself", reorderDrag ("10123_panel", 0), 10123, false, 0, 0 },
        { "onto another unit", reorderDrag ("10123_panel", 0), 15101, true, 0, 10123 },
        { "from another lane", reorderDrag ("15102_panel", 2), 10123, true, 2, 15102 },
        { "from no lane", reorderDrag ("15102_panel", -1), 10123, true, -1, 15102 },
        { "a modulation source's handle", juce::var ("MA10100"), 10123, false, 0, 0 },
        { "a modulation source panel", juce::var ("10100_panel"), 10123, false, 0, 0 },
        { "no leading number", reorderDrag ("abc_panel", 1), 10123, false, 0, 0 },
        { "a type below the effects", reorderDrag ("9100_panel", 1), 10123, false, 0, 0 },
        { "a type above the effects", reorderDrag ("52100_panel", 1), 10123, false, 0, 0 },
        { "an instance below 100", reorderDrag ("15099_panel", 1), 10123, false, 0, 0 },
        { "an instance above 399", reorderDrag ("15400_panel", 1), 10123, false, 0, 0 },
        { "a number too long for an int", reorderDrag ("4294977397_panel", 1), 10123, false, 0, 0 },
        { "without the ending", reorderDrag ("15102", 1), 10123, false, 0, 0 },
        { "a one-value list", juce::var (juce::Array<juce::var> { juce::var ("15102_panel") }), 10123, false, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        RackScene scene;
        // A second effect unit, 15101, gives the drag a target other than the dragged unit.
        scene.rack.addPanel (15101, scene.editor.masterTree, scene.editor.undo, *scene.editor.masterData, 300, 10);
        auto& target = *scene.findPanel (c.targetId);
        const auto details = dragOf (c.description);

        // itemDropped runs even for rejected descriptions, to show that the drop itself sends
        // nothing to the rack in those cases.
        EXPECT_EQ (target.isInterestedInDragSource (details), c.accepted);
        target.itemDropped (details);
        if (c.accepted)
            EXPECT_EQ (scene.rack.moves, (std::vector<std::array<int, 3>> { { c.sourceLane, c.draggedId, c.targetId } }));
        else
            EXPECT_TRUE (scene.rack.moves.empty()); // nothing read as unit 0 reaches the rack
    }
}

TEST (UnitPanelDrop, EnterDrawsWhiteEdgesAndBrightensTheStripExitRestoresEveryPixel)
{
    RackScene scene;
    auto& panel = scene.panel();
    const auto details = dragOf (reorderDrag ("15101_panel", 0));
    // While hovered, the strip is its colour brightened by 0.5, and an edge line half covering a
    // row blends the body halfway to white.
    const auto brightStrip = juce::Colour (stripColour).brighter (0.5f).getARGB();
    const auto halfWhite = juce::Colour (bodyColour).interpolatedWith (juce::Colours::white, 0.5f).getARGB();

    for (float s : { 1.0f, secondScale })
    {
        SCOPED_TRACE (s);
        const auto before = renderComponent (panel, s);
        panel.itemDragEnter (details);
        EXPECT_TRUE (panel.dragOver);
        const auto over = renderComponent (panel, s);

        // Lines 1 high at y 0.5 and h - 1.5: at 1x they half cover two rows each, at 1.5x
        // they fully cover one row each.
        const juce::Rectangle<int> bodyColumns (juce::roundToInt (26 * s), 0, juce::roundToInt (230 * s), 0);
        if (s == 1.0f)
        {
            for (int row : { 0, 1, 180, 181 })
                EXPECT_TRUE (regionIs (over, bodyColumns.withY (row).withHeight (1), halfWhite, 2)) << row;
        }
        else
        {
            // At 1.5x the lines span 0.75 to 2.25 and 270.75 to 272.25, so rows 1 and 271 are
            // fully white.
            for (int row : { 1, 271 })
                EXPECT_TRUE (regionIs (over, bodyColumns.withY (row).withHeight (1), 0xffffffff)) << row;
        }
        // Inside the edges the body keeps its colour; the highlight covers only the top and bottom
        // lines and the strip.
        EXPECT_TRUE (designRegionIs (over, s, { 26, 4, 230, 170 }, bodyColour));
        EXPECT_TRUE (designRegionIs (over, s, { 0, 50, 4, 100 }, brightStrip));
        EXPECT_TRUE (designRegionIs (over, s, { 20, 50, 3, 100 }, brightStrip));

        panel.itemDragExit (details);
        EXPECT_FALSE (panel.dragOver);
        const auto after = renderComponent (panel, s);
        // The exit must restore the image exactly, pixel for pixel and with no tolerance.
        for (int y = 0; y < before.getHeight(); ++y)
            for (int x = 0; x < before.getWidth(); ++x)
                ASSERT_EQ (argbAt (after, x, y), argbAt (before, x, y)) << x << ", " << y;
    }

    // A drop ends the highlight as well.
    panel.itemDragEnter (details);
    // A drop with no exit before it must also clear the hover state and hide the highlight.
    panel.itemDropped (details);
    EXPECT_FALSE (panel.dragOver);
    EXPECT_FALSE (panel.background.dropHighlight.isVisible());
}

//==============================================================================
TEST (UnitPanelMenu, ThreeItemsWithTwoSeparatorsInTheMenuColours)
{
    RackScene scene;
    auto menu = scene.panel().getMyPanelMenu (false);

    struct Item
    {
        bool separator;
        int id;
        const char* text;
    };
    // The exact sequence: three items separated by two separators, compared in order.
    const Item expected[] = { { false, 1004, "Initialize" }, { true, 0, "" }, { false, 1006, "Duplicate" },
                              { true, 0, "" }, { false, 1005, "Delete This Device" } };
    juce::PopupMenu::MenuItemIterator it (menu);
    for (const auto& e : expected)
    {
        ASSERT_TRUE (it.next());
        const auto& item = it.getItem();
        EXPECT_EQ (item.isSeparator, e.separator) << e.text;
        if (! e.separator)
        {
            EXPECT_EQ (item.itemID, e.id);
            EXPECT_EQ (item.text, e.text);
            EXPECT_TRUE (item.isEnabled);
            EXPECT_FALSE (item.isTicked);
            EXPECT_EQ (item.subMenu, nullptr);
        }
    }
    // No entry follows the five expected ones.
    EXPECT_FALSE (it.next());

    auto& laf = scene.panel().popupMenuLaf.get();
    EXPECT_EQ (laf.findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0xff252525u);
    EXPECT_EQ (laf.findColour (juce::PopupMenu::textColourId).getARGB(), 0xffc5c5c5u);
    EXPECT_EQ (laf.findColour (juce::PopupMenu::highlightedBackgroundColourId).getARGB(), 0xffa5a5a5u);
    EXPECT_EQ (laf.findColour (juce::PopupMenu::highlightedTextColourId).getARGB(), 0xff101010u);
}

TEST (UnitPanelMenu, ADismissedMenuOrAnUnknownAnswerDoesNothing)
{
    // The three items reach their operations through the open menu (display tests).
    for (int id : { 0, 1003, 1007, 3001 })
    {
        SCOPED_TRACE (id);
        RackScene scene;
        // 0 is a dismissed menu; 1003 and 1007 sit just outside the item ids 1004 to 1006; 3001 is
        // a delete command id, not a menu answer.
        scene.panel().panelMenuItemChosen (id);
        EXPECT_EQ (scene.panel().initializeCalls, 0);
        EXPECT_TRUE (scene.rack.duplicated.empty());
        EXPECT_TRUE (scene.rack.deleted.empty());
    }
}

TEST (UnitPanelMenu, NoMenuOutsideAnEditor)
{
    juce::UndoManager undo;
    MasterData hub (&undo);
    juce::Component window;
    window.setSize (600, 400);
    // A panel whose parent is a plain component, not an editor, with its own undo manager and hub.
    TestFxPanel panel (10123, juce::ValueTree ("F10123"), undo, hub);
    window.addAndMakeVisible (panel);
    panel.setBounds (10, 10, TestFxPanel::width, TestFxPanel::height);

    const auto right = juce::ModifierKeys::rightButtonModifier;
    panel.background.mouseDown (mouseEventAt (panel.background, { 100.0f, 50.0f }, right));
    panel.titleBar.mouseDown (mouseEventAt (panel.titleBar, { 12.0f, 100.0f }, right));
    // A right press on the body and on the strip opens nothing. No modal component exists, and
    // dismissAllActiveMenus returns false because no menu was open.
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
}

//==============================================================================
TEST (UnitPanelPower, AClickWritesAThenCallsThePowerHandlerOnce)
{
    RackScene scene;
    auto& panel = scene.panel();
    // Power starts on without an undo entry, so the later canUndo comes from the click alone.
    EXPECT_EQ ((int) panel.unitTree["a"], 1); // bound on by default, outside the history
    EXPECT_FALSE (scene.editor.undo.canUndo());

    panel.titleBar.powerButton.triggerClick();
    // triggerClick is delivered asynchronously, so the handler's record is polled for.
    ASSERT_TRUE (pumpUntil ([&] { return ! panel.powerSeen.empty(); }, 5000));
    pumpPending();
    ASSERT_EQ (panel.powerSeen.size(), 1u);
    // The handler recorded 0, so "a" had already been written when it ran.
    EXPECT_EQ ((int) panel.powerSeen[0], 0); // "a" was written before the handler ran
    EXPECT_EQ ((int) panel.unitTree["a"], 0);
    // The power write went through the undo manager.
    EXPECT_TRUE (scene.editor.undo.canUndo());
}

TEST (UnitPanelPower, InitializeTurnsPowerOnWithItsHandlerAndUnfoldsSilently)
{
    RackScene scene;
    auto& panel = scene.panel();
    // Written with no undo manager, so these starting values stay out of the history.
    panel.unitTree.setProperty ("a", 0, nullptr);
    panel.unitTree.setProperty ("z", 1, nullptr);
    // Flushed before the counter attaches, so that following the properties counts no click.
    pumpPending(); // the toggles follow their properties asynchronously
    ClickCounter foldClicks (panel.foldButton);

    // Initialize must set power on through its handler (one call) and clear the fold with no click
    // on the fold button.
    panel.panelMenuItemChosen (RackPanelBase::menuInitialize);
    EXPECT_EQ ((int) panel.unitTree["a"], 1);
    EXPECT_EQ ((int) panel.unitTree["z"], 0);
    EXPECT_EQ (panel.powerSeen.size(), 1u);
    EXPECT_EQ (foldClicks.clicks, 0);
}

//==============================================================================
TEST (UnitPanelDrag, DraggingTheStripNearTheViewportEdgeScrollsTheRack)
{
    RackScene scene;
    juce::Viewport viewport;
    scene.editor.mainPanel.addAndMakeVisible (viewport);
    viewport.setBounds (0, 0, 400, 220);
    // false keeps ownership of the rack with the scene, so the viewport does not delete it.
    viewport.setViewedComponent (&scene.rack, false);
    scene.rack.setBounds (0, 0, 1200, 200);
    auto& panel = scene.panel();
    panel.setTopLeftPosition (300, 10);
    // The view starts at 100 so that it can move both left and right.
    viewport.setViewPosition (100, 0);

    struct Case
    {
        float viewportX;
        int expectedViewX;
    };
    // Within 60 pixels of the right edge it scrolls right by at most 4, of the left edge left;
    // elsewhere it stays.
    for (const auto& c : { Case { 390.0f, 104 }, Case { 200.0f, 104 }, Case { 30.0f, 100 } })
    {
        // The viewport point is converted into the strip's own coordinates, where mouseDrag
        // expects it.
        const auto local = panel.titleBar.getLocalPoint (&viewport, juce::Point<float> (c.viewportX, 100.0f));
        panel.titleBar.mouseDrag (mouseEventAt (panel.titleBar, local));
        EXPECT_EQ (viewport.getViewPositionX(), c.expectedViewX) << c.viewportX;
        // mouseDrag arrives with no preceding press, so it scrolls without starting a
        // drag-and-drop.
        EXPECT_FALSE (scene.editor.isDragAndDropActive()); // a fresh press starts no drag
    }
}

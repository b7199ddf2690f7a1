// The lanes as a user meets them through the VST3 bundle: units restored from a state, dragged
// by their title strips, deleted, duplicated, folded and switched through the real window.
#include "GuiEffectChooser.h"
#include "HostStateLoad.h"

using namespace vo::test;

namespace
{
constexpr juce::uint32 stripColour = 0xff3c3c3c;

// Lane 0 is expanded; its rack starts at design (126, 489) and lays out slots 9 wide with gaps
// of 5: the units (a tri-chorus and a chorus, 200 wide, their title strips 24 wide on their
// left) at x 145 and 364, y 494 to 674. With the first folded to its strip, the second stands
// at x 188.
constexpr int unitX[] = { 145, 364 }, unitWidth = 200, secondXAfterFold = 188;
constexpr int stripTop = 494, stripHeight = 180;
juce::String atUnit (int index, int y) { return juce::String (unitX[index] + 12) + " " + juce::String (y); }
const juce::String onStrip0 = atUnit (0, 600), onStrip1 = atUnit (1, 600);
const juce::String onPower1AfterFold = juce::String (secondXAfterFold + 12) + " 506";

// The racks fill 1.5 s after the window opens, as the stored expanded lane is applied ("Z_f"
// appears). The processor clears the undo history 1.8 s after a state load: a step the test
// means to undo comes after that.
const juce::StringArray racksFilled { "await-tree 8000 Z_f 0", "wait 1000" };
const juce::String clickUndo = "click 890 16";

// Writes a host state whose master tree has these attributes and one unit tree per unit id.
juce::String writeState (const GuiSession& session, const juce::String& name, const juce::String& masterAttributes,
                         std::initializer_list<int> units)
{
    juce::String trees;
    for (const int id : units)
        trees << "<F" << id << " a=\"1\" z=\"0\"/>";
    return session.writeState (name, masterAttributes, trees);
}
} // namespace

// An order text that lists a unit twice shows each unit once, at 1x and 1.5x, and stays as it
// was until the lane changes. (A state's order text is read in tolerantly, but the state's
// intake already rewrites blanks, tabs and line feeds between ids; offscreen tests cover those.)
TEST (GuiLanes, ATolerantOrderTextShowsBothUnitsAtEveryScale)
{
    for (const float scale : { 1.0f, 1.5f })
    {
        SCOPED_TRACE (scale);
        GuiSession session ("2600x1800x24");
        const auto state = writeState (session, "in.bin", "Z_c0=\"FX:16100 15100 16100\"", { 16100, 15100 });
        juce::StringArray actions (racksFilled);
        actions.addArray ({ "png " + session.path ("lanes.png"), "tree Z_c0" });
        const auto run = session.runOk ({ "--scale", juce::String (scale), "--state-in", state }, actions);
        const auto image = session.image ("lanes.png");
        ASSERT_TRUE (image.isValid());
        const float s = (float) image.getWidth() / 1276.0f;
        EXPECT_NEAR (s, scale, 0.01f);
        for (const int x : unitX)
        {
            // The strip left of its upward title; the lane's dark frame right of the unit (below
            // the plus of the add slot there).
            const juce::Rectangle<float> strip ((float) x, (float) stripTop + 60, 3, 80);
            const int total = (int) (strip.getWidth() * s) * (int) (strip.getHeight() * s);
            EXPECT_GE (countNear (image, strip, s, stripColour), total * 9 / 10) << x;
            EXPECT_EQ (countNear (image, strip.withX ((float) (x + unitWidth) + 3).withY ((float) stripTop + 100).withHeight (60), s, stripColour), 0) << x;
        }
        EXPECT_EQ (run.tree ("Z_c0"), "= FX:16100 15100 16100");
    }
}

// Dragging the second unit's title strip onto the first swaps them; the top bar's Undo brings
// the saved order back. (A reorder drag starts once the press has lasted a little while still
// on the strip: the drag across the 200-wide first unit goes slowly enough for that.)
TEST (GuiLanes, DraggingAStripOntoAnotherUnitSwapsThemAndUndoRestoresTheOrder)
{
    GuiSession session;
    const auto state = writeState (session, "in.bin", "Z_c0=\"FX:16100 15100 16100\"", { 16100, 15100 });
    juce::StringArray actions (racksFilled);
    actions.addArray ({ "drag " + onStrip1 + " " + onStrip0 + " 1200", "await-tree 3000 Z_c0 FX:15100 16100",
                        "wait 900", // the Undo button is enabled by a poll every 300 ms
                        clickUndo, "await-tree 3000 Z_c0 FX:16100 15100 16100" });
    session.runOk ({ "--state-in", state }, actions);
}

// The panel menu of a unit (right click on its strip) lists its three items; "Delete This
// Device" removes the unit and keeps its tree, "Duplicate" inserts a copy after it.
TEST (GuiLanes, ThePanelMenuDeletesKeepingTheTreeAndDuplicates)
{
    GuiSession session;
    const auto state = writeState (session, "in.bin", "Z_c0=\"FX:16100 15100\"", { 16100, 15100 });
    juce::StringArray actions (racksFilled);
    actions.addArray ({ "rclick " + onStrip0, "wait 300", "menu", "menu-click Delete This Device",
                        "await-tree 3000 Z_c0 FX:15100", "tree F16100/a", "rclick " + onStrip0, "wait 300",
                        "menu-click Duplicate", "await-tree 3000 Z_c0 FX:15100 15101", "tree F15101/a" });
    const auto run = session.runOk ({ "--state-in", state }, actions);

    const auto items = run.menuItems();
    ASSERT_EQ (items.size(), 3u) << run.output;
    const char* texts[] = { "Initialize", "Duplicate", "Delete This Device" };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (items[i].text, texts[i]);
        EXPECT_TRUE (items[i].enabled);
        EXPECT_FALSE (items[i].ticked);
    }
    EXPECT_EQ (run.tree ("F16100/a"), "= 1"); // the deleted unit's tree stays
    EXPECT_EQ (run.tree ("F15101/a"), "= 1"); // the copy's settings are the unit's
}

// A double click on a strip folds the unit ("z" = 1); its power toggle switches it off ("a" = 0).
TEST (GuiLanes, ADoubleClickFoldsAUnitAndItsPowerToggleSwitchesItOff)
{
    GuiSession session;
    const auto state = writeState (session, "in.bin", "Z_c0=\"FX:16100 15100\"", { 16100, 15100 });
    juce::StringArray actions (racksFilled);
    actions.addArray ({ "dclick " + onStrip0, "await-tree 3000 F16100/z 1", gui::settled, "click " + onPower1AfterFold,
                        "await-tree 3000 F15100/a 0", "tree F16100/a", "tree F15100/z" });
    const auto run = session.runOk ({ "--state-in", state }, actions);
    EXPECT_EQ (run.tree ("F16100/a"), "= 1");
    EXPECT_EQ (run.tree ("F15100/z"), "= 0");
}

//==============================================================================
// The lane strips and the effect chooser through the bundle, at scale 1 (GuiEffectChooser.h):
// lane 2's compact strip lies below the expanded lane 0 (its background at (600, 780));
// expanded, lane 2's first slot is at (135, 700).
namespace
{
const juce::String clickStripOfLane2 = "click 600 780", clickSlotOfLane2 = "click 135 700";
} // namespace

// The "+" of the empty lane 0 opens the chooser; "Scope" there makes unit 51100 and its tree.
TEST (GuiLaneStrips, TheChooserOfAnEmptyLaneMakesAScopeUnit)
{
    GuiSession session;
    const auto chooser = chooserOfEmptyLane0 (session);
    ASSERT_FALSE (chooser.isEmpty());

    juce::StringArray actions (openedAfterLoad);
    actions.addArray ({ clickSlotOfLane0, "wait 400", clickType (chooser, 8, 3), "await-tree 3000 Z_c0 FX:51100", "wait 300",
                        "menu", "state " + session.path ("out.bin") });
    const auto run = session.runOk (atScale1, actions);
    EXPECT_TRUE (run.linesOf ("menu").isEmpty()) << run.output; // the pop-up closed
    const auto xml = session.savedState ("out.bin");
    ASSERT_NE (xml, nullptr);
    const auto* tree = xml->getChildByName ("mastertree");
    ASSERT_NE (tree, nullptr);
    EXPECT_EQ (tree->getStringAttribute ("Z_c0"), "FX:51100");
    EXPECT_NE (tree->getChildByName ("F51100"), nullptr);
}

// A click on lane 2's compact strip expands it ("Z_f" 2); "Grain" there after one in lane 0
// makes the second instance.
TEST (GuiLaneStrips, AStripClickExpandsItsLaneAndGrainsOfTwoLanesGetTwoInstances)
{
    GuiSession session;
    juce::StringArray open (openedAfterLoad);
    open.addArray ({ clickSlotOfLane0, "wait 400", "menu", "key escape", "wait 300", clickStripOfLane2, "await-tree 3000 Z_f 2",
                     "wait 300", clickSlotOfLane2, "wait 400", "menu" });
    const auto choosers = findChoosers (session, atScale1, open);
    ASSERT_EQ (choosers.size(), 2u);

    juce::StringArray actions (openedAfterLoad);
    actions.addArray ({ clickSlotOfLane0, "wait 400", clickType (choosers[0], 0, 1), "await-tree 3000 Z_c0 FX:11100", "wait 300",
                        clickStripOfLane2, "await-tree 3000 Z_f 2", "wait 300", clickSlotOfLane2, "wait 400",
                        clickType (choosers[1], 0, 1), "await-tree 3000 Z_c2 FX:11101", "tree Z_c0", "tree Z_f" });
    const auto run = session.runOk (atScale1, actions);
    EXPECT_EQ (run.tree ("Z_c0"), "= FX:11100");
    EXPECT_EQ (run.tree ("Z_f"), "= 2");
}

// With lane 1 expanded by a click on its strip, the grip of lane 2's unit dragged to the free
// end of lane 0's strip moves the unit there; one Undo restores both lanes.
TEST (GuiLaneStrips, AGripDraggedToAnotherStripsEndMovesTheUnitAndOneUndoRestoresBothLanes)
{
    GuiSession session;
    const auto state = writeState (session, "in.bin", "Z_c0=\"FX:12100\" Z_c2=\"FX:15100\"", { 12100, 15100 });
    // Lane 1's strip below the expanded lane 0 at y 690; then items 64 wide from x 134 (grips
    // 14 wide): lane 0's strip from y 494, lane 2's from y 756.
    juce::StringArray actions (racksFilled);
    actions.addArray ({ "click 600 720", "await-tree 3000 Z_f 1", "wait 300", "drag 140 776 400 515 600",
                        "await-tree 3000 Z_c0 FX:12100 15100", "await-tree 3000 Z_c2 FX:", "wait 900", clickUndo,
                        "await-tree 3000 Z_c0 FX:12100", "await-tree 3000 Z_c2 FX:15100" });
    session.runOk ({ "--state-in", state }, actions);
}

// Lane 0 holds the most units a lane can (32 choruses): the grip of lane 2's unit dragged over
// lane 0's first unit finds it refusing (its title strip keeps its colour, no drop highlight) and
// the release leaves both lanes as they were; a unit of lane 0 still swaps with another.
TEST (GuiLaneStrips, AFullLanesUnitRefusesAnotherLanesUnitAndStillSwapsItsOwn)
{
    GuiSession session;
    juce::StringArray lane0;
    juce::String trees;
    for (int i = 0; i < 32; ++i)
    {
        lane0.add (juce::String (15100 + i));
        trees << "<F" << (15100 + i) << " a=\"1\" z=\"0\"/>";
    }
    const auto full = "FX:" + lane0.joinIntoString (" ");
    const auto state = session.writeState ("in.bin", "Z_c0=\"" + full + "\" Z_c2=\"FX:16100\"",
                                           trees + "<F16100 a=\"1\" z=\"0\"/>");
    // Lane 2's grip at (140, 776), pressed a while, then moved over the first unit's body.
    juce::StringArray actions (racksFilled);
    actions.addArray ({ "press 140 776", "wait 100", "move 150 740", "move 200 660", "move 245 600", "move 250 600",
                        "wait 300", gui::settled, "png " + session.path ("over.png"), "release 250 600", "wait 600",
                        "tree Z_c0", "tree Z_c2", "drag " + onStrip1 + " " + onStrip0 + " 1200",
                        "await-tree 3000 Z_c0 " + full.replace ("15100 15101", "15101 15100") });
    const auto run = session.runOk ({ "--scale", "1", "--state-in", state }, actions);

    const auto image = session.image ("over.png");
    ASSERT_TRUE (image.isValid());
    const float s = (float) image.getWidth() / 1276.0f;
    const juce::Rectangle<float> strip ((float) unitX[0], (float) stripTop + 60, 3, 80);
    const int total = (int) (strip.getWidth() * s) * (int) (strip.getHeight() * s);
    EXPECT_GE (countNear (image, strip, s, stripColour), total * 9 / 10);
    EXPECT_EQ (run.tree ("Z_c0"), "= " + full);
    EXPECT_EQ (run.tree ("Z_c2"), "= FX:16100");
}

// The control strips as a user and a host meet them: "M" of lane 2 switches "C_i" on; host
// automation of "C_d" to 0.99 turns lane 0's gain knob (its arc lit right of the centre).
TEST (GuiLaneStrips, ControlStripsSwitchAndFollowTheHostParameters)
{
    GuiSession session;
    juce::StringArray actions (openedAfterLoad);
    actions.addArray ({ "png " + session.path ("before.png"), "click 61 740", "wait 300", "param C_i", "set C_d 0.99", "wait 400",
                        "png " + session.path ("after.png") });
    const auto run = session.runOk (atScale1, actions);
    ASSERT_TRUE (run.param ("C_i").has_value()) << run.output;
    EXPECT_EQ (*run.param ("C_i"), 1.0f);

    // Lane 0's gain knob at (48, 545), 34 x 41: its right half.
    const juce::Rectangle<float> rightHalf (66, 545, 16, 28);
    const auto before = session.image ("before.png"), after = session.image ("after.png");
    ASSERT_TRUE (before.isValid() && after.isValid());
    EXPECT_EQ (countNear (before, rightHalf, 1.0f, 0xffdddddd, 16), 0);
    EXPECT_GT (countNear (after, rightHalf, 1.0f, 0xffdddddd, 16), 20);
}

// With the host playing a click on every beat, a simple delay added through the chooser puts
// its echo between the clicks, the same time after each.
TEST (GuiLaneStrips, ASimpleDelayAddedThroughTheChooserEchoesThePlayedClicks)
{
    GuiSession session;
    const auto chooser = chooserOfEmptyLane0 (session);
    ASSERT_FALSE (chooser.isEmpty());

    juce::StringArray actions (openedAfterLoad);
    actions.addArray ({ "play impulse", "capture 1000 " + session.path ("dry.wav"), clickSlotOfLane0, "wait 400",
                        clickType (chooser, 0, 0), "await-tree 3000 Z_c0 FX:10100", "wait 500",
                        "capture 1500 " + session.path ("wet.wav") });
    session.runOk (atScale1, actions);

    // Each capture: the clicks (24000 samples apart), and the loudest sample from 2600 samples
    // after each click (when the crossovers' ringing has died away) to just before the next.
    struct Echo
    {
        float level;
        int after;
    };
    const auto echoes = [] (const juce::AudioBuffer<float>& b)
    {
        std::vector<int> clicks;
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (std::abs (b.getSample (0, i)) > 0.3f && (clicks.empty() || i - clicks.back() > 12000))
                clicks.push_back (i);
        std::vector<Echo> found;
        for (const int c : clicks)
        {
            Echo e { 0.0f, 0 };
            for (int i = c + 2600; i < juce::jmin (b.getNumSamples(), c + 23000); ++i)
                if (std::abs (b.getSample (0, i)) > e.level)
                    e = { std::abs (b.getSample (0, i)), i - c };
            if (c + 23000 <= b.getNumSamples())
                found.push_back (e);
        }
        return found;
    };
    const auto dry = echoes (session.audio ("dry.wav"));
    const auto wet = echoes (session.audio ("wet.wav"));
    ASSERT_GE (dry.size(), 1u);
    ASSERT_GE (wet.size(), 2u);
    for (const auto& e : dry)
        EXPECT_LT (e.level, 1.0e-4f);
    for (const auto& e : wet)
        EXPECT_GT (e.level, 0.01f);
    EXPECT_NEAR (wet[0].after, wet[1].after, 2);
}

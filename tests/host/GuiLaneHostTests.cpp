// The lanes as a user meets them through the VST3 bundle: units restored from a state, dragged
// by their title strips, deleted, duplicated, folded and switched through the real window.
#include "GuiDriver.h"
#include "HostStateLoad.h"

using namespace vo::test;

namespace
{
constexpr juce::uint32 stripColour = 0xff3c3c3c;

// Lane 0 is expanded; its rack starts at design (126, 489) and lays out slots 9 wide with gaps
// of 5: the units' title strips (24 wide) at x 145 and 188, y 494 to 674.
constexpr int unitX[] = { 145, 188 };
constexpr int stripTop = 494, stripHeight = 180;
juce::String atUnit (int index, int y) { return juce::String (unitX[index] + 12) + " " + juce::String (y); }
const juce::String onStrip0 = atUnit (0, 600), onStrip1 = atUnit (1, 600), onPower1 = atUnit (1, 506);

// The racks fill 1.5 s after the window opens, as the stored expanded lane is applied ("Z_f"
// appears). The processor clears the undo history 1.8 s after a state load: a step the test
// means to undo comes after that.
const juce::StringArray racksFilled { "await-tree 8000 Z_f 0", "wait 1000" };
const juce::String clickUndo = "click 890 16";

// Writes a host state whose master tree has these attributes and one unit tree per unit id.
juce::String writeState (const GuiSession& session, const juce::String& name, const juce::String& masterAttributes,
                         std::initializer_list<int> units)
{
    juce::String xml = "<ZIZEDEV3 pluginVersion=\"1.022\" pname=\"lanes\"><mainparams/><mastertree " + masterAttributes + ">";
    for (const int id : units)
        xml << "<F" << id << " a=\"1\" z=\"0\"/>";
    xml << "</mastertree></ZIZEDEV3>";
    const auto blob = vohost::wrapPluginState (pluginStateBlob (xml));
    EXPECT_TRUE (session.file (name).replaceWithData (blob.getData(), blob.getSize()));
    return session.path (name);
}

// The "tree PATH = TEXT" lines of a run, by path.
juce::String treeValue (const GuiRun& run, const juce::String& path)
{
    for (const auto& line : run.linesOf ("tree"))
        if (line.startsWith (path + " "))
            return line.fromFirstOccurrenceOf (path + " ", false, false);
    return "<not printed>";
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
            // The strip left of its upward title; the lane's dark frame right of the unit.
            const juce::Rectangle<float> strip ((float) x, (float) stripTop + 60, 3, 80);
            const int total = (int) (strip.getWidth() * s) * (int) (strip.getHeight() * s);
            EXPECT_GE (countNear (image, strip, s, stripColour), total * 9 / 10) << x;
            EXPECT_EQ (countNear (image, strip.withX ((float) x + 27), s, stripColour), 0) << x;
        }
        EXPECT_EQ (treeValue (run, "Z_c0"), "= FX:16100 15100 16100");
    }
}

// Dragging the second unit's title strip onto the first swaps them; the top bar's Undo brings
// the saved order back.
TEST (GuiLanes, DraggingAStripOntoAnotherUnitSwapsThemAndUndoRestoresTheOrder)
{
    GuiSession session;
    const auto state = writeState (session, "in.bin", "Z_c0=\"FX:16100 15100 16100\"", { 16100, 15100 });
    juce::StringArray actions (racksFilled);
    actions.addArray ({ "drag " + onStrip1 + " " + onStrip0 + " 600", "await-tree 3000 Z_c0 FX:15100 16100",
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
    EXPECT_EQ (treeValue (run, "F16100/a"), "= 1"); // the deleted unit's tree stays
    EXPECT_EQ (treeValue (run, "F15101/a"), "= 1"); // the copy's settings are the unit's
}

// A double click on a strip folds the unit ("z" = 1); its power toggle switches it off ("a" = 0).
TEST (GuiLanes, ADoubleClickFoldsAUnitAndItsPowerToggleSwitchesItOff)
{
    GuiSession session;
    const auto state = writeState (session, "in.bin", "Z_c0=\"FX:16100 15100\"", { 16100, 15100 });
    juce::StringArray actions (racksFilled);
    actions.addArray ({ "dclick " + onStrip0, "await-tree 3000 F16100/z 1", "click " + onPower1,
                        "await-tree 3000 F15100/a 0", "tree F16100/a", "tree F15100/z" });
    const auto run = session.runOk ({ "--state-in", state }, actions);
    EXPECT_EQ (treeValue (run, "F16100/a"), "= 1");
    EXPECT_EQ (treeValue (run, "F15100/z"), "= 0");
}

// The flanger, barber-pole flanger, phaser and dual comb panels as a user meets them through
// the VST3 bundle, audio playing: added through the effect chooser and drawn; the flanger's
// sync switched on and its Rate hovered for a division name, the phaser's "10" clicked, the
// dual comb's first "Long" clicked, all saved; the four restored from a state and drawn at
// 1.5x. Offscreen: tests/gui/SyncAndCombPanelTests.cpp.
#include "CapturePixels.h"
#include "GuiEffectChooser.h"
#include "GuiLanePanels.h"

using namespace vo::test;

namespace
{
constexpr juce::uint32 plateColour = 0xff171819, onColour = 0xffd0d0d0;

// The four in lane 0 from the left: dual comb, phaser, barber-pole flanger, flanger.
const auto lane = laneOf ({ 200, 200, 200, 200 });
const auto& comb = lane[0];
const auto& phaser = lane[1];
const auto& bbp = lane[2];
const auto& flanger = lane[3];

// In the selector row below its first pixel (y 537, 22 high): the sync toggle (83 wide) and the
// wave buttons in the plate beside it (40 x 18 each), the comb's toggles (56, 56 and the rest).
juce::Rectangle<int> syncToggle (const GridPanel& p) { return { p.workX(), 537, 83, 22 }; }
juce::Rectangle<int> waveButton (const GridPanel& p, int i) { return { p.workX() + 86 + 40 * i, 539, 40, 18 }; }
juce::Rectangle<int> combToggle (int i) { return { comb.workX() + 57 * i, 537, i < 2 ? 56 : comb.workWidth() - 114, 22 }; }
// The phaser's stage button i ("4" .. "12") in its top box (36 high in the lane): 23 x 20 from
// 74 right of the panel's edge, 13 below its top.
juce::Rectangle<int> stageButton (int i) { return { phaser.x + 74 + 23 * i, firstPanelY + 13, 23, 20 }; }

// A strip of a toggle's or stage button's own background, left of its icon or text: lit, it is
// filled with the on colour; unlit, with the plate's.
juce::Rectangle<float> edgeOf (juce::Rectangle<int> r)
{
    return { (float) r.getX() + 2, (float) r.getY() + 4, 2, (float) r.getHeight() - 8 };
}

// The lit parts of the four panels in a picture at `scale`: the flanger's and the phaser's sync,
// the phaser's stage and the comb's toggles as a saved state has them (the first wave of each
// LFO panel lit throughout).
void expectLit (const juce::Image& image, float s, bool synced, int stage, std::array<bool, 3> combOn)
{
    for (const auto* p : { &flanger, &bbp, &phaser })
    {
        SCOPED_TRACE (p->x);
        EXPECT_GT (shareNear (image, { (float) p->workX() + 2, 531, (float) p->workWidth() - 4, 4 }, s, plateColour), 0.99);
        EXPECT_GT (shareNear (image, waveButton (*p, 0).toFloat().reduced (4, 2), s, onColour), 0.5);
        EXPECT_LT (shareNear (image, waveButton (*p, 1).toFloat().reduced (4, 2), s, onColour), 0.1);
    }
    for (const auto* p : { &flanger, &phaser })
        EXPECT_GT (shareNear (image, edgeOf (syncToggle (*p)), s, synced ? onColour : plateColour), 0.95) << p->x;
    EXPECT_GT (shareNear (image, edgeOf (syncToggle (bbp)), s, plateColour), 0.95);
    for (int i = 0; i < 5; ++i)
        EXPECT_GT (shareNear (image, edgeOf (stageButton (i)), s, i == stage ? onColour : plateColour), 0.95) << "stage " << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_GT (shareNear (image, edgeOf (combToggle (i)), s, combOn[(size_t) i] ? onColour : plateColour), 0.95) << "comb " << i;
}
} // namespace

// With a sine playing, the four are added through the chooser (each at the front of lane 0) and
// drawn with their defaults; the phaser's "10" saves "i" = 3, the comb's first "Long" "b" = 1
// and leaves its delays as they were; the flanger's sync clicked on, its Rate hovered shows the
// division of its 0.2 ("6"). (The flanger is added first: a knob shows its value pop-up from
// 400 ms after it is built, and the driver's one pointer move must come later.)
TEST (GuiSyncAndCombPanels, AddedThroughTheChooserTheirTogglesAndStageClickedAndSaved)
{
    GuiSession session;
    const auto chooser = chooserOfEmptyLane0 (session);
    ASSERT_FALSE (chooser.isEmpty());

    juce::StringArray actions (openedAfterLoad);
    actions.add ("play sine:440");
    // The MOD column's rows: 3 flanger .. 6 dual comb.
    const std::pair<int, const char*> adds[] = { { 3, "FX:18100" },
                                                 { 4, "FX:19100 18100" },
                                                 { 5, "FX:20100 19100 18100" },
                                                 { 6, "FX:21100 20100 19100 18100" } };
    for (const auto& [row, order] : adds)
    {
        actions.addArray (openChooser);
        actions.addArray ({ clickType (chooser, 1, row), "await-tree 3000 Z_c0 " + juce::String (order), "until no-menu",
                            laneSettled });
    }
    actions.addArray ({ "png " + session.path ("added.png"),
                        "click " + phaser.at (stageButton (3).getCentre()), "await-tree 3000 F20100/i 3.0",
                        "click " + comb.at (combToggle (0).getCentre()), "await-tree 3000 F21100/b 1",
                        "click " + flanger.at (syncToggle (flanger).getCentre()), "await-tree 3000 F18100/k 1",
                        "move " + flanger.at (flanger.knob (0, true).getCentre()), "until text KnobBase = 6",
                        "move 700 300", laneSettled, "png " + session.path ("clicked.png"),
                        "state " + session.path ("out.bin") });
    session.runOk (atScale1, actions);

    const std::pair<int, std::vector<std::pair<const char*, double>>> expected[] = {
        { 18100, { { "a", 1 }, { "b", 0 }, { "c0", 0.2f }, { "d0", 0.5 }, { "f0", 0.8f }, { "j", 0.9f }, { "k", 1 }, { "c1", 0 } } },
        { 19100, { { "b", 0 }, { "c0", 0.25 }, { "e0", 0.85f }, { "g0", 0.5 }, { "h0", 0.5 }, { "k", 0 }, { "h6", 0 } } },
        { 20100, { { "b", 0 }, { "c0", 0.4 }, { "d0", 0.481 }, { "g0", 0.1 }, { "i", 3 }, { "j", 0 } } },
        { 21100, { { "b", 1 }, { "c", 0 }, { "d", 0 }, { "e0", 0.3 }, { "f0", 0.3 }, { "l", 0.8 }, { "e1", 0 } } },
    };
    for (const auto& [id, properties] : expected)
    {
        const auto saved = savedUnit (session, "out.bin", id);
        for (const auto& [name, value] : properties)
        {
            ASSERT_TRUE (saved.containsKey (name)) << id << " " << name;
            EXPECT_DOUBLE_EQ (saved[name].getDoubleValue(), value) << id << " " << name;
        }
    }

    const auto added = keptImage (session, "added.png", "GuiSyncAndCombPanels.added.png"),
               clicked = keptImage (session, "clicked.png", "GuiSyncAndCombPanels.clicked.png");
    ASSERT_TRUE (added.isValid() && clicked.isValid());
    {
        SCOPED_TRACE ("added");
        expectLit (added, 1.0f, false, 0, { false, false, false });
    }
    {
        // The phaser's sync was not clicked: only the flanger's is lit.
        SCOPED_TRACE ("clicked");
        EXPECT_GT (shareNear (clicked, edgeOf (syncToggle (flanger)), 1.0f, onColour), 0.95);
        EXPECT_GT (shareNear (clicked, edgeOf (syncToggle (phaser)), 1.0f, plateColour), 0.95);
        EXPECT_GT (shareNear (clicked, edgeOf (stageButton (3)), 1.0f, onColour), 0.95);
        EXPECT_GT (shareNear (clicked, edgeOf (stageButton (0)), 1.0f, plateColour), 0.95);
        EXPECT_GT (shareNear (clicked, edgeOf (combToggle (0)), 1.0f, onColour), 0.95);
    }
}

// The four restored from a state (the LFOs synced, 12 stages, both combs long and cross
// feedback on) while noise plays, drawn at 1.5x: the top boxes, the first waves, the lit sync
// toggles, stage and comb toggles where the grid puts them.
TEST (GuiSyncAndCombPanels, FourPanelsRestoredFromAStateAreDrawnAt1point5)
{
    GuiSession session ("2600x1800x24");
    const auto state = writeLaneState (session, "in.bin", "21100 20100 19100 18100",
                                       { { 18100, "k=\"1\"" }, { 19100, "k=\"0\"" }, { 20100, "j=\"1\" i=\"4\"" },
                                         { 21100, "b=\"1\" c=\"1\" d=\"1\"" } });
    session.runOk ({ "--scale", "1.5", "--state-in", state },
                   { racksFilled, gui::waitForStrip, "play noise", "capture 300 " + session.path ("noise.wav"), laneSettled,
                     "png " + session.path ("panels.png") });
    const auto image = keptImage (session, "panels.png", "GuiSyncAndCombPanels.panels_x1.5.png");
    ASSERT_TRUE (image.isValid());
    const float s = (float) image.getWidth() / 1276.0f;
    EXPECT_NEAR (s, 1.5f, 0.01f);
    expectLit (image, s, true, 4, { true, true, true });
}

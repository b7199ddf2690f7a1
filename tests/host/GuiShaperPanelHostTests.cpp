// The shaper's rack panel as a user meets it through the VST3 bundle: added from the rack's
// "+" menu with its default shape, randomised with Dice and taken back with the top bar's Undo,
// drawn at 1.5x; and while a sine plays through a utility whose Gain the shaper drives, Dice
// changing the level's envelope, Undo bringing the old one back, the position strip running.
// Offscreen: tests/gui/ShaperPanelTests.cpp.
#include "GuiLanePanels.h"
#include "ShaperSessions.h"

using namespace vo::test;

namespace
{
// The rack restores its sources half a second after the content is built: a state without
// "Z_b" gets "MOD:" then. Its first "+" slot is at (51, 322, 10, 108).
const juce::String rackRecalled = "await-tree 8000 Z_b MOD:", clickFirstSlot = "click 56 376";
// The top bar's Undo button; it is enabled by a poll every 300 ms.
const juce::String clickUndo = "click 890 16", undoEnabled = "until enabled undo";

// The first source panel of the rack stands at design (66, 286), 262 x 180: its shape display
// at (95, 291, 228, 83) (the drawing 4 inside), the position strip at (98, 375, 222, 5) (the
// bar inside it, 1 in), Dice at (208, 383, 56, 22).
const juce::Rectangle<float> shapeDrawing { 99, 295, 220, 75 }, positionBar { 99, 376, 220, 3 };
const juce::String clickDice = "click 236 394";
constexpr juce::uint32 shapeColour = 0xff93d6f5;

// The editor tree's hand-off flag: it flips with every hand-off of the list to the source.
juce::String awaitHandOff (const juce::String& value)
{
    return "await-tree 3000 M19100/edtrvt/Z " + value;
}
} // namespace

// A shaper added from the first "+" slot holds the default triangle and draws it; Dice stores a
// random shape and draws it (one hand-off); one Undo on the top bar brings back the stored
// triangle and its drawing (a second hand-off) and keeps the source. At 1.5x.
TEST (GuiShaperPanel, AddedRandomisedAndUndoneInTheWindow)
{
    GuiSession session ("2600x1800x24");
    session.runOk ({ "--scale", "1.5" },
                   { gui::waitForContent, rackRecalled, clickFirstSlot, "until item SHAPER", "menu-click SHAPER",
                     "await-tree 3000 Z_b MOD:19100", "until shown M19100", awaitHandOff ("0.0"), gui::settled,
                     "png " + session.path ("added.png"), "state " + session.path ("added.bin"), clickDice,
                     awaitHandOff ("1.0"), gui::settled, "png " + session.path ("dice.png"),
                     "state " + session.path ("dice.bin"), undoEnabled, clickUndo, awaitHandOff ("0.0"), "await-tree 3000 Z_b MOD:19100",
                     gui::settled, "png " + session.path ("undone.png"), "state " + session.path ("undone.bin") });

    const auto added = savedShape (session, "added.bin");
    EXPECT_EQ (added, juce::StringArray ({ "0.,0.,0.", "0.5,1.,0.", "-1.,-1.,-1." }));
    EXPECT_GE (savedShape (session, "dice.bin").size(), 5) << "a random shape has four points or more";
    EXPECT_NE (savedShape (session, "dice.bin"), added);
    EXPECT_EQ (savedShape (session, "undone.bin"), added);

    const auto a = keptImage (session, "added.png", "GuiShaperPanel.added_x1.5.png"),
               d = keptImage (session, "dice.png", "GuiShaperPanel.dice_x1.5.png"),
               u = keptImage (session, "undone.png", "GuiShaperPanel.undone_x1.5.png");
    ASSERT_TRUE (a.isValid() && d.isValid() && u.isValid());
    const float s = (float) a.getWidth() / 1276.0f;
    EXPECT_NEAR (s, 1.5f, 0.01f);
    // The triangle's two strokes, each some 120 pixels long and 2 wide at 1.5x.
    for (const auto half : { shapeDrawing.withWidth (110), shapeDrawing.withTrimmedLeft (110) })
        EXPECT_GT (countNear (a, half, s, shapeColour), 100) << half.toString();
    EXPECT_GT (pixelsChanged (a, d, shapeDrawing, s), 200) << "Dice left the drawing as it was";
    EXPECT_EQ (pixelsChanged (a, u, shapeDrawing.expanded (2), s, 2), 0) << "the undone drawing differs";
}

// SHAPER1 (about 1.8 Hz) in the slot of a utility's Gain at depth 100 swings the level of a
// 1 kHz sine by its shape, 24 dB from bottom to top. Dice changes that envelope; one Undo on the
// top bar brings the triangle's back. The position strip moves while the sine plays.
// The dice are fixed: a random shape can lie close to the triangle (four steps rising to its
// peak and falling back come within 2 dB of it), and this seed's shape lies far from it (low
// peaks in two quarters, 0 elsewhere: some 9 dB apart).
TEST (GuiShaperPanel, DiceChangesTheEnvelopeAndOneUndoBringsItBack)
{
    GuiSession session;
    session.setEnvironment ("VO_DICE_SEED", "312");
    const auto state = session.writeState ("in.bin", "Z_b=\"MOD:19100\" Z_c0=\"FX:48100\"",
                                           "<M19100 a=\"1\" d0=\"0.7\"/><F48100 a=\"1\" b0=\"0\" b1=\"19100\" b2=\"100\"/>",
                                           oneBandInSeries);
    const auto capture = [&] (const char* name)
    {
        // A block's worth after the hand-off, then three seconds.
        return juce::StringArray { "capture 200 " + session.path (juce::String (name) + "_settle.wav"),
                                   "capture 3000 " + session.path (juce::String (name) + ".wav") };
    };
    juce::StringArray actions { gui::waitForContent, "until shown M19100", "play sine:1000:-20" };
    actions.addArray (capture ("before"));
    actions.addArray ({ "png " + session.path ("a.png"), "capture 150 " + session.path ("gap1.wav"),
                        "png " + session.path ("b.png"), "capture 150 " + session.path ("gap2.wav"),
                        "png " + session.path ("c.png"), clickDice, awaitHandOff ("0.0") });
    actions.addArray (capture ("dice"));
    actions.addArray ({ undoEnabled, clickUndo, awaitHandOff ("1.0") });
    actions.addArray (capture ("undone"));
    session.runOk ({ "--state-in", state }, actions);

    const auto before = envelopeDb (session.audio ("before.wav")), dice = envelopeDb (session.audio ("dice.wav")),
               undone = envelopeDb (session.audio ("undone.wav"));
    ASSERT_EQ (before.size(), 300u);
    ASSERT_EQ (dice.size(), 300u);
    ASSERT_EQ (undone.size(), 300u);
    // The triangle swings the level from -12 dB to +12 dB of the sine's (-23 dBFS RMS), its
    // corners rounded by the gain's ramp of 30 ms (some 1.5 dB at 1.8 Hz).
    const auto [lo, hi] = std::minmax_element (before.begin(), before.end());
    EXPECT_NEAR (*hi, -11.0 - 1.5, 1.0);
    EXPECT_NEAR (*lo, -35.0 + 1.5, 1.0);

    // Shifts of up to a second, more than one cycle of the source.
    EXPECT_GT (shapeDistanceDb (before, dice, 100), 2.0) << "Dice left the envelope as it was";
    EXPECT_LT (shapeDistanceDb (before, undone, 100), 0.75) << "Undo did not bring the triangle back";

    // The bar under the shape moved between two of the three pictures taken while playing.
    const auto a = keptImage (session, "a.png", "GuiShaperPanel.playing.png"), b = session.image ("b.png"),
               c = session.image ("c.png");
    ASSERT_TRUE (a.isValid() && b.isValid() && c.isValid());
    const float s = (float) a.getWidth() / 1276.0f;
    EXPECT_GT (pixelsChanged (a, b, positionBar, s) + pixelsChanged (b, c, positionBar, s), 0);

}

// The MIDI source panels and the note pad as a user meets them through the VST3 bundle: the
// value bars following the MIDI that the driver's play sends, a controller moving a utility's
// gain, typing into the note pad and its window (one undo step per pause), closing the window
// by its close button, a duplicated pad and a saved and reloaded one keeping the text.
#include "GuiUnitPanelSession.h"

using namespace vo::test;

namespace
{
// The first source's panel starts at design x 66, its title strip 24 wide, its body from x 90,
// y 286 to 466 (180 high); the inner area starts 4 in (a MIDI panel's 1 lower).
constexpr float bodyX = 90.0f, bodyY = 286.0f;
juce::String at (float x, float y) { return juce::String (juce::roundToInt (x)) + " " + juce::String (juce::roundToInt (y)); }

// The note pad first in the rack, 180 wide: its editor (94, 290, 148, 147) above the row of
// 24 at y 438: "Trash2" (94, 73 wide), "Open" (168, 74 wide).
const juce::String clickPadEditor = "click " + at (150, 340), clickTrash = "click " + at (130, 450),
                   clickOpen = "click " + at (205, 450);
const juce::Rectangle<float> padEditor { 94, 290, 148, 147 }, openButton { 168, 438, 74, 24 };
// The window over the editor (1276 x 836): 501 x 334 at (387, 251), its close button on the
// left of the 22-pixel title bar, its editor 12 inside the content below it.
const juce::Rectangle<float> windowArea { 387, 251, 501, 334 };
const juce::String clickWindowEditor = "click " + at (637, 420), clickWindowClose = "click " + at (398, 262);

constexpr juce::uint32 plate = 0xff171819, btnOn = 0xffd0d0d0;
const juce::uint32 barColour = juce::Colour (plate).overlaidWith (juce::Colour (0x40cbd4db)).getARGB();

// The top bar's Undo button; it is enabled by a poll every 300 ms.
const juce::String clickUndo = "click 890 16", undoEnabled = "until enabled undo";
const juce::String rackRecalled = "await-tree 8000 Z_b MOD:";

juce::String writeState (const GuiSession& session, const juce::String& name, const juce::String& masterAttributes,
                         const juce::String& children = {})
{
    return session.writeState (name, masterAttributes, children, oneBandInSeries);
}

// The top of the bar in a design column of the bar area (the first row from the top in the
// bar's colour), in design units; -1 without a bar.
float barTop (const juce::Image& image, float x, juce::Rectangle<float> area)
{
    const float s = (float) image.getWidth() / 1276.0f;
    for (float y = area.getY(); y < area.getBottom(); y += 1.0f / s)
        if (countNear (image, { x, y, 1.0f / s, 1.0f / s }, s, barColour, 6) > 0)
            return y;
    return -1.0f;
}
} // namespace

// A controller unit on cc 7 shows 64 as a bar to half height; a note unit (root 60, range
// 3 octaves) receiving note 72 shows a third; with Bi on the controller fills from the centre.
TEST (GuiMidiPanels, TheBarsFollowTheMidiThatPlaySends)
{
    struct Case
    {
        const char* source;
        const char* events;
        juce::Rectangle<float> barArea; // below it the panel's controls
        float filled;                   // share of the bar area from the bottom (or the centre)
        bool bipolar;
    };
    const Case cases[] = {
        { "<M23100 a=\"1\" b=\"0\" c=\"7\"/>", "cc:7:64@0", { 95, 292, 55, 123 }, 64.0f / 127.0f, false },
        { "<M21100 a=\"1\" b=\"0\" c=\"60\" d=\"2\"/>", "note:72:100@0", { 95, 292, 55, 100 }, 1.0f / 3.0f, false },
        { "<M23100 a=\"1\" b=\"1\" c=\"7\"/>", "cc:7:127@0", { 95, 292, 55, 123 }, 0.5f, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.source);
        GuiSession session;
        const int id = juce::String (c.source).substring (2, 7).getIntValue();
        const auto state = writeState (session, "in.bin", "Z_b=\"MOD:" + juce::String (id) + "\"", c.source);
        const auto area = c.barArea;
        const auto stillRect = "until still " + at (area.getX(), area.getY()) + " " + at (area.getWidth(), area.getHeight());
        session.runOk ({ "--scale", "1", "--state-in", state },
                       { gui::waitForContent, "until shown M" + juce::String (id), "png " + session.path ("before.png"),
                         juce::String ("play silence ") + c.events, "capture 300 out.wav", stillRect,
                         "png " + session.path ("bar.png") });
        const auto before = session.image ("before.png");
        const auto image = keptImage (session, "bar.png", "GuiMidiPanels.bar_" + juce::String (id) + (c.bipolar ? "_bi" : "") + ".png");
        ASSERT_TRUE (before.isValid() && image.isValid());
        // Nothing before the first value.
        EXPECT_LT (barTop (before, 120, area), 0.0f);
        const float top = barTop (image, 120, area);
        const float expected = c.bipolar ? area.getY() + (1.0f - c.filled * 2.0f) * area.getHeight() / 2.0f
                                         : area.getY() + (1.0f - c.filled) * area.getHeight();
        EXPECT_NEAR (top, expected + 1.0f, 2.0f); // the marker line lies on the bar's first row
        const float bottom = c.bipolar ? area.getCentreY() : area.getBottom();
        const int rows = (int) (bottom - top - 4.0f);
        EXPECT_GE (countNear (image, { 100, top + 2.0f, 40, (float) rows }, 1.0f, barColour, 6), 40 * rows * 9 / 10);
    }
}

// A controller unit in the first slot of a utility's Gain (at -12 dB, depth 100) turns the
// output up as the controller rises.
TEST (GuiMidiPanels, AControllerMovesAUtilitysGain)
{
    GuiSession session;
    const auto state = writeState (session, "in.bin", "Z_b=\"MOD:23100\" Z_c0=\"FX:48100\"",
                                   "<M23100 a=\"1\" c=\"7\"/><F48100 a=\"1\" b0=\"0\" c0=\"0.5\" d0=\"1\" b1=\"23100\" b2=\"100\"/>");
    session.runOk ({ "--state-in", state },
                   { gui::waitForContent, "until shown M23100", "play sine:1000:-30 cc:7:0@0", "capture 400 low.wav",
                     "play sine:1000:-30 cc:7:64@0", "capture 400 mid.wav", "play sine:1000:-30 cc:7:127@0",
                     "capture 400 high.wav" });
    double level[3];
    int i = 0;
    for (const char* name : { "low.wav", "mid.wav", "high.wav" })
    {
        const auto b = session.audio (name);
        ASSERT_EQ (b.getNumSamples(), 19200) << name;
        level[i++] = vohost::rmsDb (b, 0, 9600, 9600); // the second half: the event and the glide are over
    }
    EXPECT_GT (level[1] - level[0], 3.0);
    EXPECT_GT (level[2] - level[1], 3.0);
}

// "hello" typed into a note pad lands in "A_J_b" after the pause and one top-bar Undo removes
// it; "Open" shows the window holding the text, typing there lands the same way as one step;
// its close button closes it and "Open" goes off; "Trash2" clears; a duplicate carries the
// text, which a saved state keeps.
TEST (GuiNotePad, TypingOpeningClosingDuplicatingAndReloading)
{
    GuiSession session;
    const auto state = writeState (session, "in.bin", "Z_b=\"MOD:25100\"", "<M25100 A_J_b=\"\"/>");
    const auto run = session.runOk (
        { "--scale", "1", "--state-in", state, "--state-out", session.path ("out.bin") },
        { gui::waitForContent, "until shown M25100", clickPadEditor, "type hello", "await-tree 3000 M25100/A_J_b hello",
          undoEnabled, clickUndo, "await-tree 3000 M25100/A_J_b \"\"", clickPadEditor, "type hello",
          "await-tree 3000 M25100/A_J_b hello", clickOpen, "until shown NotePad", "move 1000 650", "until still",
          "png " + session.path ("open.png"), clickWindowEditor, "key end", "key space", "type world",
          "await-tree 3000 M25100/A_J_b hello world", "until still", "png " + session.path ("typed.png"), clickUndo,
          "await-tree 3000 M25100/A_J_b hello", clickWindowClose, "until gone NotePad", "move 1000 650", "until still",
          "png " + session.path ("closed.png"), "rclick " + at (78, 380), "until item Duplicate", "menu-click Duplicate",
          "await-tree 3000 Z_b MOD:25100 25101", "tree M25101/A_J_b" });
    EXPECT_EQ (run.tree ("M25101/A_J_b"), "= hello");

    const auto open = keptImage (session, "open.png", "GuiNotePad.open.png");
    const auto typed = keptImage (session, "typed.png", "GuiNotePad.typed.png");
    const auto closed = keptImage (session, "closed.png", "GuiNotePad.closed.png");
    ASSERT_TRUE (open.isValid() && typed.isValid() && closed.isValid());
    // The window: its face just inside its left and bottom edges, the black editor inside,
    // the editor's own background just outside; "Open" on.
    const juce::Rectangle<float> insideLeft { 389, 300, 8, 250 }, insideBottom { 420, 575, 430, 8 },
        blackEditor { 600, 450, 250, 100 }, outsideLeft { 360, 300, 20, 250 };
    EXPECT_GE (countNear (open, insideLeft, 1.0f, 0xff353738, 2), 8 * 250 * 9 / 10);
    EXPECT_GE (countNear (open, insideBottom, 1.0f, 0xff353738, 2), 430 * 8 * 9 / 10);
    EXPECT_GE (countNear (open, blackEditor, 1.0f, 0xff000000, 2), 250 * 100 * 9 / 10);
    EXPECT_LT (countNear (open, outsideLeft, 1.0f, 0xff353738, 2), 20 * 250 / 10);
    EXPECT_GE (countNear (open, { 172, 441, 10, 18 }, 1.0f, btnOn, 2), 170);
    // The text shows in the window (its top left), more of it after typing.
    const juce::Rectangle<float> windowText { 400, 285, 200, 30 };
    const int textBefore = 200 * 30 - countNear (open, windowText, 1.0f, 0xff000000, 24);
    const int textAfter = 200 * 30 - countNear (typed, windowText, 1.0f, 0xff000000, 24);
    EXPECT_GT (textBefore, 20);
    EXPECT_GT (textAfter, textBefore + 20);
    // Closed: the inline editor with its text again, "Open" off, no window.
    EXPECT_LT (countNear (closed, { 172, 441, 10, 18 }, 1.0f, btnOn, 2), 10);
    EXPECT_GE (countNear (closed, { 150, 330, 80, 100 }, 1.0f, plate, 2), 80 * 100 * 9 / 10);
    EXPECT_GT (80 * 20 - countNear (closed, { 96, 292, 80, 20 }, 1.0f, plate, 24), 20);
    EXPECT_LT (countNear (closed, insideLeft, 1.0f, 0xff353738, 2), 8 * 250 / 10);

    // Reloaded, both pads show the text; "Trash2" clears the first as one step.
    const auto again = session.runOk ({ "--scale", "1", "--state-in", session.path ("out.bin") },
                                      { gui::waitForContent, "until shown M25101", "tree M25100/A_J_b", "tree M25101/A_J_b",
                                        "until still", "png " + session.path ("reloaded.png"), clickTrash,
                                        "await-tree 3000 M25100/A_J_b \"\"", undoEnabled, clickUndo,
                                        "await-tree 3000 M25100/A_J_b hello" });
    EXPECT_EQ (again.tree ("M25100/A_J_b"), "= hello");
    EXPECT_EQ (again.tree ("M25101/A_J_b"), "= hello");
    const auto reloaded = keptImage (session, "reloaded.png", "GuiNotePad.reloaded.png");
    ASSERT_TRUE (reloaded.isValid());
    EXPECT_GT (80 * 20 - countNear (reloaded, { 96, 292, 80, 20 }, 1.0f, plate, 24), 20);
}

// The four panels added from the slot's menu, edited (the note's root dragged up, Bi on the
// controller) and shown at 1x and 1.5x.
TEST (GuiMidiPanels, TheFourPanelsAreAddedEditedAndShown)
{
    for (const float scale : { 1.0f, 1.5f })
    {
        SCOPED_TRACE (scale);
        GuiSession session ("2600x1800x24");
        // Each "+" adds in front: the note pad, then the controller, velocity and note panels.
        const juce::String clickFirstSlot = "click 56 376";
        juce::StringArray actions { gui::waitForContent, rackRecalled };
        for (const char* item : { "NOTEPAD", "MIDI CC", "MIDI Velo", "MIDI Note" })
            actions.addArray ({ clickFirstSlot, juce::String ("until item ") + item, juce::String ("menu-click ") + item });
        actions.addArray ({ "await-tree 3000 Z_b MOD:21100 22100 23100 25100", "until shown M25100",
                            // the note's root box (94, 394, 57, 22) dragged up
                            "drag 122 405 122 365 400", "until still", "tree M21100/c",
                            // the controller's Bi (third panel at x 66 + 2 x (89 + 20), body from 24 in)
                            "click " + at (66 + 2 * 109 + 24 + 30, 455), "await-tree 3000 M23100/b 1",
                            "until still", "png " + session.path ("four.png") });
        const auto run = session.runOk ({ "--scale", juce::String (scale) }, actions);
        EXPECT_GT (run.tree ("M21100/c").fromFirstOccurrenceOf ("= ", false, false).getDoubleValue(), 60.0);
        const auto image = keptImage (session, "four.png", "GuiMidiPanels.four_x" + juce::String (scale) + ".png");
        ASSERT_TRUE (image.isValid());
    }
}

// The modulation rack as a user meets it through the VST3 bundle: sources added from a "+"
// slot's menu, duplicated, reordered by their title strips and deleted, a source's handle
// dragged onto a modulation slot while audio plays, and MIDI sources moving a parameter with
// the MIDI that the driver's play sends.
#include "GuiDriver.h"
#include "HostStateLoad.h"

#include <cmath>

using namespace vo::test;

namespace
{
// The rack's view sits at design (44, 280), 1226 x 200; its content at (46, 281). The first
// "+" slot is at (51, 322, 10, 108). A source's panel starts 15 right of the slot before it:
// the first at x 66, its title strip 24 wide from y 286 to 466, the drag handle in the strip's
// bottom square (68, 444, 20, 20).
const juce::String clickFirstSlot = "click 56 376";
constexpr int firstPanelX = 66, stripY = 380, handleY = 454;
juce::String onStrip (int x) { return juce::String (x + 12) + " " + juce::String (stripY); }

// The rack restores its sources half a second after the content is built: a state without
// "Z_b" gets "MOD:" then.
const juce::String rackRecalled = "await-tree 8000 Z_b MOD:";
// The top bar's Undo button; it is enabled by a poll every 300 ms.
const juce::String clickUndo = "click 890 16", undoEnabled = "until enabled undo";

// Lane 0 holds a simple delay whose Gain knob (the lower row's third) stands at (289, 618,
// 56, 52); while a source is dragged its three slots show beside it, the first at
// (326, 619, 16, 15).
constexpr int gainSlotX = 334, gainSlotY = 626;
// The delay fully wet, 30 ms long without feedback, its Gain at -12 dB.
const juce::String quietDelay = "<F10100 a=\"1\" b=\"0\" e0=\"0\" l0=\"1\" k0=\"0\" h0=\"0\"/>";
const juce::Rectangle<float> gainKnobRing { 289, 618, 40, 40 };

// Writes a host state whose master tree has these attributes and children (XML text), in one
// band with the lanes in series (so lane 0 takes the whole signal).
juce::String writeState (const GuiSession& session, const juce::String& name, const juce::String& masterAttributes,
                         const juce::String& children = {})
{
    return session.writeState (name, masterAttributes, children, R"(<PARAM id="Z_a" value="0"/><PARAM id="Z_h" value="1"/>)");
}

// RMS in dB of the left channel over [from, from + length) samples.
double rmsDb (const juce::AudioBuffer<float>& b, int from, int length)
{
    double sum = 0.0;
    const auto* x = b.getReadPointer (0);
    for (int i = from; i < from + length; ++i)
        sum += (double) x[i] * x[i];
    return 10.0 * std::log10 (sum / length + 1.0e-20);
}

// With VO_GUI_PNG_DIR set, a copy of a PNG the driver saved lands there too, to be looked at.
juce::Image keptImage (const GuiSession& session, const juce::String& name, const juce::String& copyName)
{
    const auto dir = juce::SystemStats::getEnvironmentVariable ("VO_GUI_PNG_DIR", {});
    if (dir.isNotEmpty())
        session.file (name).copyFileTo (juce::File (dir).getChildFile (copyName));
    return session.image (name);
}
} // namespace

// The first "+" of an empty rack lists the twelve source types, the note pad heading the second
// column; "LFO" makes source 10100 with its tree, and one Undo takes the order back and the
// panel away.
TEST (GuiModRack, TheSlotsMenuAddsAnLfoAndUndoTakesItBack)
{
    GuiSession session;
    const auto run = session.runOk ({}, { gui::waitForContent, rackRecalled, clickFirstSlot, "until item SHAPER", "menu",
                                          "png " + session.path ("menu.png"),
                                          "menu-click LFO", "await-tree 3000 Z_b MOD:10100", "until shown M10100",
                                          "tree M10100/a", undoEnabled, clickUndo, "await-tree 3000 Z_b MOD:",
                                          "until gone M10100" });
    const auto items = run.menuItems();
    const char* texts[] = { "LFO", "2DLFO", "RND", "ENVF", "XY", "STPSQ", "GATESQ", "SHAPER",
                            "NOTEPAD", "MIDI Note", "MIDI Velo", "MIDI CC" };
    ASSERT_EQ (items.size(), 12u) << run.output;
    for (size_t i = 0; i < 12; ++i)
    {
        EXPECT_EQ (items[i].text, texts[i]);
        EXPECT_TRUE (items[i].enabled) << texts[i];
    }
    // "NOTEPAD" tops the second column: beside "LFO", not under "SHAPER".
    EXPECT_EQ (items[8].bounds.getY(), items[0].bounds.getY());
    EXPECT_GE (items[8].bounds.getX(), items[0].bounds.getRight() - 1); // design units, rounded
    EXPECT_GT (items[11].bounds.getY(), items[9].bounds.getY());
    EXPECT_EQ (run.tree ("M10100/a"), "= 1");
    keptImage (session, "menu.png", "GuiModRack.menu.png");
}

// Duplicate on the first of three sources puts its copy (with its settings) right after it;
// the title strip of the first dropped on the third swaps them; Delete removes a source and
// keeps its tree; each through the panel menu or a drag in the real window, at 1x and 1.5x.
TEST (GuiModRack, SourcesAreDuplicatedReorderedAndDeletedInTheWindow)
{
    for (const float scale : { 1.0f, 1.5f })
    {
        SCOPED_TRACE (scale);
        GuiSession session ("2600x1800x24");
        const auto state = writeState (session, "in.bin", "Z_b=\"MOD:14100 10100 21100\"",
                                       "<M14100 a=\"1\" c0=\"0.7\"/><M10100 a=\"1\"/><M21100 a=\"1\"/>");
        // Panels: ENVF1 200 wide at x 66, then 10 + 5 + 5 each way: LFO1 at 286, MIDI NOTE1 at 454.
        const auto run = session.runOk (
            { "--scale", juce::String (scale), "--state-in", state },
            { gui::waitForContent, "until shown M21100", "rclick " + onStrip (firstPanelX), "until item Duplicate",
              "menu-click Duplicate", "await-tree 3000 Z_b MOD:14100 14101 10100 21100", "tree M14101/c0",
              // ENVF1 dragged by its strip onto LFO1, now third (x 66 + 2 x 220 = 506)
              // (slowly: a strip starts its drag only after a press of 40 ms, inside the strip)
              "drag " + onStrip (firstPanelX) + " " + onStrip (506) + " 3000",
              // the drag image has gone (below the displays: the followers' traces run on)
              "await-tree 3000 Z_b MOD:10100 14101 14100 21100", "until still 0 332 1276 150",
              "png " + session.path ("rack.png"),
              "rclick " + onStrip (firstPanelX), "until item Delete This Device", "menu-click Delete This Device",
              "await-tree 3000 Z_b MOD:14101 14100 21100", "until gone M10100", "tree M10100/a" });
        EXPECT_EQ (run.tree ("M14101/c0"), "= 0.7");
        EXPECT_EQ (run.tree ("M10100/a"), "= 1"); // the deleted source's tree stays
        const auto image = keptImage (session, "rack.png", "GuiModRack.rack_x" + juce::String (scale) + ".png");
        ASSERT_TRUE (image.isValid());
        const float s = (float) image.getWidth() / 1276.0f;
        EXPECT_NEAR (s, scale, 0.01f);
        // The strips in their accents: LFO1 first, then ENVF2, ENVF1, MIDI NOTE1 (89 wide).
        const std::pair<float, juce::uint32> strips[] = { { 66, 0xff00502d }, { 234, 0xff5f1428 },
                                                          { 454, 0xff5f1428 }, { 674, 0xff606468 } };
        for (const auto& [x, colour] : strips)
        {
            const juce::Rectangle<float> strip (x, 336, 3, 60);
            const int total = (int) (strip.getWidth() * s) * (int) (strip.getHeight() * s);
            EXPECT_GE (countNear (image, strip, s, colour), total * 9 / 10) << x;
        }
    }
}

// LFO1's handle dragged onto the first slot of a delay's Gain knob stores the source there;
// with the depth turned up, the knob's ring moves while a sine plays and the output level swings
// at the LFO's rate (about 1.1 Hz); deleting LFO1 clears the slot.
TEST (GuiModRack, AnLfoDraggedOntoASlotSwingsTheLevelAndDeletingItClearsTheSlot)
{
    GuiSession session;
    // The LFO at Rate 0.5 (1.10 Hz).
    const auto state = writeState (session, "in.bin", "Z_b=\"MOD:10100\" Z_c0=\"FX:10100\"",
                                   "<M10100 a=\"1\" f0=\"0.5\"/>" + quietDelay);
    const auto handle = juce::String (firstPanelX + 12) + " " + juce::String (handleY);
    const auto slot = juce::String (gainSlotX) + " " + juce::String (gainSlotY);
    const auto run = session.runOk (
        { "--state-in", state },
        // The view position is first stored 2 s after the rack view is built: by then the knobs
        // follow source drags (they connect 1 s after they are built).
        { gui::waitForContent, "until shown M10100", "await-tree 8000 Z_l 0.0", "drag " + handle + " " + slot + " 900",
          "await-tree 3000 F10100/k1 10100",
          "until still", // the drag image has gone from over the slot
          // the depth knob of the slot turned fully up
          "drag " + slot + " " + juce::String (gainSlotX) + " " + juce::String (gainSlotY - 150) + " 400",
          "await-tree 3000 F10100/k2 100.0", "play sine:1000:-30", "capture 200 warm.wav", "png " + session.path ("a.png"),
          "capture 3000 out.wav", "png " + session.path ("b.png"), "rclick " + onStrip (firstPanelX),
          "until item Delete This Device", "menu-click Delete This Device", "await-tree 3000 Z_b MOD:",
          "await-tree 3000 F10100/k1 0" });

    // The ring differs between the two pictures taken 3 s apart.
    const auto a = keptImage (session, "a.png", "GuiModRack.ring_a.png"), b = keptImage (session, "b.png", "GuiModRack.ring_b.png");
    ASSERT_TRUE (a.isValid() && b.isValid());
    const auto ring = designPixels (a, gainKnobRing, (float) a.getWidth() / 1276.0f);
    int changed = 0;
    for (int y = ring.getY(); y < ring.getBottom(); ++y)
        for (int x = ring.getX(); x < ring.getRight(); ++x)
            changed += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (changed, 10) << "the ring did not move";

    // The level in 50 ms windows swings by more than 12 dB (-12 to +12 dB of Gain), crossing
    // its middle twice per period of the LFO.
    const auto out = session.audio ("out.wav");
    ASSERT_EQ (out.getNumSamples(), 144000);
    std::vector<double> levels;
    for (int from = 0; from + 2400 <= out.getNumSamples(); from += 2400)
        levels.push_back (rmsDb (out, from, 2400));
    const auto [lo, hi] = std::minmax_element (levels.begin(), levels.end());
    EXPECT_GT (*hi - *lo, 12.0);
    const double middle = (*hi + *lo) / 2.0;
    std::vector<size_t> crossings; // the windows where the level crosses its middle
    for (size_t i = 1; i < levels.size(); ++i)
        if ((levels[i - 1] < middle) != (levels[i] < middle))
            crossings.push_back (i);
    ASSERT_GE (crossings.size(), 3u);
    // Half a period from one crossing to the next.
    const double rate = (double) (crossings.size() - 1) / 2.0 / ((double) (crossings.back() - crossings.front()) * 0.05);
    EXPECT_NEAR (rate, 1.10, 0.15);
}

// MIDI sources through the bundle: the driver's play sends a controller or a note, and the
// MIDI source in the delay's Gain slot (depth 100) turns the output up by about 24 dB (a quiet
// sine, so that nothing saturates).
TEST (GuiModRack, MidiThatPlaySendsReachesTheMidiSources)
{
    struct Case
    {
        const char* source; // the source's tree
        const char* quiet;  // events that hold it at 0
        const char* loud;   // events that turn it fully up
    };
    const Case cases[] = {
        { "<M23100 a=\"1\" c=\"20\"/>", "cc:20:0@0", "cc:20:127@100" },
        { "<M22100 a=\"1\"/>", "note:60:1@0", "note:60:127@100" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.source);
        GuiSession session;
        const int id = juce::String (c.source).substring (2, 7).getIntValue();
        const auto state = writeState (session, "in.bin", "Z_b=\"MOD:" + juce::String (id) + "\" Z_c0=\"FX:10100\"",
                                       juce::String (c.source) + quietDelay.replace ("/>", " k1=\"" + juce::String (id) + "\" k2=\"100\"/>"));
        session.runOk ({ "--state-in", state },
                       { gui::waitForContent, "until shown M" + juce::String (id), juce::String ("play sine:1000:-30 ") + c.quiet,
                         "capture 600 quiet.wav", juce::String ("play sine:1000:-30 ") + c.loud, "capture 600 loud.wav" });
        const auto quiet = session.audio ("quiet.wav"), loud = session.audio ("loud.wav");
        ASSERT_EQ (quiet.getNumSamples(), 28800);
        ASSERT_EQ (loud.getNumSamples(), 28800);
        // The last 300 ms of each: the event at 100 ms and the gain's glide are over.
        const double rise = rmsDb (loud, 14400, 14400) - rmsDb (quiet, 14400, 14400);
        EXPECT_NEAR (rise, 24.0, 3.0);
    }
}

// A MIDI event the driver cannot send fails the run and says why.
TEST (GuiModRack, PlayRefusesMalformedMidiEvents)
{
    for (const char* event : { "note:60@0", "cc:128:1@0", "note:60:100", "note:60:100@-5", "pc:3:0@0" })
    {
        SCOPED_TRACE (event);
        GuiSession session;
        const auto run = session.run ({}, { juce::String ("play silence ") + event });
        EXPECT_EQ (run.exitCode, 1) << run.output;
        EXPECT_TRUE (run.output.contains ("a MIDI event is note:N:VEL@TIME or cc:N:VAL@TIME")) << run.output;
    }
}

#include "gui/base/MKnobPanel.h"

#include "GuiEditorStub.h"
#include "GuiTestSupport.h"

#include <cmath>

using namespace vo::test;

namespace
{
// Fully transparent ARGB, used to assert areas the panel leaves unpainted.
constexpr juce::uint32 clear = 0x00000000;

// An 80 x 60 knob panel of effect unit 1001 (display key 100101), bound to "X" of a fresh
// unit tree inside the editor stand-in.
class KnobPanel : public ::testing::Test
{
protected:
    // The panel is added to the unit panel and given its 80 x 60 bounds before it is attached, so
    // attach-time layout works on real bounds; the final pump lets anything the attach posts run
    // before a test body starts.
    KnobPanel()
    {
        editor.unitPanel.addAndMakeVisible (panel);
        panel.setBounds (0, 0, 80, 60);
        // Attaches to prefix "X" with default 0.5 and range 0..1; the first test shows X0 is
        // created as the double 0.5 and the three depths as 0.0, without an undo step.
        panel.setAttaches (unit, &undo, "X", 0.5f, { 0.0, 1.0 }, false);
        // Key under which the ring tests write the modulation offset into fxDispSigMap.
        panel.dispKey = 100101;
        pumpPending();
    }

    // Slots are indexed 0 to 2 here; slot 0 stores in X1/X2, slot 1 in X3/X4 and slot 2 in X5/X6.
    AsgmKnob& slot (int i) { return *panel.slots[i]; }

    void drop (int i, const juce::String& description)
    {
        // Builds drag details from the description alone, with no source component, exactly as the
        // interest checks receive them.
        slot (i).itemDropped ({ description, nullptr, {} });
        pumpPending(); // command 1000 reaches the panel
    }

    // Declared first because members initialise in declaration order, and both the undo reference
    // and the panel read from the editor.
    EditorStub editor;
    juce::UndoManager& undo = editor.undo;
    juce::ValueTree unit { "F1001" };
    MKnobPanel panel { *editor.masterData, &undo, "Rate", 1000 };
};

// Maps a knob proportion to a point on the dial, with angle 0 straight up and angles growing
// clockwise; proportion 0 lies at 1.25 pi (lower left) and 1 at 2.75 pi (lower right). Example:
// 0.5 gives 2 pi, so sin is 0 and cos is 1, and the point is (c.x, c.y - r), the top of the dial.
juce::Point<float> onArc (juce::Point<float> c, float r, float proportion)
{
    const float a = juce::MathConstants<float>::pi * (1.25f + 1.5f * proportion);
    return { c.x + r * std::sin (a), c.y - r * std::cos (a) };
}
} // namespace

// With no slot active, the knob takes the inset bounds and thin bars frame the dial. The attach
// writes its defaults without recording history and starts no ring poll.
TEST_F (KnobPanel, AttachCreatesTheDefaultsOutsideTheHistoryAndLaysOutTheBarLayout)
{
    EXPECT_TRUE (unit["X0"].isDouble());
    EXPECT_DOUBLE_EQ ((double) unit["X0"], 0.5);
    for (const auto* depth : { "X2", "X4", "X6" })
        EXPECT_DOUBLE_EQ ((double) unit[depth], 0.0) << depth;
    EXPECT_FALSE (undo.canUndo());
    EXPECT_FALSE (panel.isTimerRunning());

    EXPECT_EQ (panel.knob.getBounds(), juce::Rectangle<int> (5, 8, 69, 44));
    // The bar colour is the plate colour darkened by 0.5; the 0 fallback covers an editor without
    // master data.
    const auto bar = editor.masterData != nullptr ? panel.colours->plateColour.darker (0.5f).getARGB() : 0u;
    for (float scale : { 1.0f, secondScale })
    {
        const auto image = renderComponent (panel, scale);
        // Two 1 px wide, 38 px high bars at x 4 and x 74 flank the knob, and the 4 px strip left
        // of the first bar stays transparent, at both render scales.
        EXPECT_TRUE (designRegionIs (image, scale, { 4.0f, 3.0f, 1.0f, 38.0f }, bar)) << scale;
        EXPECT_TRUE (designRegionIs (image, scale, { 74.0f, 3.0f, 1.0f, 38.0f }, bar)) << scale;
        EXPECT_TRUE (designRegionIs (image, scale, { 0.0f, 0.0f, 4.0f, 60.0f }, clear)) << scale;

        // Dial of the 69 x 44 knob: 32 high above a 12 px caption strip, centre (34.5, 16) in
        // the knob, so (39.5, 24) in the panel; the gradient disc is grey in its middle.
        const auto& knob = panel.knob;
        // The radius is 0.47 of the 32 px dial height, i.e. 15.04 px.
        EXPECT_FLOAT_EQ (knob.radius, 0.47f * 32.0f);
        const auto middle = knob.innerGradient.getColourAtPosition (0.5).getARGB();
        // The pixel under the dial centre must match the gradient's midpoint colour within a
        // tolerance of 12.
        EXPECT_TRUE (argbNear (argbAt (image, (int) (39.5f * scale), (int) (24.0f * scale)), middle, 12)) << scale;
        // The caption "Rate" in white (the knob's text colour) inside the strip.
        const auto strip = coveredPixels ({ 5.0f, 40.0f, 69.0f, 12.0f }, scale);
        // Counts the near-white pixels as the strip's pixel total minus those unlike white at
        // tolerance 40; more than 5 means caption glyphs were drawn.
        const int white = strip.getWidth() * strip.getHeight() - countPixelsUnlike (image, strip, 0xffffffff, 40);
        EXPECT_GT (white, 5) << scale;
    }
}

// Only descriptions carrying the source prefix are accepted, and the highlight follows that
// interest. A drop stores the id without the prefix as text, starts the 60 ms ring poll and
// switches to the slot-column layout.
TEST_F (KnobPanel, DropOnSlotTwoStoresTheIdAsTextAndOpensTheSlotColumn)
{
    EXPECT_FALSE (slot (1).isInterestedInDragSource ({ "FX1001", nullptr, {} }));
    EXPECT_TRUE (slot (1).isInterestedInDragSource ({ "MA10100", nullptr, {} }));
    slot (1).itemDragEnter ({ "FX1001", nullptr, {} });
    EXPECT_FALSE (slot (1).dropHighlight.isVisible());
    slot (1).itemDragEnter ({ "MA10100", nullptr, {} });
    EXPECT_TRUE (slot (1).dropHighlight.isVisible());

    drop (1, "MA10100");
    EXPECT_FALSE (slot (1).dropHighlight.isVisible());
    EXPECT_TRUE (unit["X3"].isString());
    EXPECT_EQ (unit["X3"].toString(), "10100");
    EXPECT_TRUE (slot (1).isModActive());
    EXPECT_EQ (slot (1).depthKnob.getProperties()["modsrc"].toString(), "10100");
    EXPECT_EQ (slot (1).depthKnob.findColour (juce::Slider::trackColourId).getARGB(), 0xff00a960u);
    EXPECT_EQ (slot (1).depthKnob.findColour (juce::Slider::textBoxTextColourId).getARGB(), 0xff2ab77au);
    EXPECT_EQ (slot (1).depthKnob.findColour (juce::Slider::textBoxBackgroundColourId).getARGB(), 0xff000000u);

    EXPECT_TRUE (panel.isTimerRunning());
    EXPECT_EQ (panel.getTimerInterval(), 60);
    // In the slot-column layout the knob narrows to 59 px at x 0. The slots stack at x 61 with a
    // 19 px pitch, so slot i sits at y = 1 + 19 i (slot 2 at y 39), and each depth knob fills its
    // 16 x 17 slot.
    EXPECT_EQ (panel.knob.getBounds(), juce::Rectangle<int> (0, 8, 59, 44));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (slot (i).getBounds(), juce::Rectangle<int> (61, 1 + 19 * i, 16, 17)) << i;
    EXPECT_EQ (slot (1).depthKnob.getBounds(), juce::Rectangle<int> (0, 0, 16, 17));

    // Envelope follower: its own accent. One undo step per drop.
    undo.beginNewTransaction();
    // The new transaction above makes this drop a step of its own, so one undo clears only slot
    // 0's source (X1 back to 0) and leaves slot 1's X3 alone.
    drop (0, "MA14100");
    EXPECT_EQ (slot (0).depthKnob.findColour (juce::Slider::trackColourId), panel.colours->envfColour);
    undo.undo();
    EXPECT_EQ ((int) unit["X1"], 0);
    EXPECT_EQ (unit["X3"].toString(), "10100");
}

// Bubble text reads as name, signed depth, then the swept range. The depth is a percentage of the
// 0..1 range applied from the current value. Example: at 0.5, a depth of -25 sweeps to 0.25 and
// +50 to 1.0.
TEST_F (KnobPanel, BubbleTextNamesSourceDepthAndSweptRange)
{
    drop (1, "MA10100");
    panel.knob.setValue (0.5);
    const auto T = [this] (double x) { return panel.knob.getTextFromValue (x); };

    EXPECT_EQ (slot (1).depthKnob.getTextFromValue (-25.0), "LFO1: -25 ( " + T (0.5) + " > " + T (0.25) + " )");
    EXPECT_EQ (slot (1).depthKnob.getTextFromValue (50.0), "LFO1: +50 ( " + T (0.5) + " > " + T (1.0) + " )");

    // A bipolar source sweeps both ways around the value.
    editor.masterData->modPolarityMap.set (11101, 1);
    // With polarity 1 set for the source id before the drop, the text shows both ends around the
    // value: +40 at 0.5 gives 0.3 and 0.7.
    drop (2, "MA11101");
    EXPECT_EQ (slot (2).depthKnob.getTextFromValue (40.0),
               "2DLFO-X2: +40 ( " + T (0.5) + " -> " + T (0.3) + " | " + T (0.7) + " )");

    // sourceName returns "M-MW" for 24100 and an empty name for 25100.
    EXPECT_EQ (AsgmKnob::sourceName (24100), "M-MW");
    EXPECT_EQ (AsgmKnob::sourceName (25100), "");
}

TEST_F (KnobPanel, ClearingASlotIsOneUndoStepForSourceAndDepth)
{
    drop (1, "MA10100");
    // Depths are stored as whole numbers, so 33.4 is stored as 33.
    slot (1).depthKnob.setValue (33.4); // whole per cent only
    EXPECT_DOUBLE_EQ ((double) unit["X4"], 33.0);
    undo.beginNewTransaction();
    slot (1).depthKnob.setValue (-25.0);
    EXPECT_DOUBLE_EQ ((double) unit["X4"], -25.0);

    undo.beginNewTransaction();
    // Item 0 stands for a dismissed menu and changes nothing; item 1 clears the slot.
    slot (1).menuItemChosen (0); // dismissed: nothing
    EXPECT_EQ (unit["X3"].toString(), "10100");
    slot (1).menuItemChosen (1);
    // Clearing writes the source back as the integer 0 together with a depth of 0.0, inside one
    // transaction, so the single undo below restores both. Once the last source is gone, the pump
    // stops the poll and restores the full knob layout.
    EXPECT_EQ ((int) unit["X3"], 0);
    EXPECT_TRUE (unit["X3"].isInt());
    EXPECT_DOUBLE_EQ ((double) unit["X4"], 0.0);
    EXPECT_EQ (slot (1).depthKnob.getProperties()["modsrc"].toString(), "-");
    EXPECT_EQ (slot (1).depthKnob.findColour (juce::Slider::trackColourId).getARGB(), 0u);
    pumpPending();
    EXPECT_FALSE (panel.isTimerRunning());
    EXPECT_EQ (panel.knob.getBounds(), juce::Rectangle<int> (5, 8, 69, 44));

    undo.undo();
    EXPECT_EQ (unit["X3"].toString(), "10100");
    EXPECT_DOUBLE_EQ ((double) unit["X4"], -25.0);
}

// For each case the poll reads the offset from fxDispSigMap, and the ring must then run from the
// value to the modulated value. The expected targets match the value plus the offset clamped to
// 0..1: 0.9 + 0.5 gives 1.0, 0.3 - 1.0 gives 0.0, and an offset of 0 leaves no ring path.
TEST_F (KnobPanel, RingRunsFromTheValueToTheModulatedValue)
{
    drop (0, "MA10100");
    auto& knob = panel.knob;
    const auto lit = 0xffc0c0c0u, track = 0xff2a2a2au;

    const struct
    {
        double value;
        float offset;
        double target;
    } cases[] = { { 0.9, 0.5f, 1.0 }, { 0.3, -1.0f, 0.0 }, { 0.5, 0.0f, 0.5 } };

    for (const auto& c : cases)
    {
        knob.setValue (c.value);
        editor.masterData->fxDispSigMap.set (panel.dispKey, c.offset);
        panel.timerCallback();
        EXPECT_NEAR (knob.modulatedValue (c.offset), c.target, 1.0e-3) << c.value;
        EXPECT_EQ (knob.modRing.getPath().isEmpty(), c.offset == 0.0f);

        for (float scale : { 1.0f, secondScale })
        {
            const auto image = renderComponent (panel, scale);
            const auto origin = knob.getPosition().toFloat();
            auto sample = [&] (double proportion)
            {
                // onArc works in knob coordinates; adding the knob's position gives panel
                // coordinates, and flooring after scaling picks the pixel.
                const auto p = onArc (knob.centre, knob.radius, (float) proportion) + origin;
                return argbAt (image, (int) std::floor (p.x * scale), (int) std::floor (p.y * scale));
            };
            if (c.offset == 0.0f)
                EXPECT_TRUE (argbNear (sample (0.5), track, 40));
            else
            {
                // The midpoint between value and target must be lit. A point on the far side of
                // the value, 0.6 of the span away, must show the plain track. Example: value 0.9
                // and target 1.0 give 0.95 (lit) and 0.84 (track); value 0.3 and target 0.0 give
                // 0.15 (lit) and 0.48 (track).
                const double inside = 0.5 * (c.value + c.target), outside = c.value - 0.6 * (c.target - c.value);
                EXPECT_TRUE (argbNear (sample (inside), lit, 40)) << c.value << " " << hexArgb (sample (inside));
                EXPECT_TRUE (argbNear (sample (outside), track, 40)) << c.value << " " << hexArgb (sample (outside));
            }
        }
    }
}

// Once the panel is connected, a source drag announced by the editor opens the slot column, even
// with no source set, and outlines every depth knob. Ending the drag restores the full knob and
// clears the outlines.
TEST_F (KnobPanel, ASourceDragAnywhereShowsTheSlotColumnWithOutlines)
{
    panel.connectToEditor();
    pumpPending();
    EXPECT_FALSE (panel.slotsShownByDrag);

    editor.announceSrcDrag (true);
    pumpPending();
    EXPECT_TRUE (panel.slotsShownByDrag);
    EXPECT_EQ (panel.knob.getWidth(), 59);
    for (auto* s : panel.slots)
        EXPECT_EQ (s->depthKnob.findColour (juce::Slider::textBoxOutlineColourId).getARGB(), 0x99ffffffu);

    editor.announceSrcDrag (false);
    pumpPending();
    EXPECT_EQ (panel.knob.getBounds(), juce::Rectangle<int> (5, 8, 69, 44));
    EXPECT_EQ (slot (0).depthKnob.findColour (juce::Slider::textBoxOutlineColourId).getARGB(), 0u);
}

// After each drop, the rack order text is written to Z_b and modOrder is flipped. The pump then
// lets the slot drop any source the new list no longer names, and the per-case comments give the
// exceptions.
TEST_F (KnobPanel, OrderChangeClearsOnlySourcesTheRackNoLongerLists)
{
    const struct
    {
        const char* id;
        const char* order;
        bool kept;
    } cases[] = {
        { "12100", "MOD: 11100 13100", true },  // Y output: looked up under its X id
        { "12100", "MOD: 10100", false },
        { "10100", "MOD:", false },
        { "10100", "", false },
        { "20103", "", true },                  // macros are never looked up
        { "24100", "MOD: 10100", true },        // nor is the mod wheel, which the rack does not list
        { "21100", "MOD:\t10100\n21100", true },
    };

    // Slots react to order and hover changes only after linkToEditor.
    for (auto* s : panel.slots)
        s->linkToEditor();
    EXPECT_TRUE (slot (0).isLinked());

    for (const auto& c : cases)
    {
        drop (0, juce::String ("MA") + c.id);
        editor.masterTree.setProperty ("Z_b", c.order, nullptr);
        EditorStub::flip (editor.modOrder);
        pumpPending();
        EXPECT_EQ (slot (0).isModActive(), c.kept) << c.id << " with " << c.order;
    }

    // checkMacroAssignState adds into the caller's array, so both slots share one tally. Only slot
    // 1's 20103 marks an entry (index 3); slot 0 is left holding 21100 from the last case and
    // marks none.
    std::array<int, 8> macros {};
    drop (1, "MA20103");
    slot (1).checkMacroAssignState (macros);
    slot (0).checkMacroAssignState (macros);
    EXPECT_EQ (macros, (std::array<int, 8> { 0, 0, 0, 1, 0, 0, 0, 0 }));
}

// A hovered source id starts the blink timer only on the slot holding that source. The first
// interval is 10 ms and later ones 350 ms, and each tick toggles the indicator property. Hovering
// "-1" stops the timer with the indicator left at 0.
TEST_F (KnobPanel, HoveringTheSourceHandleMakesItsSlotsBlink)
{
    for (auto* s : panel.slots)
        s->linkToEditor();
    drop (0, "MA20102");
    drop (1, "MA20103");

    editor.hoverSrc = "20102";
    pumpPending();
    EXPECT_TRUE (slot (0).isTimerRunning (AsgmKnob::blinkTimer));
    EXPECT_EQ (slot (0).getTimerInterval (AsgmKnob::blinkTimer), 10);
    EXPECT_FALSE (slot (1).isTimerRunning (AsgmKnob::blinkTimer));

    ASSERT_TRUE (pumpUntil ([&] { return slot (0).getTimerInterval (AsgmKnob::blinkTimer) == 350; }));
    EXPECT_EQ ((int) slot (0).depthKnob.getProperties()["indicator"], 1);
    slot (0).timerCallback (AsgmKnob::blinkTimer);
    EXPECT_EQ ((int) slot (0).depthKnob.getProperties()["indicator"], 0);
    slot (0).timerCallback (AsgmKnob::blinkTimer);

    editor.hoverSrc = "-1";
    pumpPending();
    EXPECT_FALSE (slot (0).isTimerRunning (AsgmKnob::blinkTimer));
    EXPECT_EQ ((int) slot (0).depthKnob.getProperties()["indicator"], 0);
}

// The first depth change after the mouse enters a slot asks the editor to show its source; the
// second change of the same hover adds nothing, so only one id is recorded.
TEST_F (KnobPanel, FirstDepthChangeOfAHoverRevealsTheSourceInTheRack)
{
    drop (0, "MA13100");
    slot (0).mouseEnter (mouseEventAt (slot (0).depthKnob, { 2.0f, 2.0f }));
    slot (0).depthKnob.setValue (30.0, juce::sendNotificationSync);
    slot (0).depthKnob.setValue (40.0, juce::sendNotificationSync);
    EXPECT_EQ (editor.shownSources, std::vector<int> { 13100 });

    editor.unitPanel.isFxUnit = false; // a source panel never scrolls the rack
    slot (0).mouseEnter (mouseEventAt (slot (0).depthKnob, { 2.0f, 2.0f }));
    slot (0).depthKnob.setValue (10.0, juce::sendNotificationSync);
    EXPECT_EQ (editor.shownSources.size(), 1u);
}

// An init on untouched defaults records nothing. After edits, init resets the knob, the source and
// the depth in one undoable step, and the undo brings back 0.8 and "10100".
TEST_F (KnobPanel, InitWritesOnlyWhatDiffersFromTheDefaults)
{
    undo.beginNewTransaction();
    panel.init();
    EXPECT_FALSE (undo.canUndo());

    panel.knob.setValue (0.8);
    drop (2, "MA10100");
    slot (2).depthKnob.setValue (70.0);
    undo.beginNewTransaction();
    panel.init();
    EXPECT_DOUBLE_EQ ((double) unit["X0"], 0.5);
    EXPECT_EQ ((int) unit["X5"], 0);
    EXPECT_DOUBLE_EQ ((double) unit["X6"], 0.0);
    undo.undo();
    EXPECT_DOUBLE_EQ ((double) unit["X0"], 0.8);
    EXPECT_EQ (unit["X5"].toString(), "10100");
}

TEST_F (KnobPanel, InitCreatesMissingSlotSourcesAsZeroOutsideTheHistory)
{
    // Slot 2's source is stored (as text, as a state file brings it); slots 1 and 3 have none.
    juce::ValueTree partial ("F1002");
    // A source saved as the text "0" is left as text, while missing sources are created as the
    // integer 0. Neither counts as an active source, so the slot column stays hidden.
    partial.setProperty ("Y3", "0", nullptr);
    MKnobPanel fresh (*editor.masterData, &undo, "Depth", 1000);
    editor.unitPanel.addAndMakeVisible (fresh);
    fresh.setBounds (0, 0, 80, 60);
    fresh.setAttaches (partial, &undo, "Y", 0.5f, { 0.0, 1.0 }, false);
    undo.beginNewTransaction();
    fresh.init();
    pumpPending();

    for (const auto* source : { "Y1", "Y5" })
    {
        EXPECT_TRUE (partial[source].isInt()) << source;
        EXPECT_EQ ((int) partial[source], 0) << source;
    }
    EXPECT_TRUE (partial["Y3"].isString());
    EXPECT_FALSE (undo.canUndo());
    EXPECT_FALSE (fresh.slotsShown());
}

// Stored values the knob or a slot's depth knob must clamp or snap are stored once as the
// control holds them, outside the history: building a panel adds no undo step.
TEST_F (KnobPanel, AttachingToValuesTheKnobsMustClampAddsNoUndoStep)
{
    // Values outside what the controls accept are rewritten once at attach time: 1.5 is clamped to
    // the range top 1.0, depth 33.4 is snapped to 33, and depth -140 is clamped to -100. None of
    // this enters the undo history, not even the open transaction.
    juce::ValueTree stored ("F1002");
    stored.setProperty ("Z0", 1.5, nullptr);
    stored.setProperty ("Z2", 33.4, nullptr);
    stored.setProperty ("Z4", -140.0, nullptr);
    MKnobPanel fresh (*editor.masterData, &undo, "Drive", 1000);
    fresh.setAttaches (stored, &undo, "Z", 0.5f, { 0.0, 1.0 }, false);
    pumpPending();
    EXPECT_DOUBLE_EQ ((double) stored["Z0"], 1.0);
    EXPECT_DOUBLE_EQ ((double) stored["Z2"], 33.0);
    EXPECT_DOUBLE_EQ ((double) stored["Z4"], -100.0);
    EXPECT_FALSE (undo.canUndo());
    EXPECT_EQ (undo.getNumActionsInCurrentTransaction(), 0);
}

// Disabling stops the poll, empties the ring and leaves no popup open. Enabling restarts the poll
// here because slot 0 still has a source.
TEST_F (KnobPanel, DisablingStopsTheRingAndEnablingRestartsThePoll)
{
    drop (0, "MA10100");
    panel.knob.setValue (0.2);
    editor.masterData->fxDispSigMap.set (panel.dispKey, 0.3f);
    panel.timerCallback();
    EXPECT_FALSE (panel.knob.modRing.getPath().isEmpty());

    panel.setEnabled (false);
    EXPECT_FALSE (panel.isTimerRunning());
    EXPECT_TRUE (panel.knob.modRing.getPath().isEmpty());
    EXPECT_EQ (panel.knob.getCurrentPopupDisplay(), nullptr);

    panel.setEnabled (true);
    EXPECT_TRUE (panel.isTimerRunning());
}

// The ring's poll runs only while it can show something: a slot has a source, the panel is
// enabled and on screen (its lane shown, its unit not folded or scrolled away).
TEST_F (KnobPanel, RingPollRunsOnlyWhileASlotHasASourceAndThePanelShows)
{
    panel.setEnabled (false);
    panel.setEnabled (true);
    EXPECT_FALSE (panel.isTimerRunning()) << "no source: nothing to poll";

    drop (0, "MA10100");
    EXPECT_TRUE (panel.isTimerRunning());

    auto& unitPanel = editor.unitPanel;
    unitPanel.setVisible (false);
    // Visibility changes reach the panel only through tellAll, which is called after each change
    // of the unit panel.
    VoShownAware::tellAll (unitPanel);
    EXPECT_FALSE (panel.isTimerRunning()) << "hidden";
    unitPanel.setVisible (true);
    VoShownAware::tellAll (unitPanel);
    EXPECT_TRUE (panel.isTimerRunning());

    // Folded: the unit is as narrow as its title strip and the knob lies beyond it.
    const auto unfolded = unitPanel.getBounds();
    // Moving the panel to x 30 and narrowing the unit panel to 24 px puts the whole panel outside
    // its parent, which counts as folded.
    panel.setTopLeftPosition (30, 0);
    unitPanel.setSize (24, unfolded.getHeight());
    VoShownAware::tellAll (unitPanel);
    EXPECT_FALSE (panel.isTimerRunning()) << "folded";
    unitPanel.setBounds (unfolded);
    VoShownAware::tellAll (unitPanel);
    EXPECT_TRUE (panel.isTimerRunning());
}

// A ring that did not move is not drawn again; one that moved, or whose knob moved, is.
TEST_F (KnobPanel, AnUnchangedRingIsNotRedrawn)
{
    drop (0, "MA10100");
    panel.knob.setValue (0.2);
    // Counts repaints of the ring component from here on.
    auto& repaints = watchRepaints (panel.knob.modRing);
    editor.masterData->fxDispSigMap.set (panel.dispKey, 0.3f);
    panel.timerCallback();
    const int first = repaints.count;
    EXPECT_GT (first, 0);
    // Five more polls with the same offset and knob value must add no repaint; a new offset or a
    // moved knob each add at least one.
    for (int i = 0; i < 5; ++i)
        panel.timerCallback();
    EXPECT_EQ (repaints.count, first);

    editor.masterData->fxDispSigMap.set (panel.dispKey, 0.4f);
    panel.timerCallback();
    EXPECT_GT (repaints.count, first);
    const int second = repaints.count;
    panel.knob.setValue (0.3);
    panel.timerCallback();
    EXPECT_GT (repaints.count, second);
}

// The biquad, ladder and formant panels as a user meets them through the VST3 bundle, audio
// playing: added through the effect chooser while silence plays, each drawing its curve or its
// vowel and saving its defaults; with noise playing, the biquad's "HP" clicked redraws a
// high-pass and its circle dragged sets Cutoff (text and saved value); the ladder's mode and
// the formant's voice and Vowel edited and saved, the readout following the unit's vowel; the
// three panels restored from a state and drawn at 1.5x. Offscreen:
// tests/gui/FilterPanelTests.cpp.
#include "CapturePixels.h"
#include "GuiEffectChooser.h"
#include "GuiLanePanels.h"

using namespace vo::test;

namespace
{
constexpr juce::uint32 plateColour = 0xff171819, curveColour = 0xffc0c0c0, letterColour = 0xffeeeeee,
                       buttonOnColour = 0xffd0d0d0;

// A filter panel in lane 0 (180 high from y 494), on the grid with one knob row: the work area
// from 28 right of its left edge at y 498, 168 x 172; the knob row from y 618, the selector
// row's selector at y 591, the top box from y 498 (91 high) holding the display 2 in.
struct FilterPanel
{
    int x; // the panel's left edge

    juce::Rectangle<int> display() const { return { x + 30, 500, 164, 87 }; }
    // A band of the display around its 0 dB level (mid height) between two points of its
    // frequency axis (0..1).
    juce::Rectangle<int> zeroDbBand (float from, float to) const
    {
        const auto d = display();
        return { d.getX() + 1 + (int) (from * 162.0f), d.getCentreY() - 6, (int) ((to - from) * 162.0f), 12 };
    }
    juce::Rectangle<int> knob (int column) const { return { x + 28 + 58 * column, 618, 56, 52 }; }
    // The biquad's seven type buttons (23 wide) and the formant's voices (52 wide, 54 apart).
    juce::Rectangle<int> biquadButton (int i) const { return { x + 30 + 23 * i, 592, 23, 18 }; }
    juce::Rectangle<int> ladderButton (int i) const { return { x + 30 + 21 * i, 592, 21, 18 }; }
    juce::Rectangle<int> voiceButton (int i) const { return { x + 31 + 54 * i, 592, 52, 18 }; }
    juce::Rectangle<int> vowelKnob() const { return { x + 33, 517, 56, 52 }; }
    juce::Rectangle<int> readout() const { return { x + 96, 499, 99, 89 }; }
    // The upper left of the readout's letter: "U" has a stroke there, "A" (its apex centred) none.
    juce::Rectangle<int> letterUpperLeft() const { return { x + 126, 526, 12, 10 }; }
};

int pixelsNear (const juce::Image& image, juce::Rectangle<int> design, juce::uint32 colour)
{
    return countNear (image, design.toFloat(), 1.0f, colour, 2);
}

} // namespace

// With silence playing, a biquad, a ladder and a formant are added through the chooser (each at
// the front of lane 0): each new filter's display draws its curve and the formant's readout
// its "A", and each unit saves its panel's defaults; then noise plays for the picture.
TEST (GuiFilterPanels, AddedThroughTheChooserWithSilencePlayingDrawTheirCurvesAndSaveTheirDefaults)
{
    GuiSession session;
    const auto chooser = chooserOfEmptyLane0 (session);
    ASSERT_FALSE (chooser.isEmpty());

    const FilterPanel first { firstPanelX };
    juce::StringArray actions (openedAfterLoad);
    actions.add ("play silence");
    struct Add
    {
        int row;
        const char* order;
        juce::String drawn; // what the newest panel, first in the lane, draws
    };
    const Add adds[] = {
        { 0, "FX:24100", untilColour (first.zeroDbBand (0.02f, 0.4f), curveColour, 20) },
        { 1, "FX:25100 24100", untilColour (first.zeroDbBand (0.02f, 0.4f), curveColour, 20) },
        { 3, "FX:27100 25100 24100", untilColour (first.readout(), letterColour, 40) },
    };
    for (const auto& a : adds)
    {
        actions.addArray (openChooser);
        actions.addArray ({ clickType (chooser, 2, a.row), "await-tree 3000 Z_c0 " + juce::String (a.order), "until no-menu", a.drawn });
    }
    actions.addArray ({ "play noise", laneSettled, "png " + session.path ("added.png"), "state " + session.path ("out.bin") });
    session.runOk (atScale1, actions);

    expectSaved (session, "out.bin", 24100, { { "a", 1 }, { "b", 0 }, { "c0", 0.7f }, { "d0", 0.5 }, { "e0", 0.5 }, { "c1", 0 }, { "e6", 0 } });
    expectSaved (session, "out.bin", 25100, { { "a", 1 }, { "b", 0 }, { "c0", 0.7f }, { "d0", 0.5 }, { "e0", 0 }, { "f", 0.3f } });
    expectSaved (session, "out.bin", 27100, { { "a", 1 }, { "b", 0 }, { "c0", 0 }, { "d0", 0.5 }, { "e0", 0.5 }, { "f0", 1 } });

    const auto image = keptImage (session, "added.png", "GuiFilterPanels.added.png");
    ASSERT_TRUE (image.isValid());
    const FilterPanel formant { firstPanelX }, ladder { firstPanelX + 219 }, biquad { firstPanelX + 438 };
    for (const auto* p : { &ladder, &biquad })
    {
        EXPECT_GT (pixelsNear (image, p->zeroDbBand (0.02f, 0.4f), curveColour), 40) << "the low-pass passes the lows at 0 dB";
        EXPECT_EQ (pixelsNear (image, p->zeroDbBand (0.85f, 0.98f), curveColour), 0) << "and falls in the highs";
    }
    EXPECT_GT (shareNear (image, biquad.biquadButton (0).reduced (3).toFloat(), 1.0f, buttonOnColour), 0.3) << "LP lit";
    EXPECT_GT (shareNear (image, ladder.ladderButton (0).reduced (3).toFloat(), 1.0f, buttonOnColour), 0.3) << "LP lit";
    EXPECT_GT (shareNear (image, formant.voiceButton (0).reduced (3).toFloat(), 1.0f, buttonOnColour), 0.3) << "Men lit";
    EXPECT_GT (shareNear (image, biquad.knob (2).reduced (4).toFloat(), 1.0f, 0xff4b4a4a), 0.95) << "no Gain knob for LP";
}

// With noise playing through a biquad, a click on "HP" saves type 2 and the display redraws a
// high-pass (0 dB in the highs, nothing at 0 dB in the lows); the circle dragged to the left
// and up sets Cutoff, whose knob then shows the new frequency, and saves it.
TEST (GuiFilterPanels, TheBiquadsHighPassIsDrawnAndItsCircleDraggedSetsCutoff)
{
    GuiSession session;
    const auto state = writeLaneState (session, "in.bin", "24100", { { 24100, "a=\"1\" b=\"0\" c0=\"0.7\" d0=\"0.5\" e0=\"0.5\"" } });
    const FilterPanel biquad { firstPanelX };
    const auto d = biquad.display();
    // The circle stands pointArg (0.7 w, 0.5 h); dragged to 40 in from the display's left edge (Cutoff
    // 40 / 164) and 20 down (Q 1 - 20 / 87).
    const auto circle = d.getPosition() + juce::Point<int> (115, 43);
    const auto target = d.getPosition() + juce::Point<int> (40, 20);
    session.runOk ({ "--scale", "1.0", "--state-in", state },
                   { racksFilled, "play noise", untilColour (biquad.zeroDbBand (0.02f, 0.4f), curveColour, 20), laneSettled,
                     "png " + session.path ("lowpass.png"), "click " + pointArg (biquad.biquadButton (2).getCentre()),
                     "await-tree 3000 F24100/b 2.0", untilColour (biquad.zeroDbBand (0.85f, 0.98f), curveColour, 10), "move 700 300",
                     laneSettled, "png " + session.path ("highpass.png"), "drag " + pointArg (circle) + " " + pointArg (target) + " 600",
                     "move " + pointArg (biquad.knob (0).getCentre()), "until text KnobBase = 110.5 Hz", "state " + session.path ("out.bin") });

    const auto saved = savedUnit (session, "out.bin", 24100);
    EXPECT_EQ (saved["b"].getDoubleValue(), 2.0);
    EXPECT_NEAR (saved["c0"].getDoubleValue(), 40.0 / 164.0, 1.0e-6);
    EXPECT_NEAR (saved["d0"].getDoubleValue(), 1.0 - 20.0 / 87.0, 1.0e-6);

    const auto lowpass = keptImage (session, "lowpass.png", "GuiFilterPanels.lowpass.png"),
               highpass = keptImage (session, "highpass.png", "GuiFilterPanels.highpass.png");
    ASSERT_TRUE (lowpass.isValid() && highpass.isValid());
    EXPECT_GT (pixelsNear (lowpass, biquad.zeroDbBand (0.02f, 0.4f), curveColour), 40);
    EXPECT_EQ (pixelsNear (lowpass, biquad.zeroDbBand (0.85f, 0.98f), curveColour), 0);
    EXPECT_EQ (pixelsNear (highpass, biquad.zeroDbBand (0.02f, 0.4f), curveColour), 0) << "the high-pass's lows fall below";
    EXPECT_GT (pixelsNear (highpass, biquad.zeroDbBand (0.85f, 0.98f), curveColour), 20);
    EXPECT_GT (shareNear (highpass, biquad.biquadButton (2).reduced (3).toFloat(), 1.0f, buttonOnColour), 0.3) << "HP lit";
    EXPECT_LT (shareNear (highpass, biquad.biquadButton (0).reduced (3).toFloat(), 1.0f, buttonOnColour), 0.05);
}

// With noise playing: the ladder's "BP" and the formant's "Women" clicked are saved; the Vowel
// knob dragged to its top saves 1 and the readout, following the unit's vowel, shows "U".
TEST (GuiFilterPanels, TheLaddersModeAndTheFormantsVoiceAndVowelAreEditedAndTheReadoutFollows)
{
    GuiSession session;
    const auto state = writeLaneState (session, "in.bin", "25100 27100",
                                       { { 25100, "a=\"1\" b=\"0\" c0=\"0.7\" d0=\"0.5\" e0=\"0\" f=\"0.3\"" },
                                         { 27100, "a=\"1\" b=\"0\" c0=\"0\" d0=\"0\" e0=\"0.5\" f0=\"1\"" } });
    const FilterPanel ladder { firstPanelX }, formant { firstPanelX + 219 };
    const auto vowel = formant.vowelKnob().getCentre();
    session.runOk ({ "--scale", "1.0", "--state-in", state },
                   { racksFilled, "play noise", untilColour (formant.readout(), letterColour, 40), laneSettled,
                     "png " + session.path ("before.png"), "click " + pointArg (ladder.ladderButton (1).getCentre()),
                     "await-tree 3000 F25100/b 1.0", "click " + pointArg (formant.voiceButton (1).getCentre()),
                     "await-tree 3000 F27100/b 1.0", "drag " + pointArg (vowel) + " " + pointArg (vowel - juce::Point<int> (0, 450)) + " 600",
                     "await-tree 3000 F27100/c0 1.0", untilColour (formant.letterUpperLeft(), letterColour, 6), "move 700 300",
                     laneSettled, "png " + session.path ("after.png"), "state " + session.path ("out.bin") });

    expectSaved (session, "out.bin", 25100, { { "b", 1 } });
    expectSaved (session, "out.bin", 27100, { { "b", 1 }, { "c0", 1 } });
    const auto before = keptImage (session, "before.png", "GuiFilterPanels.edit_before.png"),
               after = keptImage (session, "after.png", "GuiFilterPanels.edit_after.png");
    ASSERT_TRUE (before.isValid() && after.isValid());
    EXPECT_EQ (pixelsNear (before, formant.letterUpperLeft(), letterColour), 0) << "\"A\" has nothing there";
    EXPECT_GT (shareNear (after, ladder.ladderButton (1).reduced (3).toFloat(), 1.0f, buttonOnColour), 0.3) << "BP lit";
    EXPECT_GT (shareNear (after, formant.voiceButton (1).reduced (3).toFloat(), 1.0f, buttonOnColour), 0.3) << "Women lit";
    EXPECT_LT (shareNear (after, formant.voiceButton (0).reduced (3).toFloat(), 1.0f, buttonOnColour), 0.05);
}

// The three panels restored from a state, drawn at 1.5x while noise plays: the plates, the
// curves and the letter where the grid puts them.
TEST (GuiFilterPanels, ThreePanelsRestoredFromAStateAreDrawnAt1point5)
{
    GuiSession session ("2600x1800x24");
    const auto state = writeLaneState (session, "in.bin", "24100 25100 27100",
                                       { { 24100, "b=\"5\" c0=\"0.5\" d0=\"0.5\" e0=\"1\"" } });
    const FilterPanel biquad { firstPanelX }, ladder { firstPanelX + 219 }, formant { firstPanelX + 438 };
    session.runOk ({ "--scale", "1.5", "--state-in", state },
                   { racksFilled, gui::waitForStrip, "play noise", untilColour (ladder.zeroDbBand (0.02f, 0.4f), curveColour, 20),
                     untilColour (formant.readout(), letterColour, 40), laneSettled, "png " + session.path ("panels.png") });
    const auto image = keptImage (session, "panels.png", "GuiFilterPanels.panels_x1.5.png");
    ASSERT_TRUE (image.isValid());
    const float s = (float) image.getWidth() / 1276.0f;
    EXPECT_NEAR (s, 1.5f, 0.01f);
    for (const auto* p : { &biquad, &ladder, &formant })
    {
        SCOPED_TRACE (p->x);
        // The selector row's plate under the buttons, below their first pixel.
        EXPECT_GT (shareNear (image, { p->x + 29.0f, 611.0f, 166.0f, 1.0f }, s, plateColour), 0.9);
        const auto knob = p->knob (0).toFloat().reduced (12, 12).withHeight (20);
        EXPECT_LT (shareNear (image, knob, s, 0xff4b4a4a), 0.5) << "a knob over the body";
    }
    // The bell at +12 dB: its peak near the top of the display around 664 Hz (0.5 of the axis).
    const auto d = biquad.display();
    EXPECT_GT (countNear (image, juce::Rectangle<int> (d.getX() + 70, d.getY(), 24, 30).toFloat(), s, curveColour, 2), 10);
    EXPECT_GT (shareNear (image, biquad.biquadButton (5).reduced (3).toFloat(), s, buttonOnColour), 0.3) << "BELL lit";
    EXPECT_GT (countNear (image, formant.readout().toFloat(), s, letterColour, 2), 100) << "the letter";
}

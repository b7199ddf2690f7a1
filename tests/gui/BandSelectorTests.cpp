// The band selector: its layout and colours in each band mode at two scales, clicks and
// host changes through the parameters, the undo history, and what the lane control strips
// (stand-ins) are told.
#include "GuiTestSupport.h"
#include "RoutingTestRig.h"

using namespace vo::test;

namespace
{
using R = juce::Rectangle<int>;
using RF = juce::Rectangle<float>;

constexpr juce::uint32 tabColour = 0xff252627, textOn = 0xffd0d0d0, textOff = 0xff5e5e5e, pictureOn = 0xffdddddd,
                       pictureOff = 0xff606060, diagramColour = 0xffcccccc, labelColour = 0xff303030;

// The brightest pixel of an area that is mostly covered (alpha above one half): the core of a
// text or a line drawn there. Glyph edges blend, so the expected colour is compared with a
// tolerance.
juce::Colour brightest (const juce::Image& image, R area)
{
    juce::Colour best (0x00000000);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            if (c.getAlpha() > 128 && c.getBrightness() > best.getBrightness())
                best = c;
        }
    return best;
}

::testing::AssertionResult textIs (const juce::Image& image, float scale, R design, juce::uint32 expected)
{
    const auto area = coveredPixels (design.toFloat(), scale);
    const auto got = brightest (image, area);
    if (argbNear (got.getARGB() | 0xff000000u, expected, 10))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "text in " << design.toString() << " is " << hexArgb (got.getARGB())
                                         << ", expected " << hexArgb (expected);
}

int lit (BandRadioGroup& g)
{
    int on = -1;
    for (int i = 0; i < g.getNumButtons(); ++i)
        if (g.getButton (i).getToggleState())
            on = on == -1 ? i : -2;
    return on;
}

void click (BandRadioGroup& g, int i)
{
    g.getButton (i).triggerClick();
    pumpPending();
}

// Rounds of lane calls since `from`: each round lanes 0, 1, 2 in turn, seeing one state.
::testing::AssertionResult roundsSince (const std::vector<LaneCall>& calls, size_t from, int rounds, float a, float g,
                                        float h)
{
    if (calls.size() != from + (size_t) (3 * rounds))
        return ::testing::AssertionFailure() << calls.size() - from << " lane calls, expected " << 3 * rounds;
    for (size_t i = from; i < calls.size(); ++i)
    {
        const auto& c = calls[i];
        if (c.lane != (int) ((i - from) % 3) || c.bandMode != a || c.twoBandRouting != g || c.oneBandRouting != h)
            return ::testing::AssertionFailure() << "call " << i - from << ": lane " << c.lane << " saw " << c.bandMode
                                                 << " / " << c.twoBandRouting << " / " << c.oneBandRouting;
    }
    return ::testing::AssertionSuccess();
}
} // namespace

//==============================================================================
// Before the first update (300 ms) every routing part shows and no tab; then only the mode's.
TEST (BandSelector, EveryRoutingPartShowsUntilTheFirstUpdate)
{
    ProcessorRig p;
    BandSelnPanel selector (p.params());
    selector.setSize (242, 218);
    EXPECT_TRUE (selector.getOneBandButtons().isVisible());
    EXPECT_TRUE (selector.getTwoBandButtons().isVisible());
    EXPECT_TRUE (selector.getThreeBandDiagram().isVisible());
    for (int k = 0; k < 3; ++k)
        EXPECT_FALSE (selector.getTab (k).isVisible()) << k;

    // The update runs on its timer, not with the messages already queued (how late is not
    // timed: the framework's timer thread fires early by as long as a busy machine held it).
    pumpPending();
    EXPECT_TRUE (selector.getTwoBandButtons().isVisible());
    ASSERT_TRUE (pumpUntil ([&] { return selector.getTab (2).isVisible(); }, 3000)); // three bands by default
    EXPECT_FALSE (selector.getOneBandButtons().isVisible());
    EXPECT_FALSE (selector.getTwoBandButtons().isVisible());
    EXPECT_TRUE (selector.getThreeBandDiagram().isVisible());
}

TEST (BandSelector, LayoutAtTheDesignSizeAndWhenNarrow)
{
    ProcessorRig p;
    BandSelnPanel selector (p.params());
    selector.setSize (242, 218);
    EXPECT_EQ (selector.getBandButtons().getBounds(), R (4, 4, 234, 32));
    EXPECT_EQ (selector.getOneBandButtons().getBounds(), R (16, 42, 210, 166));
    EXPECT_EQ (selector.getTwoBandButtons().getBounds(), R (16, 42, 210, 166));
    EXPECT_EQ (selector.getThreeBandDiagram().getBounds(), R (16, 64, 210, 122));

    const std::pair<BandRadioGroup*, std::vector<R>> groups[] = {
        { &selector.getBandButtons(), { R (1, 1, 75, 30), R (78, 1, 75, 30), R (155, 1, 75, 30) } },
        { &selector.getTwoBandButtons(), { R (1, 10, 208, 63), R (1, 93, 208, 63) } },
        { &selector.getOneBandButtons(), { R (2, 2, 101, 79), R (107, 2, 101, 79), R (2, 85, 101, 79), R (107, 85, 101, 79) } },
    };
    for (const auto& [group, bounds] : groups)
        for (size_t i = 0; i < bounds.size(); ++i)
            EXPECT_EQ (group->getButton ((int) i).getBounds(), bounds[i]) << group->getButton ((int) i).getButtonText();

    // Each tab outline is the body under the buttons joined to a tab 78 wide over its button.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ (selector.getTab (k).getDrawableBounds(), RF (4.0f, 4.0f, 234.0f, 210.0f)) << k;

    // Narrower than 17: the tab width stays 3, every other size clamps at zero.
    selector.setSize (10, 10);
    EXPECT_EQ (selector.getBandButtons().getBounds(), R (4, 4, 2, 32));
    EXPECT_EQ (selector.getOneBandButtons().getBounds(), R (16, 42, 0, 0));
    EXPECT_EQ (selector.getThreeBandDiagram().getBounds(), R (16, 64, 0, 0));
    EXPECT_EQ (selector.getTab (1).getDrawableBounds(), RF (4.0f, 4.0f, 6.0f, 32.0f)); // tab 1 from x 7 to 10
}

TEST (BandSelector, EachBandModeAsDrawnAtTwoScales)
{
    struct Case
    {
        float bandMode, twoBand, oneBand;
        int litTab;
        std::vector<std::pair<RF, juce::uint32>> pictures; // solid corners of picture boxes (selector coordinates)
    };
    const Case cases[] = {
        // Three bands: the diagram's HIGH box.
        { 2, 0, 0, 2, { { RF (84.0f, 69.0f, 6.0f, 4.0f), diagramColour } } },
        // Two bands, the middle lane first: its "PRE FX" box lit, the "POST FX" box of the other not.
        { 1, 0, 0, 1, { { RF (57.5f, 72.5f, 4.0f, 3.0f), pictureOn }, { RF (137.5f, 155.5f, 4.0f, 3.0f), pictureOff } } },
        // One band, the middle lane first: the third picture's "PRE" box lit, the first's top box not.
        { 0, 1, 2, 0, { { RF (36.5f, 157.5f, 2.0f, 3.0f), pictureOn }, { RF (50.0f, 48.5f, 3.0f, 3.0f), pictureOff } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("band mode " + juce::String (c.bandMode));
        ProcessorRig p;
        setFromHost (p.params(), { { "Z_a", c.bandMode }, { "Z_g", c.twoBand }, { "Z_h", c.oneBand } });
        BandSelnPanel selector (p.params());
        selector.setSize (242, 218);
        ASSERT_TRUE (pumpUntil ([&] { return selector.getTab (c.litTab).isVisible(); }, 3000));
        EXPECT_EQ (lit (selector.getBandButtons()), c.litTab);
        EXPECT_EQ (selector.getOneBandButtons().isVisible(), c.litTab == 0);
        EXPECT_EQ (selector.getTwoBandButtons().isVisible(), c.litTab == 1);
        EXPECT_EQ (selector.getThreeBandDiagram().isVisible(), c.litTab == 2);

        for (float scale : { 1.0f, secondScale })
        {
            SCOPED_TRACE (scale);
            const auto image = renderComponent (selector, scale);
            // The lit tab: its own column over the buttons and the body under them; its
            // neighbours' columns over the buttons stay clear.
            const float tx = 4.0f + 78.0f * (float) c.litTab;
            EXPECT_TRUE (designRegionIs (image, scale, { tx + 1.0f, 5.0f, 2.0f, 30.0f }, tabColour));
            EXPECT_TRUE (designRegionIs (image, scale, { tx + 75.0f, 7.0f, 2.0f, 28.0f }, tabColour));
            for (float outside : { tx - 3.0f, tx + 80.0f })
                if (outside > 4.0f && outside < 236.0f)
                    EXPECT_TRUE (designRegionIs (image, scale, { outside, 5.0f, 1.0f, 30.0f }, 0x00000000)) << outside;
            EXPECT_TRUE (designRegionIs (image, scale, { 6.0f, 37.0f, 230.0f, 4.0f }, tabColour));
            EXPECT_TRUE (designRegionIs (image, scale, { 6.0f, 208.0f, 230.0f, 4.0f }, tabColour));
            EXPECT_TRUE (designRegionIs (image, scale, { 5.0f, 40.0f, 10.0f, 168.0f }, tabColour));

            // The band texts: the lit one bright, the others dim.
            for (int k = 0; k < 3; ++k)
                EXPECT_TRUE (textIs (image, scale, R (5 + 77 * k + 4, 8, 67, 24), k == c.litTab ? textOn : textOff)) << k;

            for (const auto& [area, colour] : c.pictures)
                EXPECT_TRUE (designRegionIs (image, scale, area, colour));
            if (c.litTab == 2)
            {
                // The lane names over the three boxes in the label colour.
                for (int row = 0; row < 3; ++row)
                {
                    const auto box = coveredPixels (RF (16.0f + 67.2f, 64.0f + 4.0f + 40.667f * (float) row, 75.6f, 32.0f), scale);
                    const int pixels = box.getWidth() * box.getHeight();
                    EXPECT_GT (pixels - countPixelsUnlike (image, box, labelColour, 2), 10) << row;
                    EXPECT_GT (pixels - countPixelsUnlike (image, box, diagramColour), pixels / 2) << row;
                }
            }
        }
    }
}

//==============================================================================
// The lit button clicked again writes nothing: no undo step, no update. Another button
// writes its index as one undo step, and the lanes are told.
TEST (BandSelector, AClickOnTheLitButtonAddsNoUndoStep)
{
    StripInEditor s;
    auto& selector = s.strip().getSelector();
    auto& undo = s.rig.editor->getUndoManager();
    ASSERT_FALSE (undo.canUndo());

    click (selector.getBandButtons(), 2);
    s.params().copyState(); // the parameter state writes its tree (the undoable change) now
    EXPECT_FALSE (undo.canUndo());
    EXPECT_EQ (lit (selector.getBandButtons()), 2);
    pumpPending();
    EXPECT_TRUE (s.lanes.calls.empty());

    click (selector.getBandButtons(), 0);
    s.params().copyState();
    EXPECT_EQ (s.raw ("Z_a"), 0.0f);
    EXPECT_TRUE (undo.canUndo());
    ASSERT_TRUE (pumpUntil ([&] { return s.lanes.calls.size() == 3; }, 3000));
    EXPECT_TRUE (selector.getTab (0).isVisible());
    EXPECT_TRUE (selector.getOneBandButtons().isVisible());
}

// Undo of a routing click through the top bar: the parameter returns, the buttons relight
// and the lanes are told again.
TEST (BandSelector, UndoOfARoutingClickRelightsAndRelabels)
{
    StripInEditor s;
    auto& selector = s.strip().getSelector();
    auto& editor = *s.rig.editor;

    click (selector.getBandButtons(), 0);
    s.params().copyState();
    editor.getUndoManager().beginNewTransaction();
    click (selector.getOneBandButtons(), 3);
    s.params().copyState();
    ASSERT_TRUE (pumpUntil ([&] { return s.lanes.calls.size() == 6; }, 3000));
    EXPECT_TRUE (roundsSince (s.lanes.calls, 3, 1, 0, 0, 3));

    editor.undoRedoPressed (false);
    EXPECT_EQ (s.raw ("Z_h"), 0.0f);
    ASSERT_TRUE (pumpUntil ([&] { return s.lanes.calls.size() == 9; }, 3000));
    EXPECT_TRUE (roundsSince (s.lanes.calls, 6, 1, 0, 0, 0));
    EXPECT_EQ (lit (selector.getOneBandButtons()), 0);
    EXPECT_EQ (s.raw ("Z_a"), 0.0f); // the band mode click is a step of its own
}

// Changes from the host, one at a time: the buttons, tabs and parts follow, and each change
// tells the lanes once with the state they then read.
TEST (BandSelector, HostChangesRelightTheSelectorAndTellTheLanes)
{
    StripInEditor s;
    auto& selector = s.strip().getSelector();
    ASSERT_EQ (s.raw ("Z_a"), 2.0f);

    struct Step
    {
        const char* id;
        float value;
        int tab, twoBandLit, oneBandLit;
    };
    for (const auto& step : { Step { "Z_a", 1, 1, 0, 0 }, Step { "Z_g", 1, 1, 1, 0 }, Step { "Z_h", 2, 1, 1, 2 },
                              Step { "Z_a", 0, 0, 1, 2 }, Step { "Z_h", 3, 0, 1, 3 }, Step { "Z_a", 2, 2, 1, 3 } })
    {
        SCOPED_TRACE (juce::String (step.id) + " " + juce::String (step.value));
        const auto before = s.lanes.calls.size();
        setFromHost (s.params(), { { step.id, step.value } });
        ASSERT_TRUE (pumpUntil ([&] { return s.lanes.calls.size() >= before + 3; }, 3000));
        pumpPending();
        EXPECT_TRUE (roundsSince (s.lanes.calls, before, 1, s.raw ("Z_a"), s.raw ("Z_g"), s.raw ("Z_h")));
        EXPECT_EQ (lit (selector.getBandButtons()), step.tab);
        EXPECT_EQ (lit (selector.getTwoBandButtons()), step.twoBandLit);
        EXPECT_EQ (lit (selector.getOneBandButtons()), step.oneBandLit);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ (selector.getTab (k).isVisible(), k == step.tab) << k;
        EXPECT_EQ (selector.getOneBandButtons().isVisible(), step.tab == 0);
        EXPECT_EQ (selector.getTwoBandButtons().isVisible(), step.tab == 1);
        EXPECT_EQ (selector.getThreeBandDiagram().isVisible(), step.tab == 2);
    }

    // A burst of host changes updates once, with the last value.
    const auto before = s.lanes.calls.size();
    setFromHost (s.params(), { { "Z_a", 0 }, { "Z_a", 1 }, { "Z_a", 2 }, { "Z_a", 0 }, { "Z_a", 1 } });
    ASSERT_TRUE (pumpUntil ([&] { return s.lanes.calls.size() >= before + 3; }, 3000));
    pumpPending();
    EXPECT_TRUE (roundsSince (s.lanes.calls, before, 1, 1, 1, 3));
    EXPECT_EQ (lit (selector.getBandButtons()), 1);
}

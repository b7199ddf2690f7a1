// The shaper's rack panel offscreen: its defaults and texts, its layout, the shape display
// (drawn as the source plays the points, the outline with its centre line, the fold), the
// running position, Dice and its undo, the power and the "Open" switch, and the hand-off to
// the source of every shaper a full rack holds. Through the bundle:
// tests/host/GuiShaperPanelHostTests.cpp; the position bar on screen:
// tests/gui/display/SourceDisplaysOnScreenTests.cpp.
#include "GuiTestSupport.h"
#include "ModRackTestRig.h"

#include "gui/modrack/Mod_ShaperPanel.h"
#include "modulation/CurveShaper.h"
#include "modulation/VoShaperEngine.h"

#include <cmath>

using namespace vo::test;

namespace
{
using R = juce::Rectangle<int>;
using Knob = Mod_ShaperPanel::Knob;

constexpr int shaperId = 19100;
constexpr juce::uint32 shapeColour = 0xff93d6f5, outlineColour = 0xff505050, boxColour = 0xff171819,
                       barColour = 0xffa0a0a0;
// Where the display draws inside the panel: the display at (29, 5), its drawing rectangle 4 in.
constexpr float drawX = 33.0f, drawY = 9.0f, drawW = 220.0f, drawH = 75.0f;

juce::ValueTree editorTreeOf (juce::ValueTree master, int id)
{
    return master.getChildWithName ("M" + juce::String (id)).getChildWithName ("edtrvt");
}

// A restored shaper whose editor tree holds these point texts (then the end marker).
std::function<void (juce::ValueTree)> shaperWithShape (std::vector<juce::String> points)
{
    return [points] (juce::ValueTree t)
    {
        setRack (t, "MOD:19100");
        auto editor = juce::ValueTree ("edtrvt");
        int n = 0;
        for (const auto& p : points)
            editor.setProperty ("S" + juce::String (++n), p, nullptr);
        editor.setProperty ("S" + juce::String (n + 1), "-1.,-1.,-1.", nullptr);
        t.getChildWithName ("M19100").appendChild (editor, nullptr);
    };
}

// A shaper panel in a rack (262 x 180, as the editor shows it), after its power step.
struct ShaperRig : ModRackRig
{
    explicit ShaperRig (const std::function<void (juce::ValueTree)>& prepare = [] (juce::ValueTree t)
                        { setRack (t, "MOD:19100"); })
        : ModRackRig (prepare)
    {
        EXPECT_TRUE (pumpPastDelay (Mod_UnitPanelBase::powerStepDelayMs));
    }

    Mod_ShaperPanel& shaper (int index = 0) { return dynamic_cast<Mod_ShaperPanel&> (panel (index)); }
    juce::ValueTree unit (int id = shaperId) { return tree().getChildWithName ("M" + juce::String (id)); }
    juce::ValueTree editor (int id = shaperId) { return editorTreeOf (tree(), id); }
    MasterData& hub() { return processor.getMasterData(); }

    // The list the source takes for the unit, as handed over.
    std::vector<vo::ShaperPoint> handedOver (int id = shaperId)
    {
        std::vector<vo::ShaperPoint> points ((size_t) vo::ShaperPoints::maxItems());
        const auto* slot = hub().shaperPointMap.find (id);
        const int n = slot != nullptr ? slot->read (points.data()) : 0;
        points.resize ((size_t) n);
        return points;
    }
};

// The stored point texts S1, S2, ... up to the end marker, and whether more follow.
juce::StringArray pointTexts (juce::ValueTree editor)
{
    juce::StringArray out;
    for (int i = 1; i <= editor.getNumProperties(); ++i)
        if (editor.hasProperty ("S" + juce::String (i)))
            out.add (editor["S" + juce::String (i)].toString());
    return out;
}

// The colour of a pixel covered by `coverage` of `top` over `ground`.
juce::uint32 blend (juce::uint32 ground, juce::uint32 top, float coverage)
{
    return juce::Colour (ground).interpolatedWith (juce::Colour (top), coverage).getARGB();
}

// The share of pixel [i, i + 1) that the band [a, b) covers.
float coverageOf (int i, float a, float b)
{
    return juce::jmax (0.0f, juce::jmin ((float) i + 1.0f, b) - juce::jmax ((float) i, a));
}

// Pixels of a design rectangle (those it covers fully) within 2 of the colour.
int countLike (const juce::Image& image, juce::Rectangle<float> design, float scale, juce::uint32 colour)
{
    const auto area = coveredPixels (design, scale);
    return area.getWidth() * area.getHeight() - countPixelsUnlike (image, area, colour, 2);
}

// The vertical centre of the shape's stroke in image column x (pixels near the shape's colour),
// or -1 when the column holds none.
float strokeCentre (const juce::Image& image, int x, int fromY, int toY)
{
    float sum = 0.0f, weight = 0.0f;
    const juce::Colour want (shapeColour), ground (boxColour);
    for (int y = fromY; y < toY; ++y)
    {
        // How far the pixel lies from the ground towards the shape's colour (green channel).
        const float w = juce::jlimit (0.0f, 1.0f, (float) (image.getPixelAt (x, y).getGreen() - ground.getGreen())
                                                      / (float) (want.getGreen() - ground.getGreen()));
        sum += w * ((float) y + 0.5f);
        weight += w;
    }
    return weight > 0.5f ? sum / weight : -1.0f;
}
} // namespace

//==============================================================================
// A shaper added from the source menu holds the panel's defaults and the default shape as
// written; "Z" is toggled by the hand-offs of the build and of initialize, outside the history.
TEST (ShaperPanelTree, ANewShaperHoldsTheDefaultsAndTheDefaultShape)
{
    ModRackRig rig;
    ASSERT_EQ (rig.rack().addSource (19, 0), shaperId);
    auto unit = rig.tree().getChildWithName ("M19100");
    struct Prop
    {
        const char* name;
        double value;
    };
    for (const auto& p : { Prop { "a", 1 }, Prop { "b", 0 }, Prop { "c", 0 }, Prop { "d0", 0.3 }, Prop { "e0", 0 },
                           Prop { "f0", 0 }, Prop { "g0", 1 } })
    {
        ASSERT_TRUE (unit.hasProperty (p.name)) << p.name;
        EXPECT_EQ ((double) unit[p.name], p.value) << p.name;
    }

    auto editor = editorTreeOf (rig.tree(), shaperId);
    ASSERT_TRUE (editor.isValid());
    EXPECT_EQ (pointTexts (editor), juce::StringArray ({ "0.,0.,0.", "0.5,1.,0.", "-1.,-1.,-1." }));
    EXPECT_EQ ((double) editor["Z"], 0.0) << "two hand-offs: the build (1) and initialize (0)";

    auto& hub = rig.processor.getMasterData();
    const auto* slot = hub.shaperPointMap.find (shaperId);
    ASSERT_NE (slot, nullptr);
    vo::ShaperPoint list[4];
    ASSERT_EQ (slot->read (list), 2);
    EXPECT_EQ (list[1].x, 0.5f);
    EXPECT_EQ (list[1].y, 1.0f);
}

// A restored shaper: building its panel writes a missing shape and hands it over without an
// undo step; initialize writes the default shape as an undoable edit while its hand-off stays
// out of the history.
TEST (ShaperPanelTree, TheHandOffsNeverEnterTheHistory)
{
    ShaperRig rig (shaperWithShape ({ "0,0.25,0", "0.25,1,0.5", "0.75,0.5,0" }));
    EXPECT_FALSE (rig.undo().canUndo()) << "building the panel added an undo step";
    EXPECT_EQ ((double) rig.editor()["Z"], 1.0);
    auto& panel = rig.shaper();
    EXPECT_EQ (panel.getDisplay().getPoints().size(), 3u);

    rig.undo().beginNewTransaction();
    panel.initialize();
    EXPECT_EQ (pointTexts (rig.editor()).joinIntoString (" "), "0.,0.,0. 0.5,1.,0. -1.,-1.,-1. -1.,-1.,-1.");
    EXPECT_EQ ((double) rig.editor()["Z"], 0.0);
    EXPECT_EQ (rig.handedOver().size(), 2u);

    rig.undo().undo();
    EXPECT_EQ (pointTexts (rig.editor()).joinIntoString (" "), "0,0.25,0 0.25,1,0.5 0.75,0.5,0 -1.,-1.,-1.");
    EXPECT_EQ ((double) rig.editor()["Z"], 0.0) << "the undo took a hand-off back";
    rig.view->undoRedoRefresh();
    EXPECT_EQ ((double) rig.editor()["Z"], 1.0);
    EXPECT_EQ (rig.handedOver().size(), 3u);
}

TEST (ShaperPanelTexts, EachKnobShowsItsFigures)
{
    ShaperRig rig;
    auto& panel = rig.shaper();
    struct Case
    {
        Knob knob;
        bool synced;
        double x;
        const char* text;
    };
    for (const auto& c : { Case { Knob::rate, false, 0.3, "0.16 Hz" }, Case { Knob::rate, false, 1.0, "10.00 Hz" },
                           Case { Knob::rate, false, 0.0, "0.01 Hz" }, Case { Knob::rate, true, 1.0, "1/64" },
                           Case { Knob::rate, true, 0.0, "64" }, Case { Knob::jitter, false, 0.456, "45" },
                           Case { Knob::smooth, false, 0.999, "99" }, Case { Knob::level, false, 1.0, "100" },
                           Case { Knob::level, false, 0.0, "0" } })
    {
        SCOPED_TRACE (juce::String (c.x) + (c.synced ? " synced" : ""));
        panel.syncButton.setToggleState (c.synced, juce::sendNotification);
        auto& knob = panel.getKnob (c.knob).knob;
        EXPECT_EQ (knob.getTextFromValue (c.x), c.text);
    }
    // Captions, tooltips and display keys, in display-key order.
    const char* captions[] = { "Rate", "Jitter", "Smooth", "Level" };
    const char* tips[] = { "Sets the running speed.", "Sets the jitter level.", "Adjusts the smoothness.",
                           "Sets the output level." };
    for (int k = 0; k < Knob::numKnobs; ++k)
    {
        auto& knob = panel.getKnob ((Knob) k);
        EXPECT_EQ (knob.knob.getName(), captions[k]);
        EXPECT_EQ (knob.knob.getTooltip(), tips[k]);
        EXPECT_EQ (knob.dispKey, shaperId * 100 + k);
    }
    EXPECT_EQ (panel.syncButton.getTooltip(), "BPM synced speed");
    EXPECT_EQ (panel.titleBar.dragHandle.description, "MA19100");
    EXPECT_EQ (panel.titleBar.barColour.getARGB(), 0xff3c6274u);
}

//==============================================================================
TEST (ShaperPanelLayout, BoxDisplayStripButtonsAndKnobs)
{
    ShaperRig rig;
    auto& panel = rig.shaper();
    ASSERT_EQ (panel.getBounds().getWidth(), 262);
    ASSERT_EQ (panel.getBounds().getHeight(), 180);
    EXPECT_EQ (panel.panelPath.getPath().getBounds(), juce::Rectangle<float> (28, 4, 230, 92));
    EXPECT_EQ (panel.getDisplay().getBounds(), R (29, 5, 228, 83));
    EXPECT_EQ (panel.getPosition().getBounds(), R (32, 89, 222, 5));
    for (int k = 0; k < Knob::numKnobs; ++k)
        EXPECT_EQ (panel.getKnob ((Knob) k).getBounds(), R (28 + 58 * k, 124, 56, 52)) << k;
    EXPECT_EQ (panel.syncButton.getBounds(), R (28, 97, 56, 22));
    EXPECT_EQ (panel.biButton.getBounds(), R (85, 97, 56, 22));
    EXPECT_EQ (panel.diceButton.getBounds(), R (142, 97, 56, 22));
    EXPECT_EQ (panel.openButton.getBounds(), R (199, 97, 59, 22));

    auto& display = panel.getDisplay();
    EXPECT_EQ (display.getDrawingRect(), juce::Rectangle<float> (4, 4, 220, 75));
    EXPECT_FLOAT_EQ (display.getStrokeWidth(), 1.5f);
    EXPECT_EQ (panel.getPosition().getInnerBounds(), juce::Rectangle<float> (1, 1, 220, 3));
}

// The default triangle in the shaper's colour over the outline, in the box, at both scales.
TEST (ShaperPanelDisplay, TheShapeOverItsOutlineInTheBoxAtBothScales)
{
    ShaperRig rig;
    auto& display = rig.shaper().getDisplay();
    EXPECT_EQ (display.shape.getFill().colour.getARGB(), shapeColour);
    EXPECT_EQ (display.background.getFill().colour.getARGB(), outlineColour);

    for (const float s : { 1.0f, secondScale })
    {
        SCOPED_TRACE (s);
        const auto image = renderComponent (rig.shaper(), s);
        // The box behind the display, left of the drawing rectangle and inside it away from the lines.
        EXPECT_TRUE (designRegionIs (image, s, { 29, 10, 3, 70 }, boxColour));
        EXPECT_TRUE (designRegionIs (image, s, { 36, 12, 40, 30 }, boxColour));
        // The triangle's two strokes: pixels fully in the shape's colour along both halves.
        EXPECT_GT (countLike (image, { drawX, drawY, drawW / 2, drawH }, s, shapeColour), (int) (60 * s));
        EXPECT_GT (countLike (image, { drawX + drawW / 2, drawY, drawW / 2, drawH }, s, shapeColour), (int) (60 * s));

        // The outline 0.5 wide on the drawing rectangle's left edge: the two pixels it straddles
        // take their share of 0xff505050 over the box.
        const float edgeX = drawX * s, half = 0.25f * s;
        for (int x : { (int) std::floor (edgeX - half), (int) std::floor (edgeX + half - 0.001f) })
            EXPECT_TRUE (pixelIs (image, x, (int) (40 * s), blend (boxColour, outlineColour, coverageOf (x, edgeX - half, edgeX + half)), 3))
                << x;
        // No centre line while the source is unipolar.
        const float lineY = (drawY + drawH / 2.0f - 0.25f) * s;
        EXPECT_TRUE (pixelIs (image, (int) (45 * s), (int) std::floor (lineY), boxColour, 1));
    }
}

// A published polarity of 1 draws the centre line once "Bi" was clicked, 50 ms later.
TEST (ShaperPanelDisplay, AfterBiTheCentreLineFollowsThePublishedPolarity)
{
    ShaperRig rig;
    auto& panel = rig.shaper();
    const auto centreRow = [&] (float s)
    {
        const auto image = renderComponent (panel, s);
        const float top = (drawY + drawH / 2.0f - 0.5f) * s, bottom = (drawY + drawH / 2.0f) * s;
        const int row = (int) std::floor (top);
        return std::pair (argbAt (image, (int) (45 * s), row), blend (boxColour, outlineColour, coverageOf (row, top, bottom)));
    };

    rig.hub().modPolarityMap.set (shaperId, 1);
    panel.biButton.setToggleState (true, juce::sendNotification);
    EXPECT_EQ (centreRow (1.0f).first, boxColour) << "redrawn at once, before the source published";
    ASSERT_TRUE (pumpUntil ([&] { return centreRow (1.0f).first != boxColour; }, 3000));
    EXPECT_EQ ((int) rig.unit()["c"], 1);
    for (const float s : { 1.0f, secondScale })
    {
        const auto [got, want] = centreRow (s);
        EXPECT_TRUE (argbNear (got, want, 3)) << hexArgb (got) << " at " << s;
    }

    rig.hub().modPolarityMap.set (shaperId, 0);
    panel.biButton.setToggleState (false, juce::sendNotification);
    ASSERT_TRUE (pumpUntil ([&] { return centreRow (1.0f).first == boxColour; }, 3000));
}

// A last point with a bend: the closing segment to the right edge is drawn as CurveShaper
// evaluates it (the source plays the same curve), not straight.
TEST (ShaperPanelDisplay, TheClosingSegmentIsBentAsTheSourcePlaysIt)
{
    // Level 0.2 at the start, 0.8 at the middle, bent by 0.5 back to 0.2 at the end.
    ShaperRig rig (shaperWithShape ({ "0,0.2,0", "0.5,0.8,0.5" }));
    ASSERT_EQ (rig.shaper().getDisplay().getPoints().size(), 2u);
    for (const float s : { 1.0f, secondScale })
    {
        SCOPED_TRACE (s);
        const auto image = renderComponent (rig.shaper(), s);
        // Drawing coordinates: from (110, 15) to (220, 60).
        for (const float t : { 0.1f, 0.25f, 0.4f, 0.55f, 0.7f, 0.8f })
        {
            const float x = 110.0f + 110.0f * t;
            const float y = CurveShaper::process (x, 110.0f, 15.0f, 220.0f, 60.0f, CurveShaper::mapCurve (0.5f));
            const int column = (int) ((drawX + x) * s);
            // (the rows of the outline's top and bottom edges left out)
            const float centre = strokeCentre (image, column, (int) ((drawY + 1) * s), (int) ((drawY + drawH - 1) * s));
            const float straight = 15.0f + 45.0f * t;
            ASSERT_GT (centre, 0.0f) << "t " << t;
            // The sampled column's middle, in drawing coordinates.
            const float xAt = ((float) column + 0.5f) / s - drawX;
            const float expected = CurveShaper::process (xAt, 110.0f, 15.0f, 220.0f, 60.0f, 0.5f);
            EXPECT_NEAR (centre / s - drawY, expected, 1.0f) << "t " << t;
            if (t >= 0.25f && t <= 0.7f)
            {
                EXPECT_GT (std::abs (y - straight), 5.0f) << "a straight line would pass too";
            }
        }
    }
}

// A fold disables the display: the shape hides, the outline stays; unfolded it shows again.
TEST (ShaperPanelDisplay, AFoldHidesTheShapeAndKeepsTheOutline)
{
    ShaperRig rig;
    auto& panel = rig.shaper();
    auto& display = panel.getDisplay();
    const auto shapePixels = [&]
    {
        const auto image = renderComponent (display);
        return countLike (image, display.getLocalBounds().toFloat(), 1.0f, shapeColour);
    };
    ASSERT_GT (shapePixels(), 100);

    panel.foldButton.setToggleState (true, juce::sendNotification);
    EXPECT_FALSE (display.isEnabled());
    EXPECT_FALSE (display.shape.isVisible());
    EXPECT_TRUE (display.background.isVisible());
    EXPECT_EQ (shapePixels(), 0);
    EXPECT_FALSE (panel.getPosition().isEnabled());

    panel.foldButton.setToggleState (false, juce::sendNotification);
    EXPECT_TRUE (display.isEnabled());
    EXPECT_GT (shapePixels(), 100);
    EXPECT_TRUE (panel.getPosition().isEnabled());
}

// At phase 0.25 the bar fills a quarter of the strip's inner width; an unchanged phase
// rebuilds nothing.
TEST (ShaperPanelPosition, TheBarCoversThePhaseOfTheInnerWidth)
{
    ShaperRig rig;
    auto& position = rig.shaper().getPosition();
    rig.hub().modDispSigMap.set (shaperId * 100 + 50, 0.25f);
    position.updatePosition();
    const int rebuilds = position.getRebuildCount();
    position.updatePosition();
    EXPECT_EQ (position.getRebuildCount(), rebuilds) << "the same phase rebuilt the bar";
    EXPECT_EQ (position.bar.getPath().getBounds(), juce::Rectangle<float> (1, 1, 55, 3));

    position.bar.setVisible (true); // (it shows only on screen: the test shows it)
    for (const float s : { 1.0f, secondScale })
    {
        SCOPED_TRACE (s);
        const auto image = renderComponent (rig.shaper(), s);
        // The strip at (32, 89), its inner rectangle (33, 90, 220, 3): the bar to x 88.
        EXPECT_TRUE (designRegionIs (image, s, { 33, 90, 55, 3 }, barColour));
        EXPECT_TRUE (designRegionIs (image, s, { 89, 90, 160, 3 }, boxColour));
    }

    rig.hub().modDispSigMap.set (shaperId * 100 + 50, 0.5f);
    position.updatePosition();
    EXPECT_EQ (position.getRebuildCount(), rebuilds + 1);
    EXPECT_EQ (position.bar.getPath().getBounds(), juce::Rectangle<float> (1, 1, 110, 3));
}

//==============================================================================
// Dice writes a random shape as one undo step and hands it over; one undo brings back the
// stored points, the drawing and the handed-over list.
TEST (ShaperPanelDice, OneUndoRestoresTheShapeTheDrawingAndTheHandedOverList)
{
    ShaperRig rig (shaperWithShape ({ "0,0.25,0", "0.25,1,0.5", "0.75,0.5,-0.3" }));
    auto& panel = rig.shaper();
    const auto texts = pointTexts (rig.editor());
    const auto drawn = panel.getDisplay().shape.getPath().getBounds();
    const auto points = panel.getDisplay().getPoints();
    const auto list = rig.handedOver();
    ASSERT_EQ (list.size(), 3u);

    panel.diceClicked();
    EXPECT_NE (pointTexts (rig.editor()), texts);
    EXPECT_GE (rig.handedOver().size(), 4u) << "every random shape has at least four points";
    EXPECT_EQ (rig.handedOver().size(), panel.getDisplay().getPoints().size());

    rig.undoStep();
    EXPECT_EQ (pointTexts (rig.editor()), texts);
    EXPECT_TRUE (panel.getDisplay().getPoints() == points);
    EXPECT_EQ (panel.getDisplay().shape.getPath().getBounds(), drawn);
    EXPECT_TRUE (rig.handedOver() == list);
    EXPECT_FALSE (rig.undo().canUndo()) << "Dice was one undo step";
}

// Undoing a power click re-enables every control; with "Open" on, Dice and the position stay
// disabled whatever the power does.
TEST (ShaperPanelPower, UndoingAPowerClickAndTheOpenSwitchDecideTheEnablement)
{
    ShaperRig rig;
    auto& panel = rig.shaper();
    auto& power = panel.titleBar.powerButton;
    const auto controlsEnabled = [&] (bool on)
    {
        for (juce::Component* c : { (juce::Component*) &panel.syncButton, (juce::Component*) &panel.biButton,
                                    (juce::Component*) &panel.openButton, (juce::Component*) &panel.titleBar.dragHandle,
                                    (juce::Component*) &panel.getKnob (Knob::rate), (juce::Component*) &panel.getKnob (Knob::level) })
            if (c->isEnabled() != on)
                return false;
        return panel.getDisplay().isEnabled() == on;
    };
    ASSERT_TRUE (controlsEnabled (true));

    rig.undo().beginNewTransaction();
    power.setToggleState (false, juce::sendNotification);
    EXPECT_TRUE (controlsEnabled (false));
    EXPECT_FALSE (panel.diceButton.isEnabled());
    rig.undo().undo();
    ASSERT_TRUE (pumpUntil ([&] { return power.getToggleState(); }, 3000));
    panel.refreshAfterUndoRedo();
    EXPECT_TRUE (controlsEnabled (true)) << "the undone power click left the controls disabled";
    EXPECT_TRUE (panel.diceButton.isEnabled());
    EXPECT_TRUE (panel.getPosition().isEnabled());

    struct Step
    {
        const char* what;
        std::function<void()> act;
        bool diceAndPosition, displayShown;
    };
    const Step steps[] = {
        { "Open on", [&] { panel.openButton.setToggleState (true, juce::sendNotification); }, false, false },
        { "power off", [&] { power.setToggleState (false, juce::sendNotification); }, false, false },
        { "power on", [&] { power.setToggleState (true, juce::sendNotification); }, false, false },
        { "an undo refresh", [&] { panel.refreshAfterUndoRedo(); }, false, false },
        { "Open off", [&] { panel.openButton.setToggleState (false, juce::sendNotification); }, true, true },
    };
    for (const auto& step : steps)
    {
        step.act();
        EXPECT_EQ (panel.diceButton.isEnabled(), step.diceAndPosition) << step.what;
        EXPECT_EQ (panel.getPosition().isEnabled(), step.diceAndPosition) << step.what;
        EXPECT_EQ (panel.getDisplay().isVisible(), step.displayShown) << step.what;
        EXPECT_EQ (panel.isAdvPnlActive(), ! step.displayShown) << step.what;
    }
}

// Every shaper of a full rack hands its list to its own source: the 17th's Dice is heard.
TEST (ShaperPanelHandOff, TheSeventeenthShapersDiceReachesItsSource)
{
    constexpr int count = 17, last = shaperId + count - 1;
    ShaperRig rig ([] (juce::ValueTree t)
                   {
                       juce::StringArray ids;
                       for (int i = 0; i < count; ++i)
                           ids.add (juce::String (shaperId + i));
                       setRack (t, "MOD:" + ids.joinIntoString (" "));
                   });
    auto& processor = rig.processor;
    processor.setRateAndBufferSizeDetails (48000.0, 256);
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> io (juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels()), 256);
    juce::MidiBuffer midi;
    const auto sourceOf = [&] (int id) -> const VoShaperEngine*
    {
        for (const auto& s : processor.getEngine().getModEngine().getSources())
            if (auto* shaper = dynamic_cast<const VoShaperEngine*> (s.get()); shaper != nullptr && shaper->getModId() == id)
                return shaper;
        return nullptr;
    };
    // The source plays the list of the editor tree.
    const auto plays = [&] (int id)
    {
        io.clear();
        processor.processBlock (io, midi);
        const auto* source = sourceOf (id);
        vo::ShaperPoint stored[256];
        const int n = ModShaperHandler::readPoints (rig.editor (id), stored, 256);
        if (source == nullptr || source->getNumPoints() != n)
            return false;
        for (int i = 0; i < n; ++i)
        {
            const auto& p = source->getRecord().points[(size_t) i];
            if (p.y != stored[i].y || p.curve != stored[i].curve || std::abs (p.x - stored[i].x) > 0.006f)
                return false;
        }
        return true;
    };
    ASSERT_TRUE (pumpUntil ([&] { return plays (last); }, waitTimeoutMs, 50)) << "the 17th source does not play its stored shape";
    ASSERT_EQ (rig.rack().getUnitPanels().size(), (size_t) count);

    rig.shaper (count - 1).diceClicked();
    EXPECT_TRUE (pumpUntil ([&] { return plays (last); }, 5000, 50)) << "the 17th source kept its old shape";
    rig.shaper (0).diceClicked();
    EXPECT_TRUE (pumpUntil ([&] { return plays (shaperId); }, 5000, 50));
    processor.releaseResources();
}

//==============================================================================
// In the editor: "Open" asks the routing strip for the unit's full-size editor (a stand-in
// here). Opening another shaper's editor closes the first and switches its "Open" off, its
// compact shape shown again with what the editor wrote; switching "Open" off closes the editor,
// and so does deleting a shaper whose editor is open.
TEST (ShaperPanelOpen, TheRoutingStripHostsOneShaperEditorAtATime)
{
    constexpr int other = shaperId + 1;
    EditorRig rig;
    setRack (rig.processor->masterTree, "MOD:19100 19101");
    rig.openBuilt();
    auto& main = rig.panel();
    auto& strip = main.getRoutingPanel();
    std::vector<int> built;
    strip.setEditorMaker ([&] (FullSizeEditor::Kind kind, const FullSizeEditor::Source& s)
                          {
                              EXPECT_EQ (kind, FullSizeEditor::Kind::shaper);
                              built.push_back (s.unitId);
                              return std::make_unique<FullSizeEditor> (s.unitId);
                          });
    const auto shaper = [&] (int id) -> Mod_ShaperPanel*
    {
        for (auto* p : main.getModRackView().getUnitPanels())
            if (auto* s = dynamic_cast<Mod_ShaperPanel*> (p); s != nullptr && s->unitId == id)
                return s;
        return nullptr;
    };
    // The routing strip joins the content a second after it is built.
    ASSERT_TRUE (pumpUntil ([&] { return strip.getParentComponent() != nullptr; }, waitTimeoutMs));
    ASSERT_TRUE (pumpUntil ([&] { return shaper (shaperId) != nullptr && shaper (other) != nullptr; }, waitTimeoutMs));
    const auto openFor = [&] { return strip.getShaperEditor() != nullptr ? strip.getShaperEditor()->getUnitId() : 0; };
    auto& first = *shaper (shaperId);

    first.openButton.setToggleState (true, juce::sendNotification);
    ASSERT_TRUE (pumpUntil ([&] { return openFor() == shaperId; }, waitTimeoutMs));
    EXPECT_FALSE (first.getDisplay().isVisible());
    // The editor writes its points into the tree meanwhile (and hands them over itself).
    auto editor = editorTreeOf (rig.processor->masterTree, shaperId);
    editor.setProperty ("S3", "0.75,0.25,0.", nullptr);
    editor.setProperty ("S4", "-1.,-1.,-1.", nullptr);

    shaper (other)->openButton.setToggleState (true, juce::sendNotification);
    EXPECT_EQ (openFor(), 0) << "the first editor closes at once";
    EXPECT_TRUE (pumpUntil ([&] { return ! first.openButton.getToggleState(); }, waitTimeoutMs)) << "command 1000";
    EXPECT_TRUE (first.getDisplay().isVisible());
    EXPECT_TRUE (first.diceButton.isEnabled());
    EXPECT_EQ (first.getDisplay().getPoints().size(), 3u) << "the compact shape re-read the tree";
    ASSERT_TRUE (pumpUntil ([&] { return openFor() == other; }, waitTimeoutMs));

    shaper (other)->openButton.setToggleState (false, juce::sendNotification);
    EXPECT_EQ (strip.getShaperEditor(), nullptr);
    pumpPending(); // the command to the unit's panels, before the user's next click

    shaper (other)->openButton.setToggleState (true, juce::sendNotification);
    ASSERT_TRUE (pumpUntil ([&] { return openFor() == other; }, waitTimeoutMs));
    shaper (other)->postCommandMessage (3000);
    ASSERT_TRUE (pumpUntil ([&] { return shaper (other) == nullptr; }, waitTimeoutMs));
    EXPECT_EQ (strip.getShaperEditor(), nullptr) << "the deleted shaper's editor stayed open";
    EXPECT_EQ (built, (std::vector<int> { shaperId, other, other }));
}

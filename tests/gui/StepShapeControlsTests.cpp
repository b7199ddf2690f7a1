// The step shape choosers and join toggles of the full-size step editor offscreen: their
// layout at several heights, their colours at 1x and 1.5x, a shape click writing the tree once
// and redrawing the step at once, a shape written elsewhere shown without a write, and a join
// disabling the joined step's chooser and widening the bar before it, undone as one.
#include "GuiTestSupport.h"
#include "MessagePump.h"
#include "TreeWatch.h"

#include "core/MasterData.h"
#include "gui/base/VoParamAttacher2.h"
#include "gui/editors/Mslider.h"
#include "gui/editors/StepShapeControls.h"

using namespace vo::test;

namespace
{
using R = juce::Rectangle<int>;

constexpr int unitId = 17100;
constexpr juce::uint32 litColour = 0xffd0d0d0, unlitColour = 0xff393838;

juce::Identifier key (const char* letter, int index)
{
    return juce::String (letter) + juce::String (10 + index);
}

// The grid with its two rows as the editor stacks them (grid 832 x 107 at the top, joins
// 832 x 16, choosers 832 x 60), bound to one unit tree through one undo manager.
struct StepRows : juce::Component, StepGridHost
{
    StepRows()
    {
        grid.setAttaches (tree, &undo);
        for (int k = 0; k < StepConnectButtonPanel::numJoins; ++k)
            VoParamAttacher2::attachToButton (tree, &undo, key ("j", k), false, joins.getJoin (k));
        for (int s = 0; s < StepShapeMenuPanel::numSteps; ++s)
        {
            auto& slider = shapes.getChooser (s).getShapeSlider();
            VoParamAttacher2::attachToSlider (tree, &undo, key ("i", s), 0.0, { 0.0, 6.0, 1.0 }, slider);
            shapes.getChooser (s).showSliderValue();
        }
        addAndMakeVisible (grid);
        addAndMakeVisible (joins);
        addAndMakeVisible (shapes);
        setBounds (0, 0, 832, 183);
        grid.setBounds (0, 0, 832, 107);
        joins.setBounds (0, 107, 832, 16);
        shapes.setBounds (0, 123, 832, 60);
        undo.clearUndoHistory();
    }

    Mslider& getStepGrid() override { return grid; }
    StepShapeMenuPanel& getShapeRow() override { return shapes; }

    juce::TextButton& shapeButton (int step, int k) { return shapes.getChooser (step).getButton (k); }
    juce::var shapeOf (int step) const { return tree[key ("i", step)]; }

    juce::UndoManager undo;
    MasterData hub { &undo };
    juce::ValueTree tree { "M17100" };
    Mslider grid { unitId, hub };
    StepConnectButtonPanel joins;
    StepShapeMenuPanel shapes;
};
// Waits until every click posted so far has been handled (messages run in order).
bool clicksHandled()
{
    auto done = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([done] { *done = true; });
    return pumpUntil ([done] { return *done; });
}
} // namespace

//==============================================================================
TEST (StepShapeControls, ChoosersAndJoinsLieOnTheStepPitchAtAnyHeight)
{
    for (const int h : { 60, 61, 107, 3 })
    {
        SCOPED_TRACE (h);
        StepShapeButton chooser (0);
        chooser.setBounds (0, 0, 52, h);
        const int a = h / 4;
        EXPECT_EQ (chooser.getButton (0).getBounds(), R (0, 0, 52, a));
        for (int r = 1; r <= 3; ++r)
        {
            EXPECT_EQ (chooser.getButton (r).getBounds(), R (0, r * a, 26, a));
            EXPECT_EQ (chooser.getButton (r + 3).getBounds(), R (26, r * a, 26, a));
        }
        EXPECT_FALSE (chooser.getShapeSlider().isVisible());
    }

    StepShapeMenuPanel row;
    StepConnectButtonPanel joins;
    row.setBounds (0, 0, 832, 60);
    joins.setBounds (0, 0, 832, 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (row.getChooser (i).getBounds(), R (52 * i, 0, 52, 60)) << i;
    for (int k = 0; k < 15; ++k)
        EXPECT_EQ (joins.getJoin (k).getBounds(), R (52 * (k + 1), 0, 52, 16)) << k;
    EXPECT_EQ (joins.getFiller().getDrawableBounds(), juce::Rectangle<float> (0.5f, 0.5f, 51.0f, 15.0f));
    joins.setSize (832, 0);
    EXPECT_EQ (joins.getFiller().getDrawableBounds().getHeight(), 0.0f);
}

TEST (StepShapeControls, TooltipsNameEveryShapeAndTheJoin)
{
    const juce::StringArray expected { "Flat shape",     "Down shape",     "Down curve shape", "Down curve2 shape",
                                       "Up shape",       "Up curve shape", "Up curve2 shape" };
    StepShapeButton chooser (3);
    for (int k = 0; k < 7; ++k)
    {
        EXPECT_EQ (chooser.getButton (k).getTooltip(), expected[k]);
        EXPECT_EQ (chooser.getButton (k).getButtonText(), juce::String (k));
        EXPECT_EQ (chooser.getButton (k).getRadioGroupId(), 1000);
    }
    StepConnectButtonPanel joins;
    EXPECT_EQ (joins.getJoin (14).getTooltip(), "Connects this slider to the previous one");
    EXPECT_EQ (joins.getJoin (14).getButtonText(), "cnct");
}

TEST (StepShapeControls, TheLitShapeAndTheFillerAreDrawnInTheirColours)
{
    StepRows rows;
    rows.tree.setProperty (key ("i", 2), 4, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return rows.shapeButton (2, 4).getToggleState(); }));
    for (const float scale : { 1.0f, secondScale })
    {
        SCOPED_TRACE (scale);
        const auto image = renderComponent (rows.shapes, scale);
        // Step 2's chooser from x 104: "Up shape" (26, 15, 26, 15) lit near its top-left corner,
        // "Down shape" (0, 15, 26, 15) unlit near its top-right one (both away from the icons).
        EXPECT_TRUE (pixelIs (image, (int) ((104 + 28) * scale), (int) (17 * scale), litColour));
        EXPECT_TRUE (pixelIs (image, (int) ((104 + 24) * scale), (int) (17 * scale), unlitColour));
        const auto joinImage = renderComponent (rows.joins, scale);
        EXPECT_TRUE (designRegionIs (joinImage, scale, { 1.0f, 1.0f, 50.0f, 14.0f }, unlitColour));
    }
}

TEST (StepShapeControls, AShapeClickWritesOnceAndRedrawsTheStepAtOnce)
{
    StepRows rows;
    PropertyWriteCounter writes (rows.tree, key ("i", 6));

    rows.shapeButton (6, 2).triggerClick();
    ASSERT_TRUE (clicksHandled());
    EXPECT_EQ ((int) rows.shapeOf (6), 2);
    EXPECT_EQ ((int) rows.grid.getSlider (6).getProperties()["shape"], 2);
    EXPECT_EQ (rows.shapes.getChooser (6).getSelectedShape(), 2);
    EXPECT_TRUE (rows.undo.canUndo());

    // The lit shape again: nothing is written, the button stays lit.
    rows.shapeButton (6, 2).triggerClick();
    ASSERT_TRUE (clicksHandled());
    EXPECT_EQ (writes.count, 1);
    EXPECT_TRUE (rows.shapeButton (6, 2).getToggleState());
}

TEST (StepShapeControls, AShapeWrittenElsewhereIsShownWithoutAWrite)
{
    StepRows rows;
    rows.shapeButton (9, 5).triggerClick();
    ASSERT_TRUE (clicksHandled());
    ASSERT_EQ ((int) rows.shapeOf (9), 5);

    // Undo, then a write as Dice or a preset makes it, each reach the chooser asynchronously.
    struct Case { const char* what; std::function<void()> change; int shown; };
    const std::vector<Case> cases {
        { "undo", [&] { rows.undo.undo(); }, 0 },
        { "outside write", [&] { rows.tree.setProperty (key ("i", 9), 3, nullptr); }, 3 },
        { "last shape", [&] { rows.tree.setProperty (key ("i", 9), 6, nullptr); }, 6 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.change();
        PropertyWriteCounter writes (rows.tree, key ("i", 9));
        ASSERT_TRUE (pumpUntil ([&] { return rows.shapeButton (9, c.shown).getToggleState(); }));
        ASSERT_TRUE (clicksHandled());
        EXPECT_EQ (rows.shapes.getChooser (9).getSelectedShape(), c.shown);
        for (int k = 0; k < 7; ++k)
            EXPECT_EQ (rows.shapeButton (9, k).getToggleState(), k == c.shown) << k;
        EXPECT_EQ (writes.count, 0);
    }
}

TEST (StepShapeControls, AJoinDisablesTheJoinedChooserAndWidensTheBarBefore)
{
    StepRows rows;
    // Toggle 3 joins step 5 (index 4) to step 4 (index 3).
    rows.joins.getJoin (3).triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return ! rows.shapes.getChooser (4).isEnabled(); }));
    EXPECT_EQ ((int) rows.tree[key ("j", 3)], 1);
    EXPECT_EQ (rows.grid.getSlider (3).getBounds(), R (3 * 52, 2, 104, 103));
    EXPECT_FALSE (rows.grid.getSlider (4).isVisible());
    for (int s = 0; s < 16; ++s)
        EXPECT_EQ (rows.shapes.getChooser (s).isEnabled(), s != 4) << s;
    // A disabled chooser draws no icon and a darker face.
    const auto image = renderComponent (rows.shapes);
    EXPECT_TRUE (pixelIs (image, 4 * 52 + 26, 5, juce::Colour (unlitColour).darker (0.3f).getARGB()));

    // Undo clears the join: the chooser and the bar come back together.
    rows.undo.undo();
    ASSERT_TRUE (pumpUntil ([&] { return rows.shapes.getChooser (4).isEnabled(); }));
    EXPECT_EQ (rows.grid.getSlider (3).getBounds(), R (3 * 52, 2, 52, 103));
    EXPECT_TRUE (rows.grid.getSlider (4).isVisible());

    // A join arriving from the tree (a preset) takes the same way.
    rows.tree.setProperty (key ("j", 0), 1, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return ! rows.shapes.getChooser (1).isEnabled(); }));
    EXPECT_EQ (rows.grid.getSlider (0).getWidth(), 104);
}

/*
 * Tests a drag handle placed in a stub editor's unit panel. They check its icon's fit and
 * rendering at two scales, and how hovering publishes a source id to the editor so that only
 * matching knob slots blink. They also check that press and release swap the cursor and clear the
 * editor's source-dragging flag. The fixture builds a fresh 24x24 enabled handle for each test.
 */
#include "gui/base/DdItem.h"
#include "gui/base/MKnobPanel.h"

#include "GuiEditorStub.h"
#include "GuiTestSupport.h"

using namespace vo::test;

namespace
{
// The handle is coloured with this value, and renders are checked for pixels of this same value.
constexpr juce::uint32 grey = 0xffb0b0b0;

class DragHandle : public ::testing::Test
{
protected:
    DragHandle()
    {
        editor.unitPanel.addAndMakeVisible (handle);
        handle.setBounds (0, 0, 24, 24);
        // Hovering this handle publishes "20102", which is what the hover test expects.
        handle.description = "MA20102";
    }

    EditorStub editor;
    DdItem handle { {}, juce::Colour (grey), juce::Colour (0xff3c3c3c), false };
};
} // namespace

TEST_F (DragHandle, IconFitsInsideATwoPixelMarginAndVanishesWhenDisabled)
{
    const auto bounds = handle.iconPath.getBounds();
    EXPECT_GE (bounds.getX(), 2.0f - 1.0e-3f);
    EXPECT_GE (bounds.getY(), 2.0f - 1.0e-3f);
    EXPECT_LE (bounds.getRight(), 22.0f + 1.0e-3f);
    EXPECT_LE (bounds.getBottom(), 22.0f + 1.0e-3f);
    // The icon's longer side fills the 20 pixels left inside a 2-pixel margin on each side of 24.
    EXPECT_NEAR (juce::jmax (bounds.getWidth(), bounds.getHeight()), 20.0f, 0.01f);

    for (float scale : { 1.0f, secondScale })
    {
        auto image = renderComponent (handle, scale);
        const auto inner = coveredPixels ({ 2.0f, 2.0f, 20.0f, 20.0f }, scale);
        // At least one interior pixel must be grey, i.e. the icon really painted.
        EXPECT_GT (inner.getWidth() * inner.getHeight() - countPixelsUnlike (image, inner, grey), 0) << "the icon is drawn in grey at " << scale;
        // The top 2-pixel strip must stay entirely colour 0, so nothing draws into the margin.
        EXPECT_EQ (countPixelsUnlike (image, coveredPixels ({ 0.0f, 0.0f, 24.0f, 2.0f }, scale), 0u), 0);

        handle.setEnabled (false);
        image = renderComponent (handle, scale);
        EXPECT_EQ (countPixelsUnlike (image, image.getBounds(), 0u), 0) << scale;
        // Re-enable so the next scale's render starts from an enabled handle.
        handle.setEnabled (true);
    }
}

TEST_F (DragHandle, HoverNamesTheSourceAndLeavingClearsTheHoverAndTheDragFlag)
{
    MKnobPanel knobs (*editor.masterData, &editor.undo, "Depth", 1000);
    juce::ValueTree unit ("F1001");
    editor.unitPanel.addAndMakeVisible (knobs);
    knobs.setBounds (40, 0, 80, 60);
    knobs.setAttaches (unit, &editor.undo, "A", 0.0f, { 0.0, 1.0 }, false);
    for (auto* slot : knobs.slots)
        slot->linkToEditor();
    // Slot 0 receives this handle's source and slot 1 a different one, so only slot 0 should react
    // to the hover.
    knobs.slots[0]->itemDropped ({ "MA20102", nullptr, {} });
    knobs.slots[1]->itemDropped ({ "MA20103", nullptr, {} });

    handle.mouseEnter (mouseEventAt (handle, { 5.0f, 5.0f }));
    EXPECT_EQ (editor.hoverSrc.toString(), "20102");
    // Timer state is checked only after pending messages are processed.
    pumpPending();
    EXPECT_TRUE (knobs.slots[0]->isTimerRunning (AsgmKnob::blinkTimer));
    EXPECT_FALSE (knobs.slots[1]->isTimerRunning (AsgmKnob::blinkTimer));

    handle.mouseExit (mouseEventAt (handle, { 5.0f, 5.0f }));
    EXPECT_EQ (editor.hoverSrc.toString(), "-1");
    // Leaving records exactly one announcement, with value false.
    EXPECT_EQ (editor.announcements, std::vector<bool> { false });
    pumpPending();
    EXPECT_FALSE (knobs.slots[0]->isTimerRunning (AsgmKnob::blinkTimer));
    EXPECT_EQ ((int) knobs.slots[0]->depthKnob.getProperties()["indicator"], 0);

    // A handle without a description sends "-1"; an effect unit's sends digits that match no slot.
    handle.description = {};
    EXPECT_EQ (handle.hoveredSourceText(), "-1");
    handle.description = "FX1001";
    EXPECT_EQ (handle.hoveredSourceText().getIntValue(), 0);
}

TEST_F (DragHandle, PressHidesTheCursorAndReleaseRestoresItAndClearsTheFlag)
{
    // Preset the flag so the release below is shown to clear it.
    editor.masterData->srcDragging = true;
    handle.mouseDown (mouseEventAt (handle, { 5.0f, 5.0f }));
    EXPECT_EQ (handle.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NoCursor));
    handle.mouseUp (mouseEventAt (handle, { 5.0f, 5.0f }));
    EXPECT_EQ (handle.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    EXPECT_FALSE (editor.masterData->srcDragging.load());
    EXPECT_EQ (editor.announcements, std::vector<bool> { false });

    // Outside an editor nothing of the editor is touched.
    juce::Component loose;
    DdItem orphan ("MA10100", juce::Colour (grey), {}, false);
    loose.addAndMakeVisible (orphan);
    orphan.mouseEnter (mouseEventAt (orphan, { 1.0f, 1.0f }));
    orphan.mouseExit (mouseEventAt (orphan, { 1.0f, 1.0f }));
    orphan.mouseUp (mouseEventAt (orphan, { 1.0f, 1.0f }));
    EXPECT_EQ (editor.hoverSrc.toString(), "-1");
    // Still one announcement, the one from the earlier release, so the orphan added none.
    EXPECT_EQ (editor.announcements.size(), 1u);
}

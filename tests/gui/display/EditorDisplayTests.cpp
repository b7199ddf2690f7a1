// Needs a display: the real editor made by the processor as a host makes it, in a window
// on the (Xvfb) desktop; the display's user area fits it, and the undo grouping sees the
// mouse buttons that the window system reports.
#include "EditorTestRig.h"
#include "GuiTestSupport.h"
#include "XDriver.h"

#include <stdexcept>

using namespace vo::test;

namespace
{
using Editor = AudioPluginAudioProcessorEditor;

// The editor made by the processor, shown in a window on the desktop with its content built.
class EditorOnDesktop : public ::testing::Test
{
protected:
    Editor& show (float storedScale = 1.0f)
    {
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        {
            ADD_FAILURE() << "no X display";
            throw std::runtime_error ("no X display");
        }
        rig = std::make_unique<EditorRig> (storedScale);
        auto& editor = rig->open();
        editor.setTopLeftPosition (20, 20);
        editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor.setVisible (true);
        rig->waitForContent();
        EXPECT_NE (editor.getPeer(), nullptr);
        return editor;
    }

    void TearDown() override
    {
        if (rig != nullptr && rig->editor != nullptr)
            rig->editor->removeFromDesktop();
    }

    std::unique_ptr<EditorRig> rig;
};
} // namespace

TEST_F (EditorOnDesktop, OpensAtTheStoredScaleWithItsContentAndDraws)
{
    auto& editor = show (0.7f);
    EXPECT_EQ (editor.getWidth(), 893);
    EXPECT_EQ (editor.getHeight(), 585);
    EXPECT_EQ (editor.getPeer()->getBounds().getWidth(), 893);

    const auto area = Editor::defaultDisplayUserArea (editor.getScreenBounds());
    ASSERT_TRUE (area.has_value());
    EXPECT_GT (area->getHeight(), 585 + 32);

    // The window's own picture: the status line at its place, scaled.
    const auto picture = editor.createComponentSnapshot (editor.getLocalBounds());
    EXPECT_TRUE (designRegionIs (picture, 0.7f, { 26.0f, 813.0f, 900.0f, 17.0f }, 0xff303335));
}

// Zooms larger than the display (1600 x 1200 under the test's Xvfb): 150 % would run off
// its right edge at the height fit alone (1783 x 1168), 200 % too.
TEST_F (EditorOnDesktop, AZoomLargerThanTheDisplayIsFittedToItsWidthAndHeight)
{
    auto& editor = show();

    const auto area = Editor::defaultDisplayUserArea (editor.getScreenBounds());
    ASSERT_TRUE (area.has_value());
    ASSERT_LT (area->getWidth(), 1914) << "the test display is wider than the 150 % zoom";

    for (const int item : { (int) Editor::idZoomFirst + 10, (int) Editor::idZoomLast }) // 150 %, 200 %
    {
        SCOPED_TRACE (item);
        editor.menuItemSelected (item);
        const auto zoomed = Editor::sizeForScale ((float) Editor::zoomPercent (item) / 100.0f);
        const auto expected = Editor::fittedSize (zoomed.x, zoomed.y, area->getWidth(), area->getHeight());
        EXPECT_EQ (juce::Point<int> (editor.getWidth(), editor.getHeight()), expected);
        EXPECT_LE (editor.getWidth(), area->getWidth());
        EXPECT_LE (editor.getHeight() + 32, area->getHeight());
        EXPECT_NEAR ((double) editor.getWidth() / editor.getHeight(), 1276.0 / 836.0, 0.002);
        EXPECT_TRUE (pumpUntil ([&] { return std::abs (rig->processor->getScaleFactor() - (float) expected.x / 1276.0f) < 1e-6f; }));
    }
    EXPECT_EQ (juce::Point<int> (editor.getWidth(), editor.getHeight()),
               juce::Point<int> (area->getWidth(), juce::roundToInt (area->getWidth() * 836.0 / 1276.0)));
}

TEST_F (EditorOnDesktop, TheUndoGroupingSeesAHeldMouseButton)
{
    auto& editor = show();
    auto* peer = editor.getPeer();
    ASSERT_NE (peer, nullptr);

    // The routing strip joins a second after the content; arriving inside the timed steps
    // below it has split the held edits: let it come first.
    ASSERT_TRUE (pumpUntil ([&] { return editor.getContentPanel()->getRoutingPanel().isShowing(); }, 3000));
    auto tree = rig->processor->masterTree;
    auto& undo = editor.getUndoManager();
    // A tick of the 200 ms grouping while no button is held begins a new step.
    const auto nextStepBegun = [&] { return pumpUntil ([&] { return undo.getNumActionsInCurrentTransaction() == 0; }); };
    tree.setProperty ("testValue", 0, &undo);
    ASSERT_TRUE (nextStepBegun());

    // The X server's own button, pressed over the window and held (as a user holds it).
    vohost::x::Driver pointer;
    ASSERT_TRUE (pointer.isOpen() && pointer.usesXTest()) << "no XTest on the display";
    const auto inside = editor.localPointToGlobal (juce::Point<int> (600, 600));
    pointer.moveTo (inside.x, inside.y);
    pointer.button (1, true);
    ASSERT_TRUE (pumpUntil ([] { return Editor::defaultAnyMouseButtonDown(); }));
    for (int v = 1; v <= 6; ++v)
    {
        tree.setProperty ("testValue", v, &undo);
        pumpMessages (100);
    }
    pointer.button (1, false);
    ASSERT_TRUE (pumpUntil ([] { return ! Editor::defaultAnyMouseButtonDown(); }));
    ASSERT_TRUE (nextStepBegun());
    tree.setProperty ("testValue", 7, &undo);
    ASSERT_TRUE (nextStepBegun());

    ASSERT_TRUE (undo.undo());
    EXPECT_EQ ((int) tree["testValue"], 6);
    ASSERT_TRUE (undo.undo()); // the 600 ms with the button held were one step
    EXPECT_EQ ((int) tree["testValue"], 0);
}

TEST_F (EditorOnDesktop, AClickOnTheMessageWindowClosesIt)
{
    auto& editor = show();
    editor.openPresetFolderNotFoundWndw();
    ASSERT_TRUE (pumpUntil ([&] { return editor.getBlurOverlay().getParentComponent() == &editor; }));
    auto* peer = editor.getPeer();
    ASSERT_NE (peer, nullptr);

    const auto centre = editor.getLocalBounds().getCentre().toFloat();
    mouseAt (*peer, centre, {});
    mouseAt (*peer, centre, juce::ModifierKeys::leftButtonModifier);
    mouseAt (*peer, centre, {});
    EXPECT_TRUE (pumpUntil ([&] { return editor.getMessageWindow() == nullptr; }));
    EXPECT_EQ (editor.getBlurOverlay().getParentComponent(), nullptr);
}

// Needs a display: the step-sequencer panel in a desktop window. The grid lights the playing
// step only while it is on screen (not scrolled out of the rack's view) and enabled; a real right click on Dice resets the steps
// and a left click throws new ones.
#include "GuiTestSupport.h"
#include "SourcePanelTestRig.h"

#include "gui/modrack/Mod_StepSeqPanel.h"

using namespace vo::test;

namespace
{
// The grid reads the playing step under key unitId * 100 + 50, here 1710050.
constexpr int stepSeqUnitId = 17100;

// The scene puts the panel's editor on the desktop, so the grid's highlight depends on real
// showing state.
struct ScreenScene : SourcePanelScene<Mod_StepSeqPanel>
{
    // prepare lets a test fill the unit's tree before the panel is built; the Dice test uses it to
    // set the step heights.
    explicit ScreenScene (const std::function<void (juce::ValueTree)>& prepare = {})
        : SourcePanelScene (stepSeqUnitId, prepare, "STPSQ")
    {
        editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor.setVisible (true);
        peer = editor.getPeer();
        pumpUntil ([this] { return editor.isShowing(); }, 5000);
    }
    ~ScreenScene() { editor.removeFromDesktop(); }

    // Presses and releases at the centre of c, in editor coordinates because events go through the
    // editor's peer; the first move with no buttons puts the pointer there before the press.
    void click (juce::Component& c, juce::ModifierKeys button)
    {
        const auto p = editor.getLocalPoint (&c, c.getLocalBounds().getCentre().toFloat());
        mouseAt (*peer, p, {});
        mouseAt (*peer, p, button);
        mouseAt (*peer, p, {});
    }

    Mslider& grid() { return panel->getGrid(); }
    void publishStep (float step) { editor.masterData->modDispSigMap.set (stepSeqUnitId * 100 + 50, step); }

    juce::ComponentPeer* peer = nullptr;
};
} // namespace

TEST (StepSeqPanelOnScreen, ThePlayingStepIsLitOnlyWhileTheGridIsShownAndEnabled)
{
    ScreenScene scene;
    ASSERT_TRUE (scene.started());
    auto& p = *scene.panel;
    auto& grid = scene.grid();
    // The highlight starts only once the editor is showing, which may be after the constructor's
    // wait.
    ASSERT_TRUE (pumpUntil ([&] { return grid.isHighlightRunning(); }, 5000));
    scene.publishStep (6.0f);
    EXPECT_TRUE (pumpUntil ([&] { return grid.getHighlightedStep() == 6; }, 5000));
    EXPECT_EQ (grid.getSlider (6).findColour (juce::Slider::thumbColourId).getARGB(), Mslider::playingColour);

    struct Case
    {
        const char* what;
        std::function<void (bool)> set; // true: the grid may run again
    };
    const Case cases[] = {
        { "power", [&] (bool on) { p.titleBar.powerButton.setToggleState (on, juce::sendNotificationSync); } },
        { "fold", [&] (bool run) { p.foldButton.setToggleState (! run, juce::sendNotificationSync); } },
        { "open editor", [&] (bool run) { p.openButton.setToggleState (! run, juce::sendNotificationSync); } },
        { "scrolled out of view", [out = scrollOutOfView (p)] (bool run) { out (! run); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.set (false);
        // Checked without pumping: switching off stops the highlight at once.
        EXPECT_FALSE (grid.isHighlightRunning());
        // Nothing moves meanwhile: the lit step stays.
        scene.publishStep (9.0f);
        // The step published while stopped is not taken up, so step 6 stays lit.
        EXPECT_EQ (grid.getHighlightedStep(), 6);
        c.set (true);
        // Running again picks up the newest published step, 9, with no further publish.
        EXPECT_TRUE (pumpUntil ([&] { return grid.isHighlightRunning() && grid.getHighlightedStep() == 9; }, 5000));
        // Step 6 is published back, so the next case starts with 6 lit and a move to 9 can be
        // seen.
        scene.publishStep (6.0f);
        EXPECT_TRUE (pumpUntil ([&] { return grid.getHighlightedStep() == 6; }, 5000));
    }
}

TEST (StepSeqPanelOnScreen, RightClickOnDiceResetsTheStepsAndLeftClickThrowsNewOnes)
{
    ScreenScene scene ([] (juce::ValueTree t)
                       {
                           // Each of the 16 heights, h10 to h25, starts at 0.5, so the sum starts
                           // at 8.0 and a reset shows as a sum of zero.
                           for (int s = 0; s < 16; ++s)
                               t.setProperty ("h" + juce::String (10 + s), 0.5, nullptr);
                       });
    ASSERT_TRUE (scene.started());
    auto& dice = scene.panel->diceButton;
    auto sum = [&]
    {
        double total = 0.0;
        for (int s = 0; s < 16; ++s)
            total += (double) scene.tree["h" + juce::String (10 + s)];
        return total;
    };
    scene.click (dice, juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE (pumpUntil ([&] { return sum() == 0.0; }, 5000));
    scene.click (dice, juce::ModifierKeys::leftButtonModifier);
    // The thrown values are not known in advance, so the test checks only that some height is
    // above zero.
    EXPECT_TRUE (pumpUntil ([&] { return sum() > 0.0; }, 5000));
}

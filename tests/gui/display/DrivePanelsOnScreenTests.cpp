// Needs a display: the drive panels' displays poll what their units publish only while they
// are showing, enabled and their panels unfolded, as their gate timers find them (the gate
// ticks are run by the test).
#include "EffectPanelTestRig.h"
#include "GuiTestSupport.h"

#include "gui/panels/tone/FX_FoldPnl.h"

using namespace vo::test;

namespace
{
using Fold = FX_FoldPnl;
constexpr int foldId = 32100;
} // namespace

// The poll runs only while the panel is showing, enabled and unfolded, as the gate finds it.
TEST (DrivePanelsOnScreen, TheFoldPollRunsOnlyWhileThePanelCanBeSeen)
{
    OnScreenPanelScene<Fold> scene (foldId);
    auto& p = *scene.panel;
    p.timerCallback (Fold::gateTimer);
    EXPECT_TRUE (p.isPolling());
    p.foldButton.setToggleState (true, juce::dontSendNotification);
    p.timerCallback (Fold::gateTimer);
    EXPECT_FALSE (p.isPolling());
    p.foldButton.setToggleState (false, juce::dontSendNotification);
    p.timerCallback (Fold::gateTimer);
    EXPECT_TRUE (p.isPolling());
    p.setVisible (false);
    p.timerCallback (Fold::gateTimer);
    EXPECT_FALSE (p.isPolling());
}


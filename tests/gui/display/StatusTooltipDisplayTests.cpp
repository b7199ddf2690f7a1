// Needs a display: the status line follows the mouse over a window on the desktop.
#include "gui/base/VoOverlays.h"

#include "GuiTestSupport.h"

using namespace vo::test;

namespace
{
// Moves the pointer over `window` as the window system reports it: through the window's peer.
void moveMouseTo (juce::Component& window, juce::Point<float> local)
{
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, local, juce::ModifierKeys(),
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::Time::currentTimeMillis());
    pumpPending();
}
} // namespace

TEST (StatusTooltip, ShowsTheTipOfWhatTheMouseIsOver)
{
    ASSERT_GT (juce::Desktop::getInstance().getDisplays().displays.size(), 0) << "no X display";

    juce::Component window;
    juce::TextButton withTip ("Time"), withoutTip ("Plain");
    withTip.setTooltip ("Delay time in ms");
    window.addAndMakeVisible (withTip);
    window.addAndMakeVisible (withoutTip);
    withTip.setBounds (0, 0, 200, 100);
    withoutTip.setBounds (0, 100, 200, 100);
    window.setBounds (100, 100, 200, 200);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    ASSERT_TRUE (pumpUntil ([&] { return window.isShowing() && window.getPeer() != nullptr; }));

    TooltipComponent status;
    status.setText ("stale", juce::dontSendNotification);

    moveMouseTo (window, { 100.0f, 50.0f });
    status.timerCallback();
    EXPECT_EQ (status.getText(), "Delay time in ms");

    moveMouseTo (window, { 100.0f, 150.0f });
    status.timerCallback();
    EXPECT_EQ (status.getText(), "");

    // The timer drives it on its own.
    moveMouseTo (window, { 100.0f, 50.0f });
    status.setText ("stale", juce::dontSendNotification);
    status.startTimer (20);
    EXPECT_TRUE (pumpUntil ([&] { return status.getText() == "Delay time in ms"; }));
    status.stopTimer();

    window.removeFromDesktop();
}

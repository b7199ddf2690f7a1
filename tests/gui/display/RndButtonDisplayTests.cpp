// Needs a display: real clicks on an RndButton.
#include "gui/base/AniControls.h"

#include "GuiTestSupport.h"

using namespace vo::test;

TEST (RndButtonOnScreen, RightClickIsKnownDuringTheClickCallbackAndALeftClickResetsIt)
{
    ScopedEditorLookAndFeel laf;
    juce::Component host;
    host.setBounds (60, 60, 200, 100);
    RndButton button;
    host.addAndMakeVisible (button);
    button.setBounds (10, 10, 80, 30);
    std::vector<bool> seen;
    // Each click records the button flag as the callback sees it, so the order of the entries
    // matches the order of the clicks.
    button.onClick = [&] { seen.push_back (button.lastClickWasRight); };
    host.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    host.setVisible (true);
    ASSERT_TRUE (pumpUntil ([&] { return host.isShowing() && host.getPeer() != nullptr; }));

    auto* peer = host.getPeer();
    ASSERT_NE (peer, nullptr);
    // Every event goes to (30, 20) in the host, which is inside the button at (10, 10) with size
    // 80 x 30.
    auto mouseAt = [peer] (juce::ModifierKeys mods)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { 30.0f, 20.0f }, mods,
                                juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
        pumpPending();
    };
    // A button-less move first, so the following press lands where the pointer already is.
    mouseAt ({});
    for (auto pressed : { juce::ModifierKeys::rightButtonModifier, juce::ModifierKeys::leftButtonModifier })
    {
        mouseAt (pressed);
        mouseAt ({});
    }
    // The right click reads true. The left click that follows reads false, so the flag is reset.
    EXPECT_EQ (seen, (std::vector<bool> { true, false }));
    host.removeFromDesktop();
}

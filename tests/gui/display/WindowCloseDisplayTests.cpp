// Needs a display: a window inside an editor-like host on the desktop is closed by a real
// click on its own close button, and the host deletes it only after the click handler
// has returned.
#include "gui/base/VoWindowHost.h"
#include "gui/base/VoWindows.h"

#include "GuiTestSupport.h"

using namespace vo::test;

namespace
{
struct Host : juce::Component, VoWindowHost
{
    void closeMessageWndw() override {}
    void removeChildWindow (const juce::String& id) override
    {
        if (window != nullptr && window->getComponentID() == id)
        {
            removeChildComponent (window.get());
            window.reset();
        }
    }

    std::unique_ptr<MyDocumentWindow> window;
};

} // namespace

TEST (MyDocumentWindowOnScreen, ClickOnItsCloseButtonRemovesItThroughTheHost)
{
    ScopedEditorLookAndFeel laf;
    Host host;
    host.setBounds (50, 50, 500, 400);
    host.window = std::make_unique<MyDocumentWindow> ("3", juce::Colours::black, juce::DocumentWindow::closeButton, 3);
    host.window->setComponentID ("3");
    host.window->setBounds (20, 20, 300, 200);
    host.addAndMakeVisible (*host.window);
    host.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    host.setVisible (true);
    ASSERT_TRUE (pumpUntil ([&] { return host.isShowing() && host.getPeer() != nullptr; }));

    auto* peer = host.getPeer();
    ASSERT_NE (peer, nullptr);
    auto* close = host.window->getCloseButton();
    ASSERT_NE (close, nullptr);
    const auto centre = host.getLocalPoint (close, close->getLocalBounds().getCentre()).toFloat();
    juce::Component::SafePointer<juce::Component> window (host.window.get());

    mouseAt (*peer, centre, juce::ModifierKeys());
    mouseAt (*peer, centre, juce::ModifierKeys::leftButtonModifier);
    mouseAt (*peer, centre, juce::ModifierKeys());
    EXPECT_NE (window, nullptr); // still alive right after the click
    EXPECT_TRUE (pumpUntil ([&] { return window == nullptr; }));

    host.removeFromDesktop();
}

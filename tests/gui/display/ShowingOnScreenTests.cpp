// Needs a display: the polls' cheap "is it showing" agrees with the framework's on a window on
// the desktop, whatever part of the chain is hidden.
#include "gui/base/VoGuiTiming.h"

#include "GuiTestSupport.h"

using namespace vo::test;

TEST (ShowingOnScreen, TheCheapCheckAgreesWithTheFrameworksAlongTheChain)
{
    juce::Component window, panel, display, loose;
    window.setBounds (40, 40, 300, 200);
    panel.setBounds (10, 10, 200, 100);
    display.setBounds (5, 5, 50, 50);
    panel.addAndMakeVisible (display);
    window.addAndMakeVisible (panel);

    // Compares the cheap check with the framework's for each of the four components, including the
    // parentless loose one that never reaches the desktop and so must read not showing every time;
    // only then does it look at the display against the case's expectation.
    const auto agree = [&] (bool expected)
    {
        for (auto* c : { &window, &panel, &display, &loose })
            if (VoGuiTiming::isShowing (*c) != c->isShowing())
                return false;
        return display.isShowing() == expected;
    };
    // Before addToDesktop the window has no peer, so nothing in the chain can be showing.
    EXPECT_TRUE (agree (false)); // no window yet
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    // The window system may show the window only after setVisible returns, so the test pumps until
    // it does.
    ASSERT_TRUE (pumpUntil ([&] { return window.isShowing(); }, 3000));

    const struct
    {
        const char* what;
        juce::Component* hidden;
        bool shows;
    } cases[] = {
        { "everything visible", nullptr, true },
        { "the display hidden", &display, false },
        { "its panel hidden", &panel, false },
        { "the window hidden", &window, false },
    };
    // Each case hides one link of the chain and shows it again afterwards, so the next case starts
    // with everything visible.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        if (c.hidden != nullptr)
            c.hidden->setVisible (false);
        EXPECT_TRUE (agree (c.shows));
        if (c.hidden != nullptr)
            c.hidden->setVisible (true);
    }
    window.removeFromDesktop();
    // Once off the desktop, every component reads not showing again.
    EXPECT_TRUE (agree (false));
}

// Needs a display: the tremolo's wave display polls what its engine publishes only while it
// is showing, enabled and its panel unfolded, and the wow-and-flutter panel's dot follows the
// wow phase once its power is back.
#include "gui/panels/modpitch/FX_TrePanPnl.h"
#include "gui/panels/modpitch/FX_WowFlutterPnl.h"

#include "GuiTestSupport.h"
#include "MessagePump.h"

using namespace vo::test;

namespace
{
constexpr int timeoutMs = 5000;

// One unit panel in a window of its own, bound to its tree (filled first by `prepare`).
template <typename Panel>
struct PanelOnScreen
{
    PanelOnScreen (int id, const std::function<void (juce::ValueTree)>& prepare = {}) : tree ("F" + juce::String (id))
    {
        if (prepare)
            prepare (tree);
        panel = std::make_unique<Panel> (id, "UNIT", tree, undo, md);
        host.setBounds (60, 60, Panel::width + 20, 200);
        host.addAndMakeVisible (*panel);
        panel->setAttaches (tree);
        panel->setBounds (10, 10, Panel::width, 182);
        host.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        host.setVisible (true);
    }
    ~PanelOnScreen()
    {
        panel.reset();
        host.removeFromDesktop();
    }

    bool started() { return pumpUntil ([this] { return panel->hasStarted(); }, timeoutMs); }

    juce::UndoManager undo;
    MasterData md { &undo };
    juce::ValueTree tree;
    juce::Component host;
    std::unique_ptr<Panel> panel;
};
} // namespace

// Shown, enabled and unfolded the display takes the engine's flag every 60 ms; greyed by the
// power or folded it stops at its gate's next look (every second) and leaves the flag raised;
// hidden it stops at once; back again it takes the flag once more.
TEST (TremoloDisplayOnScreen, PollsOnlyWhileShowingEnabledAndUnfolded)
{
    PanelOnScreen<FX_TrePanPnl> screen (22100);
    ASSERT_TRUE (screen.started());
    auto& panel = *screen.panel;
    auto& display = panel.display;
    const int flag = 22100 * 100 + 50;
    const auto flagTaken = [&] { return screen.md.fxDispSigMap.get (flag) == 0.0f; };
    const auto raise = [&] { screen.md.fxDispSigMap.set (flag, 1.0f); };

    screen.md.fxDispSigMap.set (22100 * 100 + 55, 1.0f); // full depth
    raise();
    ASSERT_TRUE (pumpUntil (flagTaken, timeoutMs));
    EXPECT_TRUE (display.isPolling());
    ASSERT_TRUE (pumpUntil ([&] { return ! display.getCurve (TrePanWaveDispPanel::plainCurve).isEmpty(); }, timeoutMs))
        << "painted on the screen";

    struct Case
    {
        const char* what;
        std::function<void (bool)> stop; // true stops, false lets it go on
        bool atOnce;
    };
    const Case cases[] = {
        { "power off", [&] (bool off) { panel.titleBar.powerButton.setToggleState (! off, juce::sendNotificationSync); }, false },
        { "folded", [&] (bool off) { panel.foldButton.setToggleState (off, juce::dontSendNotification); }, false },
        { "panel hidden", [&] (bool off) { panel.setVisible (! off); }, true },
        { "scrolled out of view", [&] (bool off)
          {
              panel.setTopLeftPosition (off ? screen.host.getWidth() + 10 : 10, 10);
              VoShownAware::tellAll (screen.host);
          },
          true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.stop (true);
        if (c.atOnce)
        {
            EXPECT_FALSE (display.isPolling());
        }
        else
        {
            // The gate looks once a second and stops the poll then.
            EXPECT_TRUE (display.isTimerRunning (TrePanWaveDispPanel::gateTimer));
            EXPECT_EQ (display.getTimerInterval (TrePanWaveDispPanel::gateTimer), TrePanWaveDispPanel::gateMs);
            ASSERT_TRUE (pumpUntil ([&] { return ! display.isPolling(); }, timeoutMs));
        }
        raise();
        pumpPastDelay (3 * TrePanWaveDispPanel::pollMs);
        EXPECT_FALSE (flagTaken()) << "nothing polls";

        c.stop (false);
        ASSERT_TRUE (pumpUntil (flagTaken, timeoutMs)) << "polling again";
        EXPECT_TRUE (display.isPolling());
    }
}

// A wow unit restored off shows no display; its power on shows the curve and the dot follows
// the published wow phase.
TEST (WowFlutterPanelOnScreen, PowerOnShowsTheCurveAndMovesTheDot)
{
    PanelOnScreen<FX_WowFlutterPnl> screen (23100, [] (juce::ValueTree t) { t.setProperty ("a", 0, nullptr); });
    ASSERT_TRUE (screen.started());
    auto& display = screen.panel->display;
    ASSERT_TRUE (pumpUntil ([&] { return ! display.isFollowing(); }, timeoutMs));
    EXPECT_FALSE (display.isShowing());

    const int phase = 23100 * 100 + 50;
    const auto dotAt = [&] (float p)
    {
        const auto dot = display.dot.getPath().getBounds();
        const auto area = display.getArea();
        return ! dot.isEmpty() && std::abs (dot.getCentreX() - (area.getX() + p * area.getWidth())) < 0.01f;
    };
    screen.md.fxDispSigMap.set (phase, 0.25f);
    screen.panel->titleBar.powerButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (display.isShowing());
    EXPECT_TRUE (display.curve.isVisible());
    ASSERT_TRUE (pumpUntil ([&] { return ! display.curve.getPath().isEmpty(); }, timeoutMs)) << "the curve is built again";
    ASSERT_TRUE (pumpUntil ([&] { return dotAt (0.25f); }, timeoutMs));
    screen.md.fxDispSigMap.set (phase, 0.6f);
    ASSERT_TRUE (pumpUntil ([&] { return dotAt (0.6f); }, timeoutMs)) << "the dot moves with the phase";
}

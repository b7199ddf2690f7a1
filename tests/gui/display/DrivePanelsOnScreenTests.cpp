// Needs a display: the drive panels' displays poll what their units publish only while they
// can be seen (showing, enabled, their panels unfolded and switched on, not scrolled out of
// their lane's view), as their gate timers find them (the gate ticks are run by the test); a
// scroll or fold of the lane, and the fold's power switch, have the gate look at once.
#include "EffectPanelTestRig.h"
#include "GuiTestSupport.h"

#include "gui/panels/tone/FX_FoldPnl.h"
#include "gui/panels/tone/FX_LofiPnl.h"

#include <string>

using namespace vo::test;

namespace
{
using Fold = FX_FoldPnl;
using Lofi = FX_LofiPnl;
constexpr int foldId = 32100, lofiId = 29100;

// What one display's gate does, for the table of the ways its panel can go out of sight.
struct Gate
{
    std::function<void()> look;              // one tick of the gate
    std::function<bool()> polling;           // the poll (and its drawing) runs
    std::function<void (int)> publish;       // the unit publishes its n-th new value
    std::function<bool (int)> shows;         // the display took the n-th value
    bool powerTellsTheGate;                  // a switch of the power makes the gate look
};

// Each way stops the poll, as the gate finds it (a scroll, and the power where it tells the
// gate, at once); undone, the poll runs again and reads what the unit publishes.
void pollsOnlyWhileThePanelCanBeSeen (FX_EffectPanelBase& panel, const Gate& gate)
{
    gate.look();
    ASSERT_TRUE (gate.polling());
    int round = 0;
    for (const auto& c : pollStoppers (panel))
    {
        SCOPED_TRACE (c.what);
        const std::string what = c.what;
        const bool atOnce = what == "scrolled out of view" || (gate.powerTellsTheGate && what == "switched off");
        c.stop (true);
        if (! atOnce)
            gate.look();
        EXPECT_FALSE (gate.polling());
        gate.look();
        EXPECT_FALSE (gate.polling()) << "the gate keeps it stopped";

        c.stop (false);
        if (! atOnce)
            gate.look();
        ASSERT_TRUE (gate.polling());
        gate.publish (++round);
        ASSERT_TRUE (pumpUntil ([&] { return gate.shows (round); })) << "it reads the unit again";
    }
}
} // namespace

// The fold's drive poll, as its gate finds the panel.
TEST (DrivePanelsOnScreen, TheFoldPollRunsOnlyWhileThePanelCanBeSeen)
{
    OnScreenPanelScene<Fold> scene (foldId);
    auto& p = *scene.panel;
    auto& map = scene.editor.masterData->fxDispSigMap;
    const auto drive = [] (int n) { return 0.05f + 0.1f * (float) n; };
    pollsOnlyWhileThePanelCanBeSeen (p, { [&p] { p.timerCallback (Fold::gateTimer); }, [&p] { return p.isPolling(); },
                                          [&] (int n) { map.set (foldId * 100 + 50, drive (n)); },
                                          [&] (int n) { return p.getLastDrive() == drive (n); }, true });
}

// The lo-fi display's poll and draw timers, as its watchdog finds the panel.
TEST (DrivePanelsOnScreen, TheLofiPollRunsOnlyWhileThePanelCanBeSeen)
{
    OnScreenPanelScene<Lofi> scene (lofiId);
    auto& d = scene.panel->display;
    auto& map = scene.editor.masterData->fxDispSigMap;
    const auto rate = [] (int n) { return 20000 - 1000 * n; };
    pollsOnlyWhileThePanelCanBeSeen (*scene.panel,
                                     { [&d] { d.timerCallback (LofiDispPanel::watchdogTimer); },
                                       [&d] { return d.isTimerRunning (LofiDispPanel::pollTimer) || d.isTimerRunning (LofiDispPanel::drawTimer); },
                                       [&] (int n)
                                       {
                                           map.set (lofiId * 100 + 51, (float) rate (n));
                                           map.set (lofiId * 100 + 52, 8.0f);
                                           map.set (lofiId * 100 + 50, 1.0f);
                                       },
                                       [&] (int n) { return d.getLastParams().rate == rate (n); }, false });
}

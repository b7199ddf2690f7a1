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

// Whether a stopper reaches the gate by itself (the rest wait for its next look).
bool stopsAtOnce (const PollStopper& c, bool powerTellsTheGate)
{
    const std::string what = c.what;
    return what == "scrolled out of view" || (powerTellsTheGate && what == "switched off");
}
} // namespace

// The drive poll runs only while the panel can be seen, as the gate finds it.
TEST (DrivePanelsOnScreen, TheFoldPollRunsOnlyWhileThePanelCanBeSeen)
{
    OnScreenPanelScene<Fold> scene (foldId);
    auto& p = *scene.panel;
    auto& map = scene.editor.masterData->fxDispSigMap;
    p.timerCallback (Fold::gateTimer);
    ASSERT_TRUE (p.isPolling());

    float drive = 0.2f;
    for (const auto& c : pollStoppers (p))
    {
        SCOPED_TRACE (c.what);
        c.stop (true);
        if (! stopsAtOnce (c, true))
            p.timerCallback (Fold::gateTimer);
        EXPECT_FALSE (p.isPolling());
        p.timerCallback (Fold::gateTimer);
        EXPECT_FALSE (p.isPolling()) << "the gate keeps it stopped";

        c.stop (false);
        if (! stopsAtOnce (c, true))
            p.timerCallback (Fold::gateTimer);
        ASSERT_TRUE (p.isPolling());
        drive += 0.1f;
        map.set (foldId * 100 + 50, drive);
        ASSERT_TRUE (pumpUntil ([&] { return p.getLastDrive() == drive; })) << "it reads the drive again";
    }
}

// The lo-fi display's poll and draw timers run only while the panel can be seen, as the
// watchdog finds it.
TEST (DrivePanelsOnScreen, TheLofiPollRunsOnlyWhileThePanelCanBeSeen)
{
    OnScreenPanelScene<Lofi> scene (lofiId);
    auto& p = *scene.panel;
    auto& d = p.display;
    auto& map = scene.editor.masterData->fxDispSigMap;
    const auto look = [&d] { d.timerCallback (LofiDispPanel::watchdogTimer); };
    look();
    ASSERT_TRUE (d.isPolling());

    int rate = 20000;
    for (const auto& c : pollStoppers (p))
    {
        SCOPED_TRACE (c.what);
        c.stop (true);
        if (! stopsAtOnce (c, false))
            look();
        EXPECT_FALSE (d.isTimerRunning (LofiDispPanel::pollTimer));
        EXPECT_FALSE (d.isTimerRunning (LofiDispPanel::drawTimer));
        look();
        EXPECT_FALSE (d.isTimerRunning (LofiDispPanel::pollTimer)) << "the watchdog keeps it stopped";

        c.stop (false);
        if (! stopsAtOnce (c, false))
            look();
        ASSERT_TRUE (d.isPolling());
        rate -= 1000;
        map.set (lofiId * 100 + 51, (float) rate);
        map.set (lofiId * 100 + 52, 8.0f);
        map.set (lofiId * 100 + 50, 1.0f);
        ASSERT_TRUE (pumpUntil ([&] { return d.getLastParams().rate == rate; })) << "it reads the unit again";
    }
}

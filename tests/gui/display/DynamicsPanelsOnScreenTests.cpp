// Needs a display: the compressor's and the gate's displays read their unit's level and
// reduction only while they are showing, enabled and their panel unfolded (a supervising
// timer looks every second), and follow the unit again once they may.
#include "EffectPanelTestRig.h"
#include "GuiTestSupport.h"

#include "gui/panels/tone/FX_CompPnl.h"
#include "gui/panels/tone/FX_GatePnl.h"

using namespace vo::test;

namespace
{
constexpr int compId = 37100, gateId = 38100;

template <typename Panel>
using OnScreen = OnScreenPanelScene<Panel>;

// Publishes one level as the unit does: a new list holding it.
void publish (MasterData& md, int id, double level)
{
    md.curveDataMap.obtain (id).write (&level, 1);
}

template <typename Panel>
void expectPollingFollowsVisibilityEnablementFoldAndPower (OnScreen<Panel>& scene, int id,
                                                           const std::function<bool()>& polling)
{
    auto& p = *scene.panel;
    auto& md = *scene.editor.masterData;
    auto& d = p.display;
    ASSERT_TRUE (scene.started());

    // Showing and enabled: it polls within a second and draws the published level.
    ASSERT_TRUE (pumpUntil (polling));
    publish (md, id, 0.3);
    ASSERT_TRUE (pumpUntil ([&] { return ! d.dot.getPath().isEmpty(); }));
    auto drawn = d.dot.getPath().getBounds();

    double level = 0.3;
    for (const auto& c : pollStoppers (p))
    {
        SCOPED_TRACE (c.what);
        c.stop (true);
        ASSERT_TRUE (pumpUntil ([&] { return ! polling(); })) << "stopped at the supervisor's next look";
        drawn = d.dot.getPath().getBounds();
        level = level == 0.3 ? 0.05 : 0.3;
        publish (md, id, level);
        pumpPastDelay (300);
        EXPECT_EQ (d.dot.getPath().getBounds(), drawn) << "nothing read while stopped";

        c.stop (false);
        ASSERT_TRUE (pumpUntil ([&] { return d.dot.getPath().getBounds() != drawn; })) << "follows again";
        ASSERT_TRUE (pumpUntil ([&] { return std::abs (d.getLevel() - (float) level) < 0.001f; }));
    }
}
} // namespace

TEST (DynamicsDisplaysOnScreen, TheCompressorsAnimatorRunsOnlyWhileShowingEnabledAndUnfolded)
{
    OnScreen<FX_CompPnl> scene (compId);
    auto& d = scene.panel->display;
    expectPollingFollowsVisibilityEnablementFoldAndPower (scene, compId, [&] { return d.isAnimating(); });
}

TEST (DynamicsDisplaysOnScreen, TheGatesReadingRunsOnlyWhileShowingEnabledAndUnfolded)
{
    OnScreen<FX_GatePnl> scene (gateId);
    auto& d = scene.panel->display;
    expectPollingFollowsVisibilityEnablementFoldAndPower (scene, gateId, [&] { return d.isPolling(); });
}

// Hiding the compressor's panel forgets the level and the reduction; shown again, the dot
// and the bar come back with the next value the unit publishes.
TEST (DynamicsDisplaysOnScreen, HidingTheCompressorClearsItsLevelsAndTheyReturnWithTheNextValue)
{
    OnScreen<FX_CompPnl> scene (compId);
    auto& p = *scene.panel;
    auto& md = *scene.editor.masterData;
    auto& d = p.display;
    ASSERT_TRUE (scene.started());
    md.fxDispSigMap.set (compId * 100 + 50, 0.5f);
    publish (md, compId, 0.3);
    ASSERT_TRUE (pumpUntil ([&] { return ! d.dot.getPath().isEmpty() && ! d.bar.getPath().isEmpty(); }));

    p.setVisible (false);
    EXPECT_EQ (d.getLevel(), 0.0f);
    EXPECT_EQ (d.getReduction(), 0.0f);
    p.setVisible (true);
    publish (md, compId, 0.2);
    ASSERT_TRUE (pumpUntil ([&] { return std::abs (d.getLevel() - 0.2f) < 0.001f && d.getReduction() > 0.4f; }));
    EXPECT_FALSE (d.dot.getPath().isEmpty());
    EXPECT_FALSE (d.bar.getPath().isEmpty());
}

// Needs a display: in the modulation rack on the screen, a source's moving display follows only
// while the rack's view shows it; the rack's own scroll and a fold that moves it into or out of
// the view start and stop it at once, without waiting for the display's slow check.
#include "MessagePump.h"
#include "ModRackTestRig.h"

#include "gui/modrack/Mod_LfoPanel.h"

using namespace vo::test;

namespace
{
constexpr int numLfos = 16, timeoutMs = 5000;

struct OnScreenRack : ModRackRig
{
    OnScreenRack()
        : ModRackRig ([] (juce::ValueTree t)
                      {
                          juce::StringArray ids;
                          for (int i = 0; i < numLfos; ++i)
                              ids.add (juce::String (10100 + i));
                          setRack (t, "MOD:" + ids.joinIntoString (" "));
                      })
    {
        view->setTopLeftPosition (20, 20);
        view->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        view->setVisible (true);
        pumpUntil ([this] { return view->isShowing(); }, timeoutMs);
    }
    ~OnScreenRack() { view->removeFromDesktop(); }

    LfoWaveDispPanel& display (int index) { return dynamic_cast<Mod_LfoPanel&> (panel (index)).display; }
};
} // namespace

TEST (ModRackOnScreen, ADisplayFollowsOnlyWhileTheRacksViewShowsIt)
{
    OnScreenRack rig;
    auto& viewport = rig.view->getViewport();
    auto& first = rig.display (0);
    auto& last = rig.display (numLfos - 1);
    ASSERT_TRUE (pumpUntil ([&] { return first.isFollowing(); }, timeoutMs));
    ASSERT_GT (rig.panel (numLfos - 1).getX(), viewport.getViewWidth()) << "the last source lies beyond the view";
    EXPECT_FALSE (last.isFollowing()) << "scrolled out from the start";

    struct Case
    {
        const char* what;
        int viewX;
        bool firstFollows, lastFollows;
    };
    const Case cases[] = {
        { "scrolled to the far end", rig.rack().getWidth(), false, true },
        { "scrolled back", 0, true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        viewport.setViewPosition (c.viewX, 0);
        EXPECT_EQ (first.isFollowing(), c.firstFollows);
        EXPECT_EQ (last.isFollowing(), c.lastFollows);
    }

    // Every source but the last folded: the rack's new layout brings the last into the view.
    for (int i = 0; i < numLfos - 1; ++i)
        rig.panel (i).foldButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return (bool) rig.panel (numLfos - 2).foldButton.getToggleState(); }, timeoutMs));
    EXPECT_TRUE (last.isFollowing());
    EXPECT_TRUE (pumpUntil ([&] { return ! first.isFollowing(); }, timeoutMs)) << "folded";
}

// Needs a display: the shaper's position bar follows the published phase once per frame only
// while it is showing and enabled, and takes up the phase published meanwhile when it shows
// again, also when it was its parent that was hidden (noticed by its check once a second).
#include "gui/editors/ShaperPosPanel.h"

#include "core/MasterData.h"

#include "GuiTestSupport.h"
#include "MessagePump.h"

#include <functional>

using namespace vo::test;

namespace
{
constexpr int unitId = 19100, timeoutMs = 5000;
}

TEST (ShaperPositionOnScreen, TheBarFollowsThePhaseOnlyWhileShowingAndEnabled)
{
    MasterData md (nullptr);
    juce::Component window, parent;
    ShaperPosPanel position (unitId, md);
    window.setBounds (60, 60, 260, 40);
    window.addAndMakeVisible (parent);
    parent.setBounds (0, 0, 260, 40);
    parent.addAndMakeVisible (position);
    position.setBounds (10, 10, 222, 5); // the inner bar 220 wide
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);

    const auto publish = [&] (float phase) { md.modDispSigMap.set (unitId * 100 + ShaperPosPanel::phaseKey, phase); };
    const auto barTo = [&] (float width)
    { return std::abs (position.bar.getPath().getBounds().getWidth() - width) < 0.01f; };

    publish (0.25f);
    ASSERT_TRUE (pumpUntil ([&] { return barTo (55.0f); }, timeoutMs));
    EXPECT_TRUE (position.isFollowing());

    struct Case
    {
        const char* what;
        std::function<void (bool)> hide;
        bool barShownWhileOff;
    };
    const Case cases[] = {
        { "hidden", [&] (bool off) { position.setVisible (! off); }, true },
        { "disabled", [&] (bool off) { position.setEnabled (! off); }, false },
        { "parent hidden", [&] (bool off) { parent.setVisible (! off); }, true },
    };
    float phase = 0.25f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.hide (true);
        ASSERT_TRUE (pumpUntil ([&] { return ! position.isFollowing(); }, timeoutMs));
        EXPECT_EQ (position.bar.isVisible(), c.barShownWhileOff);
        EXPECT_EQ (position.isChecking(), c.barShownWhileOff) << "a disabled bar runs nothing";
        const int rebuilds = position.getRebuildCount();
        const float shown = phase;
        phase += 0.2f;
        publish (phase);
        pumpPending();
        EXPECT_TRUE (barTo (shown * 220.0f)) << "the bar keeps its place while stopped";
        EXPECT_EQ (position.getRebuildCount(), rebuilds);

        c.hide (false);
        ASSERT_TRUE (pumpUntil ([&] { return barTo (phase * 220.0f); }, timeoutMs)) << "the bar takes up the newest phase";
        EXPECT_TRUE (position.isFollowing());
        EXPECT_TRUE (position.bar.isVisible());
    }
    window.removeFromDesktop();
}

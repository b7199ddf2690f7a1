// Needs a display: the LFO's wave display and the 2-D LFO's figure display move their dots,
// and the shaper's position strip its bar, once per frame only while they are showing and
// enabled; switched off, folded, hidden with their window or scrolled out of the rack's view
// (the shaper's also while its full-size editor is open), they stop and the LFO's dot and the
// shaper's bar go with the next check (a scroll at once).
#include "GuiTestSupport.h"
#include "MessagePump.h"
#include "SourcePanelTestRig.h"

#include "gui/modrack/Mod_LfoPanel.h"
#include "gui/modrack/Mod_ShaperPanel.h"
#include "gui/modrack/Mod_TdLfoPanel.h"

#include <functional>

using namespace vo::test;

namespace
{
constexpr int timeoutMs = 5000;

template <typename Panel>
struct OnScreen : SourcePanelScene<Panel>
{
    explicit OnScreen (int id) : SourcePanelScene<Panel> (id)
    {
        this->editor.setBounds (40, 40, 400, 260);
        this->editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        this->editor.setVisible (true);
        pumpUntil ([this] { return this->editor.isShowing(); }, timeoutMs);
    }
    ~OnScreen() { this->editor.removeFromDesktop(); }

    void publish (float a, float b)
    {
        this->hub().modDispSigMap.set (this->unitId * 100 + 50, a);
        this->hub().modDispSigMap.set (this->unitId * 100 + 51, b);
    }
};

// The ways a display stops following, each undone again.
template <typename Panel>
std::vector<std::pair<const char*, std::function<void (bool)>>> stoppers (OnScreen<Panel>& s)
{
    auto& p = *s.panel;
    return { { "power off", [&p] (bool off) { p.titleBar.powerButton.setToggleState (! off, juce::sendNotificationSync); } },
             { "folded", [&p] (bool off) { p.foldButton.setToggleState (off, juce::sendNotificationSync); } },
             { "window hidden", [&s] (bool off) { s.editor.setVisible (! off); } },
             { "scrolled out of view", scrollOutOfView (p) } };
}
} // namespace

TEST (LfoDisplayOnScreen, TheDotFollowsOnlyWhileShowingAndEnabled)
{
    OnScreen<Mod_LfoPanel> s (10100);
    ASSERT_TRUE (s.started());
    auto& d = s.panel->display;
    ASSERT_TRUE (pumpUntil ([&] { return d.isFollowing(); }, timeoutMs));
    const auto area = d.getArea();
    float phase = 0.1f;
    const auto dotAt = [&] (float p)
    {
        return ! d.dot.getPath().isEmpty()
               && std::abs (d.dot.getPath().getBounds().getCentreX() - (area.getX() + p * area.getWidth())) < 0.01f;
    };
    s.publish (phase, 0.5f);
    ASSERT_TRUE (pumpUntil ([&] { return dotAt (phase) && d.dot.isVisible(); }, timeoutMs));

    for (const auto& [what, stop] : stoppers (s))
    {
        SCOPED_TRACE (what);
        stop (true);
        ASSERT_TRUE (pumpUntil ([&] { return ! d.isFollowing() && ! d.dot.isVisible(); }, timeoutMs));
        const auto held = d.dot.getPath();
        s.publish (phase += 0.2f, 0.5f);
        ASSERT_TRUE (pumpPastDelay (5 * VoStepAnimator::frameMs));
        EXPECT_EQ (d.dot.getPath(), held) << "the dot moved while stopped";

        stop (false);
        ASSERT_TRUE (pumpUntil ([&] { return dotAt (phase) && d.dot.isVisible(); }, timeoutMs))
            << "the newest phase is shown once it runs again";
    }
}

TEST (TdLfoDisplayOnScreen, TheDotFollowsOnlyWhileShowingAndEnabled)
{
    OnScreen<Mod_TdLfoPanel> s (11100);
    ASSERT_TRUE (s.started());
    auto& d = s.panel->display;
    ASSERT_TRUE (pumpUntil ([&] { return d.isFollowing(); }, timeoutMs));
    const float c = d.getMargin(), w = d.getArea().getWidth();
    float x = -0.8f;
    const auto dotAt = [&] (float px)
    {
        return ! d.dot.getPath().isEmpty()
               && std::abs (d.dot.getPath().getBounds().getCentreX() - ((px * 0.5f + 0.5f) * w + c)) < 0.01f;
    };
    s.publish (x, 0.0f);
    ASSERT_TRUE (pumpUntil ([&] { return dotAt (x); }, timeoutMs));

    for (const auto& [what, stop] : stoppers (s))
    {
        SCOPED_TRACE (what);
        stop (true);
        ASSERT_TRUE (pumpUntil ([&] { return ! d.isFollowing(); }, timeoutMs));
        const auto held = d.dot.getPath();
        s.publish (x += 0.5f, 0.0f);
        ASSERT_TRUE (pumpPastDelay (5 * VoStepAnimator::frameMs));
        EXPECT_EQ (d.dot.getPath(), held) << "the dot moved while stopped";

        stop (false);
        ASSERT_TRUE (pumpUntil ([&] { return dotAt (x); }, timeoutMs)) << "the newest point is shown once it runs again";
    }
}

TEST (ShaperPositionOnScreen, TheBarFollowsOnlyWhileShowingEnabledAndTheEditorClosed)
{
    OnScreen<Mod_ShaperPanel> s (19100);
    ASSERT_TRUE (s.started());
    auto& d = s.panel->getPosition();
    ASSERT_TRUE (pumpUntil ([&] { return d.isFollowing(); }, timeoutMs));
    const float w = d.getInnerBounds().getWidth();
    const auto barAt = [&] (float p)
    { return d.bar.isVisible() && std::abs (d.bar.getPath().getBounds().getWidth() - p * w) < 0.01f; };
    float phase = 0.25f;
    s.publish (phase, 0.0f);
    ASSERT_TRUE (pumpUntil ([&] { return barAt (phase); }, timeoutMs));

    // (A fold reaches the strip through the rack's new layout, which this scene has not:
    // tests/gui/ShaperPanelTests.cpp folds it in a rack.)
    auto ways = stoppers (s);
    std::erase_if (ways, [] (const auto& way) { return juce::String (way.first) == "folded"; });
    ways.emplace_back ("Open on", [&p = *s.panel] (bool off) { p.openButton.setToggleState (off, juce::sendNotificationSync); });
    for (const auto& [what, stop] : ways)
    {
        SCOPED_TRACE (what);
        stop (true);
        ASSERT_TRUE (pumpUntil ([&] { return ! d.isFollowing() && ! d.bar.isVisible(); }, timeoutMs));
        const int rebuilds = d.getRebuildCount();
        s.publish (phase += 0.15f, 0.0f);
        ASSERT_TRUE (pumpPastDelay (5 * VoStepAnimator::frameMs));
        EXPECT_EQ (d.getRebuildCount(), rebuilds) << "the bar moved while stopped";

        stop (false);
        ASSERT_TRUE (pumpUntil ([&] { return barAt (phase); }, timeoutMs)) << "the newest phase is shown once it runs again";
    }
}

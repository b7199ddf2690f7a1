// Needs a display: the three-band EQ and tilt EQ displays poll their units' new-curve flags once
// per frame only while they are showing, enabled and their panels unfolded and switched on (a
// gate timer looks every 800 ms), and draw what came meanwhile when they poll again; the tilt
// panel's start asks its unit for the curve; the EQ panel redraws its last curve and places
// its handles a second after it is shown, with nothing published.
#include "EffectPanelTestRig.h"
#include "GuiTestSupport.h"

#include "gui/panels/tone/FX_3BndEQPnl.h"
#include "gui/panels/tone/FX_TiltEqPnl.h"

using namespace vo::test;

namespace
{
constexpr int eqId = 26100, tiltId = 28100;

void publish (MasterData& md, int unitId, double magnitude)
{
    const std::vector<double> curve (80, magnitude);
    md.curveDataMap.obtain (unitId).write (curve.data(), 80);
    md.fxDispSigMap.set (unitId * 100 + 50, 1.0f);
}

// The curve drawn at a level: its outline centred there (flat curves).
bool drawnAt (const juce::DrawablePath& curve, float y)
{
    return ! curve.getPath().isEmpty() && std::abs (curve.getPath().getBounds().getCentreY() - y) < 0.01f;
}

// Both displays through what stops their polling and what lets it run again.
template <typename Panel, typename Display>
void pollsOnlyWhileShownEnabledUnfoldedAndOn (OnScreenPanelScene<Panel>& scene, Display& display, int unitId)
{
    const float plotHeight = (float) display.getHeight() - 2.0f;
    const auto yOf = [plotHeight] (double magnitude) { return Display::yOfDb (20.0f * std::log10 ((float) magnitude), plotHeight); };
    auto& p = *scene.panel;
    auto& md = *scene.editor.masterData;
    ASSERT_TRUE (pumpUntil ([&] { return display.isPolling(); }));
    publish (md, unitId, 0.5);
    ASSERT_TRUE (pumpUntil ([&] { return drawnAt (display.curve, yOf (0.5)); }));
    EXPECT_EQ (md.fxDispSigMap.get (unitId * 100 + 50), 0.0f);

    struct Case
    {
        const char* what;
        std::function<void (bool)> stop; // true stops, false lets it poll again
    };
    const Case cases[] = {
        { "folded", [&] (bool on) { p.foldButton.setToggleState (on, juce::sendNotificationSync); p.resized(); } },
        { "hidden", [&] (bool on) { p.setVisible (! on); } },
        { "switched off", [&] (bool on) { p.titleBar.powerButton.setToggleState (! on, juce::sendNotificationSync); } },
        { "scrolled out of view", scrollOutOfView (p) },
    };
    double level = 0.5;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.stop (true);
        ASSERT_TRUE (pumpUntil ([&] { return ! display.isPolling(); }));
        level = level == 0.5 ? 2.0 : 0.5;
        publish (md, unitId, level);
        pumpPastDelay (4 * VoStepAnimator::frameMs);
        EXPECT_EQ (md.fxDispSigMap.get (unitId * 100 + 50), 1.0f) << "nothing read while stopped";
        EXPECT_EQ (display.curve.isVisible(), std::string (c.what) != "switched off");

        c.stop (false);
        ASSERT_TRUE (pumpUntil ([&] { return drawnAt (display.curve, yOf (level)); })) << "what came meanwhile";
        EXPECT_TRUE (display.curve.isVisible());
    }
}
} // namespace

TEST (EqPanelsOnScreen, TheEqDisplayPollsOnlyWhileShownEnabledUnfoldedAndOn)
{
    OnScreenPanelScene<FX_3BndEQPnl> scene (eqId);
    pollsOnlyWhileShownEnabledUnfoldedAndOn (scene, scene.panel->display, eqId);
}

TEST (EqPanelsOnScreen, TheTiltDisplayPollsOnlyWhileShownEnabledUnfoldedAndOnAndItsStartAsksForTheCurve)
{
    OnScreenPanelScene<FX_TiltEqPnl> scene (tiltId);
    auto& md = *scene.editor.masterData;
    md.fxDispSigMap.set (tiltId * 100 + 60, 1.0f);
    ASSERT_TRUE (pumpUntil ([&] { return md.fxDispSigMap.get (tiltId * 100 + 60) == 0.0f; })) << "the start asks";
    pollsOnlyWhileShownEnabledUnfoldedAndOn (scene, scene.panel->display, tiltId);
}

// Shown again, the EQ panel redraws the curve last published (its flag long lowered) and puts
// its handles back where the knobs say, without anything new from the unit.
TEST (EqPanelsOnScreen, TheEqPanelShownAgainRedrawsTheLastCurveAndPlacesItsHandles)
{
    OnScreenPanelScene<FX_3BndEQPnl> scene (eqId);
    auto& p = *scene.panel;
    auto& display = p.display;
    auto& md = *scene.editor.masterData;
    ASSERT_TRUE (pumpUntil ([&] { return p.handlesStarted() && display.isPolling(); }));
    const float plotHeight = (float) display.getHeight() - 2.0f;
    publish (md, eqId, 1.0);
    ASSERT_TRUE (pumpUntil ([&] { return drawnAt (display.curve, EqDispPanel::yOfDb (0.0f, plotHeight)); }));

    p.setVisible (false);
    display.curve.setPath ({});
    display.getHandle (1).setTopLeftPosition (0, 0);
    scene.tree.setProperty ("c0", 1.0, nullptr); // as a load would write it
    p.setVisible (true);
    ASSERT_TRUE (pumpUntil ([&] { return drawnAt (display.curve, EqDispPanel::yOfDb (0.0f, plotHeight)); }));
    EXPECT_EQ (md.fxDispSigMap.get (eqId * 100 + 50), 0.0f);
    const auto mid = display.getBandArea (1);
    EXPECT_EQ (display.getHandle (1).getPosition(), juce::Point<int> (mid.getX() + (mid.getWidth() - 14) / 2, 0));
}

// Needs a display: the formant panel's vowel readout polls the unit's vowel only while the panel
// is showing, enabled, unfolded and switched on (a gate timer looks every second), and draws
// the vowel's letter anew once it polls again; the biquad's display, shown in its panel,
// draws the curve its unit publishes and polls only while its panel can be seen.
#include "EffectPanelTestRig.h"
#include "GuiTestSupport.h"

#include "gui/panels/tone/FX_BiquadPnl.h"
#include "gui/panels/tone/FX_FormantPnl.h"

#include "gui/panels/FxPanelLayout.h"

using namespace vo::test;

namespace
{
constexpr int formantId = 27100, biquadId = 24100;

template <typename Panel>
using OnScreen = OnScreenPanelScene<Panel>;

// The readout shows the letter: its caption outline is the letter's, laid into the readout.
bool shows (FX_FormantPnl& p, const juce::String& letter)
{
    juce::Path expected;
    FxLayout::addTextOutline (expected, letter, "Medium", 32.0f, p.getReadoutArea(), juce::Justification::centred);
    return p.captionPath.getPath() == expected;
}
} // namespace

TEST (FormantReadoutOnScreen, ShowsTheUnitsVowelWhileShownAndDrawsItAgainWhenItShowsAgain)
{
    OnScreen<FX_FormantPnl> scene (formantId);
    auto& p = *scene.panel;
    auto& map = scene.editor.masterData->fxDispSigMap;
    const int key = formantId * 100 + 51;
    EXPECT_EQ (p.getTimerInterval (FX_FormantPnl::gateTimer), 1000);

    // Nothing published yet: the key reads 0, "A".
    ASSERT_TRUE (pumpUntil ([&] { return p.getShownVowel() == 0; }));
    EXPECT_TRUE (shows (p, "A"));
    EXPECT_EQ (p.getTimerInterval (FX_FormantPnl::pollTimer), 60);

    // The unit's vowel, as its modulation moves it; the knob's own text stays its stored position.
    for (const auto& [published, letter] : { std::pair (3.0f, "O"), std::pair (7.0f, "U"), std::pair (1.0f, "E") })
    {
        map.set (key, published);
        ASSERT_TRUE (pumpUntil ([&] { return shows (p, letter); })) << published;
    }
    EXPECT_EQ (p.knobText (FX_FormantPnl::vowelKnob), "A");

    float vowel = 1.0f;
    for (const auto& c : pollStoppers (p))
    {
        SCOPED_TRACE (c.what);
        c.stop (true);
        // The gate stops the polling at its next look (within its second).
        ASSERT_TRUE (pumpUntil ([&] { return ! p.isTimerRunning (FX_FormantPnl::pollTimer); }));
        EXPECT_EQ (p.getShownVowel(), -1);
        vowel = vowel == 1.0f ? 2.0f : 1.0f;
        map.set (key, vowel);
        pumpPastDelay (3 * FX_FormantPnl::pollMs);
        EXPECT_EQ (p.getShownVowel(), -1) << "nothing read while stopped";

        c.stop (false);
        ASSERT_TRUE (pumpUntil ([&] { return p.getShownVowel() == (int) vowel; }));
        EXPECT_TRUE (shows (p, vowel == 1.0f ? "E" : "I"));
    }
}

// A biquad panel on the screen, its unit resting: the start asks for the curve, and once the
// unit answers (the test publishes as it would) the display draws it.
TEST (FilterPanelOnScreen, TheBiquadsDisplayDrawsTheCurveItsStartAskedFor)
{
    OnScreen<FX_BiquadPnl> scene (biquadId);
    auto& md = *scene.editor.masterData;
    auto& display = scene.panel->display;
    const int key = biquadId * 100;
    md.fxDispSigMap.set (key + 60, 1.0f);
    ASSERT_TRUE (pumpUntil ([&] { return md.fxDispSigMap.get (key + 60) == 0.0f; }));
    EXPECT_TRUE (display.curve.getPath().isEmpty());

    const float coefficients[6] { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };
    md.filterCoefMap.obtain (biquadId).write (coefficients, 6);
    md.fxDispSigMap.set (key + 50, 1.0f);
    md.fxDispSigMap.set (key + 60, 1.0f);
    ASSERT_TRUE (pumpUntil ([&] { return ! display.curve.getPath().isEmpty(); }));
    EXPECT_NEAR (display.curve.getPath().getBounds().getCentreY(), 0.5f * ((float) display.getHeight() - 2.0f), 0.01f)
        << "0 dB at mid height";
}

// The biquad's display follows its unit only while its panel can be seen: folded (before its
// lane has laid it out narrow), hidden, disabled, switched off or scrolled out of view, the
// gate's next look stops it; undone, the next look starts it again.
TEST (FilterPanelOnScreen, TheBiquadsDisplayPollsOnlyWhileItsPanelCanBeSeen)
{
    OnScreen<FX_BiquadPnl> scene (biquadId);
    ASSERT_TRUE (scene.started());
    auto& display = scene.panel->display;
    const auto look = [&] { display.timerCallback (FxFilterDispPanel::gateTimer); };
    look();
    ASSERT_TRUE (display.isPolling());
    for (const auto& c : pollStoppers (*scene.panel))
    {
        SCOPED_TRACE (c.what);
        c.stop (true);
        look();
        EXPECT_FALSE (display.isPolling());
        c.stop (false);
        look();
        EXPECT_TRUE (display.isPolling());
    }
}

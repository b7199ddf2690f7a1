// Needs a display: the filter and wow-and-flutter displays follow what the engine publishes
// once per frame only while they are showing and enabled, and take up what was published
// meanwhile when they show again.
#include "gui/panels/modpitch/WowFlutterDispPanel.h"
#include "gui/panels/tone/FxFilterDispPanel.h"

#include "GuiTestSupport.h"
#include "MessagePump.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace vo::test;

namespace
{
constexpr int unitId = 12100, timeoutMs = 5000;

// A window holding one display at (10, 10, 120, 100).
struct OnScreen
{
    explicit OnScreen (juce::Component& display)
    {
        host.setBounds (60, 60, 140, 120);
        host.addAndMakeVisible (display);
        display.setBounds (10, 10, 120, 100);
        host.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        host.setVisible (true);
    }
    ~OnScreen() { host.removeFromDesktop(); }

    juce::Component host;
};

void publish (MasterData& md, float gain)
{
    const float coefficients[6] { gain, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };
    md.filterCoefMap.obtain (unitId).write (coefficients, 6);
    md.fxDispSigMap.set (unitId * 100 + 50, 1.0f);
}
} // namespace

TEST (FilterDisplayOnScreen, PollsOnlyWhileShowingAndEnabledAndDrawsWhatCameMeanwhile)
{
    MasterData md (nullptr);
    FxFilterDispPanel display (unitId, md);
    EXPECT_FALSE (display.isPolling()) << "nothing is polled before the gate first looks";
    OnScreen screen (display);
    const auto flagTaken = [&] { return md.fxDispSigMap.get (unitId * 100 + 50) == 0.0f; };

    publish (md, 1.0f);
    ASSERT_TRUE (pumpUntil (flagTaken, timeoutMs));
    EXPECT_TRUE (display.isPolling());
    const auto at0dB = display.curve.getPath().getBounds();
    EXPECT_NEAR (at0dB.getCentreY(), 0.3f * 98.0f, 0.01f);

    struct Case
    {
        const char* what;
        std::function<void (bool)> hide; // true hides, false shows again
    };
    const Case cases[] = {
        { "hidden", [&] (bool off) { display.setVisible (! off); } },
        { "disabled", [&] (bool off) { display.setEnabled (! off); } },
        { "window hidden", [&] (bool off) { screen.host.setVisible (! off); } },
    };
    float gain = 1.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.hide (true);
        ASSERT_TRUE (pumpUntil ([&] { return ! display.isPolling(); }, timeoutMs));
        const auto before = display.curve.getPath();
        gain *= 0.5f;
        publish (md, gain);
        pumpPending(); // the stopped poll leaves the flag raised and the curve as it was
        EXPECT_FALSE (flagTaken());
        EXPECT_EQ (display.curve.getPath(), before);

        c.hide (false);
        ASSERT_TRUE (pumpUntil (flagTaken, timeoutMs)) << "the newest curve is drawn once it shows again";
        EXPECT_GT (display.curve.getPath().getBounds().getCentreY(), before.getBounds().getCentreY());
    }
}

TEST (WowFlutterDisplayOnScreen, TheDotFollowsThePhaseOnlyWhileShowingAndEnabled)
{
    MasterData md (nullptr);
    WowFlutterDispPanel display (md, 14100, juce::Colour (0xffb0b0b0));
    OnScreen screen (display);
    const int key = 14100 * 100 + 50;
    const auto dotAt = [&] (float phase)
    {
        const auto dot = display.dot.getPath().getBounds();
        const auto area = display.getArea();
        return ! dot.isEmpty() && std::abs (dot.getCentreX() - (area.getX() + phase * area.getWidth())) < 0.01f;
    };

    md.fxDispSigMap.set (key, 0.25f);
    ASSERT_TRUE (pumpUntil ([&] { return dotAt (0.25f); }, timeoutMs));
    EXPECT_TRUE (display.isFollowing());
    md.fxDispSigMap.set (key, -1.0f);
    ASSERT_TRUE (pumpUntil ([&] { return display.dot.getPath().isEmpty(); }, timeoutMs)) << "no position, no dot";

    struct Case
    {
        const char* what;
        std::function<void (bool)> stop; // true stops the following, false lets it go on
    };
    const Case cases[] = {
        { "hidden", [&] (bool off) { display.setVisible (! off); } },
        { "disabled", [&] (bool off) { display.setEnabled (! off); } },
        // A folded panel or a scrolled lane clips the display away; the rack tells it at once.
        { "clipped away", [&] (bool off)
          {
              display.setTopLeftPosition (off ? 200 : 10, 10);
              VoShownAware::tellAll (screen.host);
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        md.fxDispSigMap.set (key, 0.5f);
        ASSERT_TRUE (pumpUntil ([&] { return dotAt (0.5f); }, timeoutMs));
        c.stop (true);
        ASSERT_TRUE (pumpUntil ([&] { return ! display.isFollowing(); }, timeoutMs));
        md.fxDispSigMap.set (key, 0.75f);
        pumpPending();
        EXPECT_TRUE (dotAt (0.5f)) << "the dot keeps its place while stopped";
        EXPECT_EQ (display.curve.isVisible(), std::string (c.what) != "disabled");

        c.stop (false);
        ASSERT_TRUE (pumpUntil ([&] { return dotAt (0.75f); }, timeoutMs));
        EXPECT_TRUE (display.curve.isVisible());
    }
}

// The dot follows the phase every frame: it moves no component (on X11 each move of a showing
// component is a round trip to the server) and asks to repaint only the places it leaves and
// enters, not the display.
TEST (WowFlutterDisplayOnScreen, TheDotMovesNoComponentAndRepaintsOnlyWhereItWasAndGoes)
{
    MasterData md (nullptr);
    WowFlutterDispPanel display (md, 14100, juce::Colour (0xffb0b0b0));
    OnScreen screen (display);
    const int key = 14100 * 100 + 50;
    md.fxDispSigMap.set (key, 0.1f);
    ASSERT_TRUE (pumpUntil ([&] { return ! display.dot.getPath().isEmpty(); }, timeoutMs));
    auto* areas = &watchRepaintAreas (display.dot);
    const auto bounds = display.dot.getBounds();
    EXPECT_EQ (bounds, display.getLocalBounds());

    for (float phase : { 0.3f, 0.6f, 0.9f, 0.905f })
    {
        SCOPED_TRACE (phase);
        const auto from = display.dot.getPath().getBounds();
        areas->asked.clear();
        md.fxDispSigMap.set (key, phase);
        display.updatePosPath();
        const auto to = display.dot.getPath().getBounds();
        ASSERT_NE (to, from);
        EXPECT_EQ (display.dot.getBounds(), bounds) << "the dot moved a component";
        ASSERT_FALSE (areas->asked.empty());
        for (const auto& r : areas->asked)
            EXPECT_TRUE (r.toFloat().contains (from) || r.toFloat().contains (to)) << r.toString();
        const auto covered = [&] (juce::Rectangle<float> dot)
        { return std::any_of (areas->asked.begin(), areas->asked.end(), [&] (auto r) { return r.toFloat().contains (dot); }); };
        EXPECT_TRUE (covered (from) && covered (to)) << "a place of the dot left unpainted";
        int asked = 0;
        for (const auto& r : areas->asked)
            asked += r.getWidth() * r.getHeight();
        EXPECT_LE (asked, (int) (4.0f * (from.getWidth() + 4.0f) * (from.getHeight() + 4.0f))) << "more than the dot's places";
    }
}

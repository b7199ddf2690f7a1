// Needs a display: the filter and wow-and-flutter displays follow what the engine publishes
// once per frame only while they are showing and enabled, and take up what was published
// meanwhile when they show again.
#include "gui/panels/modpitch/WowFlutterDispPanel.h"
#include "gui/panels/tone/FxFilterDispPanel.h"

#include "GuiTestSupport.h"
#include "MessagePump.h"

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

    for (const bool byEnablement : { false, true })
    {
        SCOPED_TRACE (byEnablement ? "disabled" : "hidden");
        md.fxDispSigMap.set (key, 0.5f);
        ASSERT_TRUE (pumpUntil ([&] { return dotAt (0.5f); }, timeoutMs));
        byEnablement ? display.setEnabled (false) : display.setVisible (false);
        ASSERT_TRUE (pumpUntil ([&] { return ! display.isFollowing(); }, timeoutMs));
        md.fxDispSigMap.set (key, 0.75f);
        pumpPending();
        EXPECT_TRUE (dotAt (0.5f)) << "the dot keeps its place while stopped";
        if (byEnablement)
        {
            EXPECT_FALSE (display.curve.isVisible());
        }

        byEnablement ? display.setEnabled (true) : display.setVisible (true);
        ASSERT_TRUE (pumpUntil ([&] { return dotAt (0.75f); }, timeoutMs));
        EXPECT_TRUE (display.curve.isVisible());
    }
}

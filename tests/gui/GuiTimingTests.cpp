#include "gui/base/VoGuiTiming.h"

#include "GuiTestSupport.h"

using namespace vo::test;

TEST (GuiTiming, DeferredCallsSkipComponentsThatAreGone)
{
    int calls = 0;
    auto alive = std::make_unique<juce::Component>();
    auto gone = std::make_unique<juce::Component>();
    VoGuiTiming::callAsyncIfAlive (alive.get(), [&calls] { ++calls; });
    VoGuiTiming::callAsyncIfAlive (gone.get(), [&calls] { calls += 100; });
    VoGuiTiming::callAfterDelayIfAlive (alive.get(), 20, [&calls] { calls += 10; });
    VoGuiTiming::callAfterDelayIfAlive (gone.get(), 20, [&calls] { calls += 1000; });
    gone.reset();
    EXPECT_EQ (calls, 0);
    pumpPending();
    EXPECT_EQ (calls, 1);
    ASSERT_TRUE (pumpPastDelay (20));
    EXPECT_EQ (calls, 11);
}

TEST (GuiTiming, StepAnimatorStepsUntilItsStepSaysStop)
{
    int steps = 0;
    VoStepAnimator animator ([&steps] { return ++steps < 3; });
    EXPECT_FALSE (animator.isRunning());
    animator.start (5);
    EXPECT_TRUE (animator.isRunning());
    ASSERT_TRUE (pumpUntil ([&] { return ! animator.isRunning(); }));
    EXPECT_EQ (steps, 3);

    animator.start (0); // no interval: stays stopped
    EXPECT_FALSE (animator.isRunning());
    animator.start (5);
    animator.stop();
    ASSERT_TRUE (pumpPastDelay (20));
    EXPECT_EQ (steps, 3);
}

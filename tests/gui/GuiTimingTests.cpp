#include "gui/base/VoGuiTiming.h"

#include "GuiTestSupport.h"
#include "WindowBlanks.h"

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

// Shared timers of one interval tick in the same round, whenever each was started: a message
// posted by the round's first tick arrives only after the round's second one. Of two that stop
// each other, the first to tick keeps the other from ever ticking. Another interval has a clock
// of its own.
TEST (GuiTiming, SharedTimersOfOneIntervalTickInOneRound)
{
    int pending = 0, aTicks = 0, bTicks = 0, together = 0, cTicks = 0;
    const auto tickOfARound = [&]
    {
        together += pending > 0 ? 1 : 0;
        ++pending;
        juce::MessageManager::callAsync ([&pending] { --pending; });
    };
    VoSharedTick a ([&]
                    {
                        ++aTicks;
                        tickOfARound();
                    });
    VoSharedTick b ([&]
                    {
                        ++bTicks;
                        tickOfARound();
                    });
    VoSharedTick c ([&] { ++cTicks; });

    a.startTimer (30);
    ASSERT_TRUE (pumpUntil ([&] { return aTicks >= 1; }));
    ASSERT_TRUE (pumpPastDelay (12));
    ASSERT_EQ (together, 0);
    b.startTimer (30);
    c.startTimer (45);
    EXPECT_TRUE (b.isTimerRunning());
    EXPECT_EQ (b.getTimerInterval(), 30);
    ASSERT_TRUE (pumpUntil ([&] { return bTicks >= 4 && cTicks >= 2; }));
    a.stopTimer();
    b.stopTimer();
    c.stopTimer();
    EXPECT_EQ (together, bTicks);

    int xTicks = 0, yTicks = 0;
    VoSharedTick* y = nullptr;
    VoSharedTick x ([&]
                    {
                        ++xTicks;
                        y->stopTimer();
                    });
    VoSharedTick yTick ([&]
                        {
                            ++yTicks;
                            x.stopTimer();
                        });
    y = &yTick;
    x.startTimer (30);
    yTick.startTimer (30);
    ASSERT_TRUE (pumpUntil ([&] { return ! x.isTimerRunning() || ! yTick.isTimerRunning(); }));
    ASSERT_TRUE (pumpPastDelay (70));
    EXPECT_TRUE ((xTicks == 0) != (yTicks == 0)) << xTicks << " " << yTicks;
    x.stopTimer();
    yTick.stopTimer();
    pumpPending();
    EXPECT_EQ (pending, 0);
}

// Every shared timer may go from inside a tick, the one ticking too: the round ends safely, and
// a timer made afterwards ticks again.
TEST (GuiTiming, SharedTimersGoingInsideTheirOwnTickEndTheRoundSafely)
{
    struct SelfDeleting : VoSharedTimer
    {
        std::unique_ptr<SelfDeleting>* holder = nullptr;
        int* ticks = nullptr;
        void timerCallback() override
        {
            ++*ticks;
            holder->reset(); // nothing of this is touched after
        }
    };

    int ticks = 0;
    std::unique_ptr<SelfDeleting> first = std::make_unique<SelfDeleting>(), second = std::make_unique<SelfDeleting>();
    for (auto* t : { &first, &second })
    {
        (*t)->holder = t;
        (*t)->ticks = &ticks;
        (*t)->startTimer (20);
    }
    ASSERT_TRUE (pumpUntil ([&] { return first == nullptr && second == nullptr; }));
    EXPECT_EQ (ticks, 2);

    int laterTicks = 0;
    VoSharedTick later ([&] { ++laterTicks; });
    later.startTimer (15);
    ASSERT_TRUE (pumpUntil ([&] { return laterTicks >= 2; }));
}

// While a window's vertical blanks come, the shared clocks tick in them, not on their own in
// between (the message thread is woken once a frame, not twice), and a clock keeps its rate on
// average over blanks that come more often than it (never more ticks than its interval gives);
// when the blanks stop, the clocks run on their own again.
TEST (GuiTiming, SharedClocksTickInAWindowsBlanksWhileTheyCome)
{
    juce::Component window;
    VoSharedTimer::WindowBlanks blanks (window); // the window has no display: the test gives the blanks
    bool inBlank = false;
    int inside = 0, outside = 0;
    VoSharedTick frames ([&] { ++(inBlank ? inside : outside); });
    frames.startTimer (16);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    for (int n = 0; n < 60; ++n)
    {
        pumpMessages (10);
        inBlank = true;
        blanks.blanked();
        inBlank = false;
    }
    const double elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    EXPECT_GT (inside, 0);
    // A stall of the message thread longer than the blanks' grace lets the descriptor tick once.
    EXPECT_GT (inside, outside) << inside << " in blanks, " << outside << " between";
    EXPECT_LE (inside + outside, (int) (elapsed / 16.0) + 2) << elapsed << " ms";

    // No more blanks: the descriptor takes over.
    const int before = outside;
    EXPECT_TRUE (pumpUntil ([&] { return outside >= before + 3; }));
}

// A blank that ticks no clock leaves the descriptor as it is: it is armed again only when a
// clock ticked (its next tick moved), not at every blank.
TEST (GuiTiming, ABlankThatTicksNoClockLeavesTheDescriptorAsItIs)
{
    juce::Component window;
    VoSharedTimer::WindowBlanks blanks (window); // the window has no display: the test gives the blanks
    int ticks = 0;
    VoSharedTick slow ([&] { ++ticks; });
    slow.startTimer (100);

    const auto armings = VoSharedTimer::getDescriptorArmings();
    const int stalls = vo::test::giveBlanks (100, 10.0, [&] { blanks.blanked(); });
    const auto armed = VoSharedTimer::getDescriptorArmings() - armings;
    EXPECT_GE (ticks, 8);
    // One more for the first blank, which puts the descriptor off, and one after each stall of
    // a loaded machine.
    EXPECT_LE (armed, (std::uint64_t) (ticks + 2 + stalls)) << "armed " << armed << " times for " << ticks << " ticks in 100 blanks";
}

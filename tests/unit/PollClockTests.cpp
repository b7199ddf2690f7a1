// The housekeeping polls of the processor and its engines: one clock for every poll of the
// process, which wakes the message thread only when a poll is due, and each poll serves what
// was raised by its next tick.
#include "EngineTestSupport.h"
#include "MessagePump.h"
#include "WindowBlanks.h"

#include "core/PluginProcessor.h"
#include "core/PollClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace
{
using vo::test::pumpUntil;

// A poll that counts its ticks. Started after the poll it watches, it ticks right after it in
// every round where both are due: its next tick after a flag is raised comes once the watched
// poll of the same interval has had its next tick.
struct Probe : VoPollTimer
{
    explicit Probe (int intervalMs) { startTimer (intervalMs); }
    ~Probe() override { stopTimer(); }
    void timerCallback() override { ++ticks; }

    bool waitForNextTick()
    {
        const int seen = ticks.load();
        return pumpUntil ([&] { return ticks.load() > seen; });
    }

    std::atomic<int> ticks { 0 };
};

double elapsedMs (double since) { return juce::Time::getMillisecondCounterHiRes() - since; }
} // namespace

// Polls of one interval tick together, and polls of different intervals wherever their
// instants meet: the clock wakes the message thread no more often than the distinct instants
// of all its polls (10 and 25 ms: every 10 ms, and at the odd 25 ms instants; 100 and 150 ms
// fall on the 10 ms ones). Each poll ticks at most once per interval.
TEST (PollClock, WakesOnlyWhenAPollIsDueAndPollsOfOneRateTickTogether)
{
    Probe a10 (10), b10 (10), a25 (25), a100 (100), a150 (150);
    ASSERT_TRUE (a10.waitForNextTick());

    const auto rounds = VoPollTimer::getClockRounds();
    const int ticks10 = a10.ticks, ticksB10 = b10.ticks, ticks25 = a25.ticks, ticks100 = a100.ticks, ticks150 = a150.ticks;
    const double start = juce::Time::getMillisecondCounterHiRes();
    vo::test::pumpMessages (1000);
    const double ms = elapsedMs (start);

    const auto woke = (double) (VoPollTimer::getClockRounds() - rounds);
    EXPECT_LE (woke, ms / 10.0 + ms / 50.0 + 2.0);
    EXPECT_GT (woke, 0.0);
    EXPECT_LE (a10.ticks - ticks10, ms / 10.0 + 1.0);
    EXPECT_EQ (a10.ticks - ticks10, b10.ticks - ticksB10) << "two polls of 10 ms ticked apart";
    EXPECT_LE (a25.ticks - ticks25, ms / 25.0 + 1.0);
    EXPECT_LE (a100.ticks - ticks100, ms / 100.0 + 1.0);
    EXPECT_LE (a150.ticks - ticks150, ms / 150.0 + 1.0);

    // Nothing running: the clock stays asleep.
    for (auto* p : { &a10, &b10, &a25, &a100, &a150 })
        p->stopTimer();
    const auto quiet = VoPollTimer::getClockRounds();
    vo::test::pumpMessages (200);
    EXPECT_LE (VoPollTimer::getClockRounds() - quiet, 1u); // a round armed before the stops
}

// While an editor's window is open the framework wakes the message thread for each vertical
// blank: the polls tick in the blanks, and the clock does not wake the thread itself until the
// blanks stop.
TEST (PollClock, InAnOpenEditorsBlanksThePollsTickWithoutWakingTheThread)
{
    Probe a10 (10), a25 (25), a100 (100), a150 (150);
    ASSERT_TRUE (a10.waitForNextTick());

    // A second of blanks at 100 Hz, the rate the framework's windows use where the display
    // reports none.
    const auto rounds = VoPollTimer::getClockRounds();
    const int ticks10 = a10.ticks, ticks150 = a150.ticks;
    const double start = juce::Time::getMillisecondCounterHiRes();
    int blanks = 0;
    for (; blanks < 100; ++blanks)
    {
        const double at = start + 10.0 * blanks;
        pumpUntil ([&] { return juce::Time::getMillisecondCounterHiRes() >= at; });
        VoPollTimer::windowBlank();
    }
    EXPECT_LT (VoPollTimer::getClockRounds() - rounds, 25u) << "the clock woke the thread between blanks";
    EXPECT_GE (a10.ticks - ticks10, blanks / 2);
    EXPECT_GE (a150.ticks - ticks150, 4);

    // The blanks stop (the window closed): the clock takes over again.
    const int after = a10.ticks;
    ASSERT_TRUE (pumpUntil ([&] { return a10.ticks >= after + 3; }));
    EXPECT_GT (VoPollTimer::getClockRounds() - rounds, 0u);
}

// In the blanks the descriptor only stands by for the polls the blanks take: it is armed again
// when a poll ticked (its next tick moved), never for a blank that ticked nothing. The polls of
// a processor at rest (100 and 150 ms) under 100 Hz blanks tick about 13 times a second.
TEST (PollClock, InTheBlanksTheDescriptorIsArmedAgainOnlyWhenAPollTicked)
{
    Probe a100 (100), a150 (150);
    ASSERT_TRUE (a100.waitForNextTick());

    const auto armings = VoPollTimer::getClockArmings();
    const int ticks = a100.ticks + a150.ticks;
    const int stalls = vo::test::giveBlanks (100, 10.0, [] { VoPollTimer::windowBlank(); });
    const auto armed = VoPollTimer::getClockArmings() - armings;
    const int ticked = a100.ticks + a150.ticks - ticks;
    EXPECT_GE (ticked, 10);
    // One more for the first blank, which puts the descriptor off, and one after each stall of
    // a loaded machine.
    EXPECT_LE (armed, (std::uint64_t) (ticked + 2 + stalls)) << "armed " << armed << " times for " << ticked << " ticks in 100 blanks";
}

// A host deletes a plug-in on a thread of its own: a stop waits for the poll's callback that
// runs meanwhile, so the owner's members never go under it; a callback may stop another poll of
// its round, which then does not tick.
TEST (PollClock, AStopWaitsForTheRunningCallbackAndAStoppedPollDoesNotTick)
{
    struct Slow : VoPollTimer
    {
        ~Slow() override { stopTimer(); }
        void timerCallback() override
        {
            inside = true;
            std::this_thread::sleep_for (std::chrono::milliseconds (100));
            inside = false;
            ++ticks;
        }
        std::atomic<bool> inside { false };
        std::atomic<int> ticks { 0 };
    } slow;

    slow.startTimer (10);
    std::atomic<bool> stopped { false }, wasInside { true };
    std::thread host ([&] {
        while (! slow.inside)
            std::this_thread::yield();
        slow.stopTimer();
        wasInside = slow.inside.load();
        stopped = true;
    });
    ASSERT_TRUE (pumpUntil ([&] { return stopped.load(); }));
    host.join();
    EXPECT_FALSE (wasInside.load()) << "the stop returned while the callback ran";

    Probe victim (10);
    VoPollTick stopper ([&victim] { victim.stopTimer(); });
    stopper.startTimer (10);
    victim.stopTimer();
    victim.startTimer (10); // now after the stopper in the clock's order: due in the same rounds
    const int before = victim.ticks;
    Probe watch (10);
    ASSERT_TRUE (watch.waitForNextTick());
    ASSERT_TRUE (watch.waitForNextTick());
    EXPECT_EQ (victim.ticks.load(), before);
    EXPECT_FALSE (victim.isTimerRunning());
}

// A poll with a resting interval ticks at it from the tick that sends it to rest until it is
// woken; woken, its next tick comes with the next tick of its own interval. A poll without
// one does not rest.
TEST (PollClock, ARestingPollTicksAtItsRestingIntervalUntilWoken)
{
    struct Rester : Probe
    {
        Rester (int intervalMs, int restingMs) : Probe (0)
        {
            setRestingInterval (restingMs);
            startTimer (intervalMs);
        }
        ~Rester() override { stopTimer(); }
        void timerCallback() override
        {
            Probe::timerCallback();
            if (restOnTick)
                rest();
        }
        std::atomic<bool> restOnTick { true };
    };

    Rester rester (10, 100);
    Probe plain (25);
    ASSERT_TRUE (rester.waitForNextTick());
    ASSERT_TRUE (rester.isResting());
    plain.rest();
    EXPECT_FALSE (plain.isResting());

    // Resting: ticks every 100 ms, not every 10 ms; the 25 ms poll ticks on.
    const int restingTicks = rester.ticks, plainTicks = plain.ticks;
    const double start = juce::Time::getMillisecondCounterHiRes();
    vo::test::pumpMessages (600);
    const double ms = elapsedMs (start);
    EXPECT_LE (rester.ticks - restingTicks, ms / 100.0 + 1.0);
    EXPECT_GE (rester.ticks - restingTicks, 2);
    EXPECT_GE (plain.ticks - plainTicks, 8);

    // Woken, it ticks by the first tick of a 10 ms poll started after the wake, and then with
    // it in every round. (Started before the wake, the watching poll could see a grid instant
    // pass on a loaded machine between its tick and the wake, and tick once before the woken
    // poll's first tick. Started after it, its first tick is the woken poll's or a later one.)
    rester.restOnTick = false;
    const int beforeWake = rester.ticks;
    VoPollTimer::wakeRestingPolls();
    EXPECT_FALSE (rester.isResting());
    Probe watch (10);
    ASSERT_TRUE (watch.waitForNextTick());
    const int firstWoken = rester.ticks;
    EXPECT_GT (firstWoken, beforeWake);
    ASSERT_TRUE (watch.waitForNextTick());
    EXPECT_EQ (rester.ticks.load(), firstWoken + 1);
}

// A quiet processor's engine polls rest: the clock wakes the thread for the latency and source
// polls and the engines' resting ticks (every 100 ms), not every 10 ms. A flag raised on the
// message thread still reaches its poll by the next tick of that poll's interval; a unit's
// request for a new engine of itself, raised on the audio thread, by the resting interval's.
TEST (PollClock, AQuietProcessorsEnginePollsRestAndStillServeEveryRequest)
{
    AudioPluginAudioProcessor proc;
    proc.setRateAndBufferSizeDetails (48000.0, 512);
    proc.prepareToPlay (48000.0, 512);
    proc.getEngine().setUnitFactory (&vo::test::ProbeUnit::create);
    juce::AudioBuffer<float> io (3, 512);
    juce::MidiBuffer midi;
    const auto block = [&] (float firstSample = 0.0f) {
        io.clear();
        io.setSample (0, 0, firstSample);
        proc.processBlock (io, midi);
    };
    // The source polls start one second after construction; meanwhile the host plays silence.
    ASSERT_TRUE (pumpUntil ([&] {
        block();
        return proc.modDisplayValue.toString() == "1";
    }));

    // Rounds per second over a second of silence played about every 10 ms.
    const auto quietRounds = [&] {
        const auto rounds = VoPollTimer::getClockRounds();
        const double start = juce::Time::getMillisecondCounterHiRes();
        double nextBlock = start;
        pumpUntil ([&] {
            if (const auto now = juce::Time::getMillisecondCounterHiRes(); now >= nextBlock)
            {
                block();
                nextBlock = now + 10.0;
            }
            return elapsedMs (start) >= 1000.0;
        });
        return (double) (VoPollTimer::getClockRounds() - rounds) / (elapsedMs (start) / 1000.0);
    };
    EXPECT_LE (quietRounds(), 1000.0 / 100.0 + 1000.0 / 150.0 + 3.0);

    // An order change through the tree: built by the 10 ms poll's next tick. (The probe starts
    // after the change: started before it, a loaded machine may put a tick of the grid between
    // the two, and the probe's first tick would come before the poll that the change woke.)
    {
        juce::ValueTree unit ("F15100");
        proc.masterTree.appendChild (unit, nullptr);
        proc.masterTree.setProperty ("Z_c0", "FX:15100", nullptr);
        Probe probe (EngineMain::messageIntervalMs);
        ASSERT_TRUE (probe.waitForNextTick());
        EXPECT_EQ (proc.getEngine().getLane (0).getPlannedIds(), std::vector<int> { 15100 });
    }
    // The lane swaps the unit in and hands its package back; then the polls rest again.
    ASSERT_TRUE (pumpUntil ([&] {
        block();
        return proc.getEngine().getLane (0).getUnit (0) != nullptr;
    }));
    EXPECT_LE (quietRounds(), 1000.0 / 100.0 + 1000.0 / 150.0 + 3.0);

    // The unit asks for a new engine of itself from its block: a new engine is built by the
    // resting interval's next tick.
    {
        const int built = vo::test::ProbeUnit::constructed;
        proc.getEngine().getLane (0).getUnit (0)->setParamVal ("R", 1.0f);
        block (0.5f); // sound: the unit processes and asks
        block();      // the lane takes the request
        Probe probe (EngineMain::restingIntervalMs);
        ASSERT_TRUE (probe.waitForNextTick());
        EXPECT_EQ (vo::test::ProbeUnit::constructed.load(), built + 1);
    }
}

// Each housekeeping poll of the processor serves a flag raised for it by its next tick:
// the lanes' builds (10 ms), the modulation chain (25 ms), the latency report (100 ms) and
// the source display and order polls (150 ms).
TEST (PollClock, EveryPollOfTheProcessorServesItsFlagByItsNextTick)
{
    AudioPluginAudioProcessor proc;
    proc.setRateAndBufferSizeDetails (48000.0, 512);
    proc.prepareToPlay (48000.0, 512);
    auto& md = proc.getMasterData();
    juce::AudioBuffer<float> io (3, 512);
    juce::MidiBuffer midi;
    const auto block = [&] {
        io.clear();
        proc.processBlock (io, midi);
    };

    // The source polls start one second after construction.
    ASSERT_TRUE (pumpUntil ([&] { return proc.modDisplayValue.toString() == "1"; }));

    // Lanes: a unit put into lane 0 is built at the engine poll's next tick. (The probes of the
    // polls that rest start after the change that wakes them, as in the quiet processor's test.)
    {
        proc.getEngine().setUnitFactory (&vo::test::ProbeUnit::create);
        juce::ValueTree unit ("F15100");
        unit.setProperty ("L", 7, nullptr);
        proc.masterTree.appendChild (unit, nullptr);
        proc.masterTree.setProperty ("Z_c0", "FX:15100", nullptr);
        ASSERT_TRUE (md.fxData[0].orderChanged.load());
        Probe probe (EngineMain::messageIntervalMs);
        ASSERT_TRUE (probe.waitForNextTick());
        EXPECT_FALSE (md.fxData[0].orderChanged.load());
        EXPECT_EQ (proc.getEngine().getLane (0).getPlannedIds(), std::vector<int> { 15100 });
    }

    // Latency: the unit's 7 samples reach the host by the latency poll's next tick once a
    // block found them (from the message the tick posts, after the clock's round).
    {
        ASSERT_TRUE (pumpUntil ([&] {
            block();
            return proc.getReportedLatency() == 7;
        }));
        Probe probe (100);
        ASSERT_TRUE (probe.waitForNextTick());
        vo::test::pumpPending();
        EXPECT_EQ (proc.getLatencySamples(), 7);
    }

    // Modulation chain: a source in the rack's order is built at the chain poll's next tick
    // and plays from the next block.
    {
        const int lfo = 10100;
        md.modSrcData.modOrder.write (&lfo, 1);
        md.modSrcData.modChainChanged = true;
        VoPollTimer::wakeRestingPolls(); // as the rack does when it raises the flag
        Probe probe (ModEngineMain::timerIntervalMs);
        ASSERT_TRUE (probe.waitForNextTick());
        EXPECT_FALSE (md.modSrcData.modChainChanged.load());
        block();
        EXPECT_EQ (proc.getEngine().getModEngine().getSources().size(), 1u);
    }

    // Source display and order: both flip their values at the polls' next tick (the display
    // one through its 100 ms one-shot).
    {
        Probe probe (AudioPluginAudioProcessor::pollIntervalMs);
        const auto order = proc.modOrderValue.toString();
        md.modSrcData.modOrderChanged = true;
        md.modSrcData.modDisplayRefresh = true;
        ASSERT_TRUE (probe.waitForNextTick());
        EXPECT_FALSE (md.modSrcData.modOrderChanged.load());
        EXPECT_FALSE (md.modSrcData.modDisplayRefresh.load());
        EXPECT_NE (proc.modOrderValue.toString(), order);
    }
}

// The processor as a host drives it from threads of its own. With no editor attached the
// plug-in's messages (its polls) run on a thread of the framework's, so a host's loads and saves
// (from its UI thread or a worker) and its parameter writes are foreign to them. Here the
// message thread is this test's main thread, pumping its loop so that the polls run, while a
// loader thread loads and saves and an audio thread processes; scripts/tsan.sh runs these under
// ThreadSanitizer, where any two threads inside one tree at once are reported.
#include "AudioLoopThread.h"
#include "GoldenFigures.h"
#include "LoadedChildren.h"
#include "MessagePump.h"

#include "core/PluginProcessor.h"
#include "core/StateIO.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = vo::test::AudioLoopThread::blockSize;

std::unique_ptr<juce::XmlElement> goldenState (const char* name)
{
    const auto mb = vo::golden::stateBlob (name);
    return vo::state::readStateBlob (mb.getData(), (int) mb.getSize());
}

juce::MemoryBlock blobOf (const juce::XmlElement& state)
{
    juce::MemoryBlock mb;
    vo::state::writeStateBlob (state, mb);
    return mb;
}

struct PreparedProcessor
{
    PreparedProcessor()
    {
        proc.setRateAndBufferSizeDetails (rate, blockSize);
        proc.prepareToPlay (rate, blockSize);
    }
    AudioPluginAudioProcessor proc;
};
} // namespace

// Loads (multi-unit states, and the same with their units listed without trees, which the
// engines then create) and saves on a thread that is not the message thread, while the message
// thread runs the polls and audio plays: every save holds the loaded state's children once, no
// sample is non-finite, and (under ThreadSanitizer) no tree, undo manager or engine message side
// is touched by two threads at once.
TEST (HostThreadState, LoadsAndSavesOnAHostThreadBesideThePollsAndAudio)
{
    std::vector<std::unique_ptr<juce::XmlElement>> states;
    for (const auto* name : { "editor_heavy", "whole_1band", "whole_2band", "whole_3band" })
    {
        auto state = goldenState (name);
        ASSERT_NE (state, nullptr) << name;
        states.push_back (vo::test::withoutUnitTrees (*state));
        states.push_back (std::move (state));
    }
    std::vector<juce::MemoryBlock> blobs;
    for (const auto& s : states)
        blobs.push_back (blobOf (*s));

    PreparedProcessor host;
    auto& p = host.proc;
    vo::test::AudioLoopThread audio (p, &vo::test::AudioLoopThread::fillNoise, 500);

    // At least minLoads, then on for loadSeconds (at most maxLoads).
    constexpr int minLoads = 24, maxLoads = 300;
    constexpr double loadSeconds = 5.0;
    std::atomic<bool> loaderDone { false };
    std::atomic<int> loads { 0 };
    juce::StringArray mismatches;
    std::thread loader ([&] {
        const auto end = juce::Time::getMillisecondCounterHiRes() + loadSeconds * 1000.0;
        juce::Random rnd (9);
        for (int i = 0; i < maxLoads && (i < minLoads || juce::Time::getMillisecondCounterHiRes() < end); ++i)
        {
            const auto k = (size_t) ((i + rnd.nextInt (2)) % (int) blobs.size());
            p.setStateInformation (blobs[k].getData(), (int) blobs[k].getSize());
            juce::MemoryBlock saved;
            p.getStateInformation (saved);
            const auto savedXml = vo::state::readStateBlob (saved.getData(), (int) saved.getSize());
            if (const auto problem = vo::test::childrenMismatch (*states[k], savedXml.get()); problem.isNotEmpty())
                mismatches.add ("load " + juce::String (i) + ": " + problem);
            loads.fetch_add (1);
            std::this_thread::sleep_for (std::chrono::milliseconds (rnd.nextInt (6)));
        }
        loaderDone = true;
    });

    // The message thread: the polls run while the loads come.
    const bool finished = vo::test::pumpUntil ([&] { return loaderDone.load(); }, 600000);
    loader.join();
    ASSERT_TRUE (finished);
    EXPECT_GE (loads.load(), minLoads);
    EXPECT_TRUE (mismatches.isEmpty()) << mismatches.joinIntoString ("\n");
    EXPECT_GT (audio.blocks.load(), 20);
    EXPECT_EQ (audio.nonFinite.load(), 0);
}

// A control that a host moves (here on the test's main thread) while the instance rests on
// silence is taken by the next block: the first sounding block after each move plays the new
// output gain settled, as when the move comes between blocks on the audio thread.
TEST (HostThreadState, AControlMovedWhileTheInstanceRestsIsTakenByTheNextBlock)
{
    PreparedProcessor host;
    auto& p = host.proc;
    auto* outGain = p.apvts.getParameter ("Z_j");
    ASSERT_NE (outGain, nullptr);

    // The audio thread runs blocks back to back, silence until a block of DC is asked for; the
    // level of that block's output is handed back.
    std::atomic<bool> dcWanted { false }, dcPlayed { false };
    std::atomic<double> dcLevelDb { 0.0 };
    std::atomic<long> dcBlocks { 0 };
    vo::test::AudioLoopThread audio (
        p,
        [&] (juce::AudioBuffer<float>& buffer, long) {
            // The buffer holds the last block's output: that of the DC block is measured.
            if (dcPlayed.exchange (false))
            {
                dcLevelDb = juce::Decibels::gainToDecibels ((double) buffer.getRMSLevel (0, 0, blockSize), -200.0);
                dcBlocks.fetch_add (1);
            }
            buffer.clear();
            if (dcWanted.exchange (false))
            {
                for (int ch = 0; ch < 2; ++ch)
                    juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.25f, blockSize);
                dcPlayed = true;
            }
        },
        0);

    const auto restingBlocks = [&] { return p.getQuietRestBlocks(); };
    const auto waitForRest = [&] {
        const auto before = restingBlocks();
        return vo::test::pumpUntil ([&] { return restingBlocks() > before + 2; });
    };
    const auto blocksAfterNow = [&] (long n) {
        const auto target = audio.blocks.load() + n;
        return vo::test::pumpUntil ([&] { return audio.blocks.load() >= target; });
    };
    // Plays one DC block once the gain has had time to settle (16 blocks, 170 ms against its
    // 20 ms ramp) and returns its output's level.
    const auto dcLevelAfterSettling = [&] {
        EXPECT_TRUE (blocksAfterNow (16));
        const auto before = dcBlocks.load();
        dcWanted = true;
        EXPECT_TRUE (vo::test::pumpUntil ([&] { return dcBlocks.load() > before; }));
        return dcLevelDb.load();
    };
    const auto normalised = [&] (float db) { return outGain->convertTo0to1 (db); };

    outGain->setValueNotifyingHost (normalised (0.0f));
    ASSERT_TRUE (waitForRest());
    const double referenceDb = dcLevelAfterSettling();
    ASSERT_GT (referenceDb, -30.0);

    constexpr int trials = 400;
    constexpr std::array<float, 3> gainsDb { -12.0f, -24.0f, 0.0f };
    int offSettled = 0;
    juce::String firstMiss;
    for (int t = 0; t < trials; ++t)
    {
        ASSERT_TRUE (waitForRest()) << "trial " << t;
        const float db = gainsDb[(size_t) (t % 3)];
        outGain->setValueNotifyingHost (normalised (db));
        const double got = dcLevelAfterSettling();
        if (std::abs (got - (referenceDb + db)) > 0.05)
        {
            if (offSettled++ == 0)
                firstMiss << "trial " << t << ": " << got - referenceDb << " dB for " << db << " dB";
        }
    }
    EXPECT_EQ (offSettled, 0) << "first sounding blocks off the settled gain, first: " << firstMiss;
    EXPECT_EQ (audio.nonFinite.load(), 0);
}

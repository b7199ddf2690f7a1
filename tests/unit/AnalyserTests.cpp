#include "SignalTestUtils.h"

#include "engine/Analyser.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
constexpr double rate = 48000.0;
constexpr int bin = 100;
const double binFreq = bin * rate / 4096.0;

// An analyser with its FIFO sized for 48 kHz and its thread stopped, so that the test
// drives the frames itself.
struct AnalyserRig
{
    AnalyserRig()
    {
        an.setUp (rate);
        an.stop();
    }

    bool push (const std::vector<float>& x, int from, int n)
    {
        const float* ch[] = { x.data() + from };
        return an.pushSum (ch, 1, n);
    }

    // Pushes `x` in blocks of 512 and analyses after each block.
    void feed (const std::vector<float>& x)
    {
        for (int pos = 0; pos < (int) x.size(); pos += 512)
        {
            ASSERT_TRUE (push (x, pos, std::min (512, (int) x.size() - pos)));
            an.processPendingFrames();
        }
    }

    std::vector<float> spectrum()
    {
        std::vector<float> s;
        an.readNewSpectrum ([&] (const float* d, int n) { s.assign (d, d + n); });
        return s;
    }

    Analyser<float> an;
};

float maxOf (const std::vector<float>& v) { return v.empty() ? -1.0f : *std::max_element (v.begin(), v.end()); }
} // namespace

TEST (Analyser, FullScaleSineOnABinAveragesToOneAfterFourFrames)
{
    AnalyserRig rig;
    const auto tone = votest::sine (binFreq, rate, 4096 + 3 * 2048);
    rig.feed ({ tone.begin(), tone.begin() + 4096 });
    auto s = rig.spectrum();
    ASSERT_EQ (s.size(), 2048u);
    EXPECT_NEAR (s[bin], 0.25f, 0.005f);

    rig.feed ({ tone.begin() + 4096, tone.end() });
    s = rig.spectrum();
    EXPECT_NEAR (s[bin], 1.0f, 0.02f);
    EXPECT_EQ (std::max_element (s.begin(), s.end()) - s.begin(), bin);
    EXPECT_LT (s[bin + 10], 1.0e-3f); // the Hann window keeps the leakage narrow
    EXPECT_NEAR (rig.an.binFrequency (bin), binFreq, 1.0e-3);
}

TEST (Analyser, SilenceReadsZeroAndATonesTraceLeavesWithinFourSilentFrames)
{
    AnalyserRig rig;
    rig.feed (std::vector<float> (4096 + 2048, 0.0f));
    EXPECT_EQ (maxOf (rig.spectrum()), 0.0f);

    rig.feed (votest::sine (1000.0, rate, 4096 + 3 * 2048));
    EXPECT_GT (maxOf (rig.spectrum()), 0.5f);

    // The last frame with tone in it starts 2048 samples before the tone's end: after 2048
    // silent samples it is complete, then four frames of silence follow, 2048 samples apart.
    rig.feed (std::vector<float> (2048 + 3 * 2048, 0.0f));
    EXPECT_GT (maxOf (rig.spectrum()), 0.0f);
    rig.feed (std::vector<float> (2048, 0.0f));
    EXPECT_EQ (maxOf (rig.spectrum()), 0.0f);
}

// Long silence (frames past the four that empty the average skip the transform): every
// frame still announces a spectrum of exact zeros, after a tone as from the start, and a
// tone afterwards reads as it does on a fresh analyser.
TEST (Analyser, LongSilenceAnnouncesZerosEveryFrameAndATonePlaysAfterIt)
{
    AnalyserRig rig;
    const auto tone = votest::sine (binFreq, rate, 4096 + 3 * 2048);
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        rig.feed (std::vector<float> (4096 + 4 * 2048, 0.0f)); // the tone's last frames leave
        for (int frame = 0; frame < 6; ++frame)
        {
            rig.feed (std::vector<float> (2048, 0.0f));
            EXPECT_EQ (maxOf (rig.spectrum()), 0.0f) << frame;
        }
        rig.feed (tone);
        const auto s = rig.spectrum();
        ASSERT_EQ (s.size(), 2048u);
        EXPECT_NEAR (s[bin], 1.0f, 0.02f);
        EXPECT_EQ (std::max_element (s.begin(), s.end()) - s.begin(), bin);
    }
}

TEST (Analyser, HalfAFrameWaitsAndTheNextHalfCompletesIt)
{
    AnalyserRig rig;
    const std::vector<float> x (4096, 0.1f);
    ASSERT_TRUE (rig.push (x, 0, 2048));
    EXPECT_EQ (rig.an.processPendingFrames(), 0);
    EXPECT_TRUE (rig.spectrum().empty());
    ASSERT_TRUE (rig.push (x, 0, 2048));
    EXPECT_EQ (rig.an.processPendingFrames(), 1);
    EXPECT_FALSE (rig.spectrum().empty());
    // Half of the frame stays for the next one, which the following 2048 samples complete.
    EXPECT_EQ (rig.an.processPendingFrames(), 0);
    ASSERT_TRUE (rig.push (x, 0, 2048));
    EXPECT_EQ (rig.an.processPendingFrames(), 1);
}

TEST (Analyser, ABlockThatDoesNotFitIsDroppedWhole)
{
    AnalyserRig rig;
    ASSERT_EQ (rig.an.getFifoCapacity(), 48000);
    const std::vector<float> x (48000, 0.5f);
    ASSERT_TRUE (rig.push (x, 0, 47000));
    const int free = rig.an.getFifoFreeSpace();
    EXPECT_EQ (free, 999);
    EXPECT_FALSE (rig.push (x, 0, 1000));
    EXPECT_EQ (rig.an.getFifoFreeSpace(), free);
    EXPECT_TRUE (rig.push (x, 0, 999));
}

TEST (Analyser, ChannelsAreSummed)
{
    AnalyserRig rig;
    const auto a = votest::sine (binFreq, rate, 4096, 0.25f);
    const float* chans[] = { a.data(), a.data(), a.data(), a.data() };
    ASSERT_TRUE (rig.an.pushSum (chans, 4, 4096));
    rig.an.processPendingFrames();
    EXPECT_NEAR (rig.spectrum()[bin], 0.25f, 0.005f); // four quarter-scale channels read full scale
}

// Plays 8192 samples of a tone on `toneBin` to the running thread in blocks of 512, one every
// 10 ms, and waits up to 5 s for a spectrum whose peak is that bin.
static void expectTheThreadDeliversATone (Analyser<float>& an, int toneBin)
{
    const auto tone = votest::sine (toneBin * rate / 4096.0, rate, 8192);
    std::vector<float> s;
    for (int attempt = 0; attempt < 500; ++attempt)
    {
        if (attempt < 16)
        {
            const float* ch[] = { tone.data() + attempt * 512 };
            an.pushSum (ch, 1, 512);
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
        an.readNewSpectrum ([&] (const float* d, int n) { s.assign (d, d + n); });
        if (! s.empty() && std::max_element (s.begin(), s.end()) - s.begin() == toneBin)
            return;
    }
    ADD_FAILURE() << "no spectrum peaking at bin " << toneBin;
}

TEST (Analyser, ItsThreadDeliversSpectraAndRestartsWithANewQueueSize)
{
    Analyser<float> an;
    an.setUp (rate);
    EXPECT_TRUE (an.isThreadRunning());
    expectTheThreadDeliversATone (an, bin);

    // After a quiet spell the thread looks less often, but it still takes what comes.
    std::this_thread::sleep_for (std::chrono::milliseconds (400));
    expectTheThreadDeliversATone (an, 3 * bin);

    an.setUp (96000.0);
    EXPECT_TRUE (an.isThreadRunning());
    EXPECT_EQ (an.getFifoCapacity(), 96000);
    an.stop();
    EXPECT_FALSE (an.isThreadRunning());
}

// The thread rests while nothing it shows can change: silence on a silent average (an editor
// open on a silent project), or nothing written at all. The first block with something to show
// wakes it: a sounding block, or any block while the average still holds sound.
TEST (Analyser, ItsThreadRestsWhileOnlySilenceComesAndWakesOnTheFirstSound)
{
    Analyser<float> an;
    an.setUp (rate);
    const auto waitFor = [] (auto&& done) {
        for (int i = 0; i < 5000; ++i, std::this_thread::sleep_for (std::chrono::milliseconds (1)))
            if (done())
                return true;
        return false;
    };
    const std::vector<float> silence (512, 0.0f);
    const float* quiet[] = { silence.data() };
    const auto readPeak = [&an] {
        float peak = -1.0f;
        an.readNewSpectrum ([&] (const float* d, int n) { peak = *std::max_element (d, d + n); });
        return peak;
    };

    // Resting on silence, the thread leaves out the silence it is given. (The average reads 0
    // a frame before the thread knows it will stay so: until then it may rest until anything
    // comes, and the next silence wakes it.)
    // A caller that knows its block is silent may skip the hand-over exactly then.
    const auto restsOnSilence = [&]
    { return ! an.pushSum (quiet, 1, 512) && an.leavesSilenceOut() && an.isResting() && an.getFifoFreeSpace() >= 512; };

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        ASSERT_TRUE (waitFor (restsOnSilence));

        // A second of silence in real-time blocks of 512: the thread sleeps through it.
        const int wakes = an.getNumWakes();
        for (int block = 0; block < 94; ++block)
        {
            an.pushSum (quiet, 1, 512);
            std::this_thread::sleep_for (std::chrono::microseconds (10667));
        }
        EXPECT_EQ (an.getNumWakes(), wakes);
        EXPECT_TRUE (an.isResting());

        // The first sounding block wakes it, and the tone shows.
        expectTheThreadDeliversATone (an, (round + 1) * bin);

        // The editor closes: nothing is written, and the thread rests on the tone's average.
        ASSERT_TRUE (waitFor ([&] { return an.isResting(); }));
        const int restingWakes = an.getNumWakes();
        std::this_thread::sleep_for (std::chrono::milliseconds (300));
        EXPECT_EQ (an.getNumWakes(), restingWakes);
        // Resting on a sounding average, silence is what it must be given next.
        EXPECT_FALSE (an.leavesSilenceOut());

        // It opens again on silence: the silence wakes it, as the average still holds the tone,
        // until the average reads 0.
        ASSERT_TRUE (waitFor ([&] {
            an.pushSum (quiet, 1, 512);
            return readPeak() == 0.0f;
        }));
    }
}

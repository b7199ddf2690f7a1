#include "EngineTestSupport.h"
#include "SignalTestUtils.h"

#include "core/PluginProcessor.h"

#include <gtest/gtest.h>

#include <limits>

using votest::toDb;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// The processor used directly, as the framework's wrapper would: the default layout is a
// stereo input, a stereo output and an enabled mono side-chain.
class BlockFrame : public ::testing::Test
{
protected:
    void SetUp() override { proc = std::make_unique<AudioPluginAudioProcessor>(); }
    void TearDown() override { proc.reset(); }

    void prepare (double sr = rate, int block = blockSize)
    {
        proc->setRateAndBufferSizeDetails (sr, block);
        proc->prepareToPlay (sr, block);
    }

    void set (const char* id, float value) { proc->getMasterData().setParamVal (id, value); }

    // Puts a unit that delays its signal by `latency` samples into lane 0, so that the engine
    // reports that latency (in one-band serial routing the wet path is that delay alone).
    // Takes effect at the next prepare, which installs the unit at once.
    void setEngineLatency (int latency)
    {
        proc->getEngine().setUnitFactory (&vo::test::ProbeUnit::create);
        juce::ValueTree unit ("F15100");
        unit.setProperty ("L", latency, nullptr);
        proc->masterTree.appendChild (unit, nullptr);
        proc->masterTree.setProperty ("Z_c0", "FX:15100", nullptr);
        proc->getEngine().handleMessageThreadWork();
    }

    // Runs `left`/`right` (and the side-chain) through the processor in blocks of `block`
    // samples; returns the two output channels.
    std::array<std::vector<float>, 2> run (const std::vector<float>& left, const std::vector<float>& right,
                                           const std::vector<float>* sideChain = nullptr, int block = blockSize,
                                           juce::MidiBuffer* midi = nullptr)
    {
        const int n = (int) left.size();
        const int mainIns = proc->getMainBusNumInputChannels();
        const int scIns = proc->getChannelCountOfBus (true, 1);
        const int channels = std::max (proc->getTotalNumInputChannels(), proc->getTotalNumOutputChannels());
        std::array<std::vector<float>, 2> out { std::vector<float> ((size_t) n), std::vector<float> ((size_t) n) };
        juce::AudioBuffer<float> io (channels, block);
        juce::MidiBuffer none;
        for (int pos = 0; pos < n; pos += block)
        {
            const int len = std::min (block, n - pos);
            io.setSize (channels, len, false, false, true);
            io.clear();
            io.copyFrom (0, 0, left.data() + pos, len);
            if (mainIns > 1)
                io.copyFrom (1, 0, right.data() + pos, len);
            for (int ch = 0; ch < scIns && sideChain != nullptr; ++ch)
                io.copyFrom (mainIns + ch, 0, sideChain[ch].data() + pos, len);
            proc->processBlock (io, midi != nullptr ? *midi : none);
            for (int ch = 0; ch < 2; ++ch)
                std::copy_n (io.getReadPointer (ch), len, out[(size_t) ch].data() + pos);
        }
        return out;
    }

    std::array<std::vector<float>, 2> run (const std::vector<float>& mono) { return run (mono, mono); }

    std::unique_ptr<AudioPluginAudioProcessor> proc;
};

std::vector<float> noise (int n, int seed = 3, float amp = 0.5f)
{
    juce::Random r (seed);
    std::vector<float> v ((size_t) n);
    for (auto& x : v)
        x = amp * (2.0f * r.nextFloat() - 1.0f);
    return v;
}

double rmsDb (const std::vector<float>& v, int from)
{
    double s = 0.0;
    for (size_t i = (size_t) from; i < v.size(); ++i)
        s += (double) v[i] * v[i];
    return toDb (std::sqrt (s / (double) (v.size() - (size_t) from)));
}

float maxAbsDiff (const std::vector<float>& a, const std::vector<float>& b, int from, int shift = 0)
{
    float worst = 0.0f;
    for (size_t i = (size_t) from; i < a.size(); ++i)
        worst = std::max (worst, std::abs (a[i] - b[i - (size_t) shift]));
    return worst;
}
} // namespace

TEST_F (BlockFrame, BusLayoutsAcceptedAndRefused)
{
    using Set = juce::AudioChannelSet;
    struct Case { Set in, out, sc; bool ok; const char* what; };
    const Case cases[] = {
        { Set::stereo(), Set::stereo(), Set::mono(), true, "stereo in, mono side-chain" },
        { Set::mono(), Set::stereo(), Set::mono(), true, "mono in" },
        { Set::stereo(), Set::stereo(), Set::stereo(), true, "stereo side-chain" },
        { Set::stereo(), Set::stereo(), Set::disabled(), true, "no side-chain" },
        { Set::disabled(), Set::stereo(), Set::mono(), false, "no main input" },
        { Set::create5point1(), Set::stereo(), Set::mono(), false, "5.1 input" },
        { Set::stereo(), Set::mono(), Set::mono(), false, "mono output" },
        { Set::stereo(), Set::disabled(), Set::mono(), false, "no output" },
        { Set::stereo(), Set::stereo(), Set::quadraphonic(), false, "four side-chain channels" },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.inputBuses.add (c.sc);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (proc->checkBusesLayoutSupported (layout), c.ok) << c.what;
    }
    EXPECT_EQ (proc->getName(), "VO-ZORVE3");
    EXPECT_TRUE (proc->acceptsMidi());
    EXPECT_FALSE (proc->producesMidi());
}

TEST_F (BlockFrame, InputAndOutputGainsActOnTheWetPathOnly)
{
    struct Case { float inDb, outDb, mix; double expectedDb; };
    const Case cases[] = {
        { -6.0f, 0.0f, 1.0f, -6.0 },  { 0.0f, -12.0f, 1.0f, -12.0 }, { 3.0f, 3.0f, 1.0f, 6.0 },
        { 20.0f, 0.0f, 1.0f, 6.0 },   // limited to +6 dB
        { -90.0f, 0.0f, 1.0f, -60.0 }, // limited to -60 dB
        { -6.0f, -12.0f, 0.0f, 0.0 }, // mix 0: the dry path alone, untouched by the gains
        { -60.0f, -60.0f, 0.5f, toDb (0.5) },
    };
    for (const auto& c : cases)
    {
        SetUp();
        set ("Z_a", 0.0f); // one band: the dry path is the plain input
        set ("Z_h", 1.0f); // lanes in series: empty lanes leave the wet path unchanged
        set ("Z_i", c.inDb);
        set ("Z_j", c.outDb);
        set ("Z_p", c.mix);
        prepare();
        const auto x = votest::sine (1000.0, rate, 24000, 0.25f);
        const auto out = run (x);
        EXPECT_NEAR (rmsDb (out[0], 12000) - rmsDb (x, 12000), c.expectedDb, 0.05)
            << c.inDb << " / " << c.outDb << " / " << c.mix;
        EXPECT_NEAR (proc->getInLevel().getLevel (0), -12.04f + juce::jlimit (-60.0f, 6.0f, c.inDb), 0.1f);
    }
}

TEST_F (BlockFrame, TheFirstBlockFadesTheWetPathInOverTwentyMilliseconds)
{
    set ("Z_a", 0.0f);
    set ("Z_h", 1.0f);
    prepare();
    const auto out = run (std::vector<float> (4800, 0.5f));
    // Both gains ramp from 0 over 960 samples and the engine's output fades in over 0.04 s
    // (1919 samples), so the wet path rises as the product of the three ramps.
    const auto ramp = [] (int i, int steps) { return std::min (1.0f, (float) (i + 1) / (float) steps); };
    for (int i : { 0, 480, 960, 1500 })
        EXPECT_NEAR (out[0][(size_t) i], 0.5f * ramp (i, 960) * ramp (i, 960) * ramp (i, 1919), 1.0e-3f) << i;
    EXPECT_NEAR (out[1][2000], 0.5f, 1.0e-6f);

    // A later prepare keeps the gains and does not fade again.
    prepare();
    const auto again = run (std::vector<float> (512, 0.5f));
    EXPECT_NEAR (again[0][0], 0.5f, 1.0e-6f);
}

TEST_F (BlockFrame, MasterPowerOffGivesTheInputDelayedByTheReportedLatency)
{
    for (int latency : { 0, 64, 128, 3000 })
    {
        SetUp();
        setEngineLatency (latency);
        set ("Z_q", 0.0f);
        set ("Z_i", -20.0f); // the gains must not reach the output
        prepare();
        const auto x = noise (48000);
        const auto out = run (x);
        EXPECT_EQ (proc->getReportedLatency(), latency);
        EXPECT_LT (maxAbsDiff (out[0], x, 9600, latency), 1.0e-6f) << latency;
        EXPECT_LT (maxAbsDiff (out[1], x, 9600, latency), 1.0e-6f) << latency;
    }
}

TEST_F (BlockFrame, WithPowerOnTheDryAndWetPathsStayAlignedAtAnyLatency)
{
    // Mix 0.5 in one band: wet (delayed by the engine) and dry (delayed by the mixer) add
    // coherently only when both carry the same latency.
    for (int latency : { 0, 200, 5000 })
    {
        SetUp();
        setEngineLatency (latency);
        set ("Z_a", 0.0f);
        set ("Z_h", 1.0f);
        set ("Z_p", 0.5f);
        prepare();
        const auto x = noise (48000, 5);
        const auto out = run (x);
        // Aligned from the first block on, once the fade-in of the wet path (0.04 s at the
        // engine's output) has come through the engine (the mix ramp's two halves add to 1
        // within rounding).
        EXPECT_LT (maxAbsDiff (out[0], x, latency + 2048, latency), 2.0e-4f) << latency;
    }
}

TEST_F (BlockFrame, SplitModesResumTheDryPathFlatAtPoint96)
{
    struct Case { int bandMode; double expectedDb; };
    for (const auto c : { Case { 2, toDb (0.96) }, Case { 1, toDb (0.96) }, Case { 0, 0.0 } })
        for (double freq : { 40.0, 199.0, 632.0, 1999.0, 9000.0, 18000.0 })
        {
            SetUp();
            set ("Z_a", (float) c.bandMode);
            set ("Z_p", 0.0f); // the dry path alone
            prepare();
            // The crossovers glide to their frequencies over 38 blocks after the first prepare.
            const auto x = votest::sine (freq, rate, 48000, 0.5f);
            const auto out = run (x);
            const auto g = votest::sineGain (out[0], freq, rate, 24000) / votest::sineGain (x, freq, rate, 24000);
            EXPECT_NEAR (toDb (g), c.expectedDb, 0.02) << "band mode " << c.bandMode << ", " << freq << " Hz";
        }
}

TEST_F (BlockFrame, OutputIsClippedAtTwentyAndNeverNonFinite)
{
    set ("Z_a", 0.0f);
    prepare();
    auto x = votest::sine (100.0, rate, 9600, 30.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    x[5000] = nan;
    x[5001] = inf;
    x[5002] = -inf;
    auto out = run (x);
    float peak = 0.0f;
    for (const auto& ch : out)
        for (float v : ch)
        {
            ASSERT_TRUE (std::isfinite (v));
            peak = std::max (peak, std::abs (v));
        }
    EXPECT_EQ (peak, 20.0f);

    // The states did not take the bad samples in: the three-band path recovers at once.
    set ("Z_a", 2.0f);
    const auto after = run (votest::sine (1000.0, rate, 9600, 0.5f));
    EXPECT_NEAR (rmsDb (after[0], 4800), toDb (0.96 * 0.5 / std::sqrt (2.0)), 0.1);
}

TEST_F (BlockFrame, MidiNotesVelocitiesAndControllers)
{
    prepare();
    auto& md = proc->getMasterData();
    struct Step { std::vector<juce::MidiMessage> events; int note; float velocity; int cc; float ccValue; };
    const Step steps[] = {
        { { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127) }, 60, 1.0f, -1, 0 },
        { { juce::MidiMessage::noteOn (3, 61, (juce::uint8) 0) }, 60, 1.0f, -1, 0 }, // velocity 0 is a note-off
        { { juce::MidiMessage::noteOff (1, 60, (juce::uint8) 64) }, 60, 1.0f, -1, 0 },
        { { juce::MidiMessage::noteOn (2, 40, (juce::uint8) 64), juce::MidiMessage::noteOn (16, 72, (juce::uint8) 1) },
          72, 1.0f / 127.0f, -1, 0 }, // the later note-on wins
        { { juce::MidiMessage::controllerEvent (1, 1, 127) }, 72, 1.0f / 127.0f, 1, 0.9921875f },
        { { juce::MidiMessage::controllerEvent (9, 74, 64) }, 72, 1.0f / 127.0f, 74, 0.5f },
    };
    for (const auto& s : steps)
    {
        juce::MidiBuffer midi;
        int pos = 0;
        for (const auto& m : s.events)
            midi.addEvent (m, pos += 7);
        const std::vector<float> silence (blockSize, 0.0f);
        run (silence, silence, nullptr, blockSize, &midi);
        EXPECT_EQ (md.lastNote.load(), s.note);
        EXPECT_FLOAT_EQ (md.lastVelocity.load(), s.velocity);
        if (s.cc >= 0)
        {
            EXPECT_FLOAT_EQ (md.midiCcMap.get (s.cc), s.ccValue);
        }
    }
}

// The first playing block after a stop resets the sources and the MIDI state; the notes and
// controllers that this block carries are read after that reset and reach the sources.
TEST_F (BlockFrame, TheFirstPlayingBlocksMidiSurvivesTheTransportReset)
{
    struct Head : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setIsPlaying (playing);
            info.setPpqPosition (0.0);
            info.setBpm (120.0);
            return info;
        }
        bool playing = false;
    } head;
    proc->setPlayHead (&head);
    prepare();

    // A note source (root 60, two octaves up: 36 semitones) in the modulation rack.
    constexpr int noteSource = 21100;
    juce::ValueTree source ("M" + juce::String (noteSource));
    source.setProperty ("c", 60, nullptr);
    proc->masterTree.appendChild (source, nullptr);
    proc->masterTree.setProperty ("Z_b", "MOD:" + juce::String (noteSource), nullptr);
    auto& md = proc->getMasterData();
    md.modSrcData.modChainChanged = true; // the rack raises it a moment after the order text
    proc->getEngine().getModEngine().updateModChain();

    const std::vector<float> silence (blockSize, 0.0f);
    run (silence); // stopped
    ASSERT_EQ (md.modSigMap.get (noteSource), 0.0f);

    head.playing = true;
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 72, (juce::uint8) 127), 3);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, 64), 5);
    run (silence, silence, nullptr, blockSize, &midi);
    EXPECT_EQ (md.lastNote.load(), 72);
    EXPECT_FLOAT_EQ (md.lastVelocity.load(), 1.0f);
    EXPECT_FLOAT_EQ (md.midiCcMap.get (20), 0.5f);
    EXPECT_FLOAT_EQ (md.modSigMap.get (noteSource), 12.0f / 36.0f) << "the note source plays the block's note";
    proc->setPlayHead (nullptr);
}

TEST_F (BlockFrame, SideChainFillsSlotZeroAndNeverTheMainSignal)
{
    using Set = juce::AudioChannelSet;
    struct Case { Set main, sc; float expectedScale; };
    const Case cases[] = {
        { Set::stereo(), Set::mono(), 1.0f },
        { Set::mono(), Set::mono(), 1.0f },
        { Set::stereo(), Set::stereo(), 2.0f * 0.70710677f }, // both channels carry the same signal
        { Set::mono(), Set::stereo(), 2.0f * 0.70710677f },
        { Set::stereo(), Set::disabled(), 0.0f },
    };
    for (const auto& c : cases)
    {
        SetUp();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.main);
        layout.inputBuses.add (c.sc);
        layout.outputBuses.add (Set::stereo());
        ASSERT_TRUE (proc->setBusesLayout (layout));
        set ("Z_a", 0.0f);
        set ("Z_h", 1.0f);
        prepare();

        const auto x = votest::sine (500.0, rate, 6 * blockSize, 0.3f);
        const auto sc = votest::sine (3000.0, rate, 6 * blockSize, 0.4f);
        const std::vector<float> scPair[] = { sc, sc };
        const auto out = run (x, x, scPair);

        const auto& slot = proc->getMasterData().audioBlockSlots[0];
        for (int i : { 0, 100, 511 })
            EXPECT_NEAR (slot.getSample (0, i), c.expectedScale * sc[(size_t) (5 * blockSize + i)], 1.0e-6f);
        // Both outputs carry the main input alone (once the engine's first fade-in is over).
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_LT (maxAbsDiff (out[(size_t) ch], x, 4 * blockSize), 1.0e-6f) << c.main.getDescription() << " / "
                                                                                << c.sc.getDescription();
    }
}

// Silence in the side-chain is not copied into a slot that holds silence already: the slot
// still holds each block's side-chain through sound, silence, rest and shorter blocks.
TEST_F (BlockFrame, SideChainSlotFollowsSoundAndSilenceThroughRestAndShortBlocks)
{
    using Set = juce::AudioChannelSet;
    struct Case { Set sc; int soundingChannel; float scale; };
    const Case cases[] = {
        { Set::mono(), 0, 1.0f },
        { Set::stereo(), 1, 0.70710677f }, // only the second channel sounds
    };
    for (const auto& c : cases)
    {
        SetUp();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (Set::stereo());
        layout.inputBuses.add (c.sc);
        layout.outputBuses.add (Set::stereo());
        ASSERT_TRUE (proc->setBusesLayout (layout));
        prepare();

        const auto& slot = proc->getMasterData().audioBlockSlots[0];
        const auto slotPeak = [&] (int from, int to) {
            float peak = 0.0f;
            for (int i = from; i < to; ++i)
                peak = std::max (peak, std::abs (slot.getSample (0, i)));
            return peak;
        };
        const auto runSideChain = [&] (const std::vector<float>& sound, int block) {
            const std::vector<float> silence (sound.size(), 0.0f);
            std::vector<float> sc[2] = { silence, silence };
            sc[c.soundingChannel] = sound;
            run (silence, silence, sc, block);
        };
        const auto silence = [] (int n) { return std::vector<float> ((size_t) n, 0.0f); };

        runSideChain (silence (int (2.0 * rate)), blockSize); // long enough to come to rest
        ASSERT_TRUE (proc->isRestingOnSilence());

        const auto burst = votest::sine (3000.0, rate, blockSize, 0.4f);
        runSideChain (burst, blockSize);
        for (int i : { 0, 100, 511 })
            EXPECT_NEAR (slot.getSample (0, i), c.scale * burst[(size_t) i], 1.0e-6f);

        // A short silent block leaves the burst's end in the slot; a full one after it must
        // not take that end for silence.
        runSideChain (silence (128), 128);
        EXPECT_EQ (slotPeak (0, 128), 0.0f);
        runSideChain (silence (blockSize), blockSize);
        EXPECT_EQ (slotPeak (0, blockSize), 0.0f) << c.sc.getDescription();

        runSideChain (burst, blockSize);
        EXPECT_NEAR (slot.getSample (0, 100), c.scale * burst[100], 1.0e-6f) << c.sc.getDescription();
    }
}

TEST_F (BlockFrame, TheAnalyserIsFedOnlyWhileAnEditorIsOpen)
{
    prepare();
    auto& an = proc->getAnalyser();
    an.stop(); // the test reads the queue itself
    const int empty = an.getFifoFreeSpace();

    const auto x = votest::sine (100 * rate / 4096.0, rate, 4096, 0.25f);
    const auto sc = votest::sine (300 * rate / 4096.0, rate, 4096, 0.5f);
    run (x, x, &sc);
    EXPECT_EQ (an.getFifoFreeSpace(), empty);

    {
        ScopedEditorPresence editor (proc->getEditorPresence());
        run (x, x, &sc);
    }
    EXPECT_EQ (an.getFifoFreeSpace(), empty - 4096);
    ASSERT_EQ (an.processPendingFrames(), 1);
    std::vector<float> s;
    an.readNewSpectrum ([&] (const float* d, int n) { s.assign (d, d + n); });
    ASSERT_EQ (s.size(), 2048u);
    // Left + right after the input gain (0.5 in all) and the side-chain (0.5): a quarter each per frame.
    EXPECT_NEAR (s[100], 0.125f, 0.005f);
    EXPECT_NEAR (s[300], 0.125f, 0.005f);

    run (x, x, &sc);
    EXPECT_EQ (an.getFifoFreeSpace(), empty - 2048);

    // The editor holds the presence for its lifetime.
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (proc->createEditor());
        EXPECT_TRUE (proc->getEditorPresence().isOpen());
    }
    EXPECT_FALSE (proc->getEditorPresence().isOpen());
}

TEST_F (BlockFrame, AHostBlockLongerThanPreparedIsProcessedInChunks)
{
    const auto warmUp = noise (24000, 8);
    const auto x = noise (6000, 9);
    auto render = [&] (int hostBlock)
    {
        SetUp();
        set ("Z_p", 0.7f);
        prepare (rate, 256);
        run (warmUp, warmUp, nullptr, 256); // past the fade-in and the crossovers' glide
        return run (x, x, nullptr, hostBlock);
    };
    const auto big = render (3000);
    const auto small = render (256);
    // Chunks of the prepared size give what blocks of that size give.
    EXPECT_LT (maxAbsDiff (big[0], small[0], 0), 1.0e-6f);
    EXPECT_LT (maxAbsDiff (big[1], small[1], 0), 1.0e-6f);
}

TEST_F (BlockFrame, ExtremeCrossoversStayStableAtEverySampleRate)
{
    for (double sr : { 22050.0, 44100.0, 96000.0, 192000.0 })
    {
        SetUp();
        set ("Z_d", 1.0f);
        set ("Z_e", 1.0f);
        set ("Z_p", 0.0f);
        prepare (sr, blockSize);
        const auto x = noise ((int) sr / 2, 4);
        const auto out = run (x);
        for (float v : out[0])
            ASSERT_TRUE (std::isfinite (v));
        EXPECT_NEAR (rmsDb (out[0], (int) sr / 4), rmsDb (x, (int) sr / 4) + toDb (0.96), 0.1) << sr;
    }
}

// A host may read the latency right after activating the plug-in: prepareToPlay reports it
// itself. A unit whose latency follows a setting is reported after the next block.
TEST_F (BlockFrame, TheHostSeesTheLatencyRightAfterPreparing)
{
    setEngineLatency (300);
    prepare();
    EXPECT_EQ (proc->getLatencySamples(), 300) << "no block, no timer";

    auto unit = proc->masterTree.getChildWithName ("F15100");
    unit.setProperty ("L", 600, nullptr);
    const std::vector<float> silence (blockSize, 0.0f);
    run (silence);
    EXPECT_EQ (proc->getReportedLatency(), 600);
    proc->reportLatencyToHost(); // the latency timer's work
    EXPECT_EQ (proc->getLatencySamples(), 600);

    unit.setProperty ("L", 88, nullptr);
    prepare (44100.0, 128);
    EXPECT_EQ (proc->getLatencySamples(), 88);
}

TEST_F (BlockFrame, ALatencyChangeIsReportedOnce)
{
    struct Counter : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& d) override { latencyReports += d.latencyChanged ? 1 : 0; }
        int latencyReports = 0;
    } counter;
    proc->addListener (&counter);

    setEngineLatency (100);
    prepare();
    const std::vector<float> silence (blockSize, 0.0f);
    run (silence);
    proc->reportLatencyToHost();
    EXPECT_EQ (proc->getLatencySamples(), 100);
    EXPECT_EQ (counter.latencyReports, 1);

    proc->getMasterData().latencyChanged = true; // same latency again
    run (silence);
    proc->reportLatencyToHost();
    EXPECT_EQ (counter.latencyReports, 1);
    EXPECT_FALSE (proc->getMasterData().latencyChanged.load());
    proc->removeListener (&counter);
}

TEST_F (BlockFrame, TheDryPathIsRightTheMomentMasterMixLeavesFull)
{
    // With empty lanes the wet path is the band split re-summed and the dry path the same
    // phase response without a split: whatever the mix, the output is that one signal. A dry
    // path whose states went stale while the mix rested at 1 shows up as a difference from
    // the moment the mix moves, through the 0.05 s ramp and after it.
    for (const int bandMode : { 2, 1 })
    {
        const auto start = [&] {
            SetUp();
            set ("Z_a", (float) bandMode);
            set ("Z_d", 0.2f);
            set ("Z_e", 0.8f);
            set ("Z_k", 0.3f);
            prepare();
        };
        start();
        const auto x = noise (4 * 48000, 11);
        const std::vector<float> first (x.begin(), x.begin() + 2 * 48000), second (x.begin() + 2 * 48000, x.end());

        const auto fullWet = run (first);
        set ("Z_p", 0.0f); // to the dry path alone, over the mixer's ramp
        const auto moving = run (second);

        start();
        run (first);
        const auto reference = run (second); // the mix stays at 1

        // Within the rounding of split-and-sum against the all-passes alone (about -90 dB here);
        // a dry path started from stale states misses by the signal's own order at first.
        EXPECT_LT (maxAbsDiff (moving[0], reference[0], 0, 0), 1.0e-4f) << "band mode " << bandMode;
        EXPECT_LT (maxAbsDiff (moving[1], reference[1], 0, 0), 1.0e-4f) << "band mode " << bandMode;
        EXPECT_GT (rmsDb (fullWet[0], 48000), -20.0); // a signal came through
    }
}

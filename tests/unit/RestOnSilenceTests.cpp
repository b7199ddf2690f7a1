// An instance at rest: after a long silence the engine rests through silent blocks (only the
// units' time, the crossovers' glides and the modulation move on), and nothing it puts out
// differs from an instance that processed every block.
#include "core/PluginProcessor.h"
#include "modulation/ModEngineMain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

struct Change
{
    double atSeconds;
    const char* id; // a value set as the host or the editor sets it; nullptr: a unit added
    float value;
    int lane = 0, type = 0; // the unit added to the lane (built as the engine's poll builds it)
};

struct Case
{
    const char* name;
    std::vector<std::pair<const char*, float>> params;
    std::vector<std::pair<int, int>> units; // lane, type
    std::vector<Change> inSilence;           // seconds from the start of the silence
    // The silence comes in blocks of this many samples until its first change, then in full
    // blocks (0: full blocks throughout), as hosts that vary their blocks send it.
    int shortBlock = 0;
    double addedSilence = 0.0; // seconds of silence beyond the tails of the units at the start
};

std::ostream& operator<< (std::ostream& os, const Case& c) { return os << c.name; }

// One instance as a host drives it: prepared, its units installed, blocks through processBlock.
struct Instance
{
    explicit Instance (const Case& c)
    {
        for (const auto& [id, value] : c.params)
            proc.getMasterData().setParamVal (id, value);
        for (const auto& [lane, type] : c.units)
            addUnit (lane, type);
        proc.getEngine().handleMessageThreadWork();
        proc.setRateAndBufferSizeDetails (rate, blockSize);
        proc.prepareToPlay (rate, blockSize);
    }

    void addUnit (int lane, int type)
    {
        const int id = type * 1000 + 100 + lane;
        proc.masterTree.appendChild (juce::ValueTree ("F" + juce::String (id)), nullptr);
        proc.masterTree.setProperty ("Z_c" + juce::String (lane), "FX:" + juce::String (id), nullptr);
    }

    void make (const Change& change)
    {
        if (change.id != nullptr)
            proc.getMasterData().setParamVal (change.id, change.value);
        else
            addUnit (change.lane, change.type), buildAfterBlock = true;
    }

    double longestTail()
    {
        double tail = 0.0;
        for (int lane = 0; lane < MasterData::numLanes; ++lane)
            for (int u = 0; u < proc.getEngine().getLane (lane).getNumUnits(); ++u)
                tail = std::max (tail, proc.getEngine().getLane (lane).getUnit (u)->getTailSeconds());
        return tail;
    }

    // One block of `n` samples of `fill` (the same for both channels); the output's two
    // channels appended to out's.
    void block (const std::function<float (int)>& fill, int n, std::array<std::vector<float>, 2>& out)
    {
        juce::AudioBuffer<float> io (std::max (proc.getTotalNumInputChannels(), proc.getTotalNumOutputChannels()), n);
        io.clear();
        for (int i = 0; i < n; ++i)
            io.setSample (0, i, fill (i)), io.setSample (1, i, fill (i));
        juce::MidiBuffer midi;
        proc.processBlock (io, midi);
        for (int ch = 0; ch < 2; ++ch)
            out[(size_t) ch].insert (out[(size_t) ch].end(), io.getReadPointer (ch), io.getReadPointer (ch) + n);
        restedBlocks += proc.isRestingOnSilence() ? 1 : 0;
        // The engine's poll builds the units a block after the order changed.
        if (std::exchange (buildAfterBlock, false))
            proc.getEngine().handleMessageThreadWork();
    }

    AudioPluginAudioProcessor proc;
    int restedBlocks = 0;
    bool buildAfterBlock = false;
};

class RestOnSilence : public ::testing::TestWithParam<Case>
{
};
} // namespace

// Noise, then a silence long enough for every unit's tail and the frame's wait with the
// changes of the case made in it, then noise again: the same through an instance that may rest
// as through its twin, whose "silence" is a signal of 1e-30 and never rests. The instance
// rests through most of the silence, and a change in it (a crossover's glide, a lane's mute
// and its fade, a mix) is followed as processing would follow it.
TEST_P (RestOnSilence, PutsOutWhatAnInstanceThatNeverRestedPutsOut)
{
    const auto& c = GetParam();
    Instance resting (c), twin (c);

    const double silenceSeconds = resting.longestTail() + AudioPluginAudioProcessor::restAfterSeconds + 2.5 + c.addedSilence;
    const int soundBlocks = (int) (rate / blockSize);
    juce::Random noise (7);
    std::vector<float> noiseBlock (blockSize);
    std::array<std::vector<float>, 2> outResting, outTwin;

    const auto play = [&] (bool silent, int atBlock, int n) {
        for (auto& x : noiseBlock)
            x = silent ? 0.0f : 0.5f * noise.nextFloat() - 0.25f;
        const float tiny = (atBlock % 2 == 0) ? 1.0e-30f : -1.0e-30f;
        resting.block ([&] (int i) { return noiseBlock[(size_t) i]; }, n, outResting);
        twin.block ([&] (int i) { return silent ? tiny : noiseBlock[(size_t) i]; }, n, outTwin);
    };

    for (int b = 0; b < soundBlocks; ++b)
        play (false, b, blockSize);
    int silentBlocks = 0;
    size_t changesMade = 0;
    for (double t = 0.0; t < silenceSeconds; ++silentBlocks)
    {
        for (; changesMade < c.inSilence.size() && c.inSilence[changesMade].atSeconds <= t; ++changesMade)
            for (auto* i : { &resting, &twin })
                i->make (c.inSilence[changesMade]);
        const int n = c.shortBlock > 0 && changesMade == 0 ? c.shortBlock : blockSize;
        play (true, silentBlocks, n);
        t += n / rate;
    }
    const int restedInSilence = resting.restedBlocks;
    for (int b = 0; b < soundBlocks; ++b)
        play (false, b, blockSize);

    EXPECT_GT (restedInSilence, silentBlocks / 4) << "the instance never rested";
    // Without units, most rested blocks pass without the engine and the dry path (until units come).
    const bool unitsCome = std::any_of (c.inSilence.begin(), c.inSilence.end(), [] (const Change& ch) { return ch.id == nullptr; });
    if (c.units.empty())
        EXPECT_GT (resting.proc.getQuietRestBlocks(), unitsCome ? 0 : restedInSilence / 4);
    EXPECT_EQ (resting.restedBlocks, restedInSilence) << "the instance rested on sound";
    EXPECT_EQ (twin.restedBlocks, 0);

    float worst = 0.0f;
    size_t at = 0;
    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < outResting[ch].size(); ++i)
            if (const float d = std::abs (outResting[ch][i] - outTwin[ch][i]); d > worst)
                worst = d, at = i;
    EXPECT_LT (worst, 1.0e-6f) << "largest difference " << juce::Decibels::gainToDecibels (worst, -400.0f) << " dB at "
                               << (double) at / rate << " s";
}

INSTANTIATE_TEST_SUITE_P (
    Cases, RestOnSilence,
    ::testing::Values (
        Case { "EmptyThreeBandsCrossoverMoves", { { "Z_a", 2.0f } }, {}, { { 1.8, "Z_d", 0.5f }, { 2.0, "Z_e", 0.9f } } },
        Case { "EmptyTwoBandsMixMoves", { { "Z_a", 1.0f }, { "Z_p", 0.6f } }, {}, { { 1.8, "Z_k", 0.7f }, { 2.2, "Z_p", 0.3f } } },
        // Rested through short blocks, woken by a mix move in a full one.
        Case { "EmptyTwoBandsMixMovesAfterShortBlocks",
               { { "Z_a", 1.0f }, { "Z_p", 0.6f } },
               {},
               { { 2.2, "Z_p", 0.3f } },
               128 },
        // A unit that comes while the empty instance rests: its lane's package wakes it.
        Case { "EmptyOneBandGetsAUnitInTheSilence",
               { { "Z_a", 0.0f }, { "Z_h", 1.0f } },
               {},
               { { 1.8, nullptr, 0.0f, 0, 10 } },
               0,
               3.0 },
        Case { "DelayAndPhaserInThreeBands", { { "Z_a", 2.0f } }, { { 0, 10 }, { 2, 20 } }, { { 0.5, "Z_d", 0.45f } } },
        Case { "SerialLanesAtPartMixALaneMutedAndBack",
               { { "Z_a", 0.0f }, { "Z_h", 1.0f }, { "Z_p", 0.7f } },
               { { 1, 20 }, { 2, 10 } },
               { { 0.3, "C_a", 1.0f }, { 0.6, "C_a", 0.0f } } }),
    [] (const auto& param) { return std::string (param.param.name); });

// An empty instance at rest passes silent blocks without its engine, yet what the engine
// publishes follows the controls at the next block: a macro moved in the silence reaches the
// modulation bus, and a transport that starts is taken as the engine takes it.
TEST (RestOnSilenceQuietly, AnEmptyInstanceFollowsItsControlsAtTheNextBlock)
{
    Instance resting (Case { "Empty", {}, {}, {} });
    std::array<std::vector<float>, 2> out;
    const auto silence = [] (int) { return 0.0f; };
    const int restBlocks = (int) ((AudioPluginAudioProcessor::restAfterSeconds + 1.0) * rate / blockSize);
    for (int b = 0; b < restBlocks; ++b)
        resting.block (silence, blockSize, out);
    auto& proc = resting.proc;
    auto& md = proc.getMasterData();
    const auto quiet = proc.getQuietRestBlocks();
    ASSERT_GT (quiet, 0) << "the empty instance never passed a block quietly";

    resting.block (silence, blockSize, out);
    EXPECT_EQ (proc.getQuietRestBlocks(), quiet + 1);

    const int macro = ModEngineMain::macroBaseId + 2;
    md.setParamVal ("A_c", 0.7f);
    resting.block (silence, blockSize, out);
    EXPECT_FLOAT_EQ (md.modSigMap.get (macro), 0.7f);
    EXPECT_EQ (proc.getQuietRestBlocks(), quiet + 1) << "a block after a change ran without the engine";
    resting.block (silence, blockSize, out);
    EXPECT_EQ (proc.getQuietRestBlocks(), quiet + 2) << "the quiet rest did not come back";

    // The transport starts: that block runs whole (the start resets the units and sources),
    // and the playing blocks after it pass quietly with the host's position taken.
    struct Head : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setIsPlaying (true);
            info.setPpqPosition (ppq);
            info.setBpm (120.0);
            return info;
        }
        double ppq = 0.0;
    } head;
    proc.setPlayHead (&head);
    const auto beforeStart = proc.getQuietRestBlocks();
    resting.block (silence, blockSize, out);
    EXPECT_TRUE (md.isPlaying.load());
    EXPECT_EQ (proc.getQuietRestBlocks(), beforeStart) << "the transport's start ran without the engine";
    for (int b = 1; b <= 3; ++b)
    {
        head.ppq = b * blockSize / rate * 2.0;
        resting.block (silence, blockSize, out);
        EXPECT_DOUBLE_EQ (md.ppqPos.load(), head.ppq);
    }
    EXPECT_EQ (proc.getQuietRestBlocks(), beforeStart + 3);
    proc.setPlayHead (nullptr);

    EXPECT_TRUE (std::all_of (out[0].begin(), out[0].end(), [] (float x) { return x == 0.0f; }));
}

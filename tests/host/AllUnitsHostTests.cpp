// The whole product through the VST3 bundle: every effect type at once, spread over the three
// lanes in three-band mode, as a saved project.
#include "HostStateLoad.h"
#include "MessagePump.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace
{
using vo::test::pluginStateBlob;

constexpr double rate = 48000.0;
constexpr int block = 512;

// Whole samples of delay of the types that report latency at 48 kHz: the 2x oversampled
// units and the look-ahead limiter (2 ms).
const std::map<int, int> latencyAt48k { { 25, 2 }, { 30, 2 }, { 31, 2 }, { 32, 2 }, { 33, 2 }, { 40, 96 } };

struct AllUnits
{
    juce::String xml;
    int expectedLatency = 0;
};

// Types 10..51 dealt round-robin into lanes 0, 1, 2 (14 units each), at their defaults but
// powered, in three-band mode.
AllUnits allUnitsState()
{
    juce::String order[3], units;
    int laneLatency[3] = {};
    for (int type = 10; type <= 51; ++type)
    {
        const int lane = (type - 10) % 3;
        const int id = type * 1000 + 100;
        order[lane] << (order[lane].isEmpty() ? "FX:" : " ") << id;
        units << "<F" << id << " a=\"1\"/>";
        if (const auto it = latencyAt48k.find (type); it != latencyAt48k.end())
            laneLatency[lane] += it->second;
    }
    AllUnits result;
    result.xml = "<ZIZEDEV3 pluginVersion=\"1.022\" pname=\"all units\"><mainparams><PARAM id=\"Z_a\" value=\"2\"/></mainparams>"
                 "<mastertree Z_c0=\"" + order[0] + "\" Z_c1=\"" + order[1] + "\" Z_c2=\"" + order[2] + "\">" + units
                 + "</mastertree></ZIZEDEV3>";
    result.expectedLatency = std::max ({ laneLatency[0], laneLatency[1], laneLatency[2] });
    return result;
}

struct Instance
{
    explicit Instance (const juce::MemoryBlock& pluginBlob)
    {
        loaded = vohost::loadPlugin (VO_BUNDLE_PATH, rate, block);
        if (loaded.instance == nullptr)
            return;
        auto& p = *loaded.instance;
        vohost::setStandardLayout (p, false);
        p.setRateAndBufferSizeDetails (rate, block);
        p.prepareToPlay (rate, block);
        vohost::restoreState (p, vohost::wrapPluginState (pluginBlob));
    }

    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& in)
    {
        return vohost::render (*loaded.instance, in, nullptr, {}, { rate, block, false });
    }

    vohost::Loaded loaded;
};

TEST (AllUnitsHost, EveryTypeAtOnceRendersFiniteReportsItsLatencyAndReloadsTheSame)
{
    const auto state = allUnitsState();
    Instance first (pluginStateBlob (state.xml));
    ASSERT_NE (first.loaded.instance, nullptr) << first.loaded.error;

    const auto noise = vohost::makeNoise ((int) (10 * rate), 2, 7, 0.5f);
    const auto out = first.render (noise);
    for (int ch = 0; ch < 2; ++ch)
    {
        const float* x = out.getReadPointer (ch);
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (x[i])) << "channel " << ch << " sample " << i;
    }
    EXPECT_GT (vohost::rmsDb (out, 0, (int) rate), -60.0) << "the lanes pass signal";

    // The plug-in reports its latency asynchronously; the host hears of it on this thread.
    vo::test::pumpUntil ([&] { return first.loaded.instance->getLatencySamples() == state.expectedLatency; });
    EXPECT_EQ (first.loaded.instance->getLatencySamples(), state.expectedLatency);

    const auto saved = vohost::unwrapPluginState (vohost::saveState (*first.loaded.instance));
    Instance second (saved);
    Instance again (pluginStateBlob (state.xml));
    const auto reloaded = second.render (noise);
    const auto original = again.render (noise);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < reloaded.getNumSamples(); ++i)
            ASSERT_NEAR (reloaded.getSample (ch, i), original.getSample (ch, i), 1.0e-5f) << "channel " << ch << " sample " << i;
}
} // namespace

namespace
{
// A clipper (2x oversampled, 2 samples) then a limiter (2 ms look-ahead, 96 samples at 48 kHz)
// in one lane, rendered once and given the time to tell the host its latency.
std::unique_ptr<Instance> clipperThenLimiter()
{
    const juce::String xml = "<ZIZEDEV3 pluginVersion=\"1.022\" pname=\"latency\"><mainparams><PARAM id=\"Z_a\" value=\"0\"/>"
                             "<PARAM id=\"Z_h\" value=\"1\"/></mainparams><mastertree Z_c0=\"FX:30100 40100\">"
                             "<F30100 a=\"1\"/><F40100 a=\"1\"/></mastertree></ZIZEDEV3>";
    auto instance = std::make_unique<Instance> (pluginStateBlob (xml));
    if (instance->loaded.instance != nullptr)
    {
        instance->render (vohost::makeNoise ((int) rate / 2));
        vo::test::pumpUntil ([&] { return instance->loaded.instance->getLatencySamples() == 98; });
    }
    return instance;
}

// The host hears of 98 samples.
TEST (AllUnitsHost, AClipperThenALimiterReportTheirSumToTheHost)
{
    const auto instance = clipperThenLimiter();
    ASSERT_NE (instance->loaded.instance, nullptr) << instance->loaded.error;
    EXPECT_EQ (instance->loaded.instance->getLatencySamples(), 98);
}

// The host's bypass (the parameter the framework's VST3 wrapper adds) gives the input delayed
// by the latency the plug-in reports, as Master Power off does: the host's latency
// compensation keeps a bypassed track in time with the others.
TEST (AllUnitsHost, TheHostsBypassDelaysTheInputByTheReportedLatency)
{
    const auto instance = clipperThenLimiter();
    ASSERT_NE (instance->loaded.instance, nullptr) << instance->loaded.error;
    ASSERT_EQ (instance->loaded.instance->getLatencySamples(), 98);

    auto* bypass = instance->loaded.instance->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    bypass->setValue (1.0f);
    const auto x = vohost::makeNoise (8 * block, 2, 3);
    const auto out = instance->render (x);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 98; i < x.getNumSamples(); ++i)
            ASSERT_NEAR (out.getSample (ch, i), x.getSample (ch, i - 98), 1.0e-6f) << "channel " << ch << " sample " << i;

    // Bypassed again after processed blocks: the first 98 samples hold no input of the first
    // bypassed spell (silence), then the new input follows 98 samples late.
    bypass->setValue (0.0f);
    instance->render (vohost::makeNoise (4 * block, 2, 4));
    bypass->setValue (1.0f);
    const auto z = vohost::makeNoise (4 * block, 2, 5);
    const auto again = instance->render (z);
    for (int ch = 0; ch < 2; ++ch)
    {
        for (int i = 0; i < 98; ++i)
            ASSERT_EQ (again.getSample (ch, i), 0.0f) << "channel " << ch << " sample " << i;
        for (int i = 98; i < z.getNumSamples(); ++i)
            ASSERT_NEAR (again.getSample (ch, i), z.getSample (ch, i - 98), 1.0e-6f) << "channel " << ch << " sample " << i;
    }
}
} // namespace

#include "core/PluginProcessor.h"

#include "DataModelTestSupport.h"
#include "RichState.h"
#include "RtCheck.h"

#include <gtest/gtest.h>

// The whole block frame as a host calls it, with real units in every lane and a modulation
// rack of every kind of built source: nothing on the audio thread may allocate, lock or wait,
// and nothing non-finite may reach the host.
namespace
{
void fillLanes (AudioPluginAudioProcessor& p)
{
    vo::test::makeRichState (p);
    auto& master = p.masterTree;
    master.setProperty ("Z_c0", "FX:10100 11100 12100 13100 14100", nullptr);
    master.setProperty ("Z_c1", "FX:41100 42100 43100", nullptr);
    master.setProperty ("Z_c2", "FX:44100 45100 46100", nullptr);
    master.setProperty ("Z_b", "MOD:10100 11100 13100 14100 15100 17100 18100 19100 21100 22100 23100 24100", nullptr);
    // Triggers held on so the buffer units record and loop; a source in a slot of each delay.
    for (auto [unit, prop, value] : { std::tuple { "F44100", "b", 1.0 }, { "F45100", "b", 1.0 }, { "F46100", "b", 1.0 },
                                      { "F11100", "e1", 10100.0 }, { "F11100", "e2", 40.0 }, { "M23100", "c", 20.0 } })
    {
        auto t = master.getOrCreateChildWithName (unit, nullptr);
        t.setProperty (prop, value, nullptr);
    }
}
} // namespace

TEST (ProcessorRealtimeTest, FullConfigurationProcessesWithoutAllocatingLockingOrNonFiniteOutput)
{
    constexpr double rate = 48000.0;
    constexpr int block = 256;

    AudioPluginAudioProcessor p;
    p.setRateAndBufferSizeDetails (rate, block);
    p.prepareToPlay (rate, block);
    fillLanes (p);

    juce::AudioBuffer<float> buffer (3, block); // main stereo + mono side-chain
    juce::MidiBuffer midi;
    juce::Random rnd (7);

    // Let the message thread build the units and sources, with audio running meanwhile.
    for (int i = 0; i < 60; ++i)
    {
        for (int ch = 0; ch < 3; ++ch)
            for (int s = 0; s < block; ++s)
                buffer.setSample (ch, s, 0.5f * (rnd.nextFloat() * 2.0f - 1.0f));
        p.processBlock (buffer, midi);
        vo::test::pumpMessages (10);
    }
    ASSERT_GE (p.getEngine().getLane (0).getNumUnits(), 5);
    ASSERT_GE (p.getEngine().getLane (2).getNumUnits(), 3);
    ASSERT_GE (p.getEngine().getModEngine().getSources().size(), 12u);

    long violations = 0;
    bool finite = true;
    for (int i = 0; i < 400; ++i)
    {
        for (int ch = 0; ch < 3; ++ch)
            for (int s = 0; s < block; ++s)
                buffer.setSample (ch, s, (i % 50 == 7 && s == 3) ? 1.0e6f : 0.5f * (rnd.nextFloat() * 2.0f - 1.0f));
        if (i % 40 == 11)
            buffer.setSample (0, 5, std::numeric_limits<float>::quiet_NaN());

        midi.clear();
        if (i % 16 == 0)
        {
            midi.addEvent (juce::MidiMessage::noteOn (1, 40 + i % 40, (juce::uint8) (1 + i % 126)), 3);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, i % 128), 9);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, (i * 3) % 128), 17);
        }

        vo::test::ScopedRtCheck check;
        p.processBlock (buffer, midi);
        violations += check.stop().total();

        for (int ch = 0; ch < 2; ++ch)
            for (int s = 0; s < block; ++s)
                finite = finite && std::isfinite (buffer.getSample (ch, s)) && std::abs (buffer.getSample (ch, s)) <= 20.0f;
    }

    EXPECT_EQ (violations, 0);
    EXPECT_TRUE (finite);
    p.releaseResources();
}

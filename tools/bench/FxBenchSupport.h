#pragma once

// One effect unit at its default settings in a benchmark loop: 48 kHz, stereo noise at
// -6 dBFS, blocks of state.range (0) samples; reports the time per stereo sample.
#include "../../tests/support/FxTestRig.h"

#include <benchmark/benchmark.h>

namespace vo::bench
{
// Time per stereo sample (printed with its SI prefix, e.g. "12.3ns").
inline void countPerSample (benchmark::State& state, int block)
{
    state.counters["per_sample"] = benchmark::Counter ((double) block,
                                                       benchmark::Counter::kIsIterationInvariantRate
                                                           | benchmark::Counter::kInvert);
}

inline juce::AudioBuffer<float> noiseBlock (int block)
{
    juce::AudioBuffer<float> buffer (2, block);
    vo::test::TestRandom rnd (7);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < block; ++i)
            buffer.setSample (ch, i, 0.5f * rnd.bipolar());
    return buffer;
}

// Runs `process (block)` on a stereo noise block of state.range (0) samples per iteration.
template <typename Process>
void timeNoiseBlocks (benchmark::State& state, Process&& process)
{
    const int block = (int) state.range (0);
    auto buffer = noiseBlock (block);
    juce::dsp::AudioBlock<float> audio (buffer);
    for (auto _ : state)
    {
        process (audio);
        benchmark::ClobberMemory();
    }
    countPerSample (state, block);
}

// Unit `type` at its defaults plus `props` (name, value), prepared at 48 kHz.
inline void processUnitWith (benchmark::State& state, int type,
                             std::initializer_list<std::pair<const char*, float>> props)
{
    const int block = (int) state.range (0);
    vo::test::FxTestRig rig;
    rig.prepareScratch (block);
    auto tree = rig.unitTree (type * 1000 + 100);
    for (const auto& [name, value] : props)
        tree.setProperty (name, value, nullptr);
    auto engine = rig.create (type * 1000 + 100);
    engine->prepare ({ 48000.0, (juce::uint32) block, 2 });

    timeNoiseBlocks (state, [&] (juce::dsp::AudioBlock<float>& audio) {
        engine->process (juce::dsp::ProcessContextReplacing<float> (audio));
        engine->updateDispSig();
    });
}

// Unit `type` at its defaults.
inline void processUnit (benchmark::State& state, int type) { processUnitWith (state, type, {}); }

// A framework processor prepared for stereo at 48 kHz, on the same noise.
template <typename Processor>
void processFramework (benchmark::State& state, Processor& processor)
{
    processor.prepare ({ 48000.0, (juce::uint32) state.range (0), 2 });
    timeNoiseBlocks (state, [&] (juce::dsp::AudioBlock<float>& audio) {
        processor.process (juce::dsp::ProcessContextReplacing<float> (audio));
    });
}
} // namespace vo::bench

#include "core/PluginProcessor.h"

namespace vo::bench
{
// The whole plug-in as a host runs it: one band, serial routing, unit `type` (at its defaults
// plus `props`) alone in lane 0, prepared at 48 kHz, fed stereo noise (or silence) in blocks of
// state.range (0) samples through processBlock; reports the time per stereo sample. `type` 0
// leaves the lanes empty (the cost of the plug-in around the units).
inline void processInPlugin (benchmark::State& state, int type,
                             std::initializer_list<std::pair<const char*, float>> props = {},
                             bool silentInput = false)
{
    // Kept for the whole process and never destroyed: shutting the framework down from an
    // exit handler crashed after the results were printed, once a unit had lived here.
    static const auto* juceInit = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juceInit);
    const int block = (int) state.range (0);
    auto proc = std::make_unique<AudioPluginAudioProcessor>();

    for (auto* p : proc->getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
        {
            if (withId->paramID == "Z_a")
                withId->setValueNotifyingHost (0.0f); // one band
            else if (withId->paramID == "Z_h")
                withId->setValueNotifyingHost (0.0f); // serial
        }

    if (type > 0)
    {
        const int id = type * 1000 + 100;
        juce::ValueTree unit ("F" + juce::String (id));
        for (const auto& [name, value] : props)
            unit.setProperty (name, value, nullptr);
        proc->masterTree.appendChild (unit, nullptr);
        proc->masterTree.setProperty ("Z_c0", "FX:" + juce::String (id), nullptr);
        proc->getEngine().handleMessageThreadWork();
    }
    proc->setRateAndBufferSizeDetails (48000.0, block);
    proc->prepareToPlay (48000.0, block);

    const int channels = std::max (proc->getTotalNumInputChannels(), proc->getTotalNumOutputChannels());
    auto noise = noiseBlock (block);
    juce::AudioBuffer<float> io (channels, block);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        io.clear();
        if (! silentInput)
            for (int ch = 0; ch < 2; ++ch)
                io.copyFrom (ch, 0, noise, ch, 0, block);
        proc->processBlock (io, midi);
        benchmark::ClobberMemory();
    }
    countPerSample (state, block);
    proc->releaseResources();
}
} // namespace vo::bench

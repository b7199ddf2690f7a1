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
// How the plug-in is set up and fed for one benchmark row.
struct PluginRun
{
    int type = 0;        // unit type alone in lane 0; 0 leaves the lanes empty
    std::initializer_list<std::pair<const char*, float>> props {};
    int bandMode = 0;    // "Z_a": 0 one band, 1 two bands, 2 three bands
    int routing = 1;     // "Z_h": the one-band routing (1: the three lanes in series)
    bool silentInput = false;
    // Before timing: this much noise, then silence for the unit's reported tail (at most
    // maxRestWaitSeconds) plus restMarginSeconds, so a unit that rests after its tail is
    // timed at rest. 0 times from the first block.
    double warmUpSeconds = 0.0;
    double maxRestWaitSeconds = 30.0;
    double restMarginSeconds = 0.5;
};

// The whole plug-in as a host runs it, prepared at 48 kHz and fed stereo noise (or silence)
// in blocks of state.range (0) samples through processBlock; reports the time per stereo
// sample.
inline void processPlugin (benchmark::State& state, const PluginRun& run)
{
    // Kept for the whole process and never destroyed: shutting the framework down from an
    // exit handler crashed after the results were printed, once a unit had lived here.
    static const auto* juceInit = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juceInit);
    const int block = (int) state.range (0);
    auto proc = std::make_unique<AudioPluginAudioProcessor>();

    for (auto* p : proc->getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
        {
            if (ranged->paramID == "Z_a")
                ranged->setValueNotifyingHost (ranged->convertTo0to1 ((float) run.bandMode));
            else if (ranged->paramID == "Z_h")
                ranged->setValueNotifyingHost (ranged->convertTo0to1 ((float) run.routing));
        }

    if (run.type > 0)
    {
        const int id = run.type * 1000 + 100;
        juce::ValueTree unit ("F" + juce::String (id));
        for (const auto& [name, value] : run.props)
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
    const auto runBlock = [&] (bool silent) {
        io.clear();
        if (! silent)
            for (int ch = 0; ch < 2; ++ch)
                io.copyFrom (ch, 0, noise, ch, 0, block);
        proc->processBlock (io, midi);
    };
    const auto blocksFor = [block] (double seconds) { return (int) std::ceil (seconds * 48000.0 / block); };

    if (run.warmUpSeconds > 0.0)
    {
        for (int i = blocksFor (run.warmUpSeconds); --i >= 0;)
            runBlock (false);
        double tail = 0.0;
        if (auto* unit = proc->getEngine().getLane (0).getUnit (0))
            tail = std::min (run.maxRestWaitSeconds, std::max (0.0, unit->getTailSeconds()));
        for (int i = blocksFor (tail + run.restMarginSeconds); --i >= 0;)
            runBlock (true);
    }

    for (auto _ : state)
    {
        runBlock (run.silentInput);
        benchmark::ClobberMemory();
    }
    countPerSample (state, block);
    if (auto* unit = proc->getEngine().getLane (0).getUnit (0))
        state.counters["resting"] = unit->isResting() ? 1.0 : 0.0;
    proc->releaseResources();
}

// The whole plug-in with unit `type` (at its defaults plus `props`) alone in lane 0, one
// band, serial routing; `type` 0 leaves the lanes empty (the cost of the plug-in around the units).
inline void processInPlugin (benchmark::State& state, int type,
                             std::initializer_list<std::pair<const char*, float>> props = {},
                             bool silentInput = false)
{
    PluginRun run;
    run.type = type;
    run.props = props;
    run.silentInput = silentInput;
    processPlugin (state, run);
}
} // namespace vo::bench

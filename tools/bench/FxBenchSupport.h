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

inline void processUnit (benchmark::State& state, int type)
{
    const int block = (int) state.range (0);
    vo::test::FxTestRig rig;
    rig.prepareScratch (block);
    rig.unitTree (type * 1000 + 100);
    auto engine = rig.create (type * 1000 + 100);
    engine->prepare ({ 48000.0, (juce::uint32) block, 2 });

    auto buffer = noiseBlock (block);
    juce::dsp::AudioBlock<float> audio (buffer);

    for (auto _ : state)
    {
        engine->process (juce::dsp::ProcessContextReplacing<float> (audio));
        engine->updateDispSig();
        benchmark::ClobberMemory();
    }
    countPerSample (state, block);
}
} // namespace vo::bench

// Cost of every registered effect unit type at its default settings: nanoseconds per
// stereo sample at 48 kHz, in blocks of 64 and 512 samples.
#include "../../tests/support/FxTestRig.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
void processUnit (benchmark::State& state, int type)
{
    const int block = (int) state.range (0);
    vo::test::FxTestRig rig;
    rig.prepareScratch (block);
    rig.unitTree (type * 1000 + 100);
    auto engine = rig.create (type * 1000 + 100);
    engine->prepare ({ 48000.0, (juce::uint32) block, 2 });

    juce::AudioBuffer<float> buffer (2, block);
    vo::test::TestRandom rnd (7);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < block; ++i)
            buffer.setSample (ch, i, 0.5f * rnd.bipolar());
    juce::dsp::AudioBlock<float> audio (buffer);

    for (auto _ : state)
    {
        engine->process (juce::dsp::ProcessContextReplacing<float> (audio));
        engine->updateDispSig();
        benchmark::ClobberMemory();
    }

    // Time per stereo sample (printed with its SI prefix, e.g. "12.3ns").
    state.counters["per_sample"] = benchmark::Counter ((double) block,
                                                       benchmark::Counter::kIsIterationInvariantRate
                                                           | benchmark::Counter::kInvert);
}

const bool registered = [] {
    for (int type = FxUnitRegistry::firstType; type <= FxUnitRegistry::lastType; ++type)
    {
        const auto name = "FxUnit/" + std::to_string (type) + "_" + FxUnitRegistry::find (type)->engineName;
        benchmark::RegisterBenchmark (name.c_str(), processUnit, type)->Arg (64)->Arg (512);
    }
    return true;
}();
} // namespace

// Cost of the dynamics units and the envelope trigger beside the framework's compressor and
// limiter, on the same noise at 48 kHz in blocks of 64 and 512: nanoseconds per stereo
// sample. The compressor rows run at -20 dB and 4:1 (the noise is compressed all along),
// the limiters at about -1 dB.
#include "../../tests/support/FxTestRig.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

// Runs `processBlock (block)` on one stereo block of noise (peaks at -6 dBFS) per iteration.
template <typename ProcessBlock>
void timeBlocks (benchmark::State& state, ProcessBlock&& processBlock)
{
    const int block = (int) state.range (0);
    juce::AudioBuffer<float> buffer (2, block);
    vo::test::TestRandom rnd (11);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < block; ++i)
            buffer.setSample (ch, i, 0.5f * rnd.bipolar());
    juce::dsp::AudioBlock<float> audio (buffer);

    for (auto _ : state)
    {
        processBlock (audio);
        benchmark::ClobberMemory();
    }
    state.counters["per_sample"] = benchmark::Counter ((double) block,
                                                       benchmark::Counter::kIsIterationInvariantRate
                                                           | benchmark::Counter::kInvert);
}

using Props = std::vector<std::pair<const char*, float>>;

void unitRow (benchmark::State& state, int type, Props props)
{
    const int block = (int) state.range (0);
    vo::test::FxTestRig rig;
    rig.prepareScratch (block);
    auto tree = rig.unitTree (type * 1000 + 100);
    for (const auto& [name, value] : props)
        tree.setProperty (name, value, nullptr);
    auto engine = rig.create (type * 1000 + 100);
    engine->prepare ({ rate, (juce::uint32) block, 2 });
    timeBlocks (state, [&] (juce::dsp::AudioBlock<float>& audio) {
        engine->process (juce::dsp::ProcessContextReplacing<float> (audio));
        engine->updateDispSig();
    });
}

template <typename Processor, typename Setup>
void juceRow (benchmark::State& state, Setup&& setup)
{
    Processor p;
    p.prepare ({ rate, (juce::uint32) state.range (0), 2 });
    setup (p);
    timeBlocks (state, [&] (juce::dsp::AudioBlock<float>& audio) { p.process (juce::dsp::ProcessContextReplacing<float> (audio)); });
}

// -20 dB threshold (66 t^0.7 - 60) and 4:1 (1 + 9 (20^r - 1) / 19) on the compressor's knobs.
const float compThreshold = std::pow (40.0f / 66.0f, 1.0f / 0.7f);
const float compRatio = std::log (1.0f + 19.0f / 3.0f) / std::log (20.0f);

const bool registered = [] {
    const std::pair<int, Props> units[] = {
        { 37, { { "b0", compThreshold }, { "c0", compRatio } } },
        { 38, {} },
        { 39, { { "b0", 0.8f }, { "c0", 0.3f } } },
        { 40, { { "b0", 0.84f } } },
        { 47, { { "h0", 1.0f }, { "d0", 1.0f } } },
    };
    for (const auto& [type, props] : units)
    {
        const auto name = "Dynamics/" + std::to_string (type) + "_" + FxUnitRegistry::find (type)->engineName;
        benchmark::RegisterBenchmark (name.c_str(), unitRow, type, props)->Arg (64)->Arg (512);
    }

    // The limiter at work: +12 dB in front of it, so the noise crosses its threshold all along
    // (the row above stays below it, where its detector rests).
    benchmark::RegisterBenchmark ("Dynamics/40_LimiterEngine/limiting", unitRow, 40, Props { { "b0", 0.84f }, { "c0", 1.0f } })->Arg (64)->Arg (512);

    benchmark::RegisterBenchmark ("Dynamics/juce_Compressor", [] (benchmark::State& s) {
        juceRow<juce::dsp::Compressor<float>> (s, [] (auto& c) {
            c.setThreshold (-20.0f);
            c.setRatio (4.0f);
            c.setAttack (16.0f);
            c.setRelease (170.0f);
        });
    })->Arg (64)->Arg (256)->Arg (512);
    benchmark::RegisterBenchmark ("Dynamics/juce_Limiter", [] (benchmark::State& s) {
        juceRow<juce::dsp::Limiter<float>> (s, [] (auto& l) {
            l.setThreshold (-1.0f);
            l.setRelease (100.0f);
        });
    })->Arg (64)->Arg (256)->Arg (512);
    return true;
}();
} // namespace

// The modulated-delay units (chorus, tri-chorus, vibrato, flanger) at their default settings
// beside juce::dsp::Chorus (the anchor row): nanoseconds per stereo sample at 48 kHz, in
// blocks of 64 and 512 samples. Compare rows of one run.
#include "../../tests/support/FxTestRig.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
constexpr double sampleRate = 48000.0;

juce::AudioBuffer<float> noiseBlock (int block)
{
    juce::AudioBuffer<float> buffer (2, block);
    vo::test::TestRandom rnd (7);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < block; ++i)
            buffer.setSample (ch, i, 0.5f * rnd.bipolar());
    return buffer;
}

void perSample (benchmark::State& state, int block)
{
    state.counters["per_sample"] = benchmark::Counter ((double) block, benchmark::Counter::kIsIterationInvariantRate
                                                                           | benchmark::Counter::kInvert);
}

void modUnit (benchmark::State& state, int type)
{
    const int block = (int) state.range (0);
    vo::test::FxTestRig rig;
    const std::pair<const char*, float> none[] = { { "a", 1.0f } };
    auto engine = rig.build (type * 1000 + 100, none, sampleRate, block);
    auto buffer = noiseBlock (block);
    juce::dsp::AudioBlock<float> audio (buffer);

    for (auto _ : state)
    {
        engine->process (juce::dsp::ProcessContextReplacing<float> (audio));
        engine->updateDispSig();
        benchmark::ClobberMemory();
    }
    perSample (state, block);
}

// The anchor: the framework's chorus at settings close to the chorus unit's defaults.
void juceChorus (benchmark::State& state)
{
    const int block = (int) state.range (0);
    juce::dsp::Chorus<float> chorus;
    chorus.prepare ({ sampleRate, (juce::uint32) block, 2 });
    chorus.setRate (0.9f);
    chorus.setDepth (0.4f);
    chorus.setCentreDelay (2.8f);
    chorus.setFeedback (0.0f);
    chorus.setMix (0.5f);
    auto buffer = noiseBlock (block);
    juce::dsp::AudioBlock<float> audio (buffer);

    for (auto _ : state)
    {
        chorus.process (juce::dsp::ProcessContextReplacing<float> (audio));
        benchmark::ClobberMemory();
    }
    perSample (state, block);
}

const bool registered = [] {
    benchmark::RegisterBenchmark ("ModFx/juce_dsp_Chorus", juceChorus)->Arg (64)->Arg (512);
    for (int type = 15; type <= 18; ++type)
    {
        const auto name = "ModFx/" + std::to_string (type) + "_" + FxUnitRegistry::find (type)->engineName;
        benchmark::RegisterBenchmark (name.c_str(), modUnit, type)->Arg (64)->Arg (512);
    }
    return true;
}();
} // namespace

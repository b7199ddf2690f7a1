// Cost of the barber-pole flanger, phaser, dual comb, tremolo/auto-pan and wow-and-flutter
// units at 48 kHz, blocks of 64 and 512, beside the framework's own phaser as an anchor:
// nanoseconds per stereo sample. The phaser runs at 4 and at 12 stages.
#include "../../tests/support/FxTestRig.h"
#include "../../tests/support/TreeBuilders.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
constexpr double rate = 48000.0;

void fillNoise (juce::AudioBuffer<float>& buffer)
{
    vo::test::TestRandom rnd (7);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, 0.5f * rnd.bipolar());
}

void perSample (benchmark::State& state, int block)
{
    state.counters["per_sample"] = benchmark::Counter ((double) block,
                                                       benchmark::Counter::kIsIterationInvariantRate
                                                           | benchmark::Counter::kInvert);
}

void unit (benchmark::State& state, int type, int stageLetter)
{
    const int block = (int) state.range (0);
    const int fxId = type * 1000 + 100;
    vo::test::FxTestRig rig;
    rig.prepareScratch (block);
    if (stageLetter >= 0)
        vo::test::setProperties (rig.unitTree (fxId), { { "i", stageLetter } });
    else
        rig.unitTree (fxId);
    auto engine = rig.create (fxId);
    engine->prepare ({ rate, (juce::uint32) block, 2 });

    juce::AudioBuffer<float> buffer (2, block);
    fillNoise (buffer);
    juce::dsp::AudioBlock<float> audio (buffer);
    for (auto _ : state)
    {
        engine->process (juce::dsp::ProcessContextReplacing<float> (audio));
        engine->updateDispSig();
        benchmark::ClobberMemory();
    }
    perSample (state, block);
}

// The framework's phaser (6 stages, cutoffs every 8th sample) at settings like our
// phaser's defaults.
void frameworkPhaser (benchmark::State& state)
{
    const int block = (int) state.range (0);
    juce::dsp::Phaser<float> phaser;
    phaser.prepare ({ rate, (juce::uint32) block, 2 });
    phaser.setRate (1.4f);
    phaser.setDepth (0.5f);
    phaser.setCentreFrequency (1000.0f);
    phaser.setFeedback (-0.63f);
    phaser.setMix (1.0f);

    juce::AudioBuffer<float> buffer (2, block);
    fillNoise (buffer);
    juce::dsp::AudioBlock<float> audio (buffer);
    for (auto _ : state)
    {
        phaser.process (juce::dsp::ProcessContextReplacing<float> (audio));
        benchmark::ClobberMemory();
    }
    perSample (state, block);
}

const bool registered = [] {
    benchmark::RegisterBenchmark ("ModFx2/JucePhaser", frameworkPhaser)->Arg (64)->Arg (512);
    benchmark::RegisterBenchmark ("ModFx2/Phaser4", unit, 20, 0)->Arg (64)->Arg (512);
    benchmark::RegisterBenchmark ("ModFx2/Phaser12", unit, 20, 4)->Arg (64)->Arg (512);
    for (const int type : { 19, 21, 22, 23 })
    {
        const auto name = "ModFx2/" + std::to_string (type) + "_" + FxUnitRegistry::find (type)->engineName;
        benchmark::RegisterBenchmark (name.c_str(), unit, type, -1)->Arg (64)->Arg (512);
    }
    return true;
}();
} // namespace

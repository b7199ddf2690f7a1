// Cost of the plate reverb network (diffuser + tank) per stereo sample, next to the
// framework's own reverb on the same material in the same run.
#include "effects/time/PlateNetwork.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

struct Material
{
    juce::AudioBuffer<float> source { 2, kBlock };
    juce::AudioBuffer<float> work { 2, kBlock };

    Material()
    {
        juce::Random rng (1);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < kBlock; ++i)
                source.setSample (ch, i, 0.5f * (rng.nextFloat() - 0.5f));
    }

    juce::dsp::AudioBlock<float> fresh()
    {
        work.makeCopyOf (source, true);
        return juce::dsp::AudioBlock<float> (work);
    }
};

// Times `process` on a fresh copy of the material per run and reports seconds per stereo
// sample (shown with an SI prefix: "40n" is 40 ns).
template <typename Process>
void measure (benchmark::State& state, Process&& process)
{
    Material m;
    for (auto _ : state)
    {
        auto block = m.fresh();
        process (block);
        benchmark::DoNotOptimize (m.work.getReadPointer (0));
    }
    state.counters["per_stereo_sample"] = benchmark::Counter ((double) state.iterations() * kBlock,
                                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

const juce::dsp::ProcessSpec spec { kRate, (juce::uint32) kBlock, 2 };

void BM_PlateNetwork (benchmark::State& state)
{
    DattoroDiffuser diffuser;
    DattoroTank tank;
    diffuser.prepare (spec);
    tank.prepare (spec);
    diffuser.setPreDelay (0.3f);
    tank.setDecay (0.85f);
    tank.setDamp (0.4f);
    measure (state, [&] (juce::dsp::AudioBlock<float>& block)
             {
                 juce::dsp::ProcessContextReplacing<float> context (block);
                 diffuser.process (context);
                 tank.process (context);
             });
}

void BM_PlateTankOnly (benchmark::State& state)
{
    DattoroTank tank;
    tank.prepare (spec);
    tank.setDecay (0.85f);
    measure (state, [&] (juce::dsp::AudioBlock<float>& block) { tank.process (juce::dsp::ProcessContextReplacing<float> (block)); });
}

void BM_JuceReverb (benchmark::State& state)
{
    juce::dsp::Reverb reverb;
    reverb.prepare (spec);
    juce::dsp::Reverb::Parameters p;
    p.roomSize = 0.85f;
    p.damping = 0.4f;
    reverb.setParameters (p);
    measure (state, [&] (juce::dsp::AudioBlock<float>& block) { reverb.process (juce::dsp::ProcessContextReplacing<float> (block)); });
}

// The copy of the material that every case above includes.
void BM_CopyOnly (benchmark::State& state)
{
    measure (state, [] (juce::dsp::AudioBlock<float>&) {});
}
} // namespace

BENCHMARK (BM_PlateNetwork);
BENCHMARK (BM_PlateTankOnly);
BENCHMARK (BM_JuceReverb);
BENCHMARK (BM_CopyOnly);

// Cost of the filter units at 48 kHz in blocks of 64 and 512 stereo samples, steady and with
// the frequency knob modulated every block, beside the framework's IIR filter and ladder
// filter (at the same 2x oversampling) in the same run.
#include "../../tests/support/FxTestRig.h"
#include "effects/tone/VoLadderFilter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace
{
constexpr double rate = 48000.0;
constexpr int modSource = 10100;

void perSample (benchmark::State& state, int block)
{
    state.counters["per_sample"] = benchmark::Counter ((double) block, benchmark::Counter::kIsIterationInvariantRate
                                                                           | benchmark::Counter::kInvert);
}

juce::AudioBuffer<float> noiseBuffer (int block)
{
    juce::AudioBuffer<float> buffer (2, block);
    vo::test::TestRandom rnd (7);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < block; ++i)
            buffer.setSample (ch, i, 0.5f * rnd.bipolar());
    return buffer;
}

// One unit; `knob` is its frequency knob, modulated by a source that moves every block.
void filterUnit (benchmark::State& state, int type, const char* knob, bool modulated)
{
    const int block = (int) state.range (0);
    const int fxId = type * 1000 + 100;
    vo::test::FxTestRig rig;
    rig.prepareScratch (block);
    auto tree = rig.unitTree (fxId);
    tree.setProperty (juce::String (knob) + "0", 0.5f, nullptr);
    if (modulated)
    {
        tree.setProperty (juce::String (knob) + "1", modSource, nullptr);
        tree.setProperty (juce::String (knob) + "2", 50.0f, nullptr);
    }
    auto engine = rig.create (fxId);
    engine->prepare ({ rate, (juce::uint32) block, 2 });

    auto buffer = noiseBuffer (block);
    juce::dsp::AudioBlock<float> audio (buffer);
    float phase = 0.0f;
    for (auto _ : state)
    {
        phase += 0.01f;
        rig.md.modSigMap.set (modSource, std::sin (phase));
        engine->process (juce::dsp::ProcessContextReplacing<float> (audio));
        engine->updateDispSig();
        benchmark::ClobberMemory();
    }
    perSample (state, block);
}

// The framework's stereo IIR filter (a peak section), steady.
void juceIir (benchmark::State& state)
{
    const int block = (int) state.range (0);
    juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>> iir;
    iir.state = juce::dsp::IIR::Coefficients<float>::makePeakFilter (rate, 663.0f, 0.9f, 4.0f);
    iir.prepare ({ rate, (juce::uint32) block, 2 });
    auto buffer = noiseBuffer (block);
    juce::dsp::AudioBlock<float> audio (buffer);
    for (auto _ : state)
    {
        iir.process (juce::dsp::ProcessContextReplacing<float> (audio));
        benchmark::ClobberMemory();
    }
    perSample (state, block);
}

// The framework's ladder filter inside the same 2x oversampling as the ladder unit.
void juceLadder (benchmark::State& state)
{
    const int block = (int) state.range (0);
    juce::dsp::Oversampling<float> os (2);
    os.addOversamplingStage (juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, 0.06f, -70.0f, 0.075f, -60.0f);
    os.setUsingIntegerLatency (false);
    os.initProcessing ((size_t) block);
    juce::dsp::LadderFilter<float> ladder;
    ladder.prepare ({ 2.0 * rate, (juce::uint32) (2 * block), 2 });
    ladder.setMode (juce::dsp::LadderFilterMode::LPF24);
    ladder.setCutoffFrequencyHz (1500.0f);
    ladder.setResonance (0.5f);
    ladder.setDrive (5.5f);
    auto buffer = noiseBuffer (block);
    juce::dsp::AudioBlock<float> audio (buffer);
    for (auto _ : state)
    {
        auto up = os.processSamplesUp (audio);
        ladder.process (juce::dsp::ProcessContextReplacing<float> (up));
        os.processSamplesDown (audio);
        benchmark::ClobberMemory();
    }
    perSample (state, block);
}

// The ladder unit's loop alone (VoLadderFilter at 96 kHz, chunks of 64 as the unit runs it):
// its share of the unit's row (per host sample: two of its samples).
void ladderLoop (benchmark::State& state)
{
    const int block = (int) state.range (0);
    VoLadderFilter ladder;
    ladder.prepare (2.0 * rate);
    ladder.setMode (VoLadderFilter::lowPass);
    ladder.setDrive (5.5f);
    ladder.setResonance (0.5f);
    ladder.setCutoff (1500.0f);
    auto buffer = noiseBuffer (2 * block);
    juce::dsp::AudioBlock<float> audio (buffer);
    for (auto _ : state)
    {
        for (int start = 0; start < 2 * block; start += 64)
            ladder.process (audio.getSubBlock ((size_t) start, (size_t) std::min (64, 2 * block - start)));
        benchmark::ClobberMemory();
    }
    perSample (state, block);
}

const bool registered = [] {
    struct Row
    {
        int type;
        const char* name;
        const char* knob;
    };
    const Row rows[] = { { 24, "Biquad", "c" }, { 25, "Ladder", "c" }, { 26, "ThrBndEQ", "f" }, { 27, "Formant", "c" }, { 28, "TiltEq", "b" } };
    for (const auto& r : rows)
        for (const bool mod : { false, true })
        {
            const auto name = std::string ("FilterFx/") + r.name + (mod ? "/modulated" : "/steady");
            benchmark::RegisterBenchmark (name.c_str(), filterUnit, r.type, r.knob, mod)->Arg (64)->Arg (512);
        }
    benchmark::RegisterBenchmark ("FilterFx/JuceIirFilter/steady", juceIir)->Arg (64)->Arg (256)->Arg (512);
    benchmark::RegisterBenchmark ("FilterFx/JuceLadderFilter2x/steady", juceLadder)->Arg (64)->Arg (256)->Arg (512);
    benchmark::RegisterBenchmark ("FilterFx/LadderLoop/steady", ladderLoop)->Arg (256);
    return true;
}();
} // namespace

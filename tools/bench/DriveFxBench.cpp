// Cost of the drive units (lo-fi, clipper, overdrive, wavefolder) at 48 kHz in blocks of 64
// and 512 samples, at their defaults and in each of their curves and modes, next to the 2x
// oversampling stage alone (up and down with nothing in between), which bounds what the
// oversampled units can cost.
#include "../../tests/support/FxTestRig.h"
#include "effects/FxOversampler.h"

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

juce::AudioBuffer<float> noiseBlock (int block)
{
    juce::AudioBuffer<float> buffer (2, block);
    vo::test::TestRandom rnd (7);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < block; ++i)
            buffer.setSample (ch, i, 0.5f * rnd.bipolar());
    return buffer;
}

// Time per stereo sample (printed with its SI prefix, e.g. "12.3ns").
void perSample (benchmark::State& state, int block)
{
    state.counters["per_sample"] = benchmark::Counter ((double) block, benchmark::Counter::kIsIterationInvariantRate
                                                                           | benchmark::Counter::kInvert);
}

void oversamplerAlone (benchmark::State& state)
{
    const int block = (int) state.range (0);
    FxOversampler os;
    os.prepare ({ rate, (juce::uint32) block, 2 });
    auto buffer = noiseBlock (block);
    juce::dsp::AudioBlock<float> audio (buffer);
    for (auto _ : state)
    {
        os.process (audio, [] (juce::dsp::AudioBlock<float>&) {});
        benchmark::ClobberMemory();
    }
    perSample (state, block);
}

// One unit with a setting on top of its defaults (an empty name: the defaults alone).
void driveUnit (benchmark::State& state, int type, std::pair<const char*, float> setting)
{
    const int block = (int) state.range (0);
    const int fxId = type * 1000 + 100;
    vo::test::FxTestRig rig;
    rig.prepareScratch (block);
    auto tree = rig.unitTree (fxId);
    if (*setting.first != 0)
        tree.setProperty (setting.first, setting.second, nullptr);
    auto engine = rig.create (fxId);
    engine->prepare ({ rate, (juce::uint32) block, 2 });

    auto buffer = noiseBlock (block);
    juce::dsp::AudioBlock<float> audio (buffer);
    for (auto _ : state)
    {
        engine->process (juce::dsp::ProcessContextReplacing<float> (audio));
        benchmark::ClobberMemory();
    }
    perSample (state, block);
}

const bool registered = [] {
    benchmark::RegisterBenchmark ("DriveFx/FxOversampler_alone", oversamplerAlone)->Arg (64)->Arg (256)->Arg (512);

    struct Row { int type; const char* name; std::pair<const char*, float> setting; };
    const std::vector<Row> rows {
        { 29, "Lofi_default", { "", 0.0f } },   { 29, "Lofi_rate0.5", { "c0", 0.5f } },
        { 29, "Lofi_mode1", { "b", 1.0f } },    { 29, "Lofi_mode2", { "b", 2.0f } },
        { 30, "Clip_default", { "", 0.0f } },   { 30, "Clip_curve1", { "b", 1.0f } },
        { 30, "Clip_curve2", { "b", 2.0f } },   { 30, "Clip_curve3", { "b", 3.0f } },
        { 30, "Clip_unshaped", { "b", 7.0f } }, // the frame and the 2x stage without a curve
        { 31, "OdDist_default", { "", 0.0f } }, { 31, "OdDist_dist", { "b", 1.0f } },
        { 31, "OdDist_satu", { "b", 2.0f } },   { 32, "Fold_default", { "", 0.0f } },
    };
    for (const auto& r : rows)
        benchmark::RegisterBenchmark (("DriveFx/" + std::to_string (r.type) + "_" + r.name).c_str(), driveUnit, r.type,
                                      r.setting)
            ->Arg (64)
            ->Arg (512);
    return true;
}();
} // namespace

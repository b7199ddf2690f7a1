// The pulse modulator, ring modulator, grain pitch shifter and frequency shifter at their
// defaults (48 kHz, blocks of 64 and 512), and the 2x oversampling helper alone beside the
// framework's Oversampling used directly with the same stage (both passing the upsampled
// signal through untouched). Nanoseconds per stereo sample in "per_sample".
#include "FxBenchSupport.h"
#include "effects/FxOversampler.h"

namespace
{
void oversamplerHelper (benchmark::State& state)
{
    const int block = (int) state.range (0);
    FxOversampler os;
    os.prepare ({ 48000.0, (juce::uint32) block, 2 });
    auto buffer = vo::bench::noiseBlock (block);
    juce::dsp::AudioBlock<float> audio (buffer);

    for (auto _ : state)
    {
        os.process (audio, [] (juce::dsp::AudioBlock<float>& up) { benchmark::DoNotOptimize (up.getChannelPointer (0)); });
        benchmark::ClobberMemory();
    }
    vo::bench::countPerSample (state, block);
}

void frameworkOversampling (benchmark::State& state)
{
    const int block = (int) state.range (0);
    juce::dsp::Oversampling<float> os (2);
    os.addOversamplingStage (juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, 0.06f, -70.0f, 0.075f, -60.0f);
    os.setUsingIntegerLatency (false);
    os.initProcessing ((size_t) block);
    auto buffer = vo::bench::noiseBlock (block);
    juce::dsp::AudioBlock<float> audio (buffer);

    for (auto _ : state)
    {
        auto up = os.processSamplesUp (audio);
        benchmark::DoNotOptimize (up.getChannelPointer (0));
        os.processSamplesDown (audio);
        benchmark::ClobberMemory();
    }
    vo::bench::countPerSample (state, block);
}

const bool registered = [] {
    for (const auto& [type, name] : { std::pair { 33, "PulseMod" }, std::pair { 34, "RingMod" },
                                      std::pair { 35, "GrainShifter" }, std::pair { 36, "FreqShifter" } })
        benchmark::RegisterBenchmark ((std::string ("PitchFx/") + std::to_string (type) + "_" + name).c_str(),
                                      vo::bench::processUnit, type)
            ->Arg (64)->Arg (512);
    // The grain pitch shifter with a shift (its defaults hold the grain phase still): +7 semitones.
    benchmark::RegisterBenchmark ("PitchFx/35_GrainShifter_up7", [] (benchmark::State& state) {
        vo::bench::processUnitWith (state, 35, { { "b", 0.655f } });
    })->Arg (256);
    benchmark::RegisterBenchmark ("PitchFx/Oversampler2x_FxOversampler", oversamplerHelper)->Arg (64)->Arg (256)->Arg (512);
    benchmark::RegisterBenchmark ("PitchFx/Oversampler2x_JuceOversampling", frameworkOversampling)->Arg (64)->Arg (256)->Arg (512);
    return true;
}();
} // namespace

// The wow-and-flutter processor alone (the tape delay's wet path and unit 23), stereo noise
// at 48 kHz in blocks of 256, at the tape delay's default controls (wow 0.52 Hz at depth 0.5,
// flutter 15.1 Hz at index 0.009), beside the framework's linearly interpolating delay line
// read at a delay that moves every sample. Compare the two rows of one run:
//     vo_bench --benchmark_filter='WowFlutter/' --benchmark_repetitions=5
//              --benchmark_report_aggregates_only=true
#include "FxBenchSupport.h"

#include "effects/modpitch/VoWowFlutter.h"

#include <cmath>
#include <vector>

namespace
{
void wowFlutterProcessor (benchmark::State& state)
{
    VoWowFlutter wf;
    wf.prepare ({ 48000.0, (juce::uint32) state.range (0), 2 });
    wf.setWowRateHz (0.5246f);
    wf.setFlutterRateHz (15.11f);
    wf.setDepth (0.5f);
    wf.setFlutterIndex (0.009f);
    wf.reset();
    vo::bench::timeNoiseBlocks (state, [&] (juce::dsp::AudioBlock<float>& audio) {
        wf.process (juce::dsp::ProcessContextReplacing<float> (audio));
    });
}

// Anchor: a delay line whose delay follows a slow sine, set every sample for both channels.
void frameworkModulatedDelayLine (benchmark::State& state)
{
    const int block = (int) state.range (0);
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> line (1024);
    line.prepare ({ 48000.0, (juce::uint32) block, 2 });
    std::vector<float> delays ((size_t) block * 64);
    for (size_t i = 0; i < delays.size(); ++i)
        delays[i] = 120.0f + 100.0f * std::sin (0.0007f * (float) i);
    size_t at = 0;
    vo::bench::timeNoiseBlocks (state, [&] (juce::dsp::AudioBlock<float>& audio) {
        for (int i = 0; i < block; ++i, at = (at + 1) % delays.size())
        {
            line.setDelay (delays[at]);
            for (int ch = 0; ch < 2; ++ch)
            {
                auto* x = audio.getChannelPointer ((size_t) ch);
                line.pushSample (ch, x[i]);
                x[i] = line.popSample (ch);
            }
        }
    });
}

const bool registered = [] {
    benchmark::RegisterBenchmark ("WowFlutter/processor", wowFlutterProcessor)->Arg (256);
    benchmark::RegisterBenchmark ("WowFlutter/anchor_juce_linear_delay_line", frameworkModulatedDelayLine)->Arg (256);
    return true;
}();
} // namespace

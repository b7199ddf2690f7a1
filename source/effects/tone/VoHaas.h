#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

// Delays each channel by its own time (at most 50 ms). The times never jump: each channel's
// delay follows its target through a first-order low-pass at 0.13 Hz (a time constant of
// about 1.2 s), stepped once per sample while it glides (more than 0.1 samples from its
// target) plus once per block; once settled the delay is the target itself.
class VoHaas : public juce::dsp::ProcessorBase
{
public:
    static constexpr float glideCutoffHz = 0.13f;
    static constexpr double maxDelaySeconds = 0.05;

    VoHaas();

    // Clears the lines and the glide (the delays start from 0). Allocates.
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    // Channels 0 and 1 in place; further channels pass unchanged.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // Clears the glide states (the delays glide in from 0 again).
    void reset() override;
    // Clears the delay lines.
    void clearLines();
    // The glide jumps to the targets.
    void settle() noexcept;
    // A glide is under way: a delay still reads away from its target.
    bool isMoving() const noexcept { return current != target; }
    // Silence through a settled unit, one block: the glide's once-per-block step, as process
    // takes it (the lines hold silence by then).
    void skipSilence() noexcept
    {
        for (int ch = 0; ch < 2; ++ch)
            glideStep (ch, target[(size_t) ch]);
    }

    // Target delay of channel 0 (left) or 1 (right) in samples, limited to the line.
    void setTarget (int channel, float samples) noexcept;
    float getTarget (int channel) const noexcept { return target[(size_t) channel]; }
    // The delay the channel currently reads at (after the last processed block).
    float getCurrentDelay (int channel) const noexcept { return current[(size_t) channel]; }
    float getSampleRate() const noexcept { return (float) sampleRate; }
    int getMaxDelaySamples() const noexcept { return maxDelay; }

private:
    using Line = juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear>;

    // One step of the first-order TPT low-pass of channel ch towards x. Its state is kept in
    // double: at 0.13 Hz a float state stalls several samples short of its target.
    float glideStep (int ch, float x) noexcept
    {
        auto& s = glideState[(size_t) ch];
        const double v = glideG * ((double) x - s);
        const double y = v + s;
        s = y + v;
        return (float) y;
    }

    std::array<Line, 2> lines;
    std::array<double, 2> glideState {};
    std::array<float, 2> target {}, current {};
    double glideG = 0.0;
    double sampleRate = 44100.0;
    int maxDelay = 2205;
};

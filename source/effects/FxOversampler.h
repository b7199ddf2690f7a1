#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

// The 2x oversampling of the units whose non-linear stage runs at twice the host rate: one
// polyphase IIR half-band stage (up: transition 0.06 at -70 dB; down: 0.075 at -60 dB), no
// integer-latency compensation. Rebuilt on every prepare; the latency the unit reports is
// the stage's latency at the host rate, truncated to whole samples.
//
//     oversampler.process (block, [&] (juce::dsp::AudioBlock<float>& up) { ...at 2 fs... });
class FxOversampler
{
public:
    static constexpr int factor = 2;

    // Allocates (message thread / prepare only). Two channels, blocks up to the spec's size.
    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        hostRate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
        maxBlock = std::max (1u, spec.maximumBlockSize);
        stage = std::make_unique<juce::dsp::Oversampling<float>> (2);
        stage->addOversamplingStage (juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                     0.06f, -70.0f, 0.075f, -60.0f);
        stage->setUsingIntegerLatency (false);
        stage->initProcessing (maxBlock);
        stage->reset();
    }

    void reset() noexcept
    {
        if (stage != nullptr)
            stage->reset();
    }

    // Upsamples the block's first two channels, runs fn on the oversampled block, and
    // downsamples the result back into the block. Blocks longer than the prepared size run
    // in pieces; an unprepared oversampler leaves the block as it is.
    template <typename Fn>
    void process (const juce::dsp::AudioBlock<float>& block, Fn&& fn)
    {
        if (stage == nullptr)
            return;
        const auto channels = std::min<size_t> (2, block.getNumChannels());
        if (channels == 0)
            return;
        const auto own = block.getSubsetChannelBlock (0, channels);
        for (size_t start = 0; start < own.getNumSamples(); start += maxBlock)
        {
            auto piece = own.getSubBlock (start, std::min<size_t> (maxBlock, own.getNumSamples() - start));
            auto up = stage->processSamplesUp (piece);
            fn (up);
            stage->processSamplesDown (piece);
        }
    }

    // Whole samples of delay at the host rate (0 before prepare).
    int getLatencySamples() const noexcept
    {
        return stage != nullptr ? (int) stage->getLatencyInSamples() : 0;
    }

    double getOversampledRate() const noexcept { return hostRate * factor; }
    double getHostRate() const noexcept { return hostRate; }

private:
    std::unique_ptr<juce::dsp::Oversampling<float>> stage;
    double hostRate = 44100.0;
    size_t maxBlock = 512;
};

namespace vo::fx
{
// The dry path that lines a unit's unprocessed signal up with its 2x stage (FxOversampler):
// a delay of one or two samples, then a first-order and a second-order all-pass whose phase
// follows the stage's within 1.1 degrees up to 0.42 x the host rate (the stage's filters are
// fixed in normalised frequency, so this holds at every rate; the coefficients were fitted to
// the stage's measured response). At low frequencies it delays by the stage's 2.34 samples;
// at 18 kHz and 44.1 kHz it is 191 degrees behind a plain 2-sample delay, as the stage is. So
// a partial mix of the stage's output with this path does not comb, and the path adds no
// latency to the 2 samples the units report. A second tuning follows the stage with a shaper
// that takes the mean over each step at the doubled rate (the clipper's anti-aliased hard
// clip: half an oversampled sample more, within 2.4 degrees).
//
// The all-pass sections forget their past within `historyLength` samples (below -150 dB),
// so a path that was passed by for a while (`remember` only) resumes exactly enough from
// the last input samples it remembers (`resume`), and so does a change of tuning.
class StageDryPath
{
public:
    static constexpr int historyLength = 32;

    struct Tuning
    {
        int delay;                  // 1 or 2 samples
        float firstOrder;           // (a + z^-1) / (1 + a z^-1)
        float second1, second2;     // (a2 + a1 z^-1 + z^-2) / (1 + a1 z^-1 + a2 z^-2)

        bool operator== (const Tuning&) const = default;
    };
    // Pole radius 0.56525 at 0.441064 x the rate.
    static constexpr Tuning stage { 1, 0.111429f, 1.053871f, 0.3195076f };
    // Pole radius 0.55 at 0.437286 x the rate.
    static constexpr Tuning stageWithStepMean { 2, 0.888133f, 1.0157006f, 0.3025f };

    void reset() noexcept { channels = {}; }

    // Another tuning: the state is rebuilt from the remembered input.
    void setTuning (const Tuning& t) noexcept
    {
        if (t == tuning)
            return;
        tuning = t;
        resume();
    }

    // n samples of channel ch (0 or 1) from in to out.
    void process (int ch, const float* in, float* out, int n) noexcept
    {
        auto& c = channels[(size_t) ch];
        run (c, in, out, n);
        remember (c, in, n);
    }

    // The path is passed by: only the last input samples are kept.
    void remember (int ch, const float* in, int n) noexcept { remember (channels[(size_t) ch], in, n); }

    // The state the path would have now, from the remembered input.
    void resume() noexcept
    {
        for (auto& c : channels)
        {
            const auto history = c.history;
            c = {};
            std::array<float, historyLength> unused;
            run (c, history.data(), unused.data(), historyLength);
            c.history = history;
        }
    }

private:
    struct Channel
    {
        float previous1 = 0.0f, previous2 = 0.0f, first = 0.0f, second1 = 0.0f, second2 = 0.0f;
        std::array<float, historyLength> history {}; // oldest first
    };

    void run (Channel& c, const float* in, float* out, int n) const noexcept
    {
        const auto [delay, a, a1, a2] = tuning;
        float p1 = c.previous1, p2 = c.previous2, s = c.first, s1 = c.second1, s2 = c.second2;
        for (int i = 0; i < n; ++i)
        {
            const float x = delay == 1 ? p1 : p2;
            p2 = p1;
            p1 = in[i];
            const float y1 = a * x + s;
            s = x - a * y1;
            const float y = a2 * y1 + s1;
            s1 = a1 * (y1 - y) + s2;
            s2 = y1 - a2 * y;
            out[i] = y;
        }
        c.previous1 = p1;
        c.previous2 = p2;
        c.first = flushTiny (s);
        c.second1 = flushTiny (s1);
        c.second2 = flushTiny (s2);
    }

    static float flushTiny (float x) noexcept { return std::abs (x) < 1.0e-15f ? 0.0f : x; }

    static void remember (Channel& c, const float* in, int n) noexcept
    {
        if (n >= historyLength)
        {
            std::copy (in + n - historyLength, in + n, c.history.begin());
            return;
        }
        std::copy (c.history.begin() + n, c.history.end(), c.history.begin());
        std::copy (in, in + n, c.history.end() - n);
    }

    Tuning tuning = stage;
    std::array<Channel, 2> channels {};
};
} // namespace vo::fx

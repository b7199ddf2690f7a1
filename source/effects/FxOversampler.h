#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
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

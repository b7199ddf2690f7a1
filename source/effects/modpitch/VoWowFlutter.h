#pragma once

#include "effects/DelayRing.h"
#include "effects/DelayRingRest.h"
#include "modulation/VoSimdPhasor.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstdint>

// Tape-style speed wobble: every channel runs through a short delay whose length follows a
// slow "wow" sine, phase-modulated by a faster "flutter" sine, scaled by the wow depth and
// smoothed. Full depth sweeps the delay between 0 and 0.005 x sample rate samples (at most
// 1000). No dry path.
class VoWowFlutter : public juce::dsp::ProcessorBase
{
public:
    VoWowFlutter();
    ~VoWowFlutter() override = default;

    // Sizes the delay memory, oscillators, glides and scratch for the spec, then resets.
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    // In place; a bypassed context leaves the block as it is.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // Oscillators restart at phase 0 with their rates at target, depth and flutter index at
    // target, modulation smoother cleared. The delay memory keeps its contents.
    void reset() override;
    // Silences the delay memory, so that what played before cannot be heard again; the
    // oscillators, ramps and smoother are left as they are.
    void clearMemory() noexcept
    {
        ring.clear();
        ringRest.cleared();
    }

    // Rest: the owner's input is silent and the block is not processed. Both waves move on
    // by n samples exactly as process would move them (in the same pieces) and the delay
    // memory takes the silence. The modulation smoother follows the waves; it is brought up
    // to date at the next process by running it over the last stretch of the rest, long
    // enough for any earlier state to have faded below 1e-9 of its effect.
    // Exact while isSettled() holds.
    void skipSilence (int n) noexcept;
    // No rate glide, depth ramp or flutter-index ramp under way.
    bool isSettled() const noexcept
    {
        return ! wow.isGliding() && ! flutter.isGliding() && ! depthRamp.isSmoothing() && ! flutterIndexRamp.isSmoothing();
    }

    // Targets the owner sets before each block. Rates glide over 5 ms, depth and flutter
    // index over 50 ms. After a rest each first brings the smoother up to date.
    void setWowRateHz (float hz) noexcept;       // |hz|, at most a quarter of the rate
    void setFlutterRateHz (float hz) noexcept;   // likewise
    void setDepth (float depth) noexcept;        // 0..1
    void setFlutterIndex (float index) noexcept; // radians, 0..0.9 (0.9 x control^2)

    // For an owner that runs a frame loop of its own over the same block, so that its serial
    // work and the smoother's overlap: startBlock (n) takes the waves of the next n frames
    // (n at most the prepared block size, after the setters), the owner calls step (i) of the
    // smoother it returns for i = 0 .. n - 1 in order, then finishBlock runs the delay over
    // the block's n frames with it. process is the same three steps in a row.
    struct Smoother
    {
        float* mod; // the block's modulation in, its smoothed values out
        float depth, coef, s;

        void step (int i) noexcept { mod[i] = next (i); }
        float next (int i) noexcept { return s += (mod[i] * depth - s) * coef; }
    };
    Smoother startBlock (int n) noexcept;
    void finishBlock (const juce::dsp::AudioBlock<float>& block, const Smoother& smoother) noexcept;

    // Wow phase (0..1) of the last sample of the last block, for displays.
    float getLastWowPhase() const noexcept { return lastWowPhase; }
    float getModulationScale() const noexcept { return modulationScale; }

private:
    void processChunk (juce::dsp::AudioBlock<float> block);
    // The delay over the block's frames with the smoothed modulation; with Steps the
    // smoother's steps run here, four frames ahead of their reads.
    template <bool Steps>
    void runDelay (const juce::dsp::AudioBlock<float>& block, Smoother smoother) noexcept;
    // The waves of the next n samples into mod (scratch channel 1 takes the flutter), the
    // depth applied while it ramps; returns the depth still to apply.
    float computeModulation (float* mod, int n) noexcept;

    // A piece skipped at rest: where the waves were at its start, and its length.
    struct SkippedPiece
    {
        float wowPhase = 0.0f, flutterPhase = 0.0f;
        int length = 0;
    };
    static constexpr int maxSkippedPieces = 1024; // blocks down to 11 samples at 48 kHz
    void skipPiece (int n) noexcept;
    // A wave moved on by n samples exactly as VoSimdPhasor::skip moves it.
    static float skipWave (VoSimdPhasor& wave, float* scratchSamples, int n) noexcept;
    // Runs the smoother over the oldest skipped piece (the waves as they were then).
    void replayOldestPiece() noexcept;
    // Brings the smoother up to date after a rest, before anything changes the waves.
    void catchUp() noexcept
    {
        while (skippedCount > 0)
            replayOldestPiece();
    }

    static constexpr int memorySamples = 10000; // the longest delay the memory gives
    vo::fx::DelayRing ring;
    VoSimdPhasor wow, flutter;
    juce::AudioBuffer<float> scratch;
    juce::SmoothedValue<float> depthRamp { 0.5f };
    juce::SmoothedValue<float> flutterIndexRamp { 0.009f };
    float smoothed = 0.0f;
    float smoothCoef = 1.0f / 500.0f;
    float modulationScale = 220.5f;
    float lastWowPhase = 0.0f;
    int numChannels = 2;
    int maxBlock = 512;

    std::array<SkippedPiece, maxSkippedPieces> skipped {};
    int skippedFirst = 0, skippedCount = 0;
    int64_t skippedSamples = 0; // in the pieces kept
    int replaySamples = 1;      // the stretch of a rest the smoother is run over
    vo::fx::DelayRingRest ringRest;
};

#pragma once

#include "ModDelayCommon.h"
#include "effects/FxEngineFrame.h"
#include "effects/GuardedRing.h"
#include "engine/VoLookupTable.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

// Stereo chorus: one LFO-swept delay per channel with negative feedback, a 20 Hz high-pass
// and a low-pass on the wet path, and a dry/wet mixer on the square-root 3 dB rule.
//
// Owners write rate, depth, feedback, mix and delay and then call update(); shape is read
// by process() directly; the stereo offset and the tone go through their setters.
class VoChorus : public juce::dsp::ProcessorBase, private vo::fx::moddelay::SweptDelayBase
{
public:
    using vo::fx::moddelay::SweptDelayBase::setGuardedByOwner;
    VoChorus();
    ~VoChorus() override = default;

    // Sizes everything for the setup (at most two channels are processed), then update()
    // and reset(). Allocates.
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    // In place. A bypassed context leaves the block as it is. Blocks longer than the
    // prepared maximum are run in pieces.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // process for a stereo block whose two channels hold the same input: the tone filters
    // run once (the same values). The owner calls it for every block from a reset on.
    void processSameInput (const juce::dsp::ProcessContextReplacing<float>& context);
    // Empty delay line, zero feedback, LFO phase 0, every glide at its target.
    void reset() override;

    // Pushes the fields into the processor (values limited on the way): rate glides over
    // 40 ms, depth, delay and feedback over 50 ms, the mix over the mixer's 50 ms.
    void update();

    // Right-channel LFO phase offset in cycles (0..1), glides over 10 ms.
    void setStereoOffset (float cycles) noexcept;
    // Wet-path tone, limited to 1 Hz .. 0.49 x sample rate; applied at once.
    void setHighPassCutoff (float hz) noexcept;
    void setLowPassCutoff (float hz) noexcept;

    float rate = 1.0f;      // Hz
    float depth = 0.25f;    // 0..1
    float feedback = 0.0f;  // -0.99..0.99, subtracted in the loop
    float mix = 0.5f;       // wet share 0..1
    float delay = 7.0f;     // ms, 1..100
    int shape = 0;          // 0 sine, 1 the rounded triangle

    // Silent input at rest: moves the LFO on by numSamples exactly as process would (in the
    // same pieces) and leaves the line, the feedback and the tone filters silent. Exact while
    // everything is settled (see isSettled); the owner rests only once the output has died away.
    void skipSilence (int numSamples) noexcept;
    // No glide of the rate, depth, delay, feedback or mix is under way (on the channels it
    // was prepared for).
    bool isSettled() const noexcept;

    static constexpr float modRangeMs = 5.0f;
    int getMaxDelaySamples() const noexcept { return maxDelaySamples; }

private:
    void processChunk (juce::dsp::AudioBlock<float> block);
    template <bool rampsMove, bool gainsMove>
    void processChannel (int ch, float* x, const float* lfo, int first, int n) noexcept;
    void filterWet (int ch, const float* x, float* out, int n) noexcept;
    template <bool gainsMove, bool sameInput>
    void processStereo (float* left, float* right, int n) noexcept;

    // An LFO shape's points as (value, step to the next point) pairs, for four look-ups at
    // once with the table's arithmetic.
    struct ShapePairs
    {
        void fill (const VoLookupTable<float>& table);
        std::array<float, 2 * VoLookupTable<float>::numPoints> pairs {};
        float lo = 0.0f, hi = 1.0f, scaler = 127.0f, offset = 0.0f;
    };

    VoLookupTable<float> sineTable, triangleTable;
    std::array<ShapePairs, 2> shapes;
    vo::fx::GuardedRing lines; // the swept lines
    bool lineSilent = false; // cleared by skipSilence, nothing written since
    bool sameInput = false;  // inside processSameInput
    std::array<float, 2> feedbackState {};
    std::array<juce::SmoothedValue<float>, 2> delayRamp, feedbackRamp;
    juce::SmoothedValue<float> depthRamp;
    // The dry/wet mix (square-root 3 dB rule: dry sqrt (1 - mix), wet sqrt (mix)), gliding
    // over 50 ms; while a gain glides, its per-sample values for the block.
    juce::SmoothedValue<float> dryGain { 0.0f }, wetGain { 1.0f };
    juce::AudioBuffer<float> gainBuffer;
    // The wet path after the tone filters, for a block.
    juce::AudioBuffer<float> filtered;
    vo::fx::ToneFilters tone;
    float highPassHz = 20.0f, lowPassHz = 20000.0f;
    int maxDelaySamples = 4999;
};

#pragma once

#include "modulation/VoSimdPhasor.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

// Tremolo: every channel is multiplied by g(phase) = 0.5 + 0.5 cos(2 pi phase) (1 at phase
// 0, 0 at phase 0.5), then blended with its input on the square-root 3 dB rule, the wet
// share being the tremolo depth.
//
// The owner sets the rate (it glides one step per block over floor(0.0005 fs) blocks) and
// steps the depth once per block (floor(0.005 fs) steps); the mixer's own 50 ms ramps
// smooth the depth further.
class VoSmpTremolo : public juce::dsp::ProcessorBase
{
public:
    VoSmpTremolo();
    ~VoSmpTremolo() override = default;

    // Allocates the gain block and the mixer's dry store, then reset().
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    // In place, any number of channels up to the prepared count; longer blocks are run in
    // pieces. A bypassed context is left as it is.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // Phase 0 (full gain); the rate, the depth (and with it the wet share) and the
    // mixer's ramps at their targets.
    void reset() override;

    // Rate target in Hz (|hz|, at most a quarter of the sample rate; NaN keeps the target).
    void setRate (float hz) noexcept;
    // Sets the depth target (0..1), takes one step towards it and hands the result to the
    // mixer as its wet share.
    void stepDepth (float target) noexcept;
    // Moves the running phase (0..1), e.g. to follow the song position.
    void setPhase (float phase) noexcept { phasor.setPhase (phase); }

    // Moves the phase on by numSamples, as process would.
    void skipSilence (int numSamples) noexcept;
    bool isGliding() const noexcept { return rateSmoother.isSmoothing() || depthSmoother.isSmoothing(); }

    static float gainAt (float phase) noexcept;

    float getRateTarget() const noexcept { return rateSmoother.getTargetValue(); }
    float getDepthTarget() const noexcept { return depthSmoother.getTargetValue(); }
    float getWetShare() const noexcept { return wetShare; }
    float getPhase() const noexcept { return phasor.getPhase(); }

private:
    void processChunk (juce::dsp::AudioBlock<float> block) noexcept;
    // The phases of the next n samples into gainBlock (phasesOnly: only moved on).
    void runPhasor (int n, bool phasesOnly) noexcept;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> rateSmoother { 0.5f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> depthSmoother { 0.1f };
    juce::dsp::LookupTableTransform<float> gainTable;
    juce::dsp::DryWetMixer<float> mixer;
    VoSimdPhasor phasor;
    double sampleRate = 44100.0;
    std::vector<float> gainBlock;
    size_t numChannels = 2;
    float wetShare = 0.1f;
};

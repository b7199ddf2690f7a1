#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

// Look-ahead peak limiter. The signal is delayed by the look-ahead L (2 ms) while a peak
// level computed from the undelayed signal is held for up to L samples and smoothed: it
// rises with the attack coefficient, which closes 99 % of the distance to a new peak within
// L samples, and falls with the release. The gain threshold / max(level, threshold) is
// applied to the delayed signal, so it starts falling before a peak leaves the delay.
//
// The delay memory (a power of two above L per channel) and the work rows are allocated in
// `prepare` for the prepared rate and block size. L is at most `maxLookAhead` samples
// (rates up to 511.5 kHz keep the full 2 ms).
class VoLimiter : public juce::dsp::ProcessorBase
{
public:
    static constexpr int maxLookAhead = 1023;

    // A per-sample factor that shrinks a distance to 1 % within the time constant:
    // 0.01^(1 / (seconds x rate)), 0.009 when that is not finite.
    struct FastEnvelope
    {
        void setTimeConstant (float seconds) noexcept;
        void setSampleRate (float rate) noexcept;
        float coef = 0.0f;

    private:
        void update() noexcept;
        float timeConstant = 0.01f, sampleRate = 1000.0f;
    };

    VoLimiter();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    // Blocks up to the prepared size, one or two channels.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // Clears the delay and the detector; the held peak and the level start at the threshold.
    void reset() override;

    void setThreshold (float linear) noexcept { threshold = linear; }
    void setReleaseSeconds (float seconds) noexcept { releaseEnv.setTimeConstant (seconds); }

    // The look-ahead in samples: floor(0.002 x rate) once prepared, 1 before.
    int getLatency() const noexcept { return lookAhead; }
    int getRingSize() const noexcept { return ringSize; }
    float getThreshold() const noexcept { return threshold; }
    float getAttackCoef() const noexcept { return attackEnv.coef; }
    float getReleaseCoef() const noexcept { return releaseEnv.coef; }
    float getLevel() const noexcept { return envelope; }

    // The held peak is the threshold and the level has reached its fixed point there: once
    // the delay holds only silence (a look-ahead of it), silence moves nothing but the write
    // position and the hold count.
    bool isSettled() const noexcept { return settled; }
    // Moves on by numSamples of silence, once settled, as process would.
    void skipSilence (int numSamples) noexcept;

private:
    // The gains of the levels in g, in place.
    static void gainsOfLevels (float* g, int n, float thr) noexcept;
    // The look-ahead delay of the block's channels in place, the detector's levels of the
    // block's input into level; returns the largest of them.
    float delayAndLevels (const juce::dsp::AudioBlock<float>& own, float* level) noexcept;

    double sampleRate = 1000.0;
    float threshold = 1.0f;
    int lookAhead = 1;
    int holdCount = 0;
    float heldPeak = 1.0f, envelope = 1.0f;
    bool settled = false;
    FastEnvelope attackEnv, releaseEnv;

    int ringSize = 0, ringMask = 0, writeIndex = 0;
    std::vector<float> ring[2];
    std::vector<float> detector, gainCurve;
};

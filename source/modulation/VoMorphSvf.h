#pragma once

#include <array>
#include <vector>

// A topology-preserving state-variable filter with a tanh-saturated band-pass integrator,
// whose low-pass, band-pass and high-pass outputs the owner blends. Two coefficient sets:
// channel 0 always uses `cutoff`; channel 1 (and any further channel) uses `cutoff2` when
// `split` is not 0, else `cutoff` as well.
//
// The owner writes `cutoff`, `cutoff2`, `q` and `split` and calls `update`, which takes them
// in: cutoffs are limited to 1 Hz..min(maxCutoff, 0.49 x sample rate) so that every cutoff
// stays below Nyquist (NaN reads 1000 Hz), Q to 0.05..50 (NaN reads 0.70710677). Non-finite
// input samples are processed as 0. Storage is sized by `prepare` only.
class VoMorphSvf
{
public:
    struct Outputs
    {
        float lp = 0.0f, bp = 0.0f, hp = 0.0f;
    };

    VoMorphSvf() { update(); }

    std::array<float, 2> g {}, h {}, k {};
    std::vector<float> s1, s2;
    float sampleRate = 44100.0f;
    float invSampleRate = 1.0f / 44100.0f;
    float maxCutoff = 22000.0f;
    float cutoff = 1000.0f;
    float cutoff2 = 1000.0f;
    float q = 0.70710677f;
    float split = 0.0f;

    // Sample rate (1/fs is 0.001 at 1000 Hz or less), maximum cutoff min(fs / 2, 22000),
    // one cleared state pair per channel; then `update`. Allocates.
    void prepare (double newSampleRate, int numChannels);

    // Recomputes g, h and k from cutoff, cutoff2, q and split.
    void update() noexcept;

    // One sample of channel c: the three outputs. A channel without state passes through as
    // its low-pass output.
    Outputs processSample (int c, float x) noexcept;

    // Filters n samples of channel c in place: lp x wLP + bp x wBP + hp x wHP.
    void process (int c, float* data, int n, float wLP, float wBP, float wHP) noexcept;

    // Sets states of magnitude 1e-8 or less to 0 (after every block).
    void flushStates() noexcept;
    // Clears every state.
    void reset() noexcept;
};

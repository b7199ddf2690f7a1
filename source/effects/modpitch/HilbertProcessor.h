#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <complex>
#include <experimental/simd>

// A 12-pole complex IIR filter that passes positive frequencies and rejects negative ones:
// twelve complex one-pole sections y_k = p_k y_k + c_k x in parallel, plus a real direct
// path. As analysis filter (gain 2) it turns a real signal into its analytic signal; as
// synthesis filter (gain 1) it takes a complex signal and returns the real part of its
// filtered sum. The sections run as three groups of four lanes. Two channels.
class HilbertProcessor
{
public:
    static constexpr int numSections = 12;

    // Designs the sections for the rate (frequency factor min (0.46, 20000 / fs)) and
    // clears the states.
    void prepare (const juce::dsp::ProcessSpec& spec, float gain);
    void reset() noexcept;
    // States that decayed below -300 dB become exact zeros.
    void flushTiny() noexcept;

    // One real sample of channel ch (0 or 1) in, the analytic sample out.
    std::complex<float> analyse (size_t ch, float x) noexcept;
    // One complex sample of channel ch in, the real output out.
    float synthesise (size_t ch, std::complex<float> b) noexcept;

private:
    using Vec = std::experimental::fixed_size_simd<float, 4>;
    static constexpr size_t numGroups = numSections / 4;
    using Group = std::array<Vec, numGroups>;

    struct State
    {
        Group re {}, im {};
    };

    Group poleRe {}, poleIm {}, coefRe {}, coefIm {};
    float direct = 0.0f;
    std::array<State, 2> states {};
};

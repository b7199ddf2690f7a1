#pragma once

#include "effects/FxEngineFrame.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// Ring modulation through the analytic signal: two all-pass chains split the input into
// branches A and B about 90 degrees apart; with the carrier phase c, the products
// A sin c + B cos c and A sin c - B cos c are the two single sidebands, blended 1 : 2
// (the upper sideband 6 dB above the lower) and scaled by 0.4.
//
// The left carrier runs at the carrier frequency; the right one at that frequency plus an
// offset (at least 1 Hz), or at the left one's frequency when the offset is 0. The right
// carrier keeps its own phase throughout, so it goes on without a jump when the offset
// enters or leaves 0 (after a reset both start in step). Both carrier controls glide one
// step per block; each carrier's frequency glides over 10 ms.
class VoRingMod : public juce::dsp::ProcessorBase
{
public:
    // Allocates the phase buffers.
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    // Up to two channels in place (channel 0 with the left carrier).
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // Phases 0, all-pass states cleared, the carriers' glides start at the next block's
    // frequencies; the carrier control back at 0.3 and the
    // offset at 0.5 Hz, both gliding to the next targets one step per block.
    void reset() override;
    // Both carrier controls at their targets now (the first block after a start), and the
    // carriers' frequencies with them.
    void settle() noexcept;

    // Both carrier controls and both carriers' frequency glides have arrived.
    bool isSettled() const noexcept;
    // Resting in silence (settled): both carriers' phases move on by numSamples exactly as
    // processing them would; the all-pass states are cleared.
    void skipSilence (int numSamples) noexcept;

    // Normalised carrier control (0..1) and the right carrier's offset in Hz.
    void setCarrierTarget (float normalised) noexcept { carrierRamp.setTargetValue (normalised); }
    void setOffsetTarget (float hz) noexcept { offsetRamp.setTargetValue (hz); }

    // 1 + 10000 (7500^x - 1) / 7499 Hz (19.06 Hz at 0.3), x limited to 0..1.
    static float carrierHz (float x) noexcept;
    // 0 for 0.495 < x < 0.505, else sign (x - 0.5) x 500 (150^|2x - 1| - 1) / 149 Hz.
    static float offsetHz (float x) noexcept;

private:
    // Carrier phase generator: phase 0..1, advanced by the gliding frequency / fs.
    struct Carrier
    {
        vo::fx::Ramp glide { 0.0f };
        float phase = 0.0f, invRate = 1.0f / 44100.0f;

        void setFrequency (float hz) noexcept { glide.setTargetValue (std::abs (hz)); }

        // The phase step of a settled glide, as next() computes it.
        float settledStep() const noexcept { return glide.getTargetValue() * invRate; }

        float next() noexcept
        {
            const float p = phase;
            phase += glide.getNextValue() * invRate;
            phase -= std::floor (phase);
            return p;
        }
    };

    // Second-order all-pass in transposed direct form II (b0 = a2, b1 = a1, b2 = 1), two
    // channels.
    struct AllPass
    {
        float c2 = 0.0f, c1 = 0.0f;
        std::array<float, 2> s1 {}, s2 {};

        float process (size_t ch, float x) noexcept
        {
            const float y = c2 * x + s2[ch];
            s2[ch] = c1 * x - c1 * y + s1[ch];
            s1[ch] = x - c2 * y;
            return y;
        }

        void clear() noexcept { s1 = {}, s2 = {}; }
        void flush() noexcept;
    };

    Carrier left, right;
    bool snapCarriers = true; // the first block after a reset starts at its frequencies
    vo::fx::Ramp carrierRamp { 0.3f }, offsetRamp { 0.5f };
    std::array<AllPass, 4> sections;
    juce::AudioBuffer<float> phases; // left sin, left cos, right sin, right cos
    double sampleRate = 44100.0;
};

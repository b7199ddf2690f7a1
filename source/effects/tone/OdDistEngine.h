#pragma once

#include "DriveUnitBase.h"
#include "VoOdDist.h"

// Effect type 31, overdrive and distortion: one of three shapers at twice the host rate
// (VoOdDist: "OD", "Dist", "Satu"), output gain (-12..+12 dB), a three-band post equaliser
// (LO peak 100 Hz Q 0.71, MID peak 976 Hz Q 0.75, HI shelf 1380 Hz Q 0.65; each box 0..1 is
// -10..+10 dB, gliding over floor(0.0004 x rate) blocks) and a square-root mix against the
// dry signal delayed by the oversampler's latency (2 samples at every rate).
//
// Properties: "a" power, "b" mode, knobs "c" drive, "d" gain, "e" mix (display keys 0, 1,
// 2), "f" HI, "g" MID, "h" LO. The band coefficients are recomputed only while a band glides
// and in the first block after a load, prepare or reset.
class OdDistEngine : public DriveUnitBase
{
public:
    OdDistEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);

    int getNumLatency() override { return shaper.getLatency(); }
    void setParamVal (const juce::String& name, float value) override;

protected:
    void prepareDrive (const juce::dsp::ProcessSpec& stereo) override;
    void resetDrive() override;
    void updateUnit (bool snap) override;
    void processWet (juce::dsp::AudioBlock<float> block) override;

private:
    enum Band { lo, mid, hi, numBands };

    // One band's biquad (transposed direct form II) for two channels.
    struct Biquad
    {
        float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
        vo::drive::ChannelStates s1 {}, s2 {}; // per channel

        // From {b0, b1, b2, a0, a1, a2}.
        void setCoefficients (const std::array<float, 6>& c) noexcept;
        // One sample of one channel (float) or of both side by side (Vec4), states z1 and z2.
        template <typename V>
        V process (const V& x, V& z1, V& z2) const noexcept
        {
            const V y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return y;
        }
        // True at 0 dB (numerator equal to denominator) with both states at 0: then y = x
        // and the states stay 0, so running the band changes nothing.
        bool passesUnchanged() const noexcept
        {
            return b0 == 1.0f && b1 == a1 && b2 == a2 && s1 == vo::drive::ChannelStates {} && s2 == vo::drive::ChannelStates {};
        }
        void reset() noexcept { s1 = s2 = {}; }
        void flush() noexcept;
    };

    void setBand (int band, float box, bool recompute) noexcept;

    VoOdDist shaper;
    std::array<Biquad, numBands> eq;
    std::array<vo::fx::Ramp, numBands> bandBox;
    std::array<vo::Relaxed<float>, numBands> bandValue { 0.5f, 0.5f, 0.5f };
    double sampleRate = 44100.0;

    vo::Relaxed<int> mode { 0 };
    MyParam<float> drive { 0.0f }, gain { 0.5f }, mix { 1.0f };
};

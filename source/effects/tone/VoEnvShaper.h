#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

// Transient shaper without a threshold. Four followers track the summed channels (not
// rectified: negative values only let them fall): a fast and a slow attack follower (A1,
// A2) with a common slow fall, and a fast and a slow release follower (R1, R2) with a
// common rise. Their differences M = (A1 - A2) + (R1 - R2) scale a lightly smoothed copy of
// each channel that is added to it; the result is raised by 1.1.
//
// The coefficients are per sample and do not depend on the sample rate. At the neutral
// settings (attack and sustain 0.5) M stays exactly 0 and the output is 1.1 x the input.
class VoEnvShaper : public juce::dsp::ProcessorBase
{
public:
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    // Blocks up to the prepared size, one or two channels.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    // Clears the followers and the channel states.
    void reset() override;

    // Attack emphasis a (0..1): above 0.5 the slow attack follower gets slower (transients
    // grow), below it the fast one does (transients shrink).
    void setAttack (float a) noexcept;
    // Sustain emphasis s (0..1): above 0.5 the slow release follower falls faster (tails
    // grow), below it the fast one does (tails shrink).
    void setSustain (float s) noexcept;

    float getK1() const noexcept { return k1; }
    float getK2() const noexcept { return k2; }
    float getD1() const noexcept { return d1; }
    float getD2() const noexcept { return d2; }
    // The followers and the channel states are all 0: silence leaves them there.
    bool isSettled() const noexcept
    {
        return a1 == 0.0f && a2 == 0.0f && r1 == 0.0f && r2 == 0.0f && channelState[0] == 0.0f
            && channelState[1] == 0.0f;
    }

    static constexpr float outputGain = 1.1f;

private:
    void clearFollowers() noexcept;
    static float neutralRise() noexcept;
    static float neutralFall() noexcept;

    float a1 = 0.0f, a2 = 0.0f, r1 = 0.0f, r2 = 0.0f;
    float k1 = neutralRise(), k2 = neutralRise(), d1 = neutralFall(), d2 = neutralFall();
    float channelState[2] {};
    std::vector<float> detector;
};

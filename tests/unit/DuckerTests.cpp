#include "effects/time/VoDucker.h"

#include <gtest/gtest.h>

namespace
{
class DuckerTest : public ::testing::Test
{
protected:
    static constexpr double rate = 48000.0;
    static constexpr int block = 480;

    void SetUp() override { ducker.prepare ({ rate, (juce::uint32) block, 2 }); }

    // Feeds `blocks` blocks of a 1 kHz sine (amplitude `amp`, `channels` channels in phase) and
    // returns the mean gain of the last block.
    float run (int blocks, float amp, int channels = 2)
    {
        juce::AudioBuffer<float> buf (channels, block);
        float mean = 0.0f;
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < block; ++i)
                for (int ch = 0; ch < channels; ++ch)
                    buf.setSample (ch, i, amp * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (b * block + i) / rate));
            ducker.pushSourceSamples (juce::dsp::AudioBlock<const float> (buf));
            mean = 0.0f;
            for (int i = 0; i < block; ++i)
                mean += ducker.getGains()[i];
            mean /= (float) block;
        }
        return mean;
    }

    VoDucker_Engine ducker;
};
} // namespace

TEST_F (DuckerTest, CoefficientsAndControlMaps)
{
    VoDucker_Engine d;
    d.prepare ({ 44100.0, 64, 2 });
    EXPECT_NEAR (d.attackCoef, 0.998576f, 1.0e-6f);
    EXPECT_NEAR (VoDucker_Engine::releaseMsFromControl (0.0f), 20.1f, 1.0e-4f);
    EXPECT_NEAR (VoDucker_Engine::releaseMsFromControl (1.0f), 1500.0f, 0.05f);
    EXPECT_NEAR (d.sensitivityFromControl (0.1f), 0.501f, 0.002f);
    EXPECT_NEAR (d.sensitivityFromControl (1.0f), 10.0f, 1.0e-4f);
}

TEST_F (DuckerTest, ZeroSensitivityLeavesTheWetUntouched)
{
    ducker.sensitivity = 0.0f;
    run (10, 1.0f);
    for (int i = 0; i < block; ++i)
        ASSERT_EQ (ducker.getGains()[i], 1.0f);
}

TEST_F (DuckerTest, SteadyFullScaleSineSettlesAtTheSensitivityFigures)
{
    // The follower rises with the 100 ms attack and falls with the slower 500 ms release, so on a
    // sine it settles above the mean square (about 1.216 in RMS terms rather than 1.0): with
    // sensitivity 0.501 the gain settles near 1 - 0.501 x 1.216 = 0.39.
    struct Case { float control; float expectedGain; float tol; };
    for (auto c : { Case { 1.0f, 0.0f, 0.01f }, Case { 0.1f, 0.39f, 0.02f } })
    {
        ducker.reset();
        ducker.sensitivity = ducker.sensitivityFromControl (c.control);
        EXPECT_NEAR (run (200, 1.0f), c.expectedGain, c.tol) << "control " << c.control;
    }
}

TEST_F (DuckerTest, MonoSourceIsMeasuredWithoutTheStereoFactor)
{
    // A mono sine of amplitude 1.414 reads like a stereo one of amplitude 1.
    ducker.sensitivity = ducker.sensitivityFromControl (0.1f);
    const float stereo = run (200, 1.0f, 2);
    ducker.reset();
    EXPECT_NEAR (run (200, 1.41421f, 1), stereo, 0.002f);
}

TEST_F (DuckerTest, ReleaseFollowsTheReleaseTime)
{
    // After the input stops the gain recovers; a longer release recovers more slowly.
    float recovered[2] {};
    const float controls[2] { 0.0f, 1.0f };
    for (int k = 0; k < 2; ++k)
    {
        ducker.reset();
        ducker.sensitivity = 1.0f;
        run (200, 1.0f);
        ducker.releaseMs = VoDucker_Engine::releaseMsFromControl (controls[k]);
        ducker.releaseCoef = ducker.coefForMs (ducker.releaseMs);
        recovered[k] = run (10, 0.0f); // 100 ms of silence
    }
    EXPECT_GT (recovered[0], 0.99f);
    EXPECT_LT (recovered[1], 0.5f);
    EXPECT_GT (recovered[1], 0.0f);
}

TEST_F (DuckerTest, NonFiniteInputDoesNotPoisonTheEnvelope)
{
    ducker.sensitivity = 1.0f;
    juce::AudioBuffer<float> buf (2, block);
    buf.clear();
    buf.setSample (0, 3, std::numeric_limits<float>::quiet_NaN());
    buf.setSample (1, 4, std::numeric_limits<float>::infinity());
    ducker.pushSourceSamples (juce::dsp::AudioBlock<const float> (buf));
    buf.clear();
    ducker.pushSourceSamples (juce::dsp::AudioBlock<const float> (buf));
    for (int i = 0; i < block; ++i)
        ASSERT_TRUE (std::isfinite (ducker.getGains()[i]));
    ducker.processBlock (juce::dsp::AudioBlock<float> (buf));
    EXPECT_TRUE (std::isfinite (buf.getSample (0, block - 1)));
}

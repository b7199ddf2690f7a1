// The utility units through the VST3 bundle, each alone in a lane of a restored state.
#include "UnitHostRig.h"

#include <gtest/gtest.h>

namespace
{
using vo::test::singleUnitState;
using vo::test::UnitHostRig;

TEST (UtilityHost, WidthZeroGivesTheMidOnBothChannels)
{
    UnitHostRig rig;
    rig.load (singleUnitState (48100, R"(a="1" b0="0.5" c0="0.5" d0="0")"));
    const auto out = rig.render (vohost::makeNoise (24000));
    for (int i = 12000; i < 24000; ++i)
        ASSERT_NEAR (out.getSample (0, i), out.getSample (1, i), 1.0e-4f) << i;
    EXPECT_GT (vohost::rmsDb (out, 0, 12000), -20.0);
}

TEST (UtilityHost, HaasDelaysTheLeftChannelByFortyMs)
{
    UnitHostRig rig;
    rig.load (singleUnitState (49100, R"(a="1" b0="0")"));
    const int at = 12000;
    const auto out = rig.render (vohost::makeImpulse (24000, at));
    int peakL = at, peakR = at;
    for (int i = at; i < 24000; ++i)
    {
        if (std::abs (out.getSample (0, i)) > std::abs (out.getSample (0, peakL))) peakL = i;
        if (std::abs (out.getSample (1, i)) > std::abs (out.getSample (1, peakR))) peakR = i;
    }
    EXPECT_NEAR (peakL - at, 0.0399992 * 48000.0, 1.0);
    EXPECT_EQ (peakR, at);
}

TEST (UtilityHost, BassMonoRemovesLowSideContent)
{
    UnitHostRig rig;
    rig.load (singleUnitState (50100, R"(a="1" b0="0.5" c0="0.5")"));
    auto input = vohost::makeSine (50.0, 48000.0, 96000);
    input.applyGain (1, 0, input.getNumSamples(), -1.0f); // all side
    const auto out = rig.render (input);
    // Measured after the lane's rebuild fade that follows the load.
    EXPECT_LT (vohost::rmsDb (out, 0, 24000, 72000) - vohost::rmsDb (input, 0, 24000, 72000), -35.0);
}

TEST (UtilityHost, ScopePassesTheAudioUntouched)
{
    UnitHostRig rig;
    rig.load (singleUnitState (51100, R"(a="1" b="0")"));
    const auto input = vohost::makeNoise (24000);
    const auto out = rig.render (input);
    // After the plug-in's own fade-in that follows a state load.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 12000; i < 24000; ++i)
            ASSERT_NEAR (out.getSample (ch, i), input.getSample (ch, i), 1.0e-6f) << ch << " " << i;
}
} // namespace

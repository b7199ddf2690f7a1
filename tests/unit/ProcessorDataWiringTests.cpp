/*
 * Checks how the processor copies host parameters and the master tree into its shared MasterData.
 * Each test builds a fresh processor. Parameter changes go through the processor's parameter state
 * and land in MasterData fields. Order properties set on the master tree raise change flags, while
 * parameter-named tree properties reach neither MasterData nor the parameters.
 */
#include "core/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
class ProcessorWiringTest : public ::testing::Test
{
protected:
    std::unique_ptr<AudioPluginAudioProcessor> proc = std::make_unique<AudioPluginAudioProcessor>();
    MasterData& md = proc->getMasterData();

    // Sets a parameter by its normalised 0..1 value and notifies the host as an automation change
    // would. The ASSERT only leaves this helper, so callers go on after a missing id.
    void setNormalised (const char* id, float v)
    {
        auto* p = proc->apvts.getParameter (id);
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (v);
    }
};
} // namespace

TEST_F (ProcessorWiringTest, InitialPassStartsTheHubFromTheDefaults)
{
    for (const auto& lane : md.fxData)
    {
        EXPECT_FLOAT_EQ (lane.gain.load(), 0.5f);
        EXPECT_FLOAT_EQ (lane.mix.load(), 1.0f);
        EXPECT_FALSE (lane.mute.load());
    }
    EXPECT_EQ (md.bandMode.load(), 2);
    EXPECT_FLOAT_EQ (md.xoverLowMid.load(), 0.3333f);
    EXPECT_TRUE (md.masterPower.load());
    EXPECT_EQ (proc->masterTree.getType().toString(), "mastertree");
    EXPECT_EQ (md.getMasterTree(), proc->masterTree);
}

TEST_F (ProcessorWiringTest, HostParameterChangesReachTheHub)
{
    setNormalised ("C_h", 1.0f);
    EXPECT_FLOAT_EQ (md.fxData[1].gain.load(), 1.0f);

    md.latencyChanged = false;
    setNormalised ("Z_a", 0.5f); // 0..2 -> 1
    EXPECT_EQ (md.bandMode.load(), 1);
    EXPECT_TRUE (md.latencyChanged.load());

    setNormalised ("C_i", 1.0f);
    EXPECT_TRUE (md.fxData[2].mute.load());
    setNormalised ("A_h", 0.25f);
    EXPECT_FLOAT_EQ (md.macroVals[7].load(), 0.25f);
    setNormalised ("Z_i", 0.0f);
    // Normalised 0 maps to the bottom of the input gain range, -60 dB.
    EXPECT_FLOAT_EQ (md.inGainDb.load(), -60.0f);
}

TEST_F (ProcessorWiringTest, MasterTreeDrivesOrdersButNotParameters)
{
    proc->masterTree.setProperty ("Z_c0", "FX:10100 12100", nullptr);
    EXPECT_TRUE (md.fxData[0].orderChanged.load());

    // These keys name parameters, yet written straight into the tree they change neither the hub
    // nor the parameter value.
    proc->masterTree.setProperty ("C_a", 1.0f, nullptr);
    proc->masterTree.setProperty ("Z_a", 0.0f, nullptr);
    EXPECT_FALSE (md.fxData[0].mute.load());
    EXPECT_EQ (md.bandMode.load(), 2);
    EXPECT_FLOAT_EQ (proc->apvts.getRawParameterValue ("C_a")->load(), 0.0f);
}

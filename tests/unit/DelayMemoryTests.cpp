// The delay units' memory: the line follows the tempo with room to spare, and a tempo that
// falls below what the line holds brings a new engine with a longer line through the lane.
#include "DelayTestSupport.h"
#include "EngineTestSupport.h"

#include "engine/FxEngineMain.h"

#include <gtest/gtest.h>

#include <malloc.h>

namespace
{
using vo::test::DelayUnit;

constexpr int simple = 10;
constexpr float centreFactor = 0.666666f + 0.666667f * 0.5f; // offset 0.5: 0.9999995
constexpr double megabyte = 1024.0 * 1024.0;

// Heap memory in use by the process (small blocks and mapped ones).
double heapInUse()
{
    const auto info = mallinfo2();
    return (double) info.uordblks + (double) info.hblkhd;
}
} // namespace

TEST (DelayMemory, TheLineFollowsTheTempoWithRoomToSpare)
{
    struct Case { float bpm; double rate; double lineSeconds; };
    const Case cases[] = {
        { 120.0f, 48000.0, 1.5 * 4.5 }, // 1.5 x the longest delay of 120 BPM
        { 120.0f, 96000.0, 1.5 * 4.5 },
        { 400.0f, 44100.0, 1.5 * 1.5 }, // fast tempos keep the 1.5 s floor
        { 30.0f, 48000.0, 27.0 },
        { 10.0f, 48000.0, 54.0 },       // the slowest tempo needs no more than its own 54 s
    };
    for (const auto& c : cases)
    {
        DelayUnit u (simple, {}, c.rate, 64, c.bpm);
        const double expected = std::round (c.lineSeconds * c.rate) + 128.0;
        EXPECT_EQ (u.delay->getLineCapacity(), (float) expected) << c.bpm << " BPM at " << c.rate;
        EXPECT_EQ (u.delay->getLineBytes(), (size_t) (expected + 2.0) * 2 * sizeof (float));
        // The longest delay of the tempo fits: the maximum is the tempo's own, not the line's.
        EXPECT_EQ (u.delay->getMaxDelaySec(), std::max (1.5f, 540.0f / c.bpm));
    }

    DelayUnit u120 (simple, {}, 48000.0, 64, 120.0f);
    EXPECT_LE (u120.delay->getLineBytes(), 3.0 * megabyte);
}

TEST (DelayMemory, DelayUnitsAt120BpmHoldLittleMemory)
{
    const int types[] = { 10, 11, 12, 13, 14 };

    // What the test's own hub and scratch memory take, apart from the unit.
    const double rigBytes = [] {
        const double before = heapInUse();
        vo::test::FxTestRig rig;
        rig.prepareScratch (512);
        return heapInUse() - before;
    }();

    // One unit of each type at 48 kHz: at most 8 MB each, all it allocates included.
    for (const int type : types)
    {
        const double before = heapInUse();
        {
            DelayUnit u (type, {}, 48000.0, 512, 120.0f);
            EXPECT_LT (heapInUse() - before - rigBytes, 8.0 * megabyte) << "type " << type;
        }
    }

    // A project of 30 delay units at 96 kHz stays well under 500 MB.
    const double before = heapInUse();
    std::vector<std::unique_ptr<DelayUnit>> project;
    for (int i = 0; i < 30; ++i)
        project.push_back (std::make_unique<DelayUnit> (types[i % 5], vo::test::Props {}, 96000.0, 512, 120.0f));
    EXPECT_LT (heapInUse() - before - 30.0 * rigBytes, 500.0 * megabyte);
}

// At 120 BPM a whole-bar delay fits its line; the host then plays at 10 BPM, where the bar is
// 24 s. The unit plays the longest time its line holds, asks for a new engine, and the lane
// swaps in one prepared for 10 BPM: the echo then comes exactly one bar late.
TEST (DelayMemory, ASlowTempoSwapsInALongerLineAndTheSyncedTimeIsExact)
{
    constexpr double rate = 48000.0;
    constexpr int block = 256;
    constexpr int unitId = simple * 1000 + 100;
    vo::test::EngineRig rig (block);
    auto unitTree = rig.unitTree (unitId);
    for (const auto& [name, value] : vo::test::wetOnly ({ { "e0", 1.0f }, { "b", 1.0f } }))
        unitTree.setProperty (name, value, nullptr);

    FxEngineMain lane (0, rig.masterTree, rig.md);
    rig.md.bpm = 120.0f;
    rig.md.bpmRecip = 1.0f / 120.0f;
    rig.setOrder (0, juce::String (unitId));
    lane.handleMessageThreadWork();
    lane.prepare ({ rate, (juce::uint32) block, 2 });
    auto* first = dynamic_cast<DlEngineBase*> (lane.getUnit (0));
    ASSERT_NE (first, nullptr);

    juce::AudioBuffer<float> buffer (2, block);
    std::vector<float> out;
    const auto runBlocks = [&] (int count, int impulseInBlock = -1) {
        for (int k = 0; k < count; ++k)
        {
            lane.handleMessageThreadWork();
            buffer.clear();
            if (k == impulseInBlock)
                buffer.setSample (0, 0, 1.0f), buffer.setSample (1, 0, 1.0f);
            juce::dsp::AudioBlock<float> b (buffer);
            lane.process (juce::dsp::ProcessContextReplacing<float> (b));
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
        }
    };

    // The host starts playing at 10 BPM: the transport start resets the unit.
    rig.md.bpm = 10.0f;
    rig.md.bpmRecip = 0.1f;
    lane.reset();
    runBlocks (1);
    const float bar = 24.0f * centreFactor;
    EXPECT_NEAR (first->getTimeSecL(), bar, 1.0e-5f);
    EXPECT_LT (first->getMaxDelaySamples(), bar * (float) rate) << "meanwhile the longest time that fits";
    EXPECT_EQ (first->getMaxDelaySamples(), first->getLineCapacity() - 144.0f);

    // The message side builds the new engine, the lane fades out, swaps it in and fades in.
    runBlocks ((int) (0.2 * rate) / block);
    auto* second = dynamic_cast<DlEngineBase*> (lane.getUnit (0));
    ASSERT_NE (second, nullptr);
    ASSERT_NE (second, first);
    EXPECT_FALSE (lane.isRebuildPending());
    EXPECT_EQ (second->getMaxDelaySec(), 54.0f);
    EXPECT_EQ (second->getLineCapacity(), (float) (54.0 * rate + 128.0));

    // The echo of an impulse: one bar later, to the sample.
    out.clear();
    runBlocks ((int) (25.0 * rate) / block, 0);
    const int expected = (int) std::lround ((double) (bar * (float) rate));
    const auto peak = std::max_element (out.begin() + 16, out.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); });
    EXPECT_NEAR ((int) (peak - out.begin()), expected, 1);
    EXPECT_GT (std::abs (*peak), 0.5f);
    EXPECT_NEAR (second->getTimeSecL(), bar, 1.0e-5f);
}

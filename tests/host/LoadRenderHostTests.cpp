// A render right after a state load: a host that bounces a freshly opened project offline
// renders faster than real time and does not wait after the load. Two fresh instances that
// load one state and render at once must give the same output, however busy the machine is
// (the lo-fi unit's dither is its only random part, far below the figure checked).
#include "GoldenFigures.h"
#include "HostStateLoad.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
using vo::golden::blockSize;
using vo::golden::rate;

constexpr double maxResidualDb = -80.0;

// Every core spinning while it exists: the plug-in's own threads (its message thread, the
// framework's timers) then run at times of the scheduler's choosing.
struct MachineLoad
{
    MachineLoad()
    {
        for (unsigned i = 0; i < std::max (2u, 2 * std::thread::hardware_concurrency()); ++i)
            threads.emplace_back ([this] {
                volatile double x = 1.0;
                while (! stop.load (std::memory_order_relaxed))
                    x = x * 1.0000001 + 1.0e-9;
            });
    }
    ~MachineLoad()
    {
        stop = true;
        for (auto& t : threads)
            t.join();
    }
    std::atomic<bool> stop { false };
    std::vector<std::thread> threads;
};

// A fresh instance, prepared as a host prepares it before it opens a project.
vohost::Loaded freshInstance()
{
    auto loaded = vohost::loadPlugin (VO_BUNDLE_PATH, rate, blockSize);
    if (loaded.instance != nullptr)
    {
        auto& p = *loaded.instance;
        vohost::setStandardLayout (p, false);
        p.setRateAndBufferSizeDetails (rate, blockSize);
        p.prepareToPlay (rate, blockSize);
    }
    return loaded;
}

// Loads the state and renders the golden input at once, block after block.
juce::AudioBuffer<float> loadAndRender (juce::AudioPluginInstance& p, const juce::MemoryBlock& blob)
{
    vohost::restoreState (p, vohost::wrapPluginState (blob));
    return vohost::render (p, vo::golden::goldenInput(), nullptr, {}, { rate, blockSize, false });
}

class LoadThenRender : public ::testing::TestWithParam<const char*>
{
};
} // namespace

TEST_P (LoadThenRender, TwoFreshInstancesRenderTheSameRightAfterTheLoad)
{
    const auto blob = vo::golden::stateBlob (GetParam());
    ASSERT_GT (blob.getSize(), 9u);

    for (const bool loaded : { false, true })
    {
        SCOPED_TRACE (loaded ? "on a loaded machine" : "on a quiet machine");
        auto first = freshInstance(), second = freshInstance();
        ASSERT_NE (first.instance, nullptr) << first.error;
        ASSERT_NE (second.instance, nullptr) << second.error;

        std::unique_ptr<MachineLoad> load;
        if (loaded)
            load = std::make_unique<MachineLoad>();
        const auto a = loadAndRender (*first.instance, blob);
        const auto b = loadAndRender (*second.instance, blob);
        load.reset();

        ASSERT_GT (vohost::rmsDb (a, 0), -60.0) << "the state renders next to nothing";
        EXPECT_LE (vo::golden::residualDb (a, b), maxResidualDb);
    }
}

// Every unit type over three lanes (their macros in the slots); modulated units in one and in
// three bands (an LFO, a step sequencer and a shaper in the rack); the tremolo reverb and
// the chorus alone.
INSTANTIATE_TEST_SUITE_P (States, LoadThenRender,
                          ::testing::Values ("editor_full", "whole_1band", "whole_3band", "unit_43", "unit_15"));

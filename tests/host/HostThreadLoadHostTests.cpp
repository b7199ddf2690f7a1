// State loads as hosts make them, through the bundle: from a worker thread (as validators do)
// and from the host's own message thread (a DAW opening a project with our window closed). On
// Linux, with no editor attached, the plug-in runs its messages on a thread of its own, so both
// are foreign to its polls; audio plays all along. And loads with no audio block between them:
// a load is complete when it returns, whatever came before it.
#include "AudioLoopThread.h"
#include "GoldenFigures.h"
#include "HostStateLoad.h"
#include "LoadedChildren.h"
#include "MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
using vo::golden::blockSize;
using vo::golden::rate;

// The XML of the plug-in's own state blob ("VC2!", the text's length, the text and a 0).
std::unique_ptr<juce::XmlElement> blobXml (const juce::MemoryBlock& blob)
{
    return vohost::pluginStateXml (vohost::wrapPluginState (blob));
}

struct HostState
{
    juce::String name;
    std::unique_ptr<juce::XmlElement> xml;
    juce::MemoryBlock hostState;
};

// The multi-unit golden states, and each again with its units listed without their trees (the
// plug-in's engines create them while they build).
std::vector<HostState> loadableStates()
{
    std::vector<HostState> states;
    for (const auto* name : { "editor_full", "editor_heavy", "whole_1band", "whole_2band", "whole_3band" })
    {
        auto xml = blobXml (vo::golden::stateBlob (name));
        if (xml == nullptr)
            continue;
        auto bare = vo::test::withoutUnitTrees (*xml);
        auto bareBlob = vo::test::pluginStateBlob (bare->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
        states.push_back ({ juce::String (name) + " without unit trees", std::move (bare), vohost::wrapPluginState (bareBlob) });
        auto fullHostState = vohost::wrapPluginState (vo::golden::stateBlob (name));
        states.push_back ({ name, std::move (xml), std::move (fullHostState) });
    }
    return states;
}

enum class LoadingThread
{
    hostWorker,
    hostMessageThread
};

class LoadsFromAHostThread : public ::testing::TestWithParam<LoadingThread>
{
};
} // namespace

// A few hundred loads, each saved again at once on the loading thread: every save holds the
// loaded state's children, each once; nothing hangs, nothing non-finite is played.
TEST_P (LoadsFromAHostThread, EverySaveHoldsTheLoadedChildrenOnce)
{
    const auto states = loadableStates();
    ASSERT_EQ (states.size(), 10u);

    auto loaded = vohost::loadPrepared (VO_BUNDLE_PATH, 48000.0, 512);
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    auto& p = *loaded.instance;
    // Noise on an audio thread of the host, a block every 2 ms.
    vo::test::AudioLoopThread audio (p, &vo::test::AudioLoopThread::fillNoise, 2000);

    constexpr int loads = 200;
    juce::StringArray mismatches;
    const auto loadAll = [&] {
        juce::Random rnd (17);
        int previous = -1;
        for (int i = 0; i < loads; ++i)
        {
            int k = rnd.nextInt ((int) states.size());
            if (k == previous)
                k = (k + 1) % (int) states.size();
            previous = k;
            const auto& state = states[(size_t) k];
            vohost::restoreState (p, state.hostState);
            const auto saved = vohost::pluginStateXml (vohost::saveState (p));
            if (const auto problem = vo::test::childrenMismatch (*state.xml, saved.get()); problem.isNotEmpty())
                mismatches.add ("load " + juce::String (i) + " (" + state.name + "): " + problem);
            std::this_thread::sleep_for (std::chrono::milliseconds (rnd.nextInt (4)));
        }
    };

    if (GetParam() == LoadingThread::hostMessageThread)
    {
        loadAll();
    }
    else
    {
        // The host's framework locks its message thread for a state call from a worker: the
        // message loop runs meanwhile.
        std::atomic<bool> done { false };
        std::thread worker ([&] {
            loadAll();
            done = true;
        });
        const bool finished = vo::test::pumpUntil ([&] { return done.load(); }, 600000);
        worker.join();
        ASSERT_TRUE (finished);
    }

    EXPECT_TRUE (mismatches.isEmpty()) << mismatches.size() << " of " << loads << " saves differ:\n"
                                       << mismatches.joinIntoString ("\n");
    EXPECT_GT (audio.blocks.load(), 50);
    EXPECT_EQ (audio.nonFinite.load(), 0);
}

INSTANTIATE_TEST_SUITE_P (Threads, LoadsFromAHostThread,
                          ::testing::Values (LoadingThread::hostWorker, LoadingThread::hostMessageThread),
                          [] (const auto& info) {
                              return info.param == LoadingThread::hostWorker ? std::string ("worker") : std::string ("hostMessageThread");
                          });

namespace
{
// A fresh prepared instance that loads `names` one after another with no block between them,
// then renders the golden input at once.
juce::AudioBuffer<float> loadAllThenRender (const juce::StringArray& names)
{
    auto loaded = vohost::loadPrepared (VO_BUNDLE_PATH, rate, blockSize);
    if (loaded.instance == nullptr)
    {
        ADD_FAILURE() << loaded.error;
        return {};
    }
    for (const auto& name : names)
        vohost::restoreState (*loaded.instance, vohost::wrapPluginState (vo::golden::stateBlob (name)));
    return vohost::render (*loaded.instance, vo::golden::goldenInput(), nullptr, {}, { rate, blockSize, false });
}
} // namespace

// Two to nine loads with no audio block between them (a validator, a renderer or a preset
// browser stepping fast before audio starts), then a render: the same as one load of the last
// state alone (the lo-fi unit's dither is the only random part, far below the figure).
TEST (LoadsWithNoBlockBetween, RenderAsTheLastLoadAlone)
{
    const auto alone = loadAllThenRender ({ "unit_40" });
    ASSERT_GT (vohost::rmsDb (alone, 0), -60.0) << "the state renders next to nothing";

    for (int count = 2; count <= 9; ++count)
    {
        juce::StringArray names;
        for (int i = 0; i < count - 1; ++i)
            names.add ("unit_" + juce::String (30 + i));
        names.add ("unit_40");
        SCOPED_TRACE (names.joinIntoString (", "));
        EXPECT_LE (vo::golden::residualDb (alone, loadAllThenRender (names)), -80.0);
    }
}

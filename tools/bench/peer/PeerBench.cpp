// Our units beside their nearest open-source peers, as a host runs them: our VST3 bundle with
// one unit alone in lane 0 (one band, serial routing) and a Debian LV2 effect plug-in, both
// loaded through the framework's hosting in this one process, 48 kHz, stereo noise, blocks
// of 256. Each row times ours and the peer block by block in turn (after a warm-up) and
// reports the median block of each and their ratio (ours / peer). The peers come from
// scripts/setup-peers.sh; a row whose peer is not installed is skipped. Row 00_empty is our
// plug-in with empty lanes: what every other row of ours carries around its unit.
//
// The rest rows run one timeline through our bundle alone, 2 s of noise then silence, and
// compare the median block while busy (0.5..1.9 s) with the median block at rest (30..40 s).
//
// Run (see the README's Benchmark section):
//   vo_peer_bench --benchmark_enable_random_interleaving=true --benchmark_repetitions=10
//                 --benchmark_report_aggregates_only=true
#include "HostCore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;

// Time of one call in nanoseconds.
template <typename Fn>
double timed (Fn&& fn)
{
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    const auto t1 = std::chrono::steady_clock::now();
    return (double) std::chrono::duration_cast<std::chrono::nanoseconds> (t1 - t0).count();
}

double median (std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    const auto mid = v.begin() + (std::ptrdiff_t) (v.size() / 2);
    std::nth_element (v.begin(), mid, v.end());
    return *mid;
}

//==============================================================================
// Something that processes a stereo block in place.
class Runner
{
public:
    virtual ~Runner() = default;
    virtual void run (juce::AudioBuffer<float>& stereo) = 0;
};

// One hosted plug-in with stereo (or mono) main buses; the block's two channels go through it.
class HostedRunner : public Runner
{
public:
    explicit HostedRunner (std::unique_ptr<juce::AudioPluginInstance> p) : plugin (std::move (p))
    {
        const int channels = std::max ({ 2, plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels() });
        io.setSize (channels, block);
    }

    void run (juce::AudioBuffer<float>& stereo) override
    {
        io.clear();
        for (int ch = 0; ch < 2; ++ch)
            io.copyFrom (ch, 0, stereo, ch, 0, block);
        plugin->processBlock (io, midi);
        for (int ch = 0; ch < 2; ++ch)
            stereo.copyFrom (ch, 0, io, ch, 0, block);
    }

    juce::AudioPluginInstance& instance() { return *plugin; }

private:
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::AudioBuffer<float> io;
    juce::MidiBuffer midi;
};

// Two mono instances of a mono plug-in, one per channel.
class DualMonoRunner : public Runner
{
public:
    DualMonoRunner (std::unique_ptr<juce::AudioPluginInstance> l, std::unique_ptr<juce::AudioPluginInstance> r)
    {
        plugins[0] = std::move (l);
        plugins[1] = std::move (r);
        for (int k = 0; k < 2; ++k)
            io[k].setSize (std::max ({ 1, plugins[k]->getTotalNumInputChannels(), plugins[k]->getTotalNumOutputChannels() }), block);
    }

    void run (juce::AudioBuffer<float>& stereo) override
    {
        for (int k = 0; k < 2; ++k)
        {
            io[k].clear();
            io[k].copyFrom (0, 0, stereo, k, 0, block);
            plugins[k]->processBlock (io[k], midi);
            stereo.copyFrom (k, 0, io[k], 0, 0, block);
        }
    }

private:
    std::unique_ptr<juce::AudioPluginInstance> plugins[2];
    juce::AudioBuffer<float> io[2];
    juce::MidiBuffer midi;
};

//==============================================================================
// Our bundle with a state of our own.
juce::MemoryBlock pluginStateBlob (const juce::String& xml)
{
    const auto text = R"(<?xml version="1.0" encoding="UTF-8"?> )" + xml;
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

juce::String stateXml (const juce::String& params, const juce::String& master, const juce::String& children)
{
    return "<ZIZEDEV3 pluginVersion=\"1.022\" pname=\"bench\"><mainparams>" + params + "</mainparams><mastertree " + master
         + ">" + children + "</mastertree></ZIZEDEV3>";
}

// Unit `type` at its defaults alone in lane 0 of a one-band serial plug-in; type 0: empty lanes.
juce::String singleUnitState (int type)
{
    if (type == 0)
        return stateXml (R"(<PARAM id="Z_a" value="0"/><PARAM id="Z_h" value="1"/>)", "", "");
    const auto id = juce::String (type * 1000 + 100);
    return stateXml (R"(<PARAM id="Z_a" value="0"/><PARAM id="Z_h" value="1"/>)", "Z_c0=\"FX:" + id + "\"", "<F" + id + "/>");
}

// Three lanes in series, nine units, two LFOs on four knobs: a project with modulation slots
// (with `slots` false the same project with its LFOs but no slot assigned, its anchor).
juce::String modulatedProjectState (bool slots = true)
{
    const juce::String lanes[3] = { "FX:10100 15100 24100", "FX:20100 25100 37100", "FX:13100 31100 41100" };
    juce::String master ("Z_b=\"MOD:10100 10200\"");
    for (int lane = 0; lane < 3; ++lane)
        master << " Z_c" << lane << "=\"" << lanes[lane] << "\"";
    const juce::String units =
        slots ? "<F10100/><F15100/><F24100 c1=\"10100\" c2=\"40\"/>"
                "<F20100 d1=\"10200\" d2=\"30\"/><F25100 c1=\"10100\" c2=\"30\"/><F37100/>"
                "<F13100 e1=\"10200\" e2=\"20\"/><F31100/><F41100/>"
              : "<F10100/><F15100/><F24100/><F20100/><F25100/><F37100/><F13100/><F31100/><F41100/>";
    const juce::String sources = "<M10100 a=\"1\" b0=\"0.4\"/><M10200 a=\"1\" b0=\"0.25\" c=\"1\"/>";
    return stateXml (R"(<PARAM id="Z_a" value="0"/><PARAM id="Z_h" value="1"/>)", master, units + sources);
}

juce::String bundlePath() { return VO_BUNDLE_PATH; }

// Ours: loaded, prepared and restored from the state as a host restores a project. The caller
// waits for the plug-in to rebuild its lanes (waitForRebuilds).
std::unique_ptr<HostedRunner> loadOurs (const juce::String& xml)
{
    auto loaded = vohost::loadPlugin (bundlePath(), rate, block);
    if (loaded.instance == nullptr || ! vohost::setStandardLayout (*loaded.instance, false))
        return {};
    auto& p = *loaded.instance;
    p.setRateAndBufferSizeDetails (rate, block);
    p.prepareToPlay (rate, block);
    vohost::restoreState (p, vohost::wrapPluginState (pluginStateBlob (xml)));
    return std::make_unique<HostedRunner> (std::move (loaded.instance));
}

// An installed LV2 plug-in by its URI, with `settings` (parameter name, value as text).
std::unique_ptr<juce::AudioPluginInstance> loadLv2 (const juce::String& uri,
                                                    const std::vector<std::pair<juce::String, juce::String>>& settings)
{
    static juce::LV2PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, uri);
    if (found.isEmpty())
        return {};
    juce::String error;
    auto p = format.createInstanceFromDescription (*found[0], rate, block, error);
    if (p == nullptr)
        return {};
    for (const auto& [name, text] : settings)
        for (auto* param : p->getParameters())
            if (param->getName (100) == name)
                param->setValue (param->getValueForText (text));
    p->setRateAndBufferSizeDetails (rate, block);
    p->prepareToPlay (rate, block);
    return p;
}

using Settings = std::vector<std::pair<juce::String, juce::String>>;

std::unique_ptr<Runner> stereoPeer (const juce::String& uri, const Settings& settings = {})
{
    auto p = loadLv2 (uri, settings);
    if (p == nullptr)
        return {};
    return std::make_unique<HostedRunner> (std::move (p));
}

std::unique_ptr<Runner> dualMonoPeer (const juce::String& uri, const Settings& settings = {})
{
    auto l = loadLv2 (uri, settings);
    auto r = loadLv2 (uri, settings);
    if (l == nullptr || r == nullptr)
        return {};
    return std::make_unique<DualMonoRunner> (std::move (l), std::move (r));
}

//==============================================================================
const juce::AudioBuffer<float>& noise()
{
    static const auto buffer = vohost::makeNoise (block, 2, 7, 0.5f);
    return buffer;
}

// One pair: ours and the peer block by block in turn.
struct Pair
{
    juce::String name;
    int type;                                   // our unit (0: none, the plug-in around the units)
    std::function<std::unique_ptr<Runner>()> makePeer;
    std::unique_ptr<Runner> ours, peer;
};

std::vector<Pair>& pairs()
{
    static std::vector<Pair> all;
    return all;
}

constexpr int warmUpBlocks = 400;
constexpr int timedBlocks = 2000;

void comparePair (benchmark::State& state, Pair& pair)
{
    if (pair.ours == nullptr || pair.peer == nullptr)
    {
        state.SkipWithError ((pair.ours == nullptr ? "our bundle did not load" : "peer not installed (scripts/setup-peers.sh)"));
        return;
    }
    juce::AudioBuffer<float> a (2, block), b (2, block);
    std::vector<double> ours, peer;
    ours.reserve (timedBlocks);
    peer.reserve (timedBlocks);
    for (auto _ : state)
    {
        ours.clear();
        peer.clear();
        for (int k = 0; k < warmUpBlocks + timedBlocks; ++k)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                a.copyFrom (ch, 0, noise(), ch, 0, block);
                b.copyFrom (ch, 0, noise(), ch, 0, block);
            }
            // Alternate which goes first, so neither always finds the other's data in the cache.
            double tOurs = 0.0, tPeer = 0.0;
            if (k % 2 == 0)
            {
                tOurs = timed ([&] { pair.ours->run (a); });
                tPeer = timed ([&] { pair.peer->run (b); });
            }
            else
            {
                tPeer = timed ([&] { pair.peer->run (b); });
                tOurs = timed ([&] { pair.ours->run (a); });
            }
            if (k >= warmUpBlocks)
            {
                ours.push_back (tOurs);
                peer.push_back (tPeer);
            }
        }
    }
    const double o = median (ours), p = median (peer);
    state.counters["ours_ns"] = o;
    state.counters["peer_ns"] = p;
    state.counters["ratio"] = p > 0.0 ? o / p : 0.0;
}

//==============================================================================
// A timeline of 2 s of noise then silence through our bundle: median block busy and at rest.
struct RestCase
{
    juce::String name;
    juce::String xml;
    std::unique_ptr<HostedRunner> ours, empty;
};

std::vector<RestCase>& restCases()
{
    static std::vector<RestCase> all;
    return all;
}

constexpr double noiseSeconds = 2.0, busyFrom = 0.5, busyTo = 1.9, restFrom = 30.0, restTo = 40.0;

void compareRest (benchmark::State& state, RestCase& c)
{
    if (c.ours == nullptr || c.empty == nullptr)
    {
        state.SkipWithError ("our bundle did not load");
        return;
    }
    juce::AudioBuffer<float> a (2, block), e (2, block);
    const auto blockAt = [] (double seconds) { return (int) std::floor (seconds * rate / block); };
    std::vector<double> busy, rest, emptyRest;
    for (auto _ : state)
    {
        busy.clear();
        rest.clear();
        emptyRest.clear();
        for (int k = 0; k < blockAt (restTo); ++k)
        {
            const bool sounding = k < blockAt (noiseSeconds);
            for (int ch = 0; ch < 2; ++ch)
            {
                if (sounding)
                    a.copyFrom (ch, 0, noise(), ch, 0, block);
                else
                    a.clear (ch, 0, block);
                e.clear (ch, 0, block);
            }
            const double t = timed ([&] { c.ours->run (a); });
            if (k >= blockAt (busyFrom) && k < blockAt (busyTo))
                busy.push_back (t);
            if (k >= blockAt (restFrom))
            {
                rest.push_back (t);
                emptyRest.push_back (timed ([&] { c.empty->run (e); }));
            }
        }
    }
    const double b = median (busy), r = median (rest), er = median (emptyRest);
    state.counters["busy_ns"] = b;
    state.counters["rest_ns"] = r;
    state.counters["empty_ns"] = er;
    state.counters["rest_ratio"] = b > 0.0 ? r / b : 0.0;
    // The units' own share: what the plug-in with empty lanes costs in silence taken off.
    state.counters["own_ratio"] = b > 0.0 ? (r - er) / b : 0.0;
}

//==============================================================================
void definePairs()
{
    const auto calf = [] (const char* plugin) { return juce::String ("http://calf.sourceforge.net/plugins/") + plugin; };
    const auto lv2 = [] (juce::String uri, Settings s = {}) { return [uri, s] { return stereoPeer (uri, s); }; };
    const auto ours = [] (int type) { return [type]() -> std::unique_ptr<Runner> { return loadOurs (singleUnitState (type)); }; };

    const juce::String vintageDelay = calf ("VintageDelay");
    struct Row
    {
        const char* name;
        int type;
        std::function<std::unique_ptr<Runner>()> peer;
    };
    const Row rows[] = {
        // The plug-in's own cost per block (empty lanes), beside the ladder's peer.
        { "00_empty/calf_filter_24db_lp", 0, lv2 (calf ("Filter"), { { "Mode", "24dB/oct Lowpass" } }) },
        { "19_bbp_flanger/calf_flanger", 19, lv2 (calf ("Flanger")) },
        { "25_ladder/calf_filter_24db_lp", 25, lv2 (calf ("Filter"), { { "Mode", "24dB/oct Lowpass" } }) },
        { "20_phaser/calf_phaser", 20, lv2 (calf ("Phaser")) },
        { "18_flanger/calf_flanger", 18, lv2 (calf ("Flanger")) },
        { "35_grain_pitch/swh_am_pitchshift_x2", 35, [] { return dualMonoPeer ("http://plugin.org.uk/swh-plugins/amPitchshift"); } },
        { "40_limiter/x42_dpl", 40, lv2 ("http://gareus.org/oss/lv2/dpl#stereo") },
        { "10_simple_delay/calf_vintage_delay", 10, lv2 (vintageDelay) },
        { "12_filter_delay/calf_vintage_delay", 12, lv2 (vintageDelay) },
        { "13_mod_delay/calf_vintage_delay", 13, lv2 (vintageDelay) },
        { "14_tape_delay/calf_vintage_delay", 14, lv2 (vintageDelay) },
        { "11_grain_delay/calf_vintage_delay", 11, lv2 (vintageDelay) },
        { "21_dual_comb/our_simple_delay", 21, ours (10) },
        { "41_plate/dragonfly_plate", 41, lv2 ("urn:dragonfly:plate") },
        { "15_chorus/calf_multichorus", 15, lv2 (calf ("MultiChorus")) },
        { "24_biquad/x42_fil4", 24, lv2 ("http://gareus.org/oss/lv2/fil4#stereo") },
        { "37_compressor/calf_compressor", 37, lv2 (calf ("Compressor")) },
        { "37_compressor/lsp_compressor", 37, lv2 ("http://lsp-plug.in/plugins/lv2/compressor_stereo") },
        { "30_clipper/calf_saturator", 30, lv2 (calf ("Saturator")) },
        { "34_ring/calf_ring_modulator", 34, lv2 (calf ("RingModulator")) },
    };
    for (const auto& r : rows)
        pairs().push_back ({ r.name, r.type, r.peer, nullptr, nullptr });

    restCases().push_back ({ "29_lofi", singleUnitState (29), nullptr, nullptr });
    restCases().push_back ({ "modulated_project", modulatedProjectState(), nullptr, nullptr });
    restCases().push_back ({ "modulated_project_without_slots", modulatedProjectState (false), nullptr, nullptr });
}

// Loads every instance, then waits once while our plug-ins rebuild their lanes on their own
// message thread (as after a project load in a host).
void loadAll()
{
    for (auto& p : pairs())
    {
        p.ours = loadOurs (singleUnitState (p.type));
        p.peer = p.makePeer();
    }
    for (auto& c : restCases())
    {
        c.ours = loadOurs (c.xml);
        c.empty = loadOurs (singleUnitState (0));
    }
}
} // namespace

int main (int argc, char** argv)
{
    vohost::prepareDisplayConnection();
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    definePairs();
    loadAll();
    for (auto& p : pairs())
        benchmark::RegisterBenchmark (("Peer/" + p.name).toRawUTF8(), [&p] (benchmark::State& s) { comparePair (s, p); })
            ->Iterations (1)
            ->Unit (benchmark::kMillisecond);
    for (auto& c : restCases())
        benchmark::RegisterBenchmark (("Rest/" + c.name).toRawUTF8(), [&c] (benchmark::State& s) { compareRest (s, c); })
            ->Iterations (1)
            ->Unit (benchmark::kMillisecond);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    pairs().clear();
    restCases().clear();
    return 0;
}

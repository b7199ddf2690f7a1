// Conformance table of the effect unit engines: every type code 10..51 of the registry is
// one row, and every row must pass every check. A type joins with its registration.
//
// Each check runs the unit the way a lane does: built from its tree (as a panel writes
// it), prepared, then driven block by block on one thread, with the shared scratch slots
// scribbled between blocks the way the other units and sources leave them.
#include "FxTestRig.h"
#include "RtCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

namespace
{
using vo::test::FxTestRig;
using vo::test::RtViolations;
using vo::test::TestRandom;

constexpr double sampleRates[] = { 44100.0, 48000.0, 96000.0 };
constexpr int blockSizes[] = { 1, 17, 64, 512 };
constexpr int instance = 100;
constexpr int modSourceId = 10100;      // the first LFO's id, used in the knobs' slots
constexpr float silenceLevel = 1.0e-6f; // -120 dBFS
constexpr double maxCheckedTail = 20.0; // longer tails are not waited for

int fxIdOf (int type) { return type * 1000 + instance; }

// Writes random settings into a unit tree as a panel would: letter + "0" for the
// normalised knobs, the bare letter for switches and selectors, and sometimes a
// modulation slot. Now and then a value is out of range, as a damaged preset may hold.
void writeRandomSettings (juce::ValueTree unit, TestRandom& rnd, bool mayPowerOff)
{
    unit.setProperty ("a", mayPowerOff && rnd.below (5) == 0 ? 0 : 1, nullptr);

    for (char c = 'b'; c <= 'y'; ++c)
    {
        const auto letter = juce::String::charToString ((juce::juce_wchar) c);
        const float knob = rnd.below (10) == 0 ? 3.0f * rnd.bipolar() : rnd.uniform();

        float bare = 0.0f;
        switch (rnd.below (10))
        {
            case 0: case 1: case 2: case 3: case 4: bare = (float) rnd.below (2); break;
            case 5: case 6: case 7:                 bare = (float) rnd.below (13); break;
            case 8:                                 bare = -1.0f - (float) rnd.below (5); break;
            default:                                bare = 20.5f + (float) rnd.below (200); break;
        }

        // Whichever is written last wins where an engine reads both names the same way.
        if (rnd.below (2) == 0)
        {
            unit.setProperty (letter + "0", knob, nullptr);
            unit.setProperty (letter, bare, nullptr);
        }
        else
        {
            unit.setProperty (letter, bare, nullptr);
            unit.setProperty (letter + "0", knob, nullptr);
        }

        if (rnd.below (4) == 0)
        {
            unit.setProperty (letter + "1", modSourceId, nullptr);
            unit.setProperty (letter + "2", 100.0f * rnd.bipolar(), nullptr);
        }
    }
}

// Applies "name=value name=value" to a tree.
void writeProbeSettings (juce::ValueTree unit, const char* probe)
{
    juce::StringArray pairs;
    pairs.addTokens (probe, " ", "");
    for (const auto& p : pairs)
        if (p.containsChar ('='))
            unit.setProperty (juce::Identifier (p.upToFirstOccurrenceOf ("=", false, false)),
                              p.fromFirstOccurrenceOf ("=", false, false).getFloatValue(), nullptr);
}

// What a run saw at the unit's output.
struct RunStats
{
    long nonFinite = 0;
    long subnormal = 0;
    float peak = 0.0f;
    long laneScratchTouched = 0;
    RtViolations rt;

    void add (const RunStats& o)
    {
        nonFinite += o.nonFinite;
        subnormal += o.subnormal;
        peak = std::max (peak, o.peak);
        laneScratchTouched += o.laneScratchTouched;
        rt.allocations += o.rt.allocations;
        rt.deallocations += o.rt.deallocations;
        rt.locks += o.rt.locks;
        rt.blockingCalls += o.rt.blockingCalls;
    }
};

// Input signals: sample value for (run-relative index, channel).
enum class Signal
{
    silence,
    noise,
    impulse,
    extreme
};

// One unit under test at one sample rate and maximum block size.
class UnitRun
{
public:
    UnitRun (int typeCode, double rate, int maxBlockSize, uint64_t seed)
        : type (typeCode), fxId (fxIdOf (typeCode)), sampleRate (rate), maxBlock (maxBlockSize),
          rnd (seed), buffer (2, maxBlockSize)
    {
        rig.prepareScratch (maxBlock);
    }

    void build()
    {
        engine = rig.create (fxId);
        ASSERT_NE (engine, nullptr);
        engine->prepare ({ sampleRate, (juce::uint32) maxBlock, 2 });
    }

    juce::ValueTree tree() { return rig.unitTree (fxId); }

    // Runs n samples of a signal. Block lengths vary up to the maximum when `vary` is set;
    // block lengths, input and modulation values follow `signalSeed` alone, so two runs with
    // the same seed feed the unit the same thing.
    RunStats run (int n, Signal sig, uint64_t signalSeed, bool vary = false, std::vector<float>* out = nullptr)
    {
        RunStats stats;
        TestRandom sigRnd (signalSeed);

        for (int done = 0; done < n;)
        {
            const int len = std::min (n - done, vary ? 1 + sigRnd.below (maxBlock) : maxBlock);
            const float busValue = sigRnd.bipolar();

            for (int i = 0; i < len; ++i)
            {
                const float l = sigRnd.bipolar(), r = sigRnd.bipolar();
                buffer.setSample (0, i, input (sig, done + i, l));
                buffer.setSample (1, i, input (sig, done + i, r));
            }

            prepareScratchForBlock (len);
            rig.md.modSigMap.set (modSourceId, busValue);

            juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), 2, (size_t) len);
            {
                vo::test::ScopedRtCheck check;
                engine->process (juce::dsp::ProcessContextReplacing<float> (block));
                engine->updateDispSig();
                stats.rt = sum (stats.rt, check.stop());
            }

            stats.laneScratchTouched += laneScratchChanges (len);
            // Collected interleaved (sample i of the run at out[2 i + channel]).
            for (int i = 0; i < len; ++i)
                for (int ch = 0; ch < 2; ++ch)
                {
                    const float y = buffer.getSample (ch, i);
                    if (! std::isfinite (y))
                        ++stats.nonFinite;
                    else
                    {
                        if (std::fpclassify (y) == FP_SUBNORMAL)
                            ++stats.subnormal;
                        stats.peak = std::max (stats.peak, std::abs (y));
                    }
                    if (out != nullptr)
                        out->push_back (y);
                }
            done += len;
        }
        return stats;
    }

    // reset and getNumLatency run on the audio thread too.
    RtViolations resetArmed()
    {
        vo::test::ScopedRtCheck check;
        engine->reset();
        (void) engine->getNumLatency();
        return check.stop();
    }

    int samples (double seconds) const { return (int) std::ceil (seconds * sampleRate); }

    std::string where() const
    {
        std::ostringstream s;
        s << "unit " << fxId << " at " << sampleRate << " Hz, blocks of " << maxBlock;
        return s.str();
    }

    const int type, fxId;
    const double sampleRate;
    const int maxBlock;
    TestRandom rnd;
    FxTestRig rig;
    std::unique_ptr<VoFxEngineBase> engine;

private:
    static float input (Signal sig, int index, float noise)
    {
        switch (sig)
        {
            case Signal::silence: return 0.0f;
            case Signal::noise:   return 0.5f * noise;
            case Signal::impulse: return index == 0 ? 1.0f : 0.0f;
            case Signal::extreme:
            {
                constexpr float inf = std::numeric_limits<float>::infinity();
                const float values[] = { 1.0e6f, -1.0e6f, std::numeric_limits<float>::quiet_NaN(), inf, -inf, noise };
                return values[index % 6];
            }
        }
        return 0.0f;
    }

    static RtViolations sum (RtViolations a, const RtViolations& b)
    {
        a.allocations += b.allocations;
        a.deallocations += b.deallocations;
        a.locks += b.locks;
        a.blockingCalls += b.blockingCalls;
        return a;
    }

    static float lanePattern (size_t slot, size_t ch, int i) { return (float) (slot * 1000 + ch * 100) + 0.25f * (float) i; }

    // Slot 0 carries side-chain audio; slots 1 to 5 hold whatever the units and sources
    // that ran before left there; slots 6 to 9 belong to the lanes and the engine and
    // must come back untouched.
    void prepareScratchForBlock (int len)
    {
        auto& slots = rig.md.audioBlockSlots;
        for (int i = 0; i < len; ++i)
            slots[0].setSample (0, i, 0.5f * rnd.bipolar());
        for (size_t s = 1; s <= 5; ++s)
            for (size_t ch = 0; ch < 2; ++ch)
                for (int i = 0; i < len; ++i)
                    slots[s].setSample ((int) ch, i, 1000.0f * rnd.bipolar());
        for (size_t s = 6; s <= 9; ++s)
            for (size_t ch = 0; ch < 2; ++ch)
                for (int i = 0; i < len; ++i)
                    slots[s].setSample ((int) ch, i, lanePattern (s, ch, i));
    }

    long laneScratchChanges (int len) const
    {
        long changes = 0;
        const auto& slots = rig.md.audioBlockSlots;
        for (size_t s = 6; s <= 9; ++s)
            for (size_t ch = 0; ch < 2; ++ch)
                for (int i = 0; i < len; ++i)
                    changes += slots[s].getSample ((int) ch, i) != lanePattern (s, ch, i) ? 1 : 0;
        return changes;
    }

    juce::AudioBuffer<float> buffer;
};

std::string describe (const RtViolations& v)
{
    std::ostringstream s;
    s << v.allocations << " allocations, " << v.deallocations << " deallocations, " << v.locks << " locks, "
      << v.blockingCalls << " blocking calls";
    return s.str();
}

uint64_t seedOf (int type, double rate, int block) { return (uint64_t) type * 1000003u + (uint64_t) rate * 31u + (uint64_t) block; }

class FxConformance : public ::testing::TestWithParam<int>
{
protected:
    const FxUnitRegistry::TypeInfo& info() const { return *FxUnitRegistry::find (GetParam()); }

    template <typename Fn>
    void forEachConfig (Fn&& fn)
    {
        for (const double rate : sampleRates)
            for (const int block : blockSizes)
            {
                UnitRun r (GetParam(), rate, block, seedOf (GetParam(), rate, block));
                SCOPED_TRACE (r.where());
                fn (r);
                if (HasFailure()) // one failing set-up tells enough
                    return;
            }
    }
};
} // namespace

TEST_P (FxConformance, StaysFiniteAndFallsSilentAfterItsTail)
{
    forEachConfig ([] (UnitRun& r) {
        writeRandomSettings (r.tree(), r.rnd, false);
        r.build();

        RunStats s = r.run (r.samples (0.25), Signal::noise, 1, true);
        writeRandomSettings (r.tree(), r.rnd, false); // turned while playing
        s.add (r.run (r.samples (0.05), Signal::noise, 2, true));
        EXPECT_EQ (s.nonFinite, 0) << "under noise";

        const double tail = r.engine->getTailSeconds();
        const int latency = r.engine->getNumLatency();
        if (std::isfinite (tail) && tail <= maxCheckedTail)
        {
            // An impulse, then silence for the tail (plus the latency and a margin).
            s = r.run (r.samples (tail + 0.05) + std::max (0, latency), Signal::impulse, 3);
            EXPECT_EQ (s.nonFinite, 0) << "in the tail";
            s = r.run (r.samples (0.1), Signal::silence, 4);
            EXPECT_EQ (s.nonFinite, 0) << "after the tail";
            EXPECT_LE (s.peak, silenceLevel) << "still sounding " << tail << " s after the input stopped";
            EXPECT_EQ (s.subnormal, 0) << "subnormal output after the tail";
        }

        s = r.run (512, Signal::extreme, 5);
        EXPECT_EQ (s.nonFinite, 0) << "under extreme input";
        s = r.run (r.samples (0.1), Signal::noise, 6, true);
        EXPECT_EQ (s.nonFinite, 0) << "after extreme input";
    });
}

TEST_P (FxConformance, ProcessingIsRealTimeSafe)
{
    forEachConfig ([] (UnitRun& r) {
        writeRandomSettings (r.tree(), r.rnd, true);
        r.build();

        RunStats s;
        for (int part = 0; part < 4; ++part)
        {
            s.add (r.run (r.samples (0.03), part == 2 ? Signal::extreme : Signal::noise, 10 + (uint64_t) part, true));
            writeRandomSettings (r.tree(), r.rnd, true); // between blocks, on the message thread
        }
        const auto resetRt = r.resetArmed();
        s.add (r.run (r.samples (0.02), Signal::noise, 20, true));

        EXPECT_EQ (s.rt.total(), 0) << "process/updateDispSig: " << describe (s.rt);
        EXPECT_EQ (resetRt.total(), 0) << "reset/getNumLatency: " << describe (resetRt);
        EXPECT_EQ (s.laneScratchTouched, 0) << "wrote into the lanes' scratch slots 6..9";
    });
}

TEST_P (FxConformance, ReportedLatencyMatchesImpulseResponse)
{
    const char* probe = info().latencyProbe;
    if (probe == nullptr)
        GTEST_SKIP() << info().engineName << " has no neutral setting";

    forEachConfig ([probe] (UnitRun& r) {
        writeProbeSettings (r.tree(), probe);
        r.build();

        r.run (r.samples (0.05), Signal::silence, 30);
        const int latency = r.engine->getNumLatency();
        std::vector<float> out;
        r.run (std::max (0, latency) + 4096, Signal::impulse, 31, false, &out);

        size_t peakAt = 0;
        for (size_t i = 0; i < out.size(); ++i)
            if (std::abs (out[i]) > std::abs (out[peakAt]))
                peakAt = i;

        EXPECT_GE (std::abs (out[peakAt]), 0.25f) << "the impulse did not come through";
        EXPECT_EQ ((int) (peakAt / 2), latency) << "reported latency " << latency << ", impulse response peaks at "
                                                 << peakAt / 2;
    });
}

TEST_P (FxConformance, ResetRestoresADeterministicState)
{
    forEachConfig ([] (UnitRun& r) {
        writeRandomSettings (r.tree(), r.rnd, true);
        r.build();

        const int probeLen = r.samples (0.1);
        std::vector<float> first, second;

        r.run (r.samples (0.1), Signal::noise, 40, true);
        r.resetArmed();
        r.run (probeLen, Signal::noise, 41, true, &first);

        r.run (r.samples (0.05), Signal::noise, 42, true);
        r.run (256, Signal::extreme, 43);
        r.run (r.samples (0.05), Signal::noise, 44, true);
        r.resetArmed();
        r.run (probeLen, Signal::noise, 41, true, &second);

        ASSERT_EQ (first.size(), second.size());
        // The envelope trigger lets a sounding envelope fall to 0 over 50 ms after a reset, from
        // wherever it stood: its output is the same only from then on.
        const size_t from = r.type == 47 ? 2 * (size_t) r.samples (0.05) : 0;
        for (size_t i = from; i < first.size(); ++i)
            ASSERT_NEAR (first[i], second[i], 1.0e-6f) << "sample " << i / 2 << " channel " << i % 2 << " after reset";
    });
}

INSTANTIATE_TEST_SUITE_P (AllTypes, FxConformance,
                          ::testing::Range (FxUnitRegistry::firstType, FxUnitRegistry::lastType + 1),
                          [] (const ::testing::TestParamInfo<int>& p) {
                              return std::to_string (p.param) + "_" + FxUnitRegistry::find (p.param)->engineName;
                          });

// What units publish for their panels: a resting or switched-off unit keeps publishing what
// its panel reads and answers a republish request (key 60 set to 0) within a block; a unit
// loaded switched off publishes the curve of its settings; the map entries of units that go
// are freed, so units added later still draw.
#include "EngineTestSupport.h"
#include "UnitDriverSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace
{
using vo::test::UnitDriver;
using vo::test::UnitSettings;

constexpr double rate = 48000.0;
constexpr int block = 256;

// What a display map holds for the unit (empty when nothing, or nothing readable).
template <typename T, typename Map>
std::vector<T> entryOf (const Map& map, int fxId)
{
    std::vector<T> v ((size_t) vo::CurveData::maxItems()); // the largest entry
    int n = 0;
    if (const auto* e = map.find (fxId); e != nullptr && e->tryRead (v.data(), n))
        v.resize ((size_t) n);
    else
        v.clear();
    return v;
}

std::vector<double> curveOf (const MasterData& md, int fxId) { return entryOf<double> (md.curveDataMap, fxId); }
std::vector<float> coefsOf (const MasterData& md, int fxId) { return entryOf<float> (md.filterCoefMap, fxId); }

// Runs u until it rests in silence (at most 20 s); true when it does.
bool untilResting (UnitDriver& u)
{
    u.runSeconds (0.3, u.noise (0.5f), true);
    for (int b = 0; b < (int) (20.0 * rate / block) && ! u.unit->isResting(); ++b)
        u.run (block, UnitDriver::silence(), true);
    return u.unit->isResting();
}

// Display values that a panel reads after every block, for a resting unit beside a twin that
// never rests: the values must be the twin's (or, for a new-data flag that the panel resets,
// raised again after every block).
struct RestingDisplay
{
    int type;
    std::vector<int> keys;  // display keys compared with the twin's after every block
    int flagKey;            // a flag the panel resets to 0 (-1: none)
    bool curve;             // the curve entry is compared too
};

class DisplayWhileResting : public ::testing::TestWithParam<RestingDisplay>
{
};
} // namespace

TEST_P (DisplayWhileResting, GoesOnAsIfTheUnitProcessed)
{
    const auto& c = GetParam();
    UnitDriver u (c.type, {}, rate, block), twin (c.type, {}, rate, block);
    ASSERT_TRUE (untilResting (u));
    // The same signal, never resting: noise, then silence.
    twin.runSeconds (0.3, twin.noise (0.5f));
    twin.run (u.position - twin.position, UnitDriver::silence());
    ASSERT_EQ (twin.position, u.position);

    for (int b = 0; b < (int) (1.0 * rate / block); ++b)
    {
        if (c.flagKey >= 0)
            u.setDisplay (c.flagKey, 0.0f);
        u.run (block, UnitDriver::silence(), true);
        twin.run (block, UnitDriver::silence());
        ASSERT_TRUE (u.unit->isResting());
        for (const int k : c.keys)
            ASSERT_FLOAT_EQ (u.display (k), twin.display (k)) << "key " << k << ", block " << b;
        if (c.flagKey >= 0)
        {
            ASSERT_EQ (u.display (c.flagKey), 1.0f) << "block " << b;
        }
        if (c.curve)
        {
            ASSERT_EQ (curveOf (u.rig.md, u.fxId), curveOf (twin.rig.md, twin.fxId)) << "block " << b;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (UnitsThatRest, DisplayWhileResting,
                          ::testing::Values (RestingDisplay { 22, {}, 50, false },      // new-data flag
                                             RestingDisplay { 23, { 50 }, -1, false },  // wow phase
                                             RestingDisplay { 37, { 50 }, -1, true },   // gain reduction, level history
                                             RestingDisplay { 38, { 50 }, -1, true }),
                          [] (const ::testing::TestParamInfo<RestingDisplay>& p) { return std::to_string (p.param.type); });

namespace
{
// Units that publish on request: key 60 set to 0 asks them to publish again.
class RepublishRequest : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P (RepublishRequest, IsAnsweredWithinABlockWhileRestingOrSwitchedOff)
{
    UnitDriver u (GetParam(), {}, rate, block);
    ASSERT_TRUE (untilResting (u));
    for (const bool off : { false, true })
    {
        SCOPED_TRACE (off ? "switched off" : "resting");
        if (off)
        {
            u.set ("a", 0.0f);
            u.runSeconds (0.2, UnitDriver::silence(), true);
        }
        u.setDisplay (50, 0.0f);
        u.setDisplay (60, 0.0f);
        u.run (block, UnitDriver::silence(), true);
        EXPECT_EQ (u.display (60), 1.0f);
        EXPECT_EQ (u.display (50), 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P (UnitsWithADisplayCurve, RepublishRequest, ::testing::Values (24, 25, 28),
                          [] (const ::testing::TestParamInfo<int>& p) { return std::to_string (p.param); });

namespace
{
struct LoadedOff
{
    int type;
    UnitSettings settings;
    bool coefficients; // filterCoefMap; else curveDataMap
};

class DisplayLoadedOff : public ::testing::TestWithParam<LoadedOff>
{
};
} // namespace

// A unit loaded switched off shows the curve of its settings: what the same unit loaded
// switched on publishes.
TEST_P (DisplayLoadedOff, PublishesTheCurveOfItsSettings)
{
    const auto& c = GetParam();
    auto offSettings = c.settings, onSettings = c.settings;
    offSettings.push_back ({ "a", 0.0f });
    onSettings.push_back ({ "a", 1.0f });
    UnitDriver off (c.type, offSettings, rate, block), on (c.type, onSettings, rate, block);
    off.run (block, UnitDriver::silence());
    on.run (block, UnitDriver::silence());
    if (c.coefficients)
    {
        const auto a = coefsOf (off.rig.md, off.fxId), b = coefsOf (on.rig.md, on.fxId);
        ASSERT_EQ (a.size(), 6u);
        ASSERT_EQ (b.size(), 6u);
        for (size_t i = 0; i < 6; ++i)
            EXPECT_NEAR (a[i], b[i], 1.0e-6f * std::max (1.0f, std::abs (b[i]))) << "coefficient " << i;
    }
    else
    {
        const auto a = curveOf (off.rig.md, off.fxId), b = curveOf (on.rig.md, on.fxId);
        ASSERT_EQ (a.size(), b.size());
        ASSERT_FALSE (a.empty());
        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_NEAR (a[i], b[i], 1.0e-6 * b[i]) << "point " << i;
    }
    EXPECT_EQ (off.display (50), 1.0f);
}

INSTANTIATE_TEST_SUITE_P (
    UnitsWithADisplayCurve, DisplayLoadedOff,
    ::testing::Values (LoadedOff { 24, { { "b", 2 }, { "c0", 0.4f }, { "d0", 0.6f } }, true },
                       LoadedOff { 25, { { "b", 1 }, { "c0", 0.3f }, { "d0", 0.8f } }, true },
                       LoadedOff { 26, { { "b0", 0.9f }, { "c0", 0.2f }, { "d0", 0.7f }, { "f0", 0.3f } }, false },
                       LoadedOff { 28, { { "b0", 0.3f }, { "c0", 0.9f }, { "d0", 0.2f }, { "e", 0.4f }, { "f", 0.5f } }, false }),
    [] (const ::testing::TestParamInfo<LoadedOff>& p) { return std::to_string (p.param.type); });

// Units added to a lane and deleted again, 200 of them with ids of their own (as presets
// bring them): each one's entries in the display maps go with it, and the last one, added
// after all the others, still draws its curve.
TEST (UnitIds, EntriesGoWithTheirUnitsSoLaterUnitsStillDraw)
{
    vo::test::EngineRig rig (64);
    FxEngineMain lane (0, rig.masterTree, rig.md);
    lane.prepare ({ rate, 64, 2 });
    juce::AudioBuffer<float> buffer (2, 64);
    const auto runUntil = [&] (const std::function<bool()>& done) {
        for (int b = 0; b < 2000 && ! done(); ++b)
        {
            lane.handleMessageThreadWork();
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 64; ++i)
                    buffer.setSample (ch, i, 0.1f * (float) std::sin (0.05 * i));
            juce::dsp::AudioBlock<float> b64 (buffer);
            lane.process (juce::dsp::ProcessContextReplacing<float> (b64));
        }
        lane.handleMessageThreadWork(); // the units that left are destroyed here
        return done();
    };

    // Curve and coefficient drawing types in turn.
    constexpr int types[] = { 26, 28, 37, 38, 24 };
    for (int k = 0; k <= 200; ++k)
    {
        const int type = types[k % 5];
        const int id = type * 1000 + 100 + k / 5 + (k == 200 ? 250 : 0);
        rig.setOrder (0, juce::String (id));
        ASSERT_TRUE (runUntil ([&] { return lane.getNumUnits() == 1 && lane.getUnit (0)->getFxId() == id && ! lane.isRebuildPending(); }))
            << "unit " << id << " never arrived";
        runUntil ([&] { return false; }); // blocks enough for a display interval
        const bool drawn = type == 24 ? coefsOf (rig.md, id).size() == 6 : ! curveOf (rig.md, id).empty();
        ASSERT_TRUE (drawn) << "unit " << k << " (" << id << ") draws nothing";
        if (k == 200)
            break;

        rig.setOrder (0, "");
        ASSERT_TRUE (runUntil ([&] { return lane.getNumUnits() == 0 && ! lane.isRebuildPending(); }));
        EXPECT_FALSE (rig.md.curveDataMap.contains (id) || rig.md.filterCoefMap.contains (id)) << "unit " << id;
        for (int key = 0; key < 100; ++key)
            ASSERT_FALSE (rig.md.fxDispSigMap.contains (id * 100 + key)) << "unit " << id << ", key " << key;
    }
}

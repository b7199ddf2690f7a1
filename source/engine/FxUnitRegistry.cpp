/*
 * Builds an effect engine from a unit id by finding its type's row in a fixed table and calling
 * that row's factory. The table holds one row per type code from firstType to lastType, so a row
 * is reached by subtracting firstType from the code. Two compile-time checks hold that layout and
 * make sure every row has a factory. create then gives the new engine its row's silent-rest rule
 * before returning it. Rows that name no rest rule keep the TypeInfo default, never, so the buffer
 * types and ScopeEngine never rest in silence.
 */
#include "FxUnitRegistry.h"

#include "effects/modpitch/BbpFlangerEngine.h"
#include "effects/modpitch/ChorusEngine.h"
#include "effects/modpitch/DualCombEngine.h"
#include "effects/modpitch/FlangerEngine.h"
#include "effects/modpitch/FrqShftrEngine.h"
#include "effects/modpitch/GrnShftrEngine.h"
#include "effects/modpitch/PhaserEngine.h"
#include "effects/modpitch/PlsMdEngine.h"
#include "effects/modpitch/RingEngine.h"
#include "effects/modpitch/TrePanEngine.h"
#include "effects/modpitch/TriChorusEngine.h"
#include "effects/modpitch/VibratoEngine.h"
#include "effects/modpitch/WowFlutterEngine.h"
#include "effects/tone/BassMonoEngine.h"
#include "effects/tone/BiquadEngine.h"
#include "effects/tone/CompEngine.h"
#include "effects/tone/EnvShprEngine.h"
#include "effects/tone/FormantEngine.h"
#include "effects/tone/GateEngine.h"
#include "effects/tone/HaasEngine.h"
#include "effects/tone/LadderEngine.h"
#include "effects/tone/LimiterEngine.h"
#include "effects/tone/ScopeEngine.h"
#include "effects/tone/ThrBndEQEngine.h"
#include "effects/tone/TiltEqEngine.h"
#include "effects/tone/TrigEnvEngine.h"
#include "effects/tone/UtilEngine.h"
#include "effects/time/BufferLoopEngine.h"
#include "effects/time/FltDlEngine.h"
#include "effects/time/GrnDlEngine.h"
#include "effects/time/ModDlEngine.h"
#include "effects/time/ModverbEngine.h"
#include "effects/time/ReverbEngine.h"
#include "effects/time/SmpDlEngine.h"
#include "effects/time/TapeDlEngine.h"
#include "effects/time/TapeStpEngine.h"
#include "effects/time/TremverbEngine.h"
#include "effects/tone/ClipEngine.h"
#include "effects/tone/FoldEngine.h"
#include "effects/tone/LofiEngine.h"
#include "effects/tone/OdDistEngine.h"

#include <array>

namespace
{
using Info = FxUnitRegistry::TypeInfo;
// Rows that carry this let their units stop processing in silence once their tail has passed.
constexpr auto rests = VoFxEngineBase::SilentRest::afterTail;

// One row per type code, in code order.
constexpr std::array<Info, FxUnitRegistry::numTypes> typeTable { {
    // delay
    { 10, "SmpDlEngine", &FxUnitRegistry::make<SmpDlEngine>, "l0=0", rests },
    { 11, "GrnDlEngine", &FxUnitRegistry::make<GrnDlEngine>, "l0=0", rests },
    { 12, "FltDlEngine", &FxUnitRegistry::make<FltDlEngine>, "l0=0", rests },
    { 13, "ModDlEngine", &FxUnitRegistry::make<ModDlEngine>, "l0=0", rests },
    { 14, "TapeDlEngine", &FxUnitRegistry::make<TapeDlEngine>, "l0=0", rests },
    // modulation
    { 15, "ChorusEngine", &FxUnitRegistry::make<ChorusEngine>, "h0=0", rests },
    { 16, "TriChorusEngine", &FxUnitRegistry::make<TriChorusEngine>, "h0=0", rests },
    { 17, "VibratoEngine", &FxUnitRegistry::make<VibratoEngine>, "a=0", rests },
    { 18, "FlangerEngine", &FxUnitRegistry::make<FlangerEngine>, "h0=0", rests },
    { 19, "BbpFlangerEngine", &FxUnitRegistry::make<BbpFlangerEngine>, "h0=0", rests },
    { 20, "PhaserEngine", &FxUnitRegistry::make<PhaserEngine>, "h0=0", rests },
    { 21, "DualCombEngine", &FxUnitRegistry::make<DualCombEngine>, "j0=0", rests },
    { 22, "TrePanEngine", &FxUnitRegistry::make<TrePanEngine>, "d0=0 i=2", rests },
    { 23, "WowFlutterEngine", &FxUnitRegistry::make<WowFlutterEngine>, "d0=0", rests },
    // filter
    { 24, "BiquadEngine", &FxUnitRegistry::make<BiquadEngine>, "b=5 e0=0.5", rests },
    // The units with a 2x stage report its 2 whole samples; their responses (the dry path's
    // too, which follows the stage) peak a sample later: no impulse at the latency.
    { 25, "LadderEngine", &FxUnitRegistry::make<LadderEngine>, nullptr, rests },
    { 26, "ThrBndEQEngine", &FxUnitRegistry::make<ThrBndEQEngine>, "b0=0.5", rests },
    { 27, "FormantEngine", &FxUnitRegistry::make<FormantEngine>, "a=0", rests },
    { 28, "TiltEqEngine", &FxUnitRegistry::make<TiltEqEngine>, "c0=0.5", rests },
    // drive
    { 29, "LofiEngine", &FxUnitRegistry::make<LofiEngine>, "f0=0", rests },
    { 30, "ClipEngine", &FxUnitRegistry::make<ClipEngine>, nullptr, rests },
    { 31, "OdDistEngine", &FxUnitRegistry::make<OdDistEngine>, nullptr, rests },
    { 32, "FoldEngine", &FxUnitRegistry::make<FoldEngine>, nullptr, rests },
    { 33, "PlsMdEngine", &FxUnitRegistry::make<PlsMdEngine>, nullptr, rests },
    { 34, "RingEngine", &FxUnitRegistry::make<RingEngine>, "d0=0", rests },
    // pitch and frequency
    { 35, "GrnShftrEngine", &FxUnitRegistry::make<GrnShftrEngine>, "e0=0", rests },
    { 36, "FrqShftrEngine", &FxUnitRegistry::make<FrqShftrEngine>, "e0=0", rests },
    // dynamics
    { 37, "CompEngine", &FxUnitRegistry::make<CompEngine>, "b0=1", rests },
    { 38, "GateEngine", &FxUnitRegistry::make<GateEngine>, "c0=0", rests },
    { 39, "EnvShprEngine", &FxUnitRegistry::make<EnvShprEngine>, "", rests },
    { 40, "LimiterEngine", &FxUnitRegistry::make<LimiterEngine>, "b0=1", rests },
    // reverb
    { 41, "ReverbEngine", &FxUnitRegistry::make<ReverbEngine>, "g0=0", rests },
    { 42, "ModverbEngine", &FxUnitRegistry::make<ModverbEngine>, "g0=0", rests },
    { 43, "TremverbEngine", &FxUnitRegistry::make<TremverbEngine>, "g0=0", rests },
    // buffer
    { 44, "TapeStpEngine", &FxUnitRegistry::make<TapeStpEngine>, "d0=0" },
    { 45, "ReverseEngine", &FxUnitRegistry::make<ReverseEngine>, "j0=0" },
    { 46, "RepeatEngine", &FxUnitRegistry::make<RepeatEngine>, "j0=0" },
    { 47, "TrigEnvEngine", &FxUnitRegistry::make<TrigEnvEngine>, "e0=0" },
    // utility
    { 48, "UtilEngine", &FxUnitRegistry::make<UtilEngine>, "", rests },
    { 49, "HaasEngine", &FxUnitRegistry::make<HaasEngine>, "", rests },
    { 50, "BassMonoEngine", &FxUnitRegistry::make<BassMonoEngine>, "", rests },
    { 51, "ScopeEngine", &FxUnitRegistry::make<ScopeEngine>, "" },
} };

// Walks every row and checks that its code equals firstType plus its index. For example, row 5
// must hold code 15.
constexpr bool tableIsInCodeOrder()
{
    for (int i = 0; i < FxUnitRegistry::numTypes; ++i)
        if (typeTable[(size_t) i].typeCode != FxUnitRegistry::firstType + i)
            return false;
    return true;
}
// The build fails if a row is added, dropped or moved, because find would otherwise return another
// type's row.
static_assert (tableIsInCodeOrder(), "one row per type code, in code order");

// A row with a null factory would make create call through a null function pointer.
constexpr bool everyTypeHasItsEngine()
{
    for (const auto& row : typeTable)
        if (row.create == nullptr)
            return false;
    return true;
}
// Because this holds at compile time, create needs no null check before calling info->create.
static_assert (everyTypeHasItsEngine(), "every type code builds its own engine");
} // namespace

const FxUnitRegistry::TypeInfo* FxUnitRegistry::find (int typeCode) noexcept
{
    // The range check keeps the index inside the table. Type 15 gives index 5, the ChorusEngine
    // row, while 9 or 52 give nullptr.
    return isValidType (typeCode) ? &typeTable[(size_t) (typeCode - firstType)] : nullptr;
}

std::unique_ptr<VoFxEngineBase> FxUnitRegistry::create (int fxId, juce::ValueTree& masterTree, MasterData& md)
{
    // Integer division drops the instance part, so id 15003 gives type 15. Any id below 10000,
    // negatives included, gives a type outside the range.
    const auto* info = find (typeOf (fxId));
    // For an unknown type nothing is built, and the caller receives an empty pointer that it must
    // handle.
    if (info == nullptr)
        return {};
    // Each factory is make<Engine>, which uses make_unique, so a returned engine is never null
    // here.
    auto engine = info->create (fxId, masterTree, md);
    // The rest rule comes from the table row, so every engine built through create has its type's
    // rule before the caller prepares it.
    engine->setSilentRest (info->silentRest);
    return engine;
}

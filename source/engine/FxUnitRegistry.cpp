#include "FxUnitRegistry.h"

#include "FxStandInEngine.h"
#include "effects/modpitch/ChorusEngine.h"
#include "effects/modpitch/FlangerEngine.h"
#include "effects/modpitch/TriChorusEngine.h"
#include "effects/modpitch/VibratoEngine.h"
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

#include <array>

namespace
{
using Info = FxUnitRegistry::TypeInfo;

// One row per type code, in code order. Rows without a factory run as stand-ins.
constexpr std::array<Info, FxUnitRegistry::numTypes> typeTable { {
    // delay
    { 10, "SmpDlEngine", &FxUnitRegistry::make<SmpDlEngine>, "l0=0" },
    { 11, "GrnDlEngine", &FxUnitRegistry::make<GrnDlEngine>, "l0=0" },
    { 12, "FltDlEngine", &FxUnitRegistry::make<FltDlEngine>, "l0=0" },
    { 13, "ModDlEngine", &FxUnitRegistry::make<ModDlEngine>, "l0=0" },
    { 14, "TapeDlEngine", &FxUnitRegistry::make<TapeDlEngine>, "l0=0" },
    // modulation
    { 15, "ChorusEngine", &FxUnitRegistry::make<ChorusEngine>, "h0=0" },
    { 16, "TriChorusEngine", &FxUnitRegistry::make<TriChorusEngine>, "h0=0" },
    { 17, "VibratoEngine", &FxUnitRegistry::make<VibratoEngine>, "a=0" },
    { 18, "FlangerEngine", &FxUnitRegistry::make<FlangerEngine>, "h0=0" },
    { 19, "BbpFlangerEngine", nullptr, "" },
    { 20, "PhaserEngine", nullptr, "" },
    { 21, "DualCombEngine", nullptr, "" },
    { 22, "TrePanEngine", nullptr, "" },
    { 23, "WowFlutterEngine", nullptr, "" },
    // filter
    { 24, "BiquadEngine", nullptr, "" },
    { 25, "LadderEngine", nullptr, "" },
    { 26, "ThrBndEQEngine", nullptr, "" },
    { 27, "FormantEngine", nullptr, "" },
    { 28, "TiltEqEngine", nullptr, "" },
    // drive
    { 29, "LofiEngine", nullptr, "" },
    { 30, "ClipEngine", nullptr, "" },
    { 31, "OdDistEngine", nullptr, "" },
    { 32, "FoldEngine", nullptr, "" },
    { 33, "PlsMdEngine", nullptr, "" },
    { 34, "RingEngine", nullptr, "" },
    // pitch and frequency
    { 35, "GrnShftrEngine", nullptr, "" },
    { 36, "FrqShftrEngine", nullptr, "" },
    // dynamics
    { 37, "CompEngine", nullptr, "" },
    { 38, "GateEngine", nullptr, "" },
    { 39, "EnvShprEngine", nullptr, "" },
    { 40, "LimiterEngine", nullptr, "" },
    // reverb
    { 41, "ReverbEngine", &FxUnitRegistry::make<ReverbEngine>, "g0=0" },
    { 42, "ModverbEngine", &FxUnitRegistry::make<ModverbEngine>, "g0=0" },
    { 43, "TremverbEngine", &FxUnitRegistry::make<TremverbEngine>, "g0=0" },
    // buffer
    { 44, "TapeStpEngine", &FxUnitRegistry::make<TapeStpEngine>, "d0=0" },
    { 45, "ReverseEngine", &FxUnitRegistry::make<ReverseEngine>, "j0=0" },
    { 46, "RepeatEngine", &FxUnitRegistry::make<RepeatEngine>, "j0=0" },
    { 47, "TrigEnvEngine", nullptr, "" },
    // utility
    { 48, "UtilEngine", nullptr, "" },
    { 49, "HaasEngine", nullptr, "" },
    { 50, "BassMonoEngine", nullptr, "" },
    { 51, "ScopeEngine", nullptr, "" },
} };

constexpr bool tableIsInCodeOrder()
{
    for (int i = 0; i < FxUnitRegistry::numTypes; ++i)
        if (typeTable[(size_t) i].typeCode != FxUnitRegistry::firstType + i)
            return false;
    return true;
}
static_assert (tableIsInCodeOrder(), "one row per type code, in code order");
} // namespace

const FxUnitRegistry::TypeInfo* FxUnitRegistry::find (int typeCode) noexcept
{
    return isValidType (typeCode) ? &typeTable[(size_t) (typeCode - firstType)] : nullptr;
}

bool FxUnitRegistry::isStandIn (int typeCode) noexcept
{
    const auto* info = find (typeCode);
    return info != nullptr && info->create == nullptr;
}

std::unique_ptr<VoFxEngineBase> FxUnitRegistry::create (int fxId, juce::ValueTree& masterTree, MasterData& md)
{
    const auto* info = find (typeOf (fxId));
    if (info == nullptr)
        return {};
    if (info->create == nullptr)
        return std::make_unique<FxStandInEngine> (fxId, masterTree, md);
    return info->create (fxId, masterTree, md);
}

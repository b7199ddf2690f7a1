#pragma once

#include "VoFxEngineBase.h"

#include <memory>

// Turns an effect unit id into its engine. The id carries the type: type code = id / 1000
// (10..51, the 42 effect types in category order), instance = the rest.
//
// Every type has one row in the registry's table (FxUnitRegistry.cpp): the engine class
// name, the factory, and the settings under which the conformance tests measure its
// latency, e.g.
//     { 15, "ChorusEngine", &FxUnitRegistry::make<ChorusEngine>, "h0=0" },
// A type code outside 10..51 creates nothing.
class FxUnitRegistry
{
public:
    static constexpr int firstType = 10;
    static constexpr int lastType = 51;
    static constexpr int numTypes = lastType - firstType + 1;

    using Factory = std::unique_ptr<VoFxEngineBase> (*) (int fxId, juce::ValueTree& masterTree, MasterData& md);

    struct TypeInfo
    {
        int typeCode;
        const char* engineName;
        Factory create;
        // Properties ("name=value" separated by blanks) under which the unit's impulse
        // response is a (delayed) impulse at its reported latency, applied on top of its
        // defaults; nullptr where the unit cannot be made neutral (no latency check).
        const char* latencyProbe;
        // Whether a unit of the type stops processing in silence once its tail has passed
        // (VoFxEngineBase::SilentRest): only types whose output is silent for silent input and
        // whose whole state settles in silence (delay lines and filters empty, ramps landed),
        // with no time of their own that runs on (LFOs, envelopes, counters, loops, displays).
        VoFxEngineBase::SilentRest silentRest = VoFxEngineBase::SilentRest::never;
    };

    static int typeOf (int fxId) noexcept { return fxId / 1000; }
    static bool isValidType (int typeCode) noexcept { return typeCode >= firstType && typeCode <= lastType; }

    // The row of a type code, nullptr outside 10..51.
    static const TypeInfo* find (int typeCode) noexcept;

    // Builds the engine for a unit id (message thread). The engine is bound to the master
    // tree's child "F" + id, has replayed its properties and has its type's rest rule; the
    // caller prepares it with the lane's spec. An id whose type code is outside 10..51 gives nullptr.
    static std::unique_ptr<VoFxEngineBase> create (int fxId, juce::ValueTree& masterTree, MasterData& md);

    template <typename Engine>
    static std::unique_ptr<VoFxEngineBase> make (int fxId, juce::ValueTree& masterTree, MasterData& md)
    {
        return std::make_unique<Engine> (fxId, masterTree, md);
    }
};

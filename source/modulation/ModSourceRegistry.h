#pragma once

#include "VoModEngineBase.h"

#include <array>
#include <memory>

// Which engine serves which source type. The type code of a source id is id / 1000 (the
// instance is id mod 1000, from 100 upward). A type without a factory creates nothing:
// the second outputs of the 2-D LFO (12) and the XY pad (16) are published by their first
// output's engine, the macros (20) by ModEngineMain itself, and types whose engine is not
// built yet are skipped.
//
// The built-in table is one line per source type (ModSourceRegistry.cpp); a new source
// registers itself there with
//     { VoNewEngine::typeCode, &ModSourceRegistry::make<VoNewEngine> },
// where VoNewEngine derives from VoModEngineBase and has the constructor
// (int modId, juce::ValueTree& masterTree, MasterData&, const SharedTablesHandle&).
class ModSourceRegistry
{
public:
    using Factory = std::unique_ptr<VoModEngineBase> (*) (int modId, juce::ValueTree& masterTree,
                                                          MasterData& masterData, const SharedTablesHandle& tables);

    static constexpr int numTypeCodes = 100;

    struct Entry
    {
        int typeCode;
        Factory create;
    };

    template <typename Engine>
    static std::unique_ptr<VoModEngineBase> make (int modId, juce::ValueTree& masterTree, MasterData& masterData,
                                                  const SharedTablesHandle& tables)
    {
        return std::make_unique<Engine> (modId, masterTree, masterData, tables);
    }

    // An empty registry.
    ModSourceRegistry() = default;

    // The product's sources.
    static const ModSourceRegistry& builtIn();

    static int typeCodeOf (int modId) noexcept { return modId / 1000; }

    // Registers (or replaces, or with nullptr removes) the engine of a type code; codes
    // outside 0..99 are ignored.
    void add (int typeCode, Factory factory) noexcept;

    bool hasEngine (int modId) const noexcept { return factoryFor (modId) != nullptr; }

    // A new engine for the source id, or nullptr when its type has none. Message thread.
    std::unique_ptr<VoModEngineBase> create (int modId, juce::ValueTree& masterTree, MasterData& masterData,
                                             const SharedTablesHandle& tables) const;

private:
    Factory factoryFor (int modId) const noexcept;

    std::array<Factory, (size_t) numTypeCodes> factories {};
};

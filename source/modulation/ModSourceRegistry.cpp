/*
 * Builds the built-in registry once from the table and resolves a source id to its engine factory
 * through the type code. `builtIn` fills a fixed array of 100 slots by calling `add` for each
 * table line, so a type code listed twice keeps its later factory. `create` goes from id to type
 * code to slot, and returns nullptr when the id is negative, the code is 100 or more, or the slot
 * is empty.
 */
#include "ModSourceRegistry.h"

#include "VoEnvfEngine.h"
#include "VoGateSeqEngine.h"
#include "VoLfoEngine.h"
#include "VoMidiEngines.h"
#include "VoRndEngine.h"
#include "VoShaperEngine.h"
#include "VoStepSeqEngine.h"
#include "VoTwodLfoEngine.h"
#include "VoXyEngine.h"

namespace
{
// One line per source type.
const ModSourceRegistry::Entry builtInSources[] = {
    { VoLfoEngine::typeCode, &ModSourceRegistry::make<VoLfoEngine> },
    { VoEnvfEngine::typeCode, &ModSourceRegistry::make<VoEnvfEngine> },
    { VoXyEngine::typeCode, &ModSourceRegistry::make<VoXyEngine> },
    { VoMidiNoteEngine::typeCode, &ModSourceRegistry::make<VoMidiNoteEngine> },
    { VoMidiVelEngine::typeCode, &ModSourceRegistry::make<VoMidiVelEngine> },
    { VoMidiCcEngine::typeCode, &ModSourceRegistry::make<VoMidiCcEngine> },
    { VoMidiMwEngine::typeCode, &ModSourceRegistry::make<VoMidiMwEngine> },
    { VoStepSeqEngine::typeCode, &ModSourceRegistry::make<VoStepSeqEngine> },
    { VoGateSeqEngine::typeCode, &ModSourceRegistry::make<VoGateSeqEngine> },
    { VoTwodLfoEngine::typeCode, &ModSourceRegistry::make<VoTwodLfoEngine> },
    { VoRndEngine::typeCode, &ModSourceRegistry::make<VoRndEngine> },
    { VoShaperEngine::typeCode, &ModSourceRegistry::make<VoShaperEngine> },
};

ModSourceRegistry makeBuiltIn()
{
    ModSourceRegistry registry;
    for (const auto& entry : builtInSources)
        registry.add (entry.typeCode, entry.create);
    return registry;
}
} // namespace

const ModSourceRegistry& ModSourceRegistry::builtIn()
{
    // A function-local static is built on the first call and shared by every later call; C++ makes
    // its initialisation run once even with concurrent callers.
    static const ModSourceRegistry registry = makeBuiltIn();
    return registry;
}

void ModSourceRegistry::add (int typeCode, Factory factory) noexcept
{
    // A code outside 0..99 is dropped without notice, so registering 150 changes nothing.
    if (typeCode >= 0 && typeCode < numTypeCodes)
        factories[(size_t) typeCode] = factory;
}

ModSourceRegistry::Factory ModSourceRegistry::factoryFor (int modId) const noexcept
{
    const int code = typeCodeOf (modId);
    // The id is checked rather than the code because integer division truncates toward zero: -500
    // / 1000 is 0, which would otherwise pick slot 0. For example, 12345 gives code 12 and its
    // slot, while 250000 gives 250 and nullptr.
    return (modId >= 0 && code < numTypeCodes) ? factories[(size_t) code] : nullptr;
}

std::unique_ptr<VoModEngineBase> ModSourceRegistry::create (int modId, juce::ValueTree& masterTree, MasterData& masterData,
                                                            const SharedTablesHandle& tables) const
{
    if (auto factory = factoryFor (modId))
        return factory (modId, masterTree, masterData, tables);
    return nullptr;
}

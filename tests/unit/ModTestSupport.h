#pragma once

#include "DataModelTestSupport.h"
#include "engine/SharedTablesHandle.h"

#include <juce_dsp/juce_dsp.h>

#include <initializer_list>
#include <utility>

namespace vo::test
{
using Props = std::initializer_list<std::pair<const char*, juce::var>>;

// Sets properties of a source tree "M" + id of the master tree, creating the child when
// missing (as the rack does before the id reaches the order).
inline juce::ValueTree setSourceProps (juce::ValueTree& master, int id, Props props)
{
    const juce::Identifier type ("M" + juce::String (id));
    auto child = master.getChildWithName (type);
    if (! child.isValid())
    {
        child = juce::ValueTree (type);
        master.appendChild (child, nullptr);
    }
    for (const auto& [name, value] : props)
        child.setProperty (name, value, nullptr);
    return child;
}

// One block of n samples for a processor that reads only the sample count.
inline void runBlock (juce::dsp::ProcessorBase& processor, int n)
{
    float* noChannels[1] = { nullptr };
    juce::dsp::AudioBlock<float> block (noChannels, 0, (size_t) n);
    processor.process (juce::dsp::ProcessContextReplacing<float> (block));
}

// One block of audio for a processor that reads the block's channels.
inline void runBlock (juce::dsp::ProcessorBase& processor, juce::dsp::AudioBlock<float> block)
{
    processor.process (juce::dsp::ProcessContextReplacing<float> (block));
}

// A bound hub with the shared tables, as the processor holds them.
struct ModRig : BoundHub
{
    SharedTablesHandle tables;
    MasterData& data() { return *hub; }

    // Builds a source as the modulation engine does: its tree first, then the replay of the
    // tree, then prepare.
    template <typename Engine>
    std::unique_ptr<Engine> buildSource (int id, Props props, const juce::dsp::ProcessSpec& spec)
    {
        setSourceProps (tree, id, props);
        auto engine = std::make_unique<Engine> (id, tree, data(), tables);
        engine->loadUnitStateFromVt (engine->getUnitTree());
        engine->prepare (spec);
        return engine;
    }
};
} // namespace vo::test

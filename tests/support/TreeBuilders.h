#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <initializer_list>
#include <utility>

namespace vo::test
{
// Sets the properties in order, without undo; returns the tree.
inline juce::ValueTree setProperties (juce::ValueTree tree, std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    for (const auto& [name, value] : properties)
        tree.setProperty (name, value, nullptr);
    return tree;
}
} // namespace vo::test

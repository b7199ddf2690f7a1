#pragma once

#include <juce_core/juce_core.h>

#include <array>

// Short display names of the 42 effect types (10..51), in type order; a line break splits
// the two-word names. Built in the constructor, read-only afterwards.
class FxNameData
{
public:
    static constexpr int firstType = 10;
    static constexpr int numTypes = 42;

    FxNameData();

    // Name of effect type 10..51; empty for any other type.
    const juce::String& getName (int type) const noexcept;

    // Name of the type of unit id u (type = u / 1000).
    const juce::String& getNameOfUnit (int unitId) const noexcept { return getName (unitId / 1000); }

    std::array<juce::String, numTypes> names; // entry t - 10 names type t

    JUCE_DECLARE_NON_COPYABLE (FxNameData)
};

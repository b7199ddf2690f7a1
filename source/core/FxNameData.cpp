/*
 * Copies each type's short name into strings once; getName maps a code to its place, else empty.
 */
#include "FxNameData.h"

FxNameData::FxNameData()
{
    for (size_t i = 0; i < names.size(); ++i)
        names[i] = fxTypeTexts[i].name;
}

const juce::String& FxNameData::getName (int type) const noexcept
{
    static const juce::String none;
    const int i = type - firstType;
    return (i >= 0 && i < numTypes) ? names[(size_t) i] : none;
}

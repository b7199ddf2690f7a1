#include "FxNameData.h"

FxNameData::FxNameData()
{
    static const char* const text[numTypes] = {
        "Simple\nDelay", "Grain\nDelay", "Filter\nDelay", "Mod\nDelay", "Tape\nDelay",
        "Chorus", "TriChorus", "Vibrato", "Flanger", "BBP\nFlanger", "Phaser", "Dual\nComb",
        "Tre/Pan", "Wow\nFlutter", "Biquad", "Ladder", "3Band\nEQ", "Formant", "TiltEQ",
        "Lofi", "Clipper", "OD/Dist", "Fold\nDist", "Pulse\nMod", "RingMod", "Pitch\nShifter",
        "Freq\nShifter", "Comp", "Gate", "Env\nShaper", "Limiter", "Reverb", "Modverb",
        "Tremverb", "Tape\nStop", "Reverse", "Repeat", "Env\nTrig", "Utility", "Haas",
        "Bass\nMod", "Scope",
    };

    for (size_t i = 0; i < names.size(); ++i)
        names[i] = text[i];
}

const juce::String& FxNameData::getName (int type) const noexcept
{
    static const juce::String none;
    const int i = type - firstType;
    return (i >= 0 && i < numTypes) ? names[(size_t) i] : none;
}

#pragma once

#include "TypeRows.h"

#include <juce_core/juce_core.h>

#include <array>

// The texts of the 42 effect types (10..51, in category order), one row per type: its code,
// the title its unit panel's strip shows, its button text in the effect chooser and its short
// display name (a line break splits the two-word names). Every text of a type is read from
// here. The lane rack's rows of panel classes (gui/rack/FX_CenterContent.cpp) are checked
// against these codes when they compile, the engine's rows (engine/FxUnitRegistry.cpp) by a
// unit test.
struct FxTypeTexts
{
    int code;
    const char* title;
    const char* chooserText;
    const char* name;
};

inline constexpr std::array<FxTypeTexts, 42> fxTypeTexts { {
    // DELAY
    { 10, "DELAY", "Simple", "Simple\nDelay" },
    { 11, "GRAIN DELAY", "Grain", "Grain\nDelay" },
    { 12, "FILTER DELAY", "Filter", "Filter\nDelay" },
    { 13, "MOD DELAY", "Mod", "Mod\nDelay" },
    { 14, "TAPE DELAY", "Tape", "Tape\nDelay" },
    // MOD
    { 15, "CHORUS", "Chorus", "Chorus" },
    { 16, "TRI CHORUS", "TriChorus", "TriChorus" },
    { 17, "VIBRATO", "Vibrato", "Vibrato" },
    { 18, "FLANGER", "Flanger", "Flanger" },
    { 19, "BBP FLANGER", "BBP Flanger", "BBP\nFlanger" },
    { 20, "PHASER", "Phaser", "Phaser" },
    { 21, "DUAL COMB", "Dual Comb", "Dual\nComb" },
    { 22, "TREPAN", "Trem/Pan", "Tre/Pan" },
    { 23, "WOW FLUTTER", "Wow&Flutter", "Wow\nFlutter" },
    // FILTER
    { 24, "BIQUAD", "Biquad", "Biquad" },
    { 25, "LADDER", "Ladder", "Ladder" },
    { 26, "3BAND EQ", "3Band EQ", "3Band\nEQ" },
    { 27, "FORMANT", "Formant", "Formant" },
    { 28, "TILT EQ", "Tilt EQ", "TiltEQ" },
    // DRIVE
    { 29, "LOFI", "Lofi", "Lofi" },
    { 30, "CLIPPER", "Clipper", "Clipper" },
    { 31, "OD|DIST", "OD/Dist", "OD/Dist" },
    { 32, "FOLD DIST", "FoldDist", "Fold\nDist" },
    { 33, "PULSEMOD", "PulseMod", "Pulse\nMod" },
    { 34, "RINGMOD", "RingMod", "RingMod" },
    // PTCH/FREQ
    { 35, "PITCH SHIFTER", "Pitch Shifter", "Pitch\nShifter" },
    { 36, "FREQ SHIFTER", "Freq Shifter", "Freq\nShifter" },
    // DYNAMIC
    { 37, "COMPRESSOR", "Compressor", "Comp" },
    { 38, "GATE", "Gate", "Gate" },
    { 39, "ENV SHAPER", "EnvShaper", "Env\nShaper" },
    { 40, "LIMITER", "Limiter", "Limiter" },
    // REVERB
    { 41, "REVERB", "Reverb", "Reverb" },
    { 42, "MODVERB", "ModVerb", "Modverb" },
    { 43, "TREMVERB", "TremVerb", "Tremverb" },
    // BUFFER
    { 44, "TAPE STOP", "Tape Stop", "Tape\nStop" },
    { 45, "REVERSE", "Reverse", "Reverse" },
    { 46, "REPEAT", "Repeat", "Repeat" },
    { 47, "ENVTRIG", "Env Trigger", "Env\nTrig" },
    // UTIL
    { 48, "UTILITY", "Utility", "Utility" },
    { 49, "HAAS", "Haas", "Haas" },
    { 50, "BASS MONO", "BassMono", "Bass\nMod" },
    { 51, "SCOPE", "Scope", "Scope" },
} };

static_assert (vo::rows::codesRunOn (fxTypeTexts), "a type's name is found by its place");

// Short display names of the effect types, read from their rows. Built in the constructor,
// read-only afterwards.
class FxNameData
{
public:
    static constexpr int firstType = fxTypeTexts.front().code;
    static constexpr int lastType = fxTypeTexts.back().code;
    static constexpr int numTypes = (int) fxTypeTexts.size();

    // The row of an effect type; nullptr for any other code.
    static const FxTypeTexts* textsOf (int type) noexcept
    {
        return vo::rows::find (fxTypeTexts, type);
    }

    FxNameData();

    // Name of effect type 10..51; empty for any other type.
    const juce::String& getName (int type) const noexcept;

    // Name of the type of unit id u (type = u / 1000).
    const juce::String& getNameOfUnit (int unitId) const noexcept { return getName (unitId / 1000); }

    std::array<juce::String, numTypes> names; // entry t - 10 names type t

    JUCE_DECLARE_NON_COPYABLE (FxNameData)
};

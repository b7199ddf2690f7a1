#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "core/StateIO.h"

#include <optional>

// Readers of the hints that panels write into a control's property set. A value is read
// afresh on every paint, converted to text and parsed, so a number stored as text and a
// number stored as a number read alike; a missing key gives the default.
namespace VoProps
{
inline juce::String text (const juce::Component& c, const juce::Identifier& key, const juce::String& def)
{
    const auto* v = c.getProperties().getVarPointer (key);
    return v != nullptr ? v->toString() : def;
}

inline double number (const juce::Component& c, const juce::Identifier& key, double def)
{
    const auto* v = c.getProperties().getVarPointer (key);
    return v != nullptr ? v->toString().getDoubleValue() : def;
}

// The leading digits of the text ("12px" reads 12); a number too long for an int saturates.
inline int integer (const juce::Component& c, const juce::Identifier& key, int def)
{
    const auto* v = c.getProperties().getVarPointer (key);
    return v != nullptr ? vo::state::wholeNumberValue (*v) : def;
}

// ARGB from hexadecimal text ("ff2cb4ad", "0xff616263"): one to eight hex digits after an
// optional 0x. Anything else is refused (the framework's own parser skips stray
// characters and would turn "zz12" or "-1" into a colour).
inline std::optional<juce::Colour> parseHexColour (const juce::String& s)
{
    auto digits = s.trim();
    if (digits.startsWithIgnoreCase ("0x"))
        digits = digits.substring (2);
    if (digits.isEmpty() || digits.length() > 8 || ! digits.containsOnly ("0123456789abcdefABCDEF"))
        return std::nullopt;
    return juce::Colour ((juce::uint32) digits.getHexValue32());
}

inline juce::Colour colour (const juce::Component& c, const juce::Identifier& key, juce::Colour def)
{
    const auto* v = c.getProperties().getVarPointer (key);
    if (v == nullptr)
        return def;
    return parseHexColour (v->toString()).value_or (def);
}
} // namespace VoProps

#pragma once

#include "ParamProfiles.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <memory>
#include <string_view>

// The saved state of an instance, as the host stores it and as preset files hold it.
//
// Everything that arrives here from outside (a host blob, a preset file, a dropped file) is
// untrusted: it is size-capped, checked as strict UTF-8, refused when it carries a document
// type or entity declaration, checked for nesting depth and element count without recursion,
// and only then handed to the framework's parser. A refused input gives no element and so
// restores nothing.
namespace vo::state
{
// The four bytes "VC2!" read as a little-endian 32-bit word.
constexpr std::uint32_t blobMagic = 0x21324356u;

struct Limits
{
    static constexpr std::size_t maxTextBytes = 16u * 1024u * 1024u; // text of a blob or a preset file
    static constexpr int maxDepth = 64;                                // nesting of elements, root = 1
    static constexpr int maxElements = 200000;
    static constexpr int maxAttributesPerElement = 1024;
    static constexpr std::size_t maxAttributesTotal = 1000000;
    static constexpr int maxUnitsPerOrder = 32; // ids kept from one order text
    static constexpr int maxPresetNameLength = 256;
};

constexpr float minAcceptedVersion = 0.93f;

// --- number texts ---------------------------------------------------------------------------

// A value's whole number: its text read as a decimal integer from the start (optional sign,
// then digits; "12px" reads 12); text without a leading number reads 0, and a number too
// long for an int saturates.
int wholeNumberValue (const juce::var& value) noexcept;

// "1.0.22" -> 1.022: a + b x 0.1 + c / 10^(k+1) with k the number of characters of c
// (at least 1); two parts a + b / 10^(k+1); any other number of parts gives 1.
double versionNumberFromText (const juce::String& versionText);

// The shortest decimal text that reads back as the same double ("1.022").
juce::String shortestNumberText (double v);

// The "pluginVersion" text of this build.
juce::String pluginVersionText();

// --- host blob ------------------------------------------------------------------------------

// Replaces the block's content with: magic, L, the element as one line of XML with the
// standard declaration (L bytes), one zero byte. L = total size - 9.
void writeStateBlob (const juce::XmlElement& state, juce::MemoryBlock& dest);

// Checks the frame (size > 8, magic, 0 < L <= size - 8, L within the text cap) and parses
// the text up to L bytes (or the first zero byte). Null for anything refused.
std::unique_ptr<juce::XmlElement> readStateBlob (const void* data, int sizeInBytes);

// --- XML text -------------------------------------------------------------------------------

// Parses untrusted UTF-8 XML text. Null when the text is too large, not strict UTF-8, holds
// "<!DOCTYPE" or "<!ENTITY" (any case), is nested deeper than Limits::maxDepth, has too many
// elements or attributes, holds character data, or is not one well-formed element.
std::unique_ptr<juce::XmlElement> parseUntrustedXml (std::string_view utf8Text);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isStrictUtf8 (std::string_view bytes) noexcept;

// Depth (root = 1) and element count of an element tree, measured without recursion.
struct XmlShape
{
    int depth = 0;
    int elements = 0;
};
XmlShape measureXml (const juce::XmlElement& root, int stopAfterDepth = Limits::maxDepth + 1);
bool isWithinLimits (const juce::XmlElement& root);

// --- preset files ---------------------------------------------------------------------------

// The framework's default XML text: declaration, "\r\n" line ends, line wrap 60.
juce::String presetFileText (const juce::XmlElement& state);

// Writes the text over `file` through a temporary file beside the file written. A symbolic
// link stays a link: the file it points to is written (presetWriteTarget). A file replaced
// keeps its permissions.
bool writePresetFile (const juce::File& file, const juce::XmlElement& state);

// The file that writing to `file` changes: the file itself, or, for a symbolic link (or a
// chain of them), the file it points to.
juce::File presetWriteTarget (const juce::File& file);

// The file exists and may not be written: no write access, or no write permission for
// anybody (so a file made read-only stays so for the superuser too). Follows links.
bool isReadOnlyFile (const juce::File& file);

// Reads a regular file of at most Limits::maxTextBytes into memory and parses it with
// parseUntrustedXml (never through a file-based parser, so it can pull in no other file).
std::unique_ptr<juce::XmlElement> readPresetFile (const juce::File& file);

// --- acceptance and intake ------------------------------------------------------------------

// Tag equal to `rootTag` in any case and a finite "pluginVersion" of at least 0.93.
bool isAcceptedState (const juce::XmlElement* state, const juce::String& rootTag);

// The framework's number reader overflows on an exponent of many digits ("1e99999999999").
// Returns the text with such an exponent's digits shortened to "9999", which reads the same
// (an infinity, or 0 for a negative exponent); any other text is returned as it stands.
juce::String defuseNumberText (const juce::String& text);

// defuseNumberText on every text property of one tree (not its children).
void defuseNumbers (juce::ValueTree& tree);

// A "pname" text as the preset name takes it: empty -> "Preset", capped in length.
juce::String presetNameFromAttribute (const juce::String& pname);

// Makes a loaded "mainparams" tree ready to become the parameter state: numbers are
// defused; every child without "value" takes its ID's default (0 for an unknown ID); values of known IDs are clamped to
// their ranges and snapped to their steps, and a non-finite value takes the default.
void prepareMainParams (juce::ValueTree& mainParams, const ZiZEDEV3_PrmProf& profile);

// Unit ids as the effect registry and the modulation engine accept them.
bool isValidFxUnitId (int id) noexcept;    // type 10..51, instance 100..399
bool isValidModSourceId (int id) noexcept; // type 10..25, instance 100..399

enum class OrderKind
{
    lane, // "FX:" + ids
    rack  // "MOD:" + ids
};

// Keeps the valid ids of an order text (at most Limits::maxUnitsPerOrder, in order). A text
// that needs no change is returned as it stands; otherwise the canonical text is rebuilt
// ("FX:" or "MOD:" followed by the ids, one blank between ids). Empty stays empty.
juce::String sanitiseOrderText (const juce::String& text, OrderKind kind);

// Makes a loaded "mastertree" safe to apply: numbers defused everywhere; order texts sanitised; own properties that
// would set a host-parameter value or a lane behind the parameters' back are dropped; every
// numeric value that is not a finite float (NaN, infinities, beyond the float range) in the
// master tree's numeric properties and in all unit trees becomes 0.
void sanitiseMasterTree (juce::ValueTree& masterTree);

// A modulation source keeps its settings in the master tree's child "M" + id; the second
// outputs (types 12, 16), the macros (20) and the mod wheel (24) have none of their own.
bool hasOwnUnitTree (int sourceId) noexcept;

// Gives every source listed in "Z_b" that has no child "M" + id an empty one (outside any
// history), so that its panel's edits are kept; sanitiseMasterTree calls it last.
void addMissingSourceTrees (juce::ValueTree& masterTree);
} // namespace vo::state

/*
 * Turns the plug-in's state into text and back, and checks every path by which outside text
 * returns. Incoming bytes from the host blob or a preset file pass parseUntrustedXml: size, NUL,
 * strict UTF-8 and DOCTYPE/ENTITY tests and the non-recursive XmlScanner run before the framework
 * parser, and measureXml re-checks the tree it builds. Accepted trees are then cleaned property by
 * property: defuseNumberText shortens huge exponents, non-finite numbers become 0, main parameters
 * are clamped into their profile ranges, order texts keep only valid ids, and sanitiseMasterTree
 * drops master properties that would set values directly. Version texts become one comparable
 * number through versionNumberFromText.
 */
#include "StateIO.h"

#include "engine/FxUnitRegistry.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <unordered_set>
#include <vector>

namespace vo::state
{
//==============================================================================================
// Number texts

int wholeNumberValue (const juce::var& value) noexcept
{
    // Reads the value's text form, so ints, doubles and strings take the same path; parsing stops
    // at the first non-digit, so "42abc" gives 42, "3.9" gives 3, and "" or "-" gives 0.
    const auto text = value.toString();
    auto p = text.getCharPointer();

    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }

    long long n = 0;
    for (;;)
    {
        const auto c = *p;
        if (c < '0' || c > '9')
            break;
        n = n * 10 + (c - '0');
        // Holding n at INT_MAX + 1 keeps the long long from overflowing on long digit runs and
        // leaves one value above INT_MAX, so "-99999999999" gives n = 2147483648 and returns
        // INT_MIN, while "99999999999" is held at INT_MAX below.
        if (n > (long long) INT_MAX + 1)
            n = (long long) INT_MAX + 1; // saturates
        ++p;
    }

    if (negative)
        return (int) -n;
    return (int) std::min (n, (long long) INT_MAX);
}

//==============================================================================================
// Version number

namespace
{
// A part of k digits is divided by 10^(k+1): "45" (k = 2) gives 45 / 1000 = 0.045. An empty part
// counts as one digit and reads 0.
double partFraction (const juce::String& part)
{
    const int k = std::max (1, part.length());
    return (double) part.getIntValue() / std::pow (10.0, (double) (k + 1));
}
} // namespace

double versionNumberFromText (const juce::String& versionText)
{
    juce::StringArray parts;
    parts.addTokens (versionText, ".", "");

    if (parts.size() == 3)
        return (double) parts[0].getIntValue() + (double) parts[1].getIntValue() * 0.1 + partFraction (parts[2]);
    if (parts.size() == 2)
        return (double) parts[0].getIntValue() + partFraction (parts[1]);
    return 1.0;
}

juce::String shortestNumberText (double v)
{
    // std::to_chars without a format writes the shortest text that reads back as the same double,
    // so 2.345 becomes "2.345"; 64 bytes hold any double in that form.
    char buf[64];
    const auto res = std::to_chars (buf, buf + sizeof (buf), v);
    return juce::String (buf, (size_t) (res.ptr - buf));
}

juce::String pluginVersionText()
{
#ifdef JucePlugin_VersionString
    return shortestNumberText (versionNumberFromText (JucePlugin_VersionString));
#else
    return shortestNumberText (versionNumberFromText ("1.0.22"));
#endif
}

//==============================================================================================
// Strict UTF-8

bool isStrictUtf8 (std::string_view bytes) noexcept
{
    // Walks one encoded sequence at a time: the lead byte fixes how many continuation bytes follow
    // and seeds the code point with its payload bits.
    const auto* p = reinterpret_cast<const unsigned char*> (bytes.data());
    const auto* end = p + bytes.size();

    while (p < end)
    {
        const unsigned c = *p;

        if (c < 0x80)
        {
            ++p;
            continue;
        }

        int extra;
        unsigned cp;
        // Leads 0xC0 and 0xC1 could only encode code points below U+0080 and leads above 0xF4 only
        // ones past U+10FFFF, so they are refused at once; 0xE0 and 0xF0 leads rely on the value
        // test below to catch overlong forms.
        if (c >= 0xc2 && c <= 0xdf)      { extra = 1; cp = c & 0x1fu; }
        else if (c >= 0xe0 && c <= 0xef) { extra = 2; cp = c & 0x0fu; }
        else if (c >= 0xf0 && c <= 0xf4) { extra = 3; cp = c & 0x07u; }
        else                             return false; // continuation byte, overlong lead or > U+10FFFF

        // The sequence needs extra + 1 bytes starting at p; a three-byte lead among the last two
        // bytes of the input is refused as truncated.
        if (end - p <= extra)
            return false;

        for (int i = 1; i <= extra; ++i)
        {
            const unsigned cc = p[i];
            if ((cc & 0xc0u) != 0x80u)
                return false;
            cp = (cp << 6) | (cc & 0x3fu);
        }

        // Example: E0 80 80 decodes to 0 and fails cp < 0x800; ED A0 80 decodes to 0xD800 and
        // fails the surrogate test.
        if ((extra == 2 && cp < 0x800u) || (extra == 3 && (cp < 0x10000u || cp > 0x10ffffu)))
            return false; // overlong or out of range
        if (cp >= 0xd800u && cp <= 0xdfffu)
            return false; // surrogate

        p += extra + 1;
    }

    return true;
}

//==============================================================================================
// Structural check of untrusted XML text.
//
// A non-recursive scan of the strict subset of XML that the state and preset files use:
// elements with quoted attributes, whitespace, comments and processing instructions; no
// character data, no CDATA, no declarations. It bounds depth, element and attribute counts
// before the framework's (recursive) parser sees the text. Every document it passes is parsed
// by the framework into exactly the element structure scanned here.

namespace
{
// Only the text's lowercase ASCII letters are raised to uppercase, so the needle must already be
// uppercase; a plain scan of at most text size × needle size comparisons.
bool containsIgnoringCase (std::string_view text, std::string_view needle) noexcept
{
    if (needle.size() > text.size())
        return false;

    for (std::size_t i = 0; i + needle.size() <= text.size(); ++i)
    {
        std::size_t j = 0;
        for (; j < needle.size(); ++j)
        {
            char c = text[i + j];
            if (c >= 'a' && c <= 'z')
                c = (char) (c - 'a' + 'A');
            if (c != needle[j])
                break;
        }
        if (j == needle.size())
            return true;
    }
    return false;
}

// Keeps a cursor over the text and a stack of open element names, so nesting costs heap space
// rather than call depth. run succeeds only when every element closes in order and nothing but
// whitespace, comments and instructions follows the root.
class XmlScanner
{
public:
    explicit XmlScanner (std::string_view t) : p (t.data()), end (t.data() + t.size()) {}

    // One root element only: a self-closing root leaves the stack empty and skips the loop, and
    // anything after the root's end other than misc items fails the final p == end test.
    bool run()
    {
        if (! skipMisc())
            return false;

        if (! startElement())
            return false;

        while (! stack.empty())
        {
            skipSpace();

            if (p >= end || *p != '<')
                return false; // character data or unterminated content

            if (startsWith ("<!--") || startsWith ("<?"))
            {
                if (! skipMiscItem())
                    return false;
                continue;
            }

            if (startsWith ("</"))
            {
                p += 2;
                std::string_view name;
                // A closing tag must name the innermost open element, so "<a><b></a>" fails here.
                if (! readName (name) || name != stack.back())
                    return false;
                skipSpace();
                if (p >= end || *p != '>')
                    return false;
                ++p;
                stack.pop_back();
                continue;
            }

            if (startsWith ("<!"))
                return false; // CDATA or a declaration

            if (! startElement())
                return false;
        }

        return skipMisc() && p == end;
    }

private:
    static bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    static bool isNameByte (unsigned char c) noexcept
    {
        // Every byte at or above 0x80 counts as a name byte, so non-ASCII names pass as whole
        // sequences that isStrictUtf8 has already checked.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
               || c == '_' || c == '-' || c == ':' || c == '.' || c >= 0x80;
    }

    bool startsWith (std::string_view s) const noexcept
    {
        return (std::size_t) (end - p) >= s.size() && std::memcmp (p, s.data(), s.size()) == 0;
    }

    void skipSpace() noexcept
    {
        while (p < end && isSpace (*p))
            ++p;
    }

    bool skipPast (std::string_view terminator) noexcept
    {
        // Searches forward only; when the terminator is absent, p stays where it was and the
        // caller fails.
        const std::string_view rest (p, (std::size_t) (end - p));
        const auto at = rest.find (terminator);
        if (at == std::string_view::npos)
            return false;
        p += at + terminator.size();
        return true;
    }

    // At "<!--" or "<?": skips the comment or instruction.
    bool skipMiscItem() noexcept
    {
        if (startsWith ("<!--"))
        {
            p += 4;
            return skipPast ("-->");
        }
        p += 2;
        return skipPast ("?>");
    }

    // Whitespace, comments and processing instructions (the prolog and the epilogue).
    bool skipMisc() noexcept
    {
        for (;;)
        {
            skipSpace();
            if (startsWith ("<!--") || startsWith ("<?"))
            {
                if (! skipMiscItem())
                    return false;
                continue;
            }
            return true;
        }
    }

    bool readName (std::string_view& name) noexcept
    {
        const char* start = p;
        while (p < end && isNameByte ((unsigned char) *p))
            ++p;
        name = std::string_view (start, (std::size_t) (p - start));
        return p != start;
    }

    // At '&' inside an attribute value: one of the five named entities or a character
    // reference to a valid code point.
    bool readEntity() noexcept
    {
        ++p;
        // The '&' is consumed first, so "&amp;" advances five bytes in all.
        for (const char* named : { "amp;", "lt;", "gt;", "quot;", "apos;" })
        {
            if (startsWith (named))
            {
                p += std::strlen (named);
                return true;
            }
        }

        if (p >= end || *p != '#')
            return false;
        ++p;

        // Seven decimal or six hex digits suffice for U+10FFFF (1114111); the cap also keeps cp
        // far below the uint32 limit, the largest seven-digit value being 9999999.
        int base = 10, maxDigits = 7;
        if (p < end && (*p == 'x' || *p == 'X'))
        {
            base = 16;
            maxDigits = 6;
            ++p;
        }

        std::uint32_t cp = 0;
        int digits = 0;
        while (p < end && *p != ';')
        {
            const char c = *p;
            int d;
            if (c >= '0' && c <= '9')                    d = c - '0';
            else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
            else                                         return false;

            if (++digits > maxDigits)
                return false;
            cp = cp * (std::uint32_t) base + (std::uint32_t) d;
            ++p;
        }

        if (p >= end || digits == 0)
            return false;
        ++p; // ';'

        // "&#0;", "&#x110000;" (past the range) and "&#55296;" (U+D800, a surrogate) are all
        // refused.
        return cp != 0 && cp <= 0x10ffffu && ! (cp >= 0xd800u && cp <= 0xdfffu);
    }

    bool readAttributeValue() noexcept
    {
        // p sits on the opening quote and the same character must close the value, so double
        // quotes may appear inside single-quoted values and the reverse; a raw '<' is refused.
        const char quote = *p++;
        while (p < end)
        {
            const char c = *p;
            if (c == quote)
            {
                ++p;
                return true;
            }
            if (c == '<')
                return false;
            if (c == '&')
            {
                if (! readEntity())
                    return false;
                continue;
            }
            ++p;
        }
        return false;
    }

    // At '<' of a start tag: reads the tag; an element that is not self-closing is opened.
    bool startElement()
    {
        if (p >= end || *p != '<')
            return false;
        ++p;

        std::string_view name;
        if (! readName (name))
            return false;

        // Depth counts the element being opened, so with maxDepth - 1 elements open a new one
        // still fits; the element count also rises for self-closing elements.
        if ((int) stack.size() + 1 > Limits::maxDepth || ++elements > Limits::maxElements)
            return false;

        // The set holds views into the text and is cleared for each tag, so duplicate attribute
        // names are sought only within one element.
        attributeNames.clear();

        for (;;)
        {
            skipSpace();
            if (p >= end)
                return false;

            if (startsWith ("/>"))
            {
                p += 2;
                return true;
            }

            // Only elements with content are pushed; "/>" above closes the element at once without
            // touching the stack.
            if (*p == '>')
            {
                ++p;
                stack.push_back (name);
                return true;
            }

            std::string_view attName;
            if (! readName (attName) || attName == "base64:")
                return false;
            if (! attributeNames.insert (attName).second)
                return false; // duplicate attribute
            if ((int) attributeNames.size() > Limits::maxAttributesPerElement
                || ++attributesTotal > Limits::maxAttributesTotal)
                return false;

            skipSpace();
            if (p >= end || *p != '=')
                return false;
            ++p;
            skipSpace();
            if (p >= end || (*p != '"' && *p != '\''))
                return false;
            if (! readAttributeValue())
                return false;
        }
    }

    // p, end and the names in stack and attributeNames all point into the caller's text, which
    // must outlive the scanner.
    const char* p;
    const char* end;
    std::vector<std::string_view> stack;
    std::unordered_set<std::string_view> attributeNames;
    int elements = 0;
    std::size_t attributesTotal = 0;
};
} // namespace

// Iterative pre-order walk: path holds the chain from root to the current element, children are
// entered only while path is shorter than stopAfterDepth, and a leaf climbs until an ancestor has
// a next sibling. Siblings of root are never visited, since the climb stops when path empties.
// Example with stopAfterDepth 2 on root with children a (holding b) and c: root, a and c are
// counted, giving elements 3 and depth 2, and b is skipped.
XmlShape measureXml (const juce::XmlElement& root, int stopAfterDepth)
{
    XmlShape shape;
    std::vector<const juce::XmlElement*> path; // the chain of elements down to the current one
    const juce::XmlElement* e = &root;

    while (e != nullptr)
    {
        ++shape.elements;
        path.push_back (e);
        shape.depth = std::max (shape.depth, (int) path.size());

        const juce::XmlElement* next = (int) path.size() < stopAfterDepth ? e->getFirstChildElement() : nullptr;

        while (next == nullptr && ! path.empty())
        {
            const auto* done = path.back();
            path.pop_back();
            if (path.empty())
                break;
            next = done->getNextElement();
        }

        e = next;
    }

    return shape;
}

// Holds the framework's parse to the same depth and element limits the scanner applied to the
// text.
bool isWithinLimits (const juce::XmlElement& root)
{
    const auto shape = measureXml (root);
    return shape.depth <= Limits::maxDepth && shape.elements <= Limits::maxElements;
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (std::string_view text)
{
    // A leading UTF-8 byte-order mark is dropped first, so the size limit and the scanner see only
    // the document.
    if (text.size() >= 3 && std::memcmp (text.data(), "\xef\xbb\xbf", 3) == 0)
        text.remove_prefix (3);

    if (text.empty() || text.size() > Limits::maxTextBytes)
        return {};
    // The cheap byte tests run first, and the framework's recursive parser runs only after the
    // scanner has bounded depth and counts.
    if (text.find ('\0') != std::string_view::npos)
        return {};
    if (! isStrictUtf8 (text))
        return {};
    // Searched case-insensitively anywhere in the text, comments included, so such text is refused
    // even where it would have no effect.
    if (containsIgnoringCase (text, "<!DOCTYPE") || containsIgnoringCase (text, "<!ENTITY"))
        return {};
    if (! XmlScanner (text).run())
        return {};

    // The length is passed explicitly, so the view needs no terminating zero.
    auto xml = juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));

    if (xml == nullptr || ! isWithinLimits (*xml))
        return {};

    return xml;
}

//==============================================================================================
// Host blob

void writeStateBlob (const juce::XmlElement& state, juce::MemoryBlock& dest)
{
    {
        // Layout: 4-byte magic, 4-byte text length, the single-line XML text, then one zero byte.
        // The length is written as 0 here and patched below; the stream's scope ends first so dest
        // has its final size.
        juce::MemoryOutputStream out (dest, false);
        out.writeInt ((int) blobMagic);
        out.writeInt (0);
        state.writeTo (out, juce::XmlElement::TextFormat().singleLine());
        out.writeByte (0);
    }

    // The length excludes the 8 header bytes and the trailing zero: a 100-byte text makes a
    // 109-byte blob with length 100, stored little-endian as readStateBlob decodes it.
    const auto length = (std::uint32_t) (dest.getSize() - 9);
    const std::uint8_t le[4] = { (std::uint8_t) length, (std::uint8_t) (length >> 8),
                                 (std::uint8_t) (length >> 16), (std::uint8_t) (length >> 24) };
    dest.copyFrom (le, 4, 4);
}

std::unique_ptr<juce::XmlElement> readStateBlob (const void* data, int sizeInBytes)
{
    // At least one byte past the 8-byte header is required; the length must then be positive, fit
    // inside the bytes given and stay within the text limit, so the view below never reaches past
    // the buffer.
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != blobMagic)
        return {};

    const auto length = (std::int32_t) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (length <= 0 || length > sizeInBytes - 8 || (std::size_t) length > Limits::maxTextBytes)
        return {};

    std::string_view text (bytes + 8, (std::size_t) length);
    // The text ends at the first zero inside the declared length, which drops the terminator that
    // writeStateBlob appends.
    if (const auto zero = text.find ('\0'); zero != std::string_view::npos)
        text = text.substr (0, zero);

    return parseUntrustedXml (text);
}

//==============================================================================================
// Preset files

juce::String presetFileText (const juce::XmlElement& state)
{
    // Unlike the host blob, preset files use the default multi-line text format.
    return state.toString (juce::XmlElement::TextFormat());
}

juce::File presetWriteTarget (const juce::File& file)
{
    namespace fs = std::filesystem;
    constexpr int maxLinks = 40; // as the system follows them
    std::error_code ec;
    fs::path path (file.getFullPathName().toStdString());
    for (int i = 0; i < maxLinks && fs::is_symlink (fs::symlink_status (path, ec)); ++i)
    {
        const auto to = fs::read_symlink (path, ec);
        if (ec)
            break;
        path = (to.is_absolute() ? to : path.parent_path() / to).lexically_normal();
    }
    return juce::File (juce::String (path.string()));
}

bool isReadOnlyFile (const juce::File& file)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto status = fs::status (file.getFullPathName().toStdString(), ec);
    // A missing file, or one whose status cannot be read, does not count as read-only.
    if (ec || ! fs::exists (status))
        return false;
    const auto anyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    // Read-only when no write bit is set for owner, group or others, or when the framework reports
    // no write access even though a bit is set.
    return (status.permissions() & anyWrite) == fs::perms::none || ! file.hasWriteAccess();
}

bool writePresetFile (const juce::File& file, const juce::XmlElement& state)
{
    namespace fs = std::filesystem;
    const auto target = presetWriteTarget (file);
    std::error_code ec;
    const fs::path path (target.getFullPathName().toStdString());
    // The mode of an existing regular file is taken before writing and put back afterwards, so the
    // replaced file keeps its permission bits; a new file keeps what the write gave it, and a
    // failed restore still returns true.
    const auto before = fs::status (path, ec);
    const bool replacing = ! ec && fs::is_regular_file (before);

    if (! state.writeTo (target, juce::XmlElement::TextFormat()))
        return false;
    if (replacing)
        fs::permissions (path, before.permissions(), fs::perm_options::replace, ec);
    return true;
}

std::unique_ptr<juce::XmlElement> readPresetFile (const juce::File& file)
{
    std::error_code ec;
    const std::filesystem::path path (file.getFullPathName().toStdString());
    // Only regular files are read, links being followed by is_regular_file; directories, devices
    // and pipes are refused before anything is opened.
    if (! std::filesystem::is_regular_file (path, ec) || ec)
        return {};

    const auto size = std::filesystem::file_size (path, ec);
    // Empty files and files over the text limit are refused from their reported size alone, before
    // any byte is read.
    if (ec || size == 0 || size > Limits::maxTextBytes)
        return {};

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return {};

    // Reads at most one byte beyond the cap, so a file that grew meanwhile is refused too.
    juce::MemoryBlock content;
    const auto got = in.readIntoMemoryBlock (content, (ssize_t) Limits::maxTextBytes + 1);
    if (got == 0 || (std::size_t) got > Limits::maxTextBytes)
        return {};

    // File contents pass through the same checks as the host blob.
    return parseUntrustedXml (std::string_view (static_cast<const char*> (content.getData()), content.getSize()));
}

//==============================================================================================
// Acceptance and intake

juce::String defuseNumberText (const juce::String& text)
{
    // Cuts an exponent of more than four significant digits down to "9999", keeping the mantissa,
    // the exponent's sign and any text after its digits: "1.5e123456" becomes "1.5e9999" and
    // "2E-000012345x" becomes "2E-9999x". Texts with no exponent or no digits before it, such as
    // "12", "e5" or "abc", and short exponents such as "1e00042", come back unchanged.
    constexpr int maxExponentDigits = 4;

    // The reader's grammar: blanks, a sign, digits with at most one point, then 'e' or 'E',
    // a sign and the exponent's digits (leading zeros do not count).
    auto p = text.getCharPointer().findEndOfWhitespace();
    if (*p == '-' || *p == '+')
        ++p;

    bool digits = false, point = false;
    for (;; ++p)
    {
        if (p.isDigit())
            digits = true;
        else if (! point && *p == '.')
            point = true;
        else
            break;
    }

    if (! digits || (*p != 'e' && *p != 'E'))
        return text;
    ++p;
    if (*p == '-' || *p == '+')
        ++p;

    const auto start = p;
    while (*p == '0')
        ++p;
    int significant = 0;
    for (; p.isDigit(); ++p)
        ++significant;

    if (significant <= maxExponentDigits)
        return text;

    const auto begin = text.getCharPointer();
    // start sits after the exponent sign and before its leading zeros, so those zeros are dropped
    // along with the digits.
    return juce::String (begin, start) + "9999" + juce::String (p);
}

void defuseNumbers (juce::ValueTree& tree)
{
    // Walks the properties backward by index; only string values are examined, and a property is
    // rewritten only when its text changed, so numbers already stored as numbers stay as they are.
    for (int i = tree.getNumProperties(); --i >= 0;)
    {
        const auto name = tree.getPropertyName (i);
        const auto& value = tree.getProperty (name);
        if (value.isString())
        {
            const auto text = value.toString();
            const auto defused = defuseNumberText (text);
            if (defused != text)
                tree.setProperty (name, defused, nullptr);
        }
    }
}

bool isAcceptedState (const juce::XmlElement* state, const juce::String& rootTag)
{
    // The tag comparison ignores case.
    if (state == nullptr || ! state->getTagName().equalsIgnoreCase (rootTag))
        return false;

    // The version must be finite and at least minAcceptedVersion; a missing attribute reads as 0
    // and is compared like any other number.
    const float version = defuseNumberText (state->getStringAttribute ("pluginVersion")).getFloatValue();
    return std::isfinite (version) && version >= minAcceptedVersion;
}

juce::String presetNameFromAttribute (const juce::String& pname)
{
    if (pname.isEmpty())
        return "Preset";
    // Names longer than maxPresetNameLength characters are cut, not refused.
    return pname.substring (0, Limits::maxPresetNameLength);
}

void prepareMainParams (juce::ValueTree& mainParams, const ZiZEDEV3_PrmProf& profile)
{
    static const juce::Identifier idKey ("id"), valueKey ("value");

    // For each parameter child: a missing value is filled with the profile default, or 0 for an id
    // the profile does not know; a value on an unknown id is left alone; a known id's value is
    // clamped into its range and snapped, or replaced by the default when it is not finite.
    for (auto child : mainParams)
    {
        defuseNumbers (child);
        const int index = profile.indexOf (child.getProperty (idKey).toString());

        if (! child.hasProperty (valueKey))
        {
            child.setProperty (valueKey, index >= 0 ? profile.defaults[(size_t) index] : 0.0f, nullptr);
            continue;
        }

        if (index < 0)
            continue;

        const auto& range = profile.ranges[(size_t) index];
        // Example: for a range of 0..1, a loaded 1.7 is clamped to 1.0 before snapping, and a
        // loaded NaN or infinity gives the default.
        const float loaded = (float) (double) child.getProperty (valueKey);
        float wanted = profile.defaults[(size_t) index];

        if (std::isfinite (loaded))
            wanted = range.snapToLegalValue (juce::jlimit (range.start, range.end, loaded));

        // Written as !(==) so a NaN loaded value, which compares unequal to everything, is always
        // replaced; equal results leave the property untouched.
        if (! (wanted == loaded))
            child.setProperty (valueKey, wanted, nullptr);
    }
}

bool isValidFxUnitId (int id) noexcept
{
    // The last three digits are the instance and must lie in 100..399, while the type test is left
    // to FxUnitRegistry. The -1 that readIdToken returns for bad tokens gives a negative instance
    // and fails.
    const int instance = id % 1000;
    return FxUnitRegistry::isValidType (FxUnitRegistry::typeOf (id)) && instance >= 100 && instance <= 399;
}

bool isValidModSourceId (int id) noexcept
{
    // Example: 14205 gives type 14 and instance 205 and passes; 26100 fails on its type and 14099
    // on its instance.
    const int type = id / 1000, instance = id % 1000;
    return type >= 10 && type <= 25 && instance >= 100 && instance <= 399;
}

namespace
{
// A token of decimal digits only (at most 9 of them), read as a non-negative id; -1 otherwise.
int readIdToken (const juce::String& token)
{
    // At most nine digits keep getIntValue within int range (999999999 < INT_MAX); signs, spaces
    // and empty tokens give -1.
    if (token.isEmpty() || token.length() > 9 || ! token.containsOnly ("0123456789"))
        return -1;
    return token.getIntValue();
}
} // namespace

juce::String sanitiseOrderText (const juce::String& text, OrderKind kind)
{
    if (text.isEmpty())
        return text;

    const juce::String prefix = kind == OrderKind::lane ? "FX:" : "MOD:";

    juce::StringArray tokens;
    // The first prefix.length() characters are skipped whether or not they are the prefix; for
    // such text the startsWith test below forces a rebuild.
    tokens.addTokens (text.substring (prefix.length()), " \n\r\t", "");

    juce::StringArray kept;
    for (const auto& token : tokens)
    {
        const int id = readIdToken (token);
        const bool valid = kind == OrderKind::lane ? isValidFxUnitId (id) : isValidModSourceId (id);
        // Only valid tokens count towards maxUnitsPerOrder; valid ones past the cap are dropped.
        if (valid && kept.size() < Limits::maxUnitsPerOrder)
            kept.add (token);
    }

    // Text that keeps every token and starts with the prefix is returned as is, spacing included;
    // otherwise the kept ids are joined by single spaces, so "MOD:14205  x 99 16100" becomes
    // "MOD:14205 16100".
    if (kept.size() == tokens.size() && text.startsWith (prefix))
        return text;

    return prefix + kept.joinIntoString (" ");
}

namespace
{
// True when the value reads as a number that a float cannot hold (NaN, infinities, beyond
// the float range). Texts that read as no number read as 0 and pass.
bool isNonFiniteNumber (const juce::var& v)
{
    double d = 0.0;
    // Booleans read as 0 or 1; objects, arrays and void fall to the last branch and pass.
    if (v.isString())
        d = v.toString().getDoubleValue();
    else if (v.isDouble() || v.isInt() || v.isInt64() || v.isBool())
        d = (double) v;
    else
        return false;

    // Written as !(<=) so NaN, which fails every comparison, counts as non-finite along with
    // infinities and magnitudes above FLT_MAX such as "1e39".
    return ! (std::abs (d) <= (double) FLT_MAX);
}

void zeroNonFiniteProperties (juce::ValueTree& tree, const std::function<bool (const juce::Identifier&)>& skip)
{
    // Walks backward by index; any property the skip test does not exempt and that reads as
    // non-finite becomes 0.0.
    for (int i = tree.getNumProperties(); --i >= 0;)
    {
        const auto name = tree.getPropertyName (i);
        if (! skip (name) && isNonFiniteNumber (tree.getProperty (name)))
            tree.setProperty (name, 0.0, nullptr);
    }
}

// Whether a master-tree property of this name would change a host-parameter value, a lane
// or the band set-up when it reaches the data hub (which dispatches on its characters).
bool reachesMasterValue (const juce::String& name)
{
    // Names starting with 'B' or 'D' never count, 'A' or 'C' always do, and otherwise only three-
    // or four-character names whose third character is one of the listed letters: "Z_c0" has 'c'
    // third and would count, which is why sanitiseMasterTree exempts the order names, while "Z_f"
    // does not.
    if (name.isEmpty())
        return false;
    const auto first = name[0];
    if (first == 'B' || first == 'D')
        return false;
    if (first == 'A' || first == 'C')
        return true;
    if (name.length() != 3 && name.length() != 4)
        return false;
    return juce::String ("abcdeghijkpq").containsChar (name[2]);
}
} // namespace

void sanitiseMasterTree (juce::ValueTree& masterTree)
{
    static const juce::Identifier rackOrder ("Z_b");
    static const juce::Identifier laneOrders[] = { "Z_c0", "Z_c1", "Z_c2" };

    const auto isOrder = [] (const juce::Identifier& name)
    { return name == rackOrder || name == laneOrders[0] || name == laneOrders[1] || name == laneOrders[2]; };

    // Numbers are defused before the non-finite test below, so it reads short exponents; then
    // every property that would set a value directly is removed, except the order texts.
    defuseNumbers (masterTree);

    for (int i = masterTree.getNumProperties(); --i >= 0;)
    {
        const auto name = masterTree.getPropertyName (i);
        if (! isOrder (name) && reachesMasterValue (name.toString()))
            masterTree.removeProperty (name, nullptr);
    }

    // The orders are filtered to valid ids before addMissingSourceTrees reads the rack order at
    // the end.
    if (masterTree.hasProperty (rackOrder))
        masterTree.setProperty (rackOrder, sanitiseOrderText (masterTree[rackOrder].toString(), OrderKind::rack), nullptr);

    for (const auto& lane : laneOrders)
        if (masterTree.hasProperty (lane))
            masterTree.setProperty (lane, sanitiseOrderText (masterTree[lane].toString(), OrderKind::lane), nullptr);

    // Macro names and order texts are texts; everything else holds numbers.
    zeroNonFiniteProperties (masterTree, [&] (const juce::Identifier& name)
                             { return isOrder (name) || name.toString().startsWith ("D_"); });

    // Descendants are cleaned through an explicit stack, not recursion, so tree depth costs heap
    // space; juce::ValueTree copies share their underlying tree, so edits through tree reach
    // masterTree.
    std::vector<juce::ValueTree> pending;
    for (auto child : masterTree)
        pending.push_back (child);

    while (! pending.empty())
    {
        auto tree = pending.back();
        pending.pop_back();
        defuseNumbers (tree);
        zeroNonFiniteProperties (tree, [] (const juce::Identifier&) { return false; });
        for (auto child : tree)
            pending.push_back (child);
    }

    addMissingSourceTrees (masterTree);
}

bool hasOwnUnitTree (int sourceId) noexcept
{
    const int type = sourceId / 1000;
    // Sources of types 12, 16, 20 and 24 get no tree of their own; any invalid id, -1 included, is
    // refused first.
    return isValidModSourceId (sourceId) && type != 12 && type != 16 && type != 20 && type != 24;
}

void addMissingSourceTrees (juce::ValueTree& masterTree)
{
    static const juce::Identifier rackOrder ("Z_b");
    juce::StringArray tokens;
    // substring(4) skips "MOD:", which sanitiseMasterTree has ensured for a present rack order; a
    // missing order reads as empty text and adds nothing.
    tokens.addTokens (masterTree[rackOrder].toString().substring (4), " \n\r\t", "");
    for (const auto& token : tokens)
    {
        const int id = readIdToken (token);
        const juce::Identifier name ("M" + juce::String (id));
        // Example: the token "14205" appends an empty child "M14205" unless one exists; a repeated
        // token finds the child added before, so no duplicate appears, and a bad token reads -1
        // and is skipped.
        if (hasOwnUnitTree (id) && ! masterTree.getChildWithName (name).isValid())
            masterTree.appendChild (juce::ValueTree (name), nullptr);
    }
}
} // namespace vo::state

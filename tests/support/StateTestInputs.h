/*
 * Builds host state blobs for the state loader's tests: frameBlob wraps a text in the "VC2!" frame
 * with a little-endian length field and a closing zero byte, and both tables list named blobs
 * built with it. malformedStateBlobs breaks either the frame or the XML text, most entries around
 * a well-formed root or validStateText, so that each one differs from an accepted blob in one
 * respect. hazardousStateBlobs holds framed states whose numbers carry very long exponents.
 * repeated and nestedElements generate the long and deeply nested inputs. The functions return
 * fresh values and share no state.
 */
#pragma once

// Host state blobs that must be refused without changing anything. Shared by the unit tests,
// the host tests and the fuzzer's seed corpus; every input that ever crashed the state loader
// joins this table.

#include <cstdint>
#include <string>
#include <vector>

namespace vo::test
{
// Pairs a test label with the raw blob; std::string keeps the bytes together with their length, so
// embedded zero bytes such as those in the length field survive.
struct NamedBytes
{
    std::string name;
    std::string bytes;
};

// "VC2!", the 32-bit little-endian length field (the text's size unless given), the text and
// a zero byte.
inline std::string frameBlob (const std::string& text, long long lengthField = -1)
{
    // A negative lengthField means the text's size; any other value is cast to 32 bits, so
    // 0xffffffff keeps all four bytes set and 0x7fffffff is the largest positive signed value.
    const auto length = (std::uint32_t) (lengthField < 0 ? (long long) text.size() : lengthField);
    std::string blob ("VC2!");
    // Low byte first: a 300-byte text (0x12C) gives the bytes 0x2C, 0x01, 0x00, 0x00 after the
    // magic.
    for (int i = 0; i < 4; ++i)
        blob.push_back ((char) ((length >> (8 * i)) & 0xffu));
    blob += text;
    // The zero byte follows the text but is not counted in the length field, so a default blob is
    // 8 + text.size() + 1 bytes long.
    blob.push_back ('\0');
    return blob;
}

// A complete state the loader accepts; the frame-only cases wrap it so that the frame is the only
// thing wrong with them.
inline std::string validStateText()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <ZIZEDEV3 pluginVersion=\"1.022\" pname=\"Fine\">"
           "<mainparams><PARAM id=\"Z_p\" value=\"0.25\"/></mainparams>"
           "<mastertree Z_c0=\"FX:10100\"><F10100 a=\"1\"/></mastertree></ZIZEDEV3>";
}

inline std::string repeated (const std::string& s, int count)
{
    std::string out;
    // Reserving the full size first keeps the 100000-fold repetitions below from regrowing the
    // string; a count of zero yields an empty string.
    out.reserve (s.size() * (size_t) count);
    for (int i = 0; i < count; ++i)
        out += s;
    return out;
}

// A state root holding `depth` more levels of nesting.
inline std::string nestedElements (int depth)
{
    // The root adds one level to depth, so nestedElements (64) nests 65 levels, as its case name
    // says.
    return "<ZIZEDEV3 pluginVersion=\"1.022\">" + repeated ("<a>", depth) + repeated ("</a>", depth) + "</ZIZEDEV3>";
}

// Blobs whose frame or text is refused before anything is restored.
inline std::vector<NamedBytes> malformedStateBlobs()
{
    // The root is left without its closing bracket so each case can end it as it needs: with "/>",
    // with ">" and content, or with more attributes before either.
    const std::string root ("<ZIZEDEV3 pluginVersion=\"1.022\"");
    // Built once and reused by every frame-only case below.
    const std::string valid = validStateText();
    // "eight bytes" is the magic and a length field of 5 with no text after it; "truncated blob"
    // keeps the header and half the text and drops the zero byte, while its length field still
    // claims the whole text.
    return {
        { "empty", "" },
        { "eight bytes", std::string ("VC2!\x05\0\0\0", 8) },
        { "zero length field", frameBlob (valid, 0) },
        { "negative length field", frameBlob (valid, 0xffffffffLL) },
        { "wrong magic", "VC3!" + frameBlob (valid).substr (4) },
        { "magic in big-endian order", "!2CV" + frameBlob (valid).substr (4) },
        { "length beyond the data", frameBlob (valid, (long long) valid.size() + 100) },
        { "largest length field", frameBlob (valid, 0x7fffffffLL) },
        { "truncated blob", frameBlob (valid).substr (0, 8 + valid.size() / 2) },
        { "text is no xml", frameBlob ("hello there") },
        { "text is blanks", frameBlob ("     ") },
        { "lone utf-8 continuation byte", frameBlob (root + " pname=\"\x80\"/>") },
        { "overlong utf-8", frameBlob (root + " pname=\"\xc0\xaf\"/>") },
        { "utf-8 surrogate", frameBlob (root + " pname=\"\xed\xa0\x80\"/>") },
        { "utf-8 beyond U+10FFFF", frameBlob (root + " pname=\"\xf4\x90\x80\x80\"/>") },
        { "truncated utf-8 sequence", frameBlob (root + " pname=\"\xe2\x82\"/>") },
        { "document type", frameBlob ("<!DOCTYPE ZIZEDEV3>" + root + "/>") },
        { "document type lower case", frameBlob ("<!doctype ZIZEDEV3>" + root + "/>") },
        { "entity declaration", frameBlob ("<!DOCTYPE r [<!ENTITY e \"x\">]>" + root + " pname=\"&e;\"/>") },
        { "billion laughs", frameBlob ("<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
                                       "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>" + root + " pname=\"&c;\"/>") },
        { "external entity", frameBlob ("<!DOCTYPE r SYSTEM \"/etc/passwd\">" + root + " pname=\"&x;\"/>") },
        { "nesting 65 deep", frameBlob (nestedElements (64)) },
        { "nesting 100000 deep", frameBlob (nestedElements (100000)) },
        { "unclosed nesting 100000 deep", frameBlob (root + ">" + repeated ("<a>", 100000)) },
        { "duplicate attribute", frameBlob (root + " pname=\"a\" pname=\"b\"/>") },
        { "character data", frameBlob (root + ">some text</ZIZEDEV3>") },
        { "cdata section", frameBlob (root + "><![CDATA[x]]></ZIZEDEV3>") },
        { "unclosed root", frameBlob (root + "><mainparams/>") },
        { "mismatched end tag", frameBlob (root + "><mainparams></mastertree></ZIZEDEV3>") },
        { "end tag without start", frameBlob ("</ZIZEDEV3>") },
        { "trailing element", frameBlob (root + "/><ZIZEDEV3/>") },
        { "trailing text", frameBlob (root + "/>tail") },
        { "unterminated comment", frameBlob (root + "/><!-- open") },
        { "unterminated instruction", frameBlob ("<?xml version=\"1.0\"" + root + "/>") },
        { "unknown entity", frameBlob (root + " pname=\"&nope;\"/>") },
        { "entity without semicolon", frameBlob (root + " pname=\"&amp\"/>") },
        { "character reference to zero", frameBlob (root + " pname=\"&#0;\"/>") },
        { "character reference to a surrogate", frameBlob (root + " pname=\"&#xD800;\"/>") },
        { "character reference beyond U+10FFFF", frameBlob (root + " pname=\"&#x110000;\"/>") },
        { "character reference too long", frameBlob (root + " pname=\"&#00000000065;\"/>") },
        { "raw less-than in a value", frameBlob (root + " pname=\"a<b\"/>") },
        { "unterminated value", frameBlob (root + " pname=\"abc/>") },
        { "unquoted value", frameBlob (root + " pname=abc/>") },
        { "attribute without value", frameBlob (root + " pname/>") },
        { "binary attribute without a name", frameBlob (root + " base64:=\"AAAA\"/>") },
        { "comment inside a tag", frameBlob (root + " <!-- c --> pname=\"x\"/>") },
        { "blank after the opening bracket", frameBlob ("< ZIZEDEV3 pluginVersion=\"1.022\"/>") },
        { "nul inside the text", frameBlob (root + std::string ("\0/>", 3)) },
        { "tag without a name", frameBlob ("<>") },
        // Fuzz findings.
        { "length field cuts a run of bad utf-8 (read past the text by the framework's parser)",
          frameBlob ("<ZIZE" + std::string (99, '\xea') + "DEV3 pluginVersion=\"1.022\" pname=\"&#x11000ZIZED0;\"/>", 0x34) },
    };
}
// Well-framed states that are accepted but once crashed the loader or tripped the undefined-
// behaviour checks (fuzz findings). They load with their hazards made safe.
inline std::vector<NamedBytes> hazardousStateBlobs()
{
    // Unlike the malformed table's root, this one ends with ">", so the entries supply the
    // children and the end tag themselves; the version case writes its own root instead.
    const std::string root ("<ZIZEDEV3 pluginVersion=\"1.022\">");
    return {
        { "parameter value with a 15-digit exponent",
          frameBlob (root + "<mainparams><PARAM id=\"A_b\" value=\"0.e900000214576721\"/></mainparams></ZIZEDEV3>") },
        { "negative exponent of many digits", frameBlob (root + "<mainparams><PARAM id=\"Z_i\" value=\"-5E-00099999999999\"/></mainparams></ZIZEDEV3>") },
        { "version with a long exponent", frameBlob ("<ZIZEDEV3 pluginVersion=\"1e99999999999\"/>") },
        { "master and unit values with long exponents",
          frameBlob (root + "<mastertree D_a=\"1e99999999999 Pad\" Z_f=\"2e+77777777777\" Z_c0=\"FX:10100\">"
                            "<F10100 a=\"1\" b0=\".5e12345678901\"/></mastertree></ZIZEDEV3>") },
    };
}
} // namespace vo::test

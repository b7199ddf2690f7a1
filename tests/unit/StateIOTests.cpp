/*
 * Tests the state input and output layer: framing a state tree into the binary host blob and back,
 * and parsing XML text under depth, element, attribute and size limits with strict UTF-8. It also
 * covers writing and reading preset files, deciding whether a root element is an accepted state,
 * and the intake steps that clamp main parameters, shorten number texts, filter unit ids and order
 * texts, and prune the master tree. sampleState supplies the one tree that each round-trip test
 * compares against with isEquivalentTo. The intake tests build their own ValueTrees and read them
 * back after the call that mends them.
 */
#include "core/StateIO.h"
#include "core/VoParamBase.h"

#include "StateTestInputs.h"
#include "TreeBuilders.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vo::state;

namespace
{
// Builds a state whose name needs XML escaping (ampersand, angle brackets, quotes, a newline) and
// holds non-ASCII UTF-8 text. It has five main parameters, Z_a..Z_e, at 0, 0.25 .. 1.0, and a
// master tree holding order texts, a unit child and a source child with a nested editor.
std::unique_ptr<juce::XmlElement> sampleState()
{
    auto xml = std::make_unique<juce::XmlElement> ("ZIZEDEV3");
    xml->setAttribute ("pluginVersion", "1.022");
    xml->setAttribute ("pname", juce::String::fromUTF8 ("A & B <\"quoted\">\nline two \xc3\xa4\xe2\x82\xac"));
    auto* params = xml->createNewChildElement ("mainparams");
    for (int i = 0; i < 5; ++i)
    {
        auto* p = params->createNewChildElement ("PARAM");
        p->setAttribute ("id", "Z_" + juce::String::charToString ((juce::juce_wchar) ('a' + i)));
        p->setAttribute ("value", 0.25 * i);
    }
    auto* master = xml->createNewChildElement ("mastertree");
    master->setAttribute ("Z_b", "MOD:10100 17100");
    master->setAttribute ("Z_c0", "FX:10100 24100");
    master->setAttribute ("Z_c1", "FX:");
    master->setAttribute ("Z_c2", "FX:41100");
    master->setAttribute ("D_a", "Macro 1");
    master->createNewChildElement ("F10100")->setAttribute ("a", 1.0);
    master->createNewChildElement ("M19100")->createNewChildElement ("edtrvt")->setAttribute ("S1", "0.,0.,0.");
    return xml;
}

// nested (2) gives "<a><a></a></a>": depth opening tags, then as many closing ones.
std::string nested (int depth)
{
    return vo::test::repeated ("<a>", depth) + vo::test::repeated ("</a>", depth);
}

std::unique_ptr<juce::XmlElement> parseText (const std::string& s)
{
    return parseUntrustedXml (s);
}
} // namespace

TEST (StateVersion, NumberFromVersionText)
{
    struct Case { const char* text; double number; const char* shown; };
    // Three parts put minor and patch after the point (1.2.3 → 1.23, 1.0.22 → 1.022). Two parts
    // read the second as hundredths (2.5 → 2.05). One part, four parts or a trailing dot give 1.0,
    // which shortestNumberText shows as "1".
    const Case cases[] = {
        { "1.0.22", 1.022, "1.022" }, { "1.0.9", 1.09, "1.09" }, { "1.2.3", 1.23, "1.23" },
        { "0.9.3", 0.93, "0.93" },    { "2.5", 2.05, "2.05" },   { "3", 1.0, "1" },
        { "1.2.3.4", 1.0, "1" },      { "1.0.", 1.0, "1" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_DOUBLE_EQ (versionNumberFromText (c.text), c.number);
        EXPECT_EQ (shortestNumberText (versionNumberFromText (c.text)), juce::String (c.shown));
    }
    EXPECT_EQ (pluginVersionText(), "1.022");
}

TEST (StateBlob, LayoutIsMagicLengthOneLineAndZero)
{
    const auto xml = sampleState();
    juce::MemoryBlock blob;
    // Junk placed first shows that writing replaces the block's contents, since the magic is
    // checked at offset 0.
    blob.append ("junk that must go", 17);
    writeStateBlob (*xml, blob);

    const auto* b = static_cast<const unsigned char*> (blob.getData());
    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (std::memcmp (b, "VC2!", 4), 0);
    // The length is little-endian in bytes 4..7, and the top byte is widened before its 24-bit
    // shift so it cannot land in an int's sign bit. Taking away the 8 header bytes and the final
    // zero leaves the text, hence size - 9.
    const std::uint32_t length = b[4] | (b[5] << 8) | (b[6] << 16) | ((std::uint32_t) b[7] << 24);
    EXPECT_EQ (length, blob.getSize() - 9);
    EXPECT_EQ (b[blob.getSize() - 1], 0);

    const std::string text (reinterpret_cast<const char*> (b + 8), length);
    // The text is one line with no embedded zero, so the zero at the end is its only terminator.
    EXPECT_EQ (text.find ('\n'), std::string::npos);
    EXPECT_EQ (text.find ('\r'), std::string::npos);
    EXPECT_EQ (text.find ('\0'), std::string::npos);
    // rfind from position 0 is a starts-with test: the header, one space, then the root tag.
    EXPECT_EQ (text.rfind ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <ZIZEDEV3 ", 0), 0u);

    // The same frame as the framework's own helper.
    juce::MemoryBlock framework;
    juce::AudioProcessor::copyXmlToBinary (*xml, framework);
    EXPECT_EQ (blob, framework);

    // pname is compared on its own to show that its escaped and non-ASCII characters come back as
    // written.
    const auto back = readStateBlob (blob.getData(), (int) blob.getSize());
    ASSERT_NE (back, nullptr);
    EXPECT_TRUE (back->isEquivalentTo (xml.get(), false));
    EXPECT_EQ (back->getStringAttribute ("pname"), xml->getStringAttribute ("pname"));
}

TEST (StateBlob, ExtraBytesAfterTheFrameAreIgnored)
{
    juce::MemoryBlock blob;
    writeStateBlob (*sampleState(), blob);
    blob.append ("trailing", 8);
    // Trailing bytes pass, so the reader goes by the length field rather than by the end of the
    // block.
    EXPECT_NE (readStateBlob (blob.getData(), (int) blob.getSize()), nullptr);
}

TEST (StateBlob, MalformedInputsAreRefused)
{
    // The inputs below are small breaks of these, which are accepted.
    for (const auto& ok : { vo::test::frameBlob (vo::test::validStateText()),
                            vo::test::frameBlob (vo::test::nestedElements (Limits::maxDepth - 1)) })
        ASSERT_NE (readStateBlob (ok.data(), (int) ok.size()), nullptr);

    for (const auto& input : vo::test::malformedStateBlobs())
    {
        SCOPED_TRACE (input.name);
        EXPECT_EQ (readStateBlob (input.bytes.data(), (int) input.bytes.size()), nullptr);
    }
    // A null pointer with a nonzero size is refused.
    EXPECT_EQ (readStateBlob (nullptr, 100), nullptr);
}

TEST (UntrustedXml, AcceptsWhatTheWritersProduce)
{
    const auto xml = sampleState();
    const std::string text = xml->toString().toStdString();
    // Each writer's form must parse: the default text, the single-line form, the form without a
    // header, the text with three bytes in front, and the text wrapped in comments and a
    // processing instruction.
    for (const auto& variant : { text, xml->toString (juce::XmlElement::TextFormat().singleLine()).toStdString(),
                                 xml->toString (juce::XmlElement::TextFormat().withoutHeader()).toStdString(),
                                 "\xef\xbb\xbf" + text, "<!-- c --><?pi x?>\n" + text + "\n<!-- end -->\n" })
    {
        const auto back = parseText (variant);
        ASSERT_NE (back, nullptr) << variant;
        EXPECT_TRUE (back->isEquivalentTo (xml.get(), false));
    }
}

TEST (UntrustedXml, DepthIsCappedAndMeasuredWithoutRecursion)
{
    // maxDepth levels pass and one more level fails. The 200000-level input is refused as well, by
    // a depth count that does not recurse.
    EXPECT_NE (parseText (nested (Limits::maxDepth)), nullptr);
    EXPECT_EQ (parseText (nested (Limits::maxDepth + 1)), nullptr);
    EXPECT_EQ (parseText (nested (200000)), nullptr);

    // Builds a chain of 500 a elements with one b under the root: the depth is 500 along the
    // chain, and 500 + 1 = 501 elements are counted.
    juce::XmlElement root ("a");
    auto* e = &root;
    for (int i = 1; i < 500; ++i)
        e = e->createNewChildElement ("a");
    root.createNewChildElement ("b");
    const auto shape = measureXml (root, 1000);
    EXPECT_EQ (shape.depth, 500);
    EXPECT_EQ (shape.elements, 501);
    EXPECT_FALSE (isWithinLimits (root));
}

TEST (UntrustedXml, ElementAndAttributeCountsAreCapped)
{
    // The root counts too: maxElements children plus r is one too many, while maxElements - 1
    // children plus r is exactly the cap.
    EXPECT_EQ (parseText ("<r>" + vo::test::repeated ("<e/>", Limits::maxElements) + "</r>"), nullptr);
    EXPECT_NE (parseText ("<r>" + vo::test::repeated ("<e/>", Limits::maxElements - 1) + "</r>"), nullptr);

    std::string wide ("<r");
    // The loop runs from 0 through the cap inclusive, so the element carries
    // maxAttributesPerElement + 1 attributes.
    for (int i = 0; i <= Limits::maxAttributesPerElement; ++i)
        wide += " a" + std::to_string (i) + "=\"1\"";
    EXPECT_EQ (parseText (wide + "/>"), nullptr);
}

TEST (UntrustedXml, StrictUtf8)
{
    struct Case { const char* bytes; bool ok; };
    const Case cases[] = {
        { "plain", true },        { "\xc3\xa4", true },         { "\xe2\x82\xac", true }, { "\xf0\x9f\x8e\xb5", true },
        { "\x80", false },        { "\xc0\xaf", false },        { "\xc3", false },        { "\xe0\x80\xaf", false },
        { "\xed\xa0\x80", false }, { "\xf4\x90\x80\x80", false }, { "\xf8\x88\x80\x80\x80", false }, { "\xff", false },
    };
    // The message prints the bytes in hex, so a failing case shows which sequence it was.
    for (const auto& c : cases)
        EXPECT_EQ (isStrictUtf8 (c.bytes), c.ok) << juce::String::toHexString (c.bytes, (int) std::strlen (c.bytes));
}

TEST (PresetFile, TextFormatAndRoundTrip)
{
    const auto xml = sampleState();
    const auto text = presetFileText (*xml);
    // Preset text uses CRLF throughout, a blank line after the header and two-space indents.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<ZIZEDEV3"));
    EXPECT_TRUE (text.contains ("\r\n  <mainparams>"));
    // With every CRLF removed no LF is left, so no line ends in a bare LF.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    // The attributes of a long start tag wrap onto further lines.
    EXPECT_TRUE (text.fromFirstOccurrenceOf ("<mastertree", false, false).upToFirstOccurrenceOf (">", false, false).contains ("\r\n"));

    const auto dir = juce::File::createTempFile ("presets");
    ASSERT_TRUE (dir.createDirectory());
    // createTempFile only names a path, which is made a directory here. A file name containing a
    // space must still round-trip.
    const auto file = dir.getChildFile ("My Sound.vozrv3");
    ASSERT_TRUE (writePresetFile (file, *xml));
    // The file holds exactly what presetFileText returns.
    EXPECT_EQ (file.loadFileAsString(), text);

    const auto back = readPresetFile (file);
    ASSERT_NE (back, nullptr);
    EXPECT_TRUE (back->isEquivalentTo (xml.get(), false));
    dir.deleteRecursively();
}

TEST (PresetFile, UnsafeFilesAreRefused)
{
    const auto dir = juce::File::createTempFile ("presets");
    ASSERT_TRUE (dir.createDirectory());

    // A document type that names another file on disk: the other file is never read.
    const auto secret = dir.getChildFile ("secret.txt");
    secret.replaceWithText ("<x a=\"leaked\"/>");
    const auto external = dir.getChildFile ("external.vozrv3");
    external.replaceWithText ("<?xml version=\"1.0\"?>\n<!DOCTYPE ZIZEDEV3 SYSTEM \"secret.txt\">\n"
                              "<ZIZEDEV3 pluginVersion=\"1.022\" pname=\"&x;\"/>");
    EXPECT_EQ (readPresetFile (external), nullptr);

    const auto big = dir.getChildFile ("big.vozrv3");
    {
        juce::FileOutputStream out (big);
        ASSERT_TRUE (out.openedOk());
        out.writeText ("<ZIZEDEV3 pluginVersion=\"1.022\"/>", false, false, nullptr);
        // The header plus maxTextBytes spaces goes over the size limit by the header's length.
        out.writeRepeatedByte (' ', Limits::maxTextBytes);
    }
    EXPECT_EQ (readPresetFile (big), nullptr);

    const auto empty = dir.getChildFile ("empty.vozrv3");
    empty.create();
    EXPECT_EQ (readPresetFile (empty), nullptr);
    // A directory, a missing file and a device that never ends all give nullptr, as the empty file
    // does.
    EXPECT_EQ (readPresetFile (dir), nullptr);
    EXPECT_EQ (readPresetFile (dir.getChildFile ("missing.vozrv3")), nullptr);
    EXPECT_EQ (readPresetFile (juce::File ("/dev/zero")), nullptr);

    dir.deleteRecursively();
}

TEST (StateAcceptance, TagAnyCaseAndVersionFrom093)
{
    struct Case { const char* tag; const char* version; bool accepted; };
    // The tag matches ignoring case, but only in full. The version must be a finite number of at
    // least 0.93, so 0.92, a missing version, text, nan, inf and -5 are refused.
    const Case cases[] = {
        { "ZIZEDEV3", "1.022", true }, { "zizedev3", "1.022", true }, { "ZiZeDeV3", "0.93", true },
        { "ZIZEDEV3", "1.09", true },  { "ZIZEDEV3", "0.92", false }, { "ZIZEDEV3", nullptr, false },
        { "ZIZEDEV3", "abc", false },  { "ZIZEDEV3", "nan", false },  { "ZIZEDEV3", "inf", false },
        { "ZIZEDEV", "1.022", false }, { "OTHER", "1.022", false },   { "ZIZEDEV3", "-5", false },
    };
    for (const auto& c : cases)
    {
        juce::XmlElement e (c.tag);
        if (c.version != nullptr)
            e.setAttribute ("pluginVersion", c.version);
        EXPECT_EQ (isAcceptedState (&e, "ZIZEDEV3"), c.accepted) << c.tag << " " << (c.version ? c.version : "-");
    }
    EXPECT_FALSE (isAcceptedState (nullptr, "ZIZEDEV3"));
}

TEST (StateAcceptance, PresetNameFromAttribute)
{
    EXPECT_EQ (presetNameFromAttribute (""), "Preset");
    EXPECT_EQ (presetNameFromAttribute ("Warm Pad"), "Warm Pad");
    // A 10000-character name is cut to maxPresetNameLength, and an empty one becomes "Preset".
    EXPECT_EQ (presetNameFromAttribute (juce::String::repeatedString ("x", 10000)).length(), Limits::maxPresetNameLength);
}

TEST (StateIntake, LongExponentsAreShortened)
{
    struct Case { const char* in; const char* out; };
    // An exponent whose value is over 9999 becomes 9999, keeping its sign and dropping leading
    // zeros, and the text after it stays (" Pad"). 2.5e+00001 is small and stays as written, and
    // an e with no digit in front is left alone.
    const Case cases[] = {
        { "0.e900000214576721", "0.e9999" },  { "-5E-00099999999999", "-5E-9999" }, { "1e99999", "1e9999" },
        { "1e9999", "1e9999" },               { "2.5e+00001", "2.5e+00001" },      { "1e99999999999 Pad", "1e9999 Pad" },
        { " 7e123456", " 7e9999" },           { "e99999999", "e99999999" },        { ".e99999999", ".e99999999" },
        { "nan", "nan" },                     { "abc", "abc" },                    { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (defuseNumberText (c.in), juce::String (c.out)) << c.in;

    // The shortened texts still read as infinity and zero, just as the long ones would.
    EXPECT_TRUE (std::isinf (defuseNumberText ("1e99999999999").getDoubleValue()));
    EXPECT_EQ (defuseNumberText ("1e-99999999999").getDoubleValue(), 0.0);
}

TEST (StateIntake, MainParamsDefaultsAndClamps)
{
    const auto profile = VoParamBase::makeProfile();
    juce::ValueTree params ("mainparams");
    const auto add = [&] (const char* id, const juce::var& value)
    {
        juce::ValueTree p ("PARAM");
        p.setProperty ("id", id, nullptr);
        // A void value leaves the attribute off, as in a PARAM written without one.
        if (! value.isVoid())
            p.setProperty ("value", value, nullptr);
        params.appendChild (p, nullptr);
        return p;
    };

    // expected is the number read back, and textKept marks values that must stay strings, left
    // untouched rather than rewritten.
    struct Case { const char* id; juce::var value; double expected; bool textKept; };
    const Case cases[] = {
        { "Z_d", juce::var(), 0.3333, false },      // no value: the default
        { "Q_x", juce::var(), 0.0, false },         // no value, unknown id: 0
        { "Z_i", "-80", -60.0, false },             // below the range
        { "Z_j", "1e30", 6.0, false },              // above the range
        { "Z_p", "nan", 1.0, false },               // not finite: the default
        { "C_d", "-inf", 0.5, false },
        { "Z_h", "2.4", 2.0, false },               // discrete: snapped to its step
        { "Z_a", "1", 1.0, true },                  // in range: left as it stands
        { "Z_e", "0.6666", 0.6666, true },
        { "Q_y", "12345", 12345.0, true },          // unknown id: kept, affects nothing
    };
    // The handles are kept because ValueTree copies share one tree, so they see what
    // prepareMainParams writes into the children.
    std::vector<juce::ValueTree> trees;
    for (const auto& c : cases)
        trees.push_back (add (c.id, c.value));

    prepareMainParams (params, profile);

    for (size_t i = 0; i < trees.size(); ++i)
    {
        SCOPED_TRACE (cases[i].id);
        const auto v = trees[i].getProperty ("value");
        EXPECT_NEAR ((double) v, cases[i].expected, 1.0e-6);
        if (cases[i].textKept)
        {
            EXPECT_TRUE (v.isString());
        }
    }
}

TEST (StateIntake, UnitIdsOfEffectsAndSources)
{
    struct Case { int id; bool fx, mod; };
    // In these cases, effect ids run from 10100 through 51399, and source ids accept 25100 but not
    // 26100. 0 and negatives are neither.
    const Case cases[] = {
        { 10100, true, true },  { 51399, true, false }, { 51400, false, false }, { 10099, false, false },
        { 9999, false, false }, { 52100, false, false }, { 25100, true, true },  { 26100, true, false },
        { -10100, false, false }, { 0, false, false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (isValidFxUnitId (c.id), c.fx) << c.id;
        EXPECT_EQ (isValidModSourceId (c.id), c.mod) << c.id;
    }
}

TEST (StateIntake, OrderTextsKeepValidIdsOnly)
{
    // forty lists 10100..10139, and thirtyTwo is its first 32 ids, all that a lane keeps.
    juce::String forty ("FX:");
    juce::String thirtyTwo ("FX:");
    for (int i = 0; i < 40; ++i)
    {
        forty << (i ? " " : "") << (10100 + i);
        if (i < 32)
            thirtyTwo << (i ? " " : "") << (10100 + i);
    }

    struct Case { juce::String in; OrderKind kind; juce::String out; };
    // An invalid token is dropped while the valid ones keep their order, a wrong prefix gives way
    // to the kind's own, and a run of spaces becomes one space.
    const Case cases[] = {
        { "FX:10100 12100", OrderKind::lane, "FX:10100 12100" },
        { "", OrderKind::lane, "" },
        { "FX:", OrderKind::lane, "FX:" },
        { "FX:10100  12100", OrderKind::lane, "FX:10100 12100" },
        { "FX:9999 52100 10099 10400 10100 abc 1e4 -10100", OrderKind::lane, "FX:10100" },
        { "FX:99999999999999 10100", OrderKind::lane, "FX:10100" },
        { "XY:10100", OrderKind::lane, "FX:10100" },
        { forty, OrderKind::lane, thirtyTwo },
        { "MOD:10100 20100 25100 26100", OrderKind::rack, "MOD:10100 20100 25100" },
        { "MOD:", OrderKind::rack, "MOD:" },
        { "MOD:10100\t17100", OrderKind::rack, "MOD:10100\t17100" }, // valid as it stands
    };
    for (const auto& c : cases)
        EXPECT_EQ (sanitiseOrderText (c.in, c.kind), c.out) << c.in;
}

TEST (StateIntake, MasterTreeIsMadeSafe)
{
    using vo::test::setProperties;
    auto master = setProperties (juce::ValueTree ("mastertree"),
                                 { { "Z_b", "MOD:10100 99999" }, { "Z_c1", "FX:10100 1" }, { "Z_f", "1" }, { "z_m", "nan" },
                                   { "D_a", "Infinity" }, { "mastertree", "0" } });
    // Each of these names is removed by sanitiseMasterTree, even with a plain "1" as its value.
    for (const char* dropped : { "Z_a", "Z_q", "A_a", "C_d", "Q_i", "Z_c7", "Z_c" })
        master.setProperty (dropped, "1", nullptr);

    auto unit = setProperties (juce::ValueTree ("F10100"),
                               { { "a", "1" }, { "b0", "inf" }, { "c0", "1e300" }, { "d0", "-1e30" }, { "e0", "0.25" } });
    master.appendChild (unit, nullptr);
    auto editor = setProperties (juce::ValueTree ("edtrvt"), { { "S1", "nan,0,0" }, { "S2", "0.5,1.,0." } });
    juce::ValueTree shaper ("M19100");
    shaper.appendChild (editor, nullptr);
    master.appendChild (shaper, nullptr);

    sanitiseMasterTree (master);

    // The order texts lose the ids that are not valid, 99999 and 1. z_m's nan becomes 0, while
    // D_a's "Infinity" stays as text.
    EXPECT_EQ (master["Z_b"].toString(), "MOD:10100");
    EXPECT_EQ (master["Z_c1"].toString(), "FX:10100");
    EXPECT_EQ (master["Z_f"].toString(), "1");
    EXPECT_EQ ((double) master["z_m"], 0.0);
    EXPECT_EQ (master["D_a"].toString(), "Infinity");
    EXPECT_TRUE (master.hasProperty ("mastertree"));
    for (const char* dropped : { "Z_a", "Z_q", "A_a", "C_d", "Q_i", "Z_c7", "Z_c" })
        EXPECT_FALSE (master.hasProperty (dropped)) << dropped;

    EXPECT_EQ (unit["a"].toString(), "1");
    // Inside a unit, inf and 1e300 become 0 while -1e30 is kept. The editor's S1, which starts
    // with nan, becomes 0 as a whole, and S2 stays as written.
    EXPECT_EQ ((double) unit["b0"], 0.0);
    EXPECT_EQ ((double) unit["c0"], 0.0);
    EXPECT_EQ ((double) unit["d0"], -1.0e30);
    EXPECT_EQ (unit["e0"].toString(), "0.25");
    EXPECT_EQ ((double) editor["S1"], 0.0);
    EXPECT_EQ (editor["S2"].toString(), "0.5,1.,0.");
}

TEST (StateIntake, ListedSourcesWithoutATreeGetAnEmptyOne)
{
    struct Case
    {
        const char* order; // nullptr: no "Z_b"
        std::vector<juce::String> children;
    };
    // Only source 10100 lacks a tree here. Its second mention adds no second tree, and the added
    // tree follows the kept M21100.
    const Case cases[] = {
        // second outputs, macros and the mod wheel have no tree of their own; a kept tree stays
        { "MOD:10100 12100 16100 20100 24100 21100 10100", { "M21100", "M10100" } },
        { "MOD:", { "M21100" } },
        { nullptr, { "M21100" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.order != nullptr ? c.order : "no order");
        juce::ValueTree master ("mastertree");
        if (c.order != nullptr)
            master.setProperty ("Z_b", c.order, nullptr);
        master.appendChild (vo::test::setProperties (juce::ValueTree ("M21100"), { { "a", "0" } }), nullptr);

        sanitiseMasterTree (master);

        std::vector<juce::String> children;
        for (const auto& child : master)
            children.push_back (child.getType().toString());
        EXPECT_EQ (children, c.children);
        EXPECT_EQ (master.getChildWithName ("M21100")["a"].toString(), "0");
        if (const auto added = master.getChildWithName ("M10100"); added.isValid())
            EXPECT_EQ (added.getNumProperties(), 0);
    }
}

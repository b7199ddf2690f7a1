/*
 * Checks the shared colour theme, the embedded typeface lookup and the component-property readers
 * against fixed expectations, each as a GoogleTest table of inputs and expected results walked by
 * one loop. Theme cases reach colours through pointers-to-member, font cases go through the
 * look-and-feel's typeface lookup and the VoFont helpers, and property cases store a juce::var
 * under a key on a bare component, then read it back through VoProps with a fallback.
 */
#include "gui/base/VoCLAF_Base.h"
#include "gui/base/VoProps.h"
#include "gui/base/VoTypefaces.h"
#include "gui/base/ZiZEDEV3_ColorTheme.h"

#include "GuiTestSupport.h"

#include <climits>
#include <cstring>

using Theme = ZiZEDEV3_ColorTheme;

TEST (ColorTheme, DerivedColoursComeOutAtTheirTableValues)
{
    const Theme t;
    // Pairing a pointer-to-member with its expected ARGB lets one loop check every derived colour.
    const struct
    {
        juce::Colour Theme::*field;
        juce::uint32 argb;
    } cases[] = {
        { &Theme::sectionBgColour, 0xff191a1b },   { &Theme::paleAccentColour, 0xffa9ddb8 },
        { &Theme::meterColour, 0xff5f9176 },       { &Theme::plateColour, 0xff4b4a4a },
        { &Theme::panelBodyColour, 0xff3c3c3c },   { &Theme::panelBgColour, 0xff171819 },
        { &Theme::titleBtnOffColour, 0xff3c3c3c }, { &Theme::btnOffColour, 0xff393838 },
        { &Theme::btnTextOnColour, 0xff393838 },   { &Theme::btnTextOffColour, 0xff949494 },
        { &Theme::spareSourceColour, 0xffcbd4db }, { &Theme::midiColour, 0xffcbd4db },
        { &Theme::windowBgLightColour, 0xff292a2b },
    };
    for (const auto& c : cases)
        EXPECT_EQ (vo::test::hexArgb ((t.*c.field).getARGB()), vo::test::hexArgb (c.argb));

    EXPECT_EQ (t.innerMargin, 4);
    EXPECT_EQ (t.hoverFadeRate, 40.0f);
    // One open lane, two closed lanes each with a gap, the routing area and the mod rack must add
    // up to exactly 836 less the top and status bars.
    EXPECT_EQ (t.routingHeight + t.modRackHeight + t.laneOpenHeight + 2 * (t.laneClosedHeight + t.laneGap),
               836 - t.topBarHeight - t.statusBarHeight);
}

TEST (ColorTheme, AccentFollowsTheSourceType)
{
    const Theme t;
    // Ids in the same thousand block share an accent, so 11000 and 12999 both give twodLfoColour
    // and 21001 and 24001 both give midiColour; ids outside the listed blocks, such as 9999,
    // 25000, 0 and -1, get lfoColour.
    const struct
    {
        int sourceId;
        juce::Colour Theme::*accent;
    } cases[] = {
        { 10001, &Theme::lfoColour },     { 11000, &Theme::twodLfoColour }, { 12999, &Theme::twodLfoColour },
        { 13002, &Theme::rndColour },     { 14001, &Theme::envfColour },    { 15001, &Theme::xyColour },
        { 16001, &Theme::xyColour },      { 17001, &Theme::stepSeqColour }, { 18001, &Theme::gateSeqColour },
        { 19001, &Theme::shaperColour },  { 20003, &Theme::macroColour },   { 21001, &Theme::midiColour },
        { 24001, &Theme::midiColour },    { 25000, &Theme::lfoColour },     { 9999, &Theme::lfoColour },
        { -1, &Theme::lfoColour },        { 0, &Theme::lfoColour },
    };
    for (const auto& c : cases)
        EXPECT_EQ (getSourceAccent (t, c.sourceId), t.*c.accent) << "source " << c.sourceId;
}

TEST (ColorTheme, IsOneSharedInstanceWhileHeldAndComesBackIdentical)
{
    Theme first;
    {
        juce::SharedResourcePointer<Theme> a, b;
        EXPECT_EQ (&a.get(), &b.get());
        // The raw bytes are taken while the instance is held, so once a and b go out of scope the
        // later pointer must rebuild a byte-identical theme, meaning construction has to give the
        // same result each time.
        std::memcpy (&first, &a.get(), sizeof (Theme));
    }
    juce::SharedResourcePointer<Theme> again;
    EXPECT_EQ (std::memcmp (&first, &again.get(), sizeof (Theme)), 0);
}

TEST (Typefaces, WordsMapToTheEmbeddedFaces)
{
    VoCLAF_Base laf;
    // Thin and Light share the light face and Black shares the bold one; matching is
    // case-sensitive, so "bold", a misspelt word or an empty name all fall back to the medium
    // face.
    const struct
    {
        const char* word;
        juce::Typeface::Ptr face;
        const char* style;
    } cases[] = {
        { "Thin", VoTypefaces::getLightFont(), "Regular" },
        { "Light", VoTypefaces::getLightFont(), "Regular" },
        { "Regular", VoTypefaces::getRegularFace(), "Regular" },
        { "Medium", VoTypefaces::getMedFont(), "Medium" },
        { "SemiBold", VoTypefaces::getSemiBoldFace(), "SemiBold" },
        { "Bold", VoTypefaces::getBoldFont(), "Bold" },
        { "Black", VoTypefaces::getBoldFont(), "Bold" },
        { "Numb", VoTypefaces::getNumberFace(), "Medium" },
        { "Menidum", VoTypefaces::getMedFont(), "Medium" },
        { "bold", VoTypefaces::getMedFont(), "Medium" },
        { "", VoTypefaces::getMedFont(), "Medium" },
    };
    for (const auto& c : cases)
    {
        // Each word is given as the font name, so the lookup picks the face from the name alone.
        const auto face = laf.getTypefaceForFont (juce::Font (c.word, 14.0f, juce::Font::plain));
        ASSERT_NE (face, nullptr);
        EXPECT_EQ (face.get(), c.face.get()) << c.word;
        EXPECT_EQ (face->getName(), "Arimo") << c.word;
        EXPECT_EQ (face->getStyle(), c.style) << c.word;
    }

    // The second Regular and Medium faces are instances of their own.
    EXPECT_NE (VoTypefaces::getRegularFace().get(), VoTypefaces::getLightFont().get());
    EXPECT_NE (VoTypefaces::getNumberFace().get(), VoTypefaces::getMedFont().get());
}

TEST (Typefaces, FontsTakePixelOrPointHeights)
{
    // withHeight takes the height as given, so the font reports exactly 20.
    const auto px = VoFont::withHeight ("Bold", 20.0f);
    EXPECT_FLOAT_EQ (px.getHeight(), 20.0f);
    EXPECT_EQ (px.getTypefacePtr().get(), VoTypefaces::getBoldFont().get());

    // A point height is the em size: Arimo's ascent plus descent is more than one em.
    const auto pt = VoFont::withPointHeight ("Medium", 20.0f);
    EXPECT_GT (pt.getHeight(), 21.0f);
    EXPECT_LT (pt.getHeight(), 26.0f);
    EXPECT_GT (VoFont::withHeight ("Bold", 20.0f).getStringWidthFloat ("Meter"),
               VoFont::withHeight ("Regular", 20.0f).getStringWidthFloat ("Meter"));
}

TEST (ComponentProperties, ColoursAreReadOnlyFromHexadecimalText)
{
    juce::Component c;
    const juce::Colour fallback (0xff616263);
    // Text is read as hex with an optional 0x, in any case, with outer spaces trimmed; six digits
    // leave alpha at zero. A number is read through its text, so 255 becomes 0x00000255, while
    // '#', more than eight digits, a bare 0x, a sign or non-hex text give the fallback.
    const struct
    {
        juce::var stored;
        juce::uint32 expected;
    } cases[] = {
        { "ff2cb4ad", 0xff2cb4ad },   { "0xff000000", 0xff000000 }, { "FFABCDEF", 0xffabcdef },
        { "ffffff", 0x00ffffff },     { " ff102030 ", 0xff102030 }, { "zz12", 0xff616263 },
        { "-1", 0xff616263 },         { "", 0xff616263 },           { "ff00112233", 0xff616263 },
        { "#ff102030", 0xff616263 },  { "0x", 0xff616263 },         { 255, 0x00000255 },
    };
    for (const auto& k : cases)
    {
        // The same key is overwritten on each pass, so each case sees only its own value.
        c.getProperties().set ("bgcolor", k.stored);
        EXPECT_EQ (vo::test::hexArgb (VoProps::colour (c, "bgcolor", fallback).getARGB()),
                   vo::test::hexArgb (k.expected))
            << k.stored.toString();
    }
    // Removing the key checks that an absent property gives the fallback.
    c.getProperties().remove ("bgcolor");
    EXPECT_EQ (VoProps::colour (c, "bgcolor", fallback), fallback);
}

TEST (ComponentProperties, NumbersReadAlikeFromTextAndNumbers)
{
    juce::Component c;
    // Text and a stored double must read as the same number.
    c.getProperties().set ("fnth", "12.5");
    EXPECT_DOUBLE_EQ (VoProps::number (c, "fnth", 14.0), 12.5);
    c.getProperties().set ("fnth", 12.5);
    EXPECT_DOUBLE_EQ (VoProps::number (c, "fnth", 14.0), 12.5);
    EXPECT_DOUBLE_EQ (VoProps::number (c, "missing", 14.0), 14.0);
    // "3px" reads its leading digits, giving 3.
    c.getProperties().set ("idx", "3px");
    EXPECT_EQ (VoProps::integer (c, "idx", 0), 3);
    EXPECT_EQ (VoProps::text (c, "svgname", "pause"), "pause");
}

TEST (ComponentProperties, IntegersTooLongForAnIntSaturate)
{
    juce::Component c;
    // Unparsable text gives 0, not the fallback 1, and values beyond int range clamp to INT_MAX or
    // INT_MIN instead of wrapping, so 4294967297 gives INT_MAX rather than 1.
    const struct
    {
        juce::var stored;
        int expected;
    } cases[] = {
        { 7, 7 },
        { "-5", -5 },
        { "abc", 0 },
        { "2147483647", INT_MAX },
        { "2147483648", INT_MAX },
        { "4294967297", INT_MAX },
        { "99999999999999999999999999", INT_MAX },
        { "-2147483648", INT_MIN },
        { "-99999999999999999999999999", INT_MIN },
    };
    for (const auto& k : cases)
    {
        c.getProperties().set ("idx", k.stored);
        EXPECT_EQ (VoProps::integer (c, "idx", 1), k.expected) << k.stored.toString();
    }
}

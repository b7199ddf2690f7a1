/*
 * Turns the embedded Arimo font data into typefaces, each getter holding its own function-local
 * static that is made on the first call and returned thereafter. forWord picks a getter by
 * typeface word, and the VoFont helpers wrap that face in a font of the requested height.
 */
#include "VoTypefaces.h"

#include "BinaryData.h"

namespace
{
juce::Typeface::Ptr load (const char* data, int size)
{
    return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
}
} // namespace

namespace VoTypefaces
{
juce::Typeface::Ptr getLightFont()
{
    // A function-local static is initialised once, on the first call, even when several threads
    // call at once; later calls return the same pointer.
    static const auto face = load (VoFonts::Arimo_400Regular_ttf, VoFonts::Arimo_400Regular_ttfSize);
    return face;
}

juce::Typeface::Ptr getRegularFace()
{
    // This loads the same data as getLightFont but into its own static, so it is a separate
    // typeface object.
    static const auto face = load (VoFonts::Arimo_400Regular_ttf, VoFonts::Arimo_400Regular_ttfSize);
    return face;
}

juce::Typeface::Ptr getMedFont()
{
    static const auto face = load (VoFonts::Arimo_500Medium_ttf, VoFonts::Arimo_500Medium_ttfSize);
    return face;
}

juce::Typeface::Ptr getSemiBoldFace()
{
    static const auto face = load (VoFonts::Arimo_600SemiBold_ttf, VoFonts::Arimo_600SemiBold_ttfSize);
    return face;
}

juce::Typeface::Ptr getBoldFont()
{
    static const auto face = load (VoFonts::Arimo_700Bold_ttf, VoFonts::Arimo_700Bold_ttfSize);
    return face;
}

juce::Typeface::Ptr getNumberFace()
{
    static const auto face = load (VoFonts::Arimo_500Medium_ttf, VoFonts::Arimo_500Medium_ttfSize);
    return face;
}

juce::Typeface::Ptr forWord (const juce::String& word)
{
    if (word == "Thin" || word == "Light")
        return getLightFont();
    if (word == "Regular")
        return getRegularFace();
    if (word == "SemiBold")
        return getSemiBoldFace();
    if (word == "Bold" || word == "Black")
        return getBoldFont();
    if (word == "Numb")
        return getNumberFace();
    return getMedFont();
}
} // namespace VoTypefaces

namespace VoFont
{
juce::Font withHeight (const juce::String& word, float pixelHeight)
{
    return juce::Font (VoTypefaces::forWord (word)).withHeight (pixelHeight);
}

juce::Font withPointHeight (const juce::String& word, float pointHeight)
{
    return juce::Font (VoTypefaces::forWord (word)).withPointHeight (pointHeight);
}
} // namespace VoFont

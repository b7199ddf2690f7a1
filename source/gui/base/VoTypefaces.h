#pragma once

#include <juce_graphics/juce_graphics.h>

// The four embedded Arimo faces and the mapping from the typeface words that drawing code
// writes into its fonts ("Regular", "Medium", "SemiBold", "Bold", ...) to those faces.
// Each face is made once, on its first request, and shared by every font that maps to it.
namespace VoTypefaces
{
juce::Typeface::Ptr getLightFont();    // Arimo Regular ("Thin", "Light")
juce::Typeface::Ptr getRegularFace();  // Arimo Regular, a second instance ("Regular")
juce::Typeface::Ptr getMedFont();      // Arimo Medium ("Medium" and every unknown word)
juce::Typeface::Ptr getSemiBoldFace(); // Arimo SemiBold ("SemiBold")
juce::Typeface::Ptr getBoldFont();     // Arimo Bold ("Bold", "Black")
juce::Typeface::Ptr getNumberFace();   // Arimo Medium, a second instance ("Numb")

// Exact, case-sensitive lookup; any other word, the empty one included, gives getMedFont().
juce::Typeface::Ptr forWord (const juce::String& word);
} // namespace VoTypefaces

// JUCE 7 has no FontOptions: every font of the editor is built here, from a typeface word
// and a height, already bound to its embedded face (so it never depends on which
// look-and-feel is the desktop's default).
namespace VoFont
{
// Height in pixels (ascent plus descent), as juce::Font (name, height, style) takes it.
juce::Font withHeight (const juce::String& word, float pixelHeight);
// Point height: the em size of the face.
juce::Font withPointHeight (const juce::String& word, float pointHeight);
} // namespace VoFont

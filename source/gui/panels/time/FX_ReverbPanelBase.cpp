/*
 * Supplies the reverb block that the reverb panels share. reverbControls describes the six knobs,
 * any extra knobs and the three boxes. layOutBlock computes every rectangle from an area without
 * touching components. placeBlock applies those rectangles and adds the captions, and blockBacking
 * turns the same Block into the backing path. A panel calls reverbControls once when building,
 * then on each resize passes placeBlock's Block to blockBacking, so controls and backing agree.
 */
#include "FX_ReverbPanelBase.h"

#include "BufferReverbTexts.h"

using namespace juce;
using namespace vo::fxtext;

namespace
{
constexpr int stripGap = 5, stripHeight = 23, gainCaptionX = 32, gainReserve = 64;
constexpr float captionPoints = 11.0f;
} // namespace

FX_ReverbPanelBase::FX_ReverbPanelBase (int id, const String& title, const ValueTree& tree, UndoManager& undo,
                                        MasterData& hub)
    : FX_EffectPanelBase (id, title, tree, undo, hub)
{
}

FxPanelControls FX_ReverbPanelBase::reverbControls (int width, std::vector<FxKnobDef> extraKnobs)
{
    FxPanelControls c;
    c.width = width;
    c.knobs = {
        { .letter = "b", .caption = "PreDelay", .defaultValue = 0.0, .text = preDelayText,
          .tooltip = "Sets the pre-delay time." },
        { .letter = "c", .caption = "HiDamp", .defaultValue = 0.5, .text = numberText,
          .tooltip = "Sets the hi damp factor, reduces the high-frequency in the reverb." },
        { .letter = "d", .caption = "Decay", .defaultValue = 0.35, .text = numberText,
          .tooltip = "Sets the decay time." },
        { .letter = "e", .caption = "HP", .defaultValue = 0.0,
          .text = [] (double x) { return reverbFreqText (x, reverbHighPass); },
          .tooltip = "Sets the cutoff frequency of the highpass filter." },
        { .letter = "f", .caption = "LP", .defaultValue = 1.0,
          .text = [] (double x) { return reverbFreqText (x, reverbLowPass); },
          .tooltip = "Sets the cutoff frequency of the lowpass filter." },
        { .letter = "g", .caption = "Mix", .defaultValue = 0.3, .text = percentText,
          .tooltip = "Adjusts the mix balance." },
    };
    // Extra knobs follow the six reverb knobs, so their indices start at numReverbKnobs, as the
    // subclasses' column enums assume.
    c.knobs.insert (c.knobs.end(), extraKnobs.begin(), extraKnobs.end());

    // The boxes take the letters after the knobs' and are built with tooltips they lose when bound.
    const auto letter = [&] (int i) { return String::charToString ((juce_wchar) ('b' + c.knobs.size() + (size_t) i)); };
    c.boxes = {
        { .letter = letter (0), .name = "Sens", .defaultValue = 0.0, .text = numberText,
          .tooltip = "Sets the highpass cutoff",
          .boundTooltip = "The higher this value, the ducking will occur at a lower threshold level.", .numLines = 24,
          .resetByInitialize = true },
        { .letter = letter (1), .name = "Release", .defaultValue = 0.5, .text = duckReleaseText,
          .tooltip = "Sets the lowpass cutoff",
          .boundTooltip = "Sets the time it takes the ducking signal to return to initial value.", .numLines = 24,
          .resetByInitialize = true },
        { .letter = letter (2), .name = "Gain", .defaultValue = 0.5, .text = reverbGainText,
          .tooltip = "Adjusts the output gain", .boundTooltip = "Sets the output gain.", .numLines = 25,
          .bipolar = true, .resetByInitialize = true },
    };
    return c;
}

FX_ReverbPanelBase::Block FX_ReverbPanelBase::layOutBlock (Rectangle<int> area) const
{
    Block b;
    // Takes two rows of three knobs from the bottom, then a 5-pixel gap and a 23-pixel strip, and
    // leaves the remainder above as the duck area.
    const auto parts = FxLayout::takeKnobSection (area, colours->knobRowHeight, 3, stripGap, stripHeight);
    const auto& strip = parts.strip;
    b.duckArea = parts.rest;
    // The strip's top pixel is left out of gainStrip, so that line is not covered by the backing.
    b.gainStrip = strip.withTrimmedTop (1);
    // The upper row fills indices 0 to 2 (PreDelay, HiDamp, Decay) and the lower row 3 to 5 (HP,
    // LP, Mix), matching KnobIndex.
    for (size_t i = 0; i < 3; ++i)
    {
        b.knobs[i] = parts.upper[i];
        b.knobs[3 + i] = parts.lower[i];
    }

    // The duck display, its halves split into a caption line (30 %) and a box line.
    const auto duck = b.duckArea.toFloat();
    // The display sits 1 pixel inside the duck area, and jmax keeps a tiny area from giving
    // negative sizes.
    b.duckDisplay = { duck.getX() + 1.0f, duck.getY() + 1.0f, jmax (0.0f, duck.getWidth() - 2.0f),
                      jmax (0.0f, duck.getHeight() - 2.0f) };
    const auto& d = b.duckDisplay;
    auto halves = Rectangle<float> (d.getX() + 4.0f, d.getY(), jmax (0.0f, d.getWidth() - 8.0f), d.getHeight());
    const auto right = halves.removeFromRight (halves.getWidth() / 2.0f);
    const auto left = halves;
    const float captionHeight = 0.3f * d.getHeight();
    // The inset is a tenth of the half's rounded width, truncated. A half 57.5 wide rounds to 58
    // and insets each box by 5 on both sides.
    const int inset = (int) (0.1 * roundToInt (left.getWidth()));
    const auto boxIn = [&] (Rectangle<float> half)
    {
        const auto line = half.withTrimmedTop (captionHeight);
        return Rectangle<int> (roundToInt (line.getX()) + inset, roundToInt (line.getY()) + 5,
                               jmax (0, roundToInt (line.getWidth()) - 2 * inset), jmax (0, roundToInt (line.getHeight()) - 10));
    };
    b.sensCaption = left.withHeight (captionHeight);
    b.releaseCaption = right.withHeight (captionHeight);
    b.sensBox = boxIn (left);
    b.releaseBox = boxIn (right);

    // The gain strip: its caption and box right of a reserve of 32.
    const int g = jmax (0, area.getWidth() - gainReserve);
    const int gw = jmin (g, (int) (0.3 * g));
    b.gainCaption = Rectangle<int> (area.getX() + gainCaptionX, b.gainStrip.getY(), gw, b.gainStrip.getHeight()).toFloat();
    // The box is measured from the full strip, not gainStrip: 5 below its top and 9 shorter, so it
    // ends 4 above the strip's bottom.
    b.gainBox = { area.getX() + gainCaptionX + gw + 4, strip.getY() + 5, jmax (0, g - gw - 7),
                  jmax (0, strip.getHeight() - 9) };
    return b;
}

FX_ReverbPanelBase::Block FX_ReverbPanelBase::placeBlock (Rectangle<int> area, Path& captions)
{
    const auto b = layOutBlock (area);
    // Only the six reverb knobs are placed here; any extra knobs are left to the subclass's own
    // layout.
    for (int k = 0; k < numReverbKnobs; ++k)
        getKnob (k).setBounds (b.knobs[(size_t) k]);
    getBox (sensBox).setBounds (b.sensBox);
    getBox (releaseBox).setBounds (b.releaseBox);
    getBox (gainBox).setBounds (b.gainBox);

    // Captions go into the caller's path as outlines rather than being drawn here, and their texts
    // are fixed, not taken from the boxes' names.
    FxLayout::addTextOutline (captions, "Duck Sens", "Regular", captionPoints, b.sensCaption, Justification::centredLeft);
    FxLayout::addTextOutline (captions, "Release", "Regular", captionPoints, b.releaseCaption, Justification::centredLeft);
    FxLayout::addTextOutline (captions, "Gain", "Regular", captionPoints, b.gainCaption, Justification::centred);
    return b;
}

Path FX_ReverbPanelBase::blockBacking (const Block& b) const
{
    const float c = colours->unitCorner;
    const auto duck = b.duckArea.toFloat(), strip = b.gainStrip.toFloat();
    Path p;
    // The duck area gets its top corners rounded and the strip its bottom ones; the pixel trimmed
    // off gainStrip's top stays unfilled.
    p.addRoundedRectangle (duck.getX(), duck.getY(), duck.getWidth(), duck.getHeight(), c, c, true, true, false, false);
    p.addRoundedRectangle (strip.getX(), strip.getY(), strip.getWidth(), strip.getHeight(), c, c, false, false, true, true);
    return p;
}

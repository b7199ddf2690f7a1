/*
 * Builds the modulated reverb's panel on the shared modulated-reverb base. The constructor
 * supplies only the rate knob and the depth tooltip, with no extra toggles. placeAboveKnobs fills
 * the column's upper part with a "Mod Pos" caption box over a strip that holds the position
 * selector.
 */
#include "FX_ModverbPnl.h"

#include "BufferReverbTexts.h"

using namespace juce;

namespace
{
constexpr int captionGap = 5, stripHeight = 23;
} // namespace

FX_ModverbPnl::FX_ModverbPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_ModRvrbPanelBase (id, title, tree, undo, hub)
{
    buildModReverb ({ .letter = "h", .caption = "ModRate", .defaultValue = 0.3, .text = vo::fxtext::modverbRateText,
                      .tooltip = "Sets the modulation speed." },
                    "Sets the modulation depth.", {});
}

void FX_ModverbPnl::placeAboveKnobs (Rectangle<int> above, Path& backing, Path& captions)
{
    // Less a gap: the caption box over the selector's strip.
    const auto box = above.withTrimmedBottom (captionGap);
    // The strip is the box's last 23 pixels, or the whole box when it is shorter. For example, a
    // box 60 high gives a strip from y + 37, and the caption box takes the 37 above it.
    const auto strip = box.withTrimmedTop (jmax (0, box.getHeight() - stripHeight));
    addCaptionBox (box.withBottom (strip.getY()).toFloat(), "Mod Pos", backing, captions);
    const auto inner = strip.withTrimmedTop (2).toFloat();
    const float c = colours->unitCorner;
    backing.addRoundedRectangle (inner.getX(), inner.getY(), inner.getWidth(), inner.getHeight(), c, c, false, false,
                                 true, true);
    position.setBounds (strip.getX() + 1, strip.getY() + 4, jmax (0, strip.getWidth() - 2),
                        jmax (0, strip.getHeight() - 2 - 4));
}

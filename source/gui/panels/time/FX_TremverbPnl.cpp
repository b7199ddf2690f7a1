/*
 * Builds the tremolo reverb panel, whose rate text follows the sync toggle "n" and the shared time
 * names. placeAboveKnobs splits the column's upper part into a "Tremolo" caption box over a lower
 * part. That lower part holds the position selector on its backing above the sync toggle.
 */
#include "FX_TremverbPnl.h"

#include "BufferReverbTexts.h"

using namespace juce;

namespace
{
constexpr int captionGap = 4;
constexpr float lowerShare = 0.6666f;
} // namespace

FX_TremverbPnl::FX_TremverbPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_ModRvrbPanelBase (id, title, tree, undo, hub)
{
    buildModReverb ({ .letter = "h", .caption = "ModRate", .defaultValue = 0.3,
                      .text = [this] (double x) { return vo::fxtext::tremSpeedText (x, isSynced(), timeData->names); },
                      .tooltip = "Sets the tremolo speed." },
                    "Sets the tremolo depth.",
                    { { .letter = "n", .text = "sync", .defaultOn = false,
                        .tooltip = "BPM synced speed", .cornerFlags = "0011" } });
}

void FX_TremverbPnl::placeAboveKnobs (Rectangle<int> above, Path& backing, Path& captions)
{
    // Less a gap: the caption box, then the selector over the sync toggle in the lower part.
    const auto box = above.withTrimmedBottom (captionGap);
    const int a = box.getHeight();
    // The lower part takes two thirds of the box plus one, capped at the box. A box 60 high gives
    // 39 + 1 = 40 below and a caption box 20 high.
    const int lower = jmin (a, (int) ((float) a * lowerShare) + 1);
    const int y = box.getY() + a - lower;
    // b2 is the lower part less 2, and q is its half, which goes to the toggle. Lower 40 gives b2
    // 38 and q 19: backing 19 high from y + 2, selector 15 high from y + 4, and toggle 17 high
    // from y + 22.
    const int b2 = jmax (0, lower - 2), q = jmin (b2, (int) (0.5 * b2));
    addCaptionBox (box.withHeight (a - lower).toFloat(), "Tremolo", backing, captions);
    backing.addRectangle (box.getX(), y + 2, box.getWidth(), b2 - q);
    position.setBounds (box.getX() + 1, y + 4, jmax (0, box.getWidth() - 2), jmax (0, b2 - q - 4));
    getToggle (syncToggle).setBounds (box.getX(), y + 3 + b2 - q, jmax (0, box.getWidth()), jmax (0, q - 2));
}

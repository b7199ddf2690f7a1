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
    buildModReverb ({ "h", "ModRate", 0.3,
                      [this] (double x) { return vo::fxtext::tremSpeedText (x, isSynced(), timeData->names); },
                      "Sets the tremolo speed." },
                    "Sets the tremolo depth.", { { "n", "sync", false, "BPM synced speed", "0011" } });
}

bool FX_TremverbPnl::isSynced() const
{
    return getToggle (syncToggle).getToggleState();
}

void FX_TremverbPnl::resized()
{
    resizedGlobalItems();
    if (foldButton.getToggleState())
        return;

    Path backing, captions;
    const auto column = placeBlockAndColumn (backing, captions);

    // Above the knobs, less a gap: the caption box, then the selector over the sync toggle.
    const auto box = column.above.withTrimmedBottom (captionGap);
    const int a = box.getHeight();
    const int lower = jmin (a, (int) ((float) a * lowerShare) + 1);
    const int y = box.getY() + a - lower;
    const int b2 = jmax (0, lower - 2), q = jmin (b2, (int) (0.5 * b2));
    const auto caption = box.withHeight (a - lower).toFloat();
    const float c = colours->unitCorner;
    backing.addRoundedRectangle (caption.getX(), caption.getY(), caption.getWidth(), caption.getHeight(), c, c, true,
                                 true, false, false);
    backing.addRectangle (box.getX(), y + 2, box.getWidth(), b2 - q);
    FxLayout::addTextOutline (captions, "Tremolo", "Regular", 12.0f, caption, Justification::centred);
    position.setBounds (box.getX() + 1, y + 4, jmax (0, box.getWidth() - 2), jmax (0, b2 - q - 4));
    getToggle (syncToggle).setBounds (box.getX(), y + 3 + b2 - q, jmax (0, box.getWidth()), jmax (0, q - 2));

    panelPath.setPath (backing);
    captionPath.setPath (captions);
}

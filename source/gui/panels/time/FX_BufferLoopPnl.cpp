/*
 * Builds the buffer loop panel. A sync toggle, the Duration, Play Spd, Volume, Mix and Pan knobs,
 * the HP and LP boxes and a trigger are described in one FxPanelControls and built once. resized
 * works from the bottom up: first the four-knob row, then a strip holding sync and the two boxes,
 * then above it the trigger's area on the left and the Pan column on the right. The captions,
 * outlines and box backing are paths rebuilt in the same pass, so a change to any placement must
 * keep them in step.
 */
#include "FX_BufferLoopPnl.h"

#include "BufferReverbTexts.h"

using namespace juce;
using namespace vo::fxtext;

namespace
{
// Pixel sizes and insets for the strip, the Pan column and the trigger.
constexpr int stripGap = 6, stripHeight = 25, stripInset = 3;
constexpr int columnWidth = 67, panLeft = 6, panTop = 18, panWidthLoss = 10, panHeightLoss = 36;
constexpr int triggerLeft = 54, triggerTop = 12, triggerHeightLoss = 24;
} // namespace

FX_BufferLoopPnl::FX_BufferLoopPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo,
                                    MasterData& hub, const Twin& twin)
    : FX_BufferPanelBase (id, title, tree, undo, hub, "j")
{
    const auto cutoffTip = [] (const char* kind) { return "Sets the cutoff frequency of the " + String (kind) + " filter."; };

    FxPanelControls c;
    c.width = width;
    // Sync starts on, so a new unit shows Duration as tempo lengths.
    c.toggles = { { .letter = "b", .text = "sync", .defaultOn = true,
                    .tooltip = "BPM synced speed", .cornerFlags = "0010" } };
    // The Duration text calls isSynced each time it is drawn, so flipping sync changes the text
    // without rebuilding the knob.
    c.knobs = {
        { .letter = "c", .caption = "Duration", .defaultValue = 0.4,
          .text = [this] (double x) { return bufferLengthText (x, isSynced(), timeData->names); },
          .tooltip = "Sets the recording time." },
        { .letter = "d", .caption = "Play Spd", .defaultValue = 0.5, .text = playSpeedText,
          .tooltip = "Sets the playback speed.", .bipolar = true },
        { .letter = "e", .caption = "Volume", .defaultValue = 0.5,
          .text = [] (double x) { return floorText (x, 200.0); },
          .tooltip = twin.volumeTooltip },
        { .letter = "f", .caption = "Mix", .defaultValue = 1.0, .text = percentText,
          .tooltip = "Adjusts the mix balance." },
        { .letter = "g", .caption = "Pan", .defaultValue = 0.5, .text = panText,
          .tooltip = "Controls the pan position.", .bipolar = true },
    };
    // Built with the ducker's tooltips, as the delays' boxes are; bound with their own.
    c.boxes = {
        { .letter = "h", .name = "S", .defaultValue = 0.0,
          .text = [] (double x) { return freqText (x, bufferHighPass); },
          .tooltip = "Sets the ducker sensitivity", .boundTooltip = cutoffTip ("highpass"), .numLines = 0,
          .resizeCursor = false, .resetByInitialize = true },
        { .letter = "i", .name = "R", .defaultValue = 1.0,
          .text = [] (double x) { return freqText (x, bufferLowPass); },
          .tooltip = "Sets the ducker release time", .boundTooltip = cutoffTip ("lowpass"), .numLines = 0,
          .resizeCursor = false, .resetByInitialize = true },
    };
    buildControls (withTrigger (std::move (c)));

    addAndMakeVisible (outlinePath);
    outlinePath.setFill (colours->panelBgColour);
    outlinePath.setInterceptsMouseClicks (false, false);
    // The outlines sit behind the captions, so the captions draw over them.
    outlinePath.toBehind (&captionPath);
    // twin supplies both the trigger's icon and Volume's tooltip.
    showTrigger (twin.icon);
}

void FX_BufferLoopPnl::resized()
{
    resizedGlobalItems();
    // A folded panel lays out only the global items.
    if (foldButton.getToggleState())
        return;

    auto area = workArea();
    const int w = area.getWidth();

    // The knob row from the bottom, Pan excepted.
    const auto row = FxLayout::columns (area.removeFromBottom (colours->knobRowHeight), 4);
    // k serves both as the knob index and as the row column, so the knobs from durationKnob to
    // mixKnob fill the four columns in order.
    for (int k = durationKnob; k <= mixKnob; ++k)
        getKnob (k).setBounds (row[(size_t) k]);

    // A gap, then the strip: sync, then the two boxes with their captions.
    area.removeFromBottom (stripGap);
    // The strip is 25 pixels high with its top 3 trimmed off, which leaves 22.
    auto strip = area.removeFromBottom (stripHeight).withTrimmedTop (stripInset);
    getToggle (syncToggle).setBounds (strip.removeFromLeft (FxLayout::knobColumnWidth));
    // A one-pixel gap separates the toggle from the boxes.
    strip.removeFromLeft (1);
    const auto boxArea = strip;
    auto halves = boxArea;
    // The left half gets the integer half of the width, so an odd width gives its extra pixel to
    // LP.
    const auto left = halves.removeFromLeft (boxArea.getWidth() / 2);
    Path captions;
    const auto placeBox = [&] (Rectangle<int> half, const char* caption, juce::Slider& box)
    {
        // The caption takes 30 % of its half: a 60-wide half gets an 18-wide caption and a box 60
        // - 18 - 7 = 35 wide starting at x + 22.
        const int captionWidth = (int) (0.3 * half.getWidth());
        FxLayout::addTextOutline (captions, caption, "Regular", 11.0f, half.withWidth (captionWidth).toFloat(),
                                  Justification::centred);
        box.setBounds (half.getX() + captionWidth + 4, half.getY() + 3,
                       jmax (0, half.getWidth() - captionWidth - 1 - 6), jmax (0, half.getHeight() - 6));
    };
    placeBox (left, "HP", getBox (highPassBox));
    placeBox (halves, "LP", getBox (lowPassBox));
    captionPath.setPath (captions);

    // Above: the trigger's area on the left and the Pan column on the right, each outlined.
    const int column = jmin (columnWidth, w);
    const int t = area.getHeight();
    const int columnX = area.getRight() - column;
    // With a 100-high area, Pan starts 18 pixels down and is 64 high.
    getKnob (panKnob).setBounds (columnX + panLeft, area.getY() + panTop, jmax (0, column - panWidthLoss),
                                 jmax (0, t - panHeightLoss));
    // The trigger keeps 54 pixels free on each side of the left part.
    trigger.setBounds (area.getX() + triggerLeft, area.getY() + triggerTop, jmax (0, w - column - 2 * triggerLeft),
                       jmax (0, t - triggerHeightLoss));

    const float corner = colours->unitCorner, top = (float) area.getY();
    Path outlines;
    // The left outline rounds only its top-left corner and the right one only its top-right; the
    // right one starts 2 pixels into the column.
    outlines.addRoundedRectangle ((float) area.getX(), top, (float) (w - column), (float) t, corner, corner, true,
                                  false, false, false);
    outlines.addRoundedRectangle ((float) columnX + 2.0f, top, (float) (column - 2) - 0.5f, (float) t, corner, corner,
                                  false, true, false, false);
    Path stroke;
    // The outlines are stroked at 1 pixel and filled with the panel's background colour, so only
    // the lines show.
    PathStrokeType (1.0f).createStrokedPath (stroke, outlines);
    outlinePath.setPath (stroke);

    const auto b = boxArea.toFloat();
    Path backing;
    // The boxes' backing rounds only its bottom-right corner.
    backing.addRoundedRectangle (b.getX(), b.getY(), b.getWidth(), b.getHeight(), corner, corner, false, false, false,
                                 true);
    panelPath.setPath (backing);
}

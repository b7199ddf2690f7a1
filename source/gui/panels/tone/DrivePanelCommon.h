#pragma once

#include "FxPlainModeSelector.h"

#include "gui/laf/VoCLAF_Buttons.h"
#include "gui/panels/FX_EffectPanelBase.h"

#include <functional>

// What the drive panels (lo-fi, clipper, overdrive/distortion, wavefolder) share.
namespace vo::drive
{
inline constexpr juce::uint32 curveColour = 0xffc0c0c0, axesColour = 0xff505050;

// Drive (plain number, from 0), the bipolar Gain (+-12 dB, from 0.5) and Mix (percent, from 1)
// on three letters in a row from `first`.
std::vector<FxKnobDef> driveGainMixKnobs (char first);
// The HP (20 Hz .. 1 kHz) and LP (500 Hz .. 21 kHz) boxes on two letters, returned to 0 and 1
// by initialize().
std::vector<FxBoxDef> filterStripBoxes (const juce::String& hpLetter, const juce::String& lpLetter);
// A curve view's layers added to `owner` above what it holds: the axes, then the curve, in their
// colours, taking no clicks.
void addCurveLayers (juce::Component& owner, juce::DrawablePath& axes, juce::DrawablePath& curve);

// The HP and LP boxes in a strip below the top box: two halves (the left one int (0.5 w)
// wide), in each the caption in the first 0.3 of the half (fitted, centred, "Regular" at
// 11 points) and the box after it, 4 in from the caption and 4 from the strip's top.
void placeFilterStrip (FX_EffectPanelBase&, juce::Rectangle<int> strip, int hpBox, int lpBox);

// The path scaled (proportions not kept) to fill `target` exactly, then stroked with mitered
// joints and butt ends: what the curve displays draw. No scaling when the path or the target
// has no width or height.
juce::Path fittedOutline (juce::Path, juce::Rectangle<float> target, float thickness);
juce::Path strokeOutline (const juce::Path&, float thickness);

// The lo-fi's and the clipper's top box split into a left column `columnWidth` wide (its
// selector) and the view beside it, 1 pixel apart.
struct ColumnSplit
{
    juce::Path plate;                  // view, column and strip, each with its outer corners rounded
    juce::Rectangle<float> view;       // the view less 1 on every side
    juce::Rectangle<int> selector;     // the column less 2 on every side (and 1 more at the right)
};
ColumnSplit splitTopBox (const FxLayout::FrameGrid&, int columnWidth, float corner);

// Two bars crossing at the middle of `r`: across, 1 high; down, 0.5 wide.
juce::Path crossingAxes (juce::Rectangle<float> r);
} // namespace vo::drive

// A mode selector of the drive panels: text buttons with the mode look at a font height, in a
// column (each a 1/n of the height less 2) or a row (each a 1/n of the width less 2). A new
// position, by a click or by the property (undo, a preset, Initialize), runs onPosition.
class DriveModeSelector : public FxPlainModeSelector<VoCLAF_ModeButton>
{
public:
    DriveModeSelector (const juce::StringArray& labels, bool column, float fontHeight);

    void resized() override;
    void buttonClicked (juce::Button*) override;
    void timerCallback (int timerId) override;

    std::function<void()> onPosition;

private:
    void reportIfMoved (int before);
    const bool column;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DriveModeSelector)
};

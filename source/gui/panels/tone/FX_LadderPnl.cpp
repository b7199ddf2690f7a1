/*
 * Builds the ladder filter's panel from declarative control definitions and lays it over the
 * filter frame that the base class computes. The constructor hands the mode selector, the Cutoff,
 * Q and Drive knobs and the Smooth box to buildFilterControls. initialize runs the base reset and
 * then sets the mode back to its first entry. resized places the mode buttons and the Smooth box
 * in the selector row, and draws the panel's plates and the Smooth caption as paths.
 * LadderModeButton overrides the selector's layout so that each mode icon keeps a fixed width.
 */
#include "FX_LadderPnl.h"

#include "gui/panels/FxValueTexts.h"

using namespace juce;
using namespace vo::fxtext;

LadderModeButton::LadderModeButton() : FxPlainModeSelector ({ "LP", "BP", "HP" })
{
}

void LadderModeButton::resized()
{
    // Button i starts at x = 1 + 21 i, so the three icons cover x 1 to 64 whatever the selector's
    // width. The height keeps 1 pixel free at the top and bottom and never goes below 0.
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (1 + buttonWidth * i, 1, buttonWidth, jmax (0, getHeight() - 2));
}

//==============================================================================
FX_LadderPnl::FX_LadderPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_FilterPanelBase (id, title, tree, undo, hub)
{
    FxPanelControls c;
    c.selectors = { { .selector = &mode, .letter = "b", .initIndex = -1, .hiddenWhenOff = true } };
    c.knobs = {
        cutoffKnobDef(),
        { .letter = "d", .caption = "Q", .defaultValue = 0.5, .text = numberText, .tooltip = "Sets the q factor." },
        { .letter = "e", .caption = "Drive", .defaultValue = 0.0, .text = numberText,
          .tooltip = "Sets the drive amount." },
    };
    // Its tooltip as the unit has always had it, "tje" included; single-precision default:
    // stored as 0.30000001192092896.
    FxBoxDef smooth { .letter = "f", .name = "Smooth", .defaultValue = 0.3f,
                      .text = [] (double x) { return String ((int) (100.0 * x)) + "%"; },
                      .tooltip = "Sets the smoothness of tje cutoff change" };
    // The Smooth box takes the frame's bar count, and initialize resets it along with the knobs.
    smooth.numLines = frameBoxBars;
    smooth.resetByInitialize = true;
    c.boxes = { smooth };
    buildFilterControls (std::move (c));
}

void FX_LadderPnl::initialize()
{
    FX_FilterPanelBase::initialize();
    // The base reset comes first, then the mode's hidden slider is set to 0. Listeners hear of the
    // change asynchronously, on a later message-loop pass.
    mode.hiddenSlider.setValue (0, sendNotificationAsync);
}

void FX_LadderPnl::resized()
{
    const auto grid = layOutFilterFrame();
    // Without a grid there is nothing to place, so the controls keep their old bounds.
    if (! grid)
        return;

    // The selector row: the modes' plate on the left, the Smooth plate (caption and box) taking
    // 0.605 of the width on the right, below the row's first pixel.
    const auto row = grid->selectorRow;
    const int x = row.getX(), w = row.getWidth(), y = row.getY() + 1, h = jmax (0, row.getHeight() - 1);
    // For example, w = 200 gives b = 121. The mode selector is then 200 - 121 - 2 = 77 wide at x +
    // 1, and the Smooth plate starts at x + 80 and is 120 wide.
    const int b = jmin ((int) (0.605f * (float) w), w);
    mode.setBounds (x + 1, row.getY() + 2, jmax (0, w - b - 2), jmax (0, row.getHeight() - 3));
    const int smoothX = x + w - b + 1, smoothW = jmax (0, b - 1);

    const float corner = colours->unitCorner;
    const auto top = grid->topBox.toFloat();
    Path plate;
    // The top box rounds only its top corners, the mode plate only its bottom-left and the Smooth
    // plate only its bottom-right, so the three paths read as one rounded plate.
    plate.addRoundedRectangle (top.getX(), top.getY(), top.getWidth(), top.getHeight(), corner, corner, true, true, false,
                               false);
    plate.addRoundedRectangle ((float) x, (float) y, (float) (w - b), (float) h, corner, corner, false, false, true, false);
    plate.addRoundedRectangle ((float) smoothX, (float) y, (float) smoothW, (float) h, corner, corner, false, false, false,
                               true);
    panelPath.setPath (plate);

    // The caption takes 0.45 of the Smooth width. With smoothW = 120 that is 54, so the box starts
    // at smoothX + 58 and is 120 - 54 - 1 - 6 = 59 wide.
    const int captionW = jmin ((int) (0.45f * (float) smoothW), smoothW);
    Path caption;
    FxLayout::addTextOutline (caption, getBox (smoothBox).getName(), "Regular", 11.0f,
                              { (float) smoothX, (float) y, (float) captionW, (float) h }, Justification::centred);
    captionPath.setPath (caption);
    getBox (smoothBox).setBounds (smoothX + captionW + 4, row.getY() + 4,
                                  jmax (0, jmax (0, smoothW - captionW - 1) - 6), jmax (0, h - 6));
}

/*
 * Builds the overdrive/distortion panel and lays out its tone section. The constructor defines the
 * mode selector, the shared Drive/Gain/Mix knobs and three bipolar tone boxes, and hands them to
 * buildControls. startStep additionally enables the boxes' value pop-ups once an editor is found
 * above the panel. resized places the knobs and the mode strip, then draws the tone captions and
 * places the boxes, LO leftmost, in three columns.
 */
#include "FX_OdDistPnl.h"

#include "gui/base/VoEditorLink.h"
#include "gui/panels/FxValueTexts.h"

using namespace juce;
using namespace vo::fxtext;

FX_OdDistPnl::FX_OdDistPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_EffectPanelBase (id, title, tree, undo, hub)
{
    FxPanelControls c;
    c.width = width;
    c.selectors = { { .selector = &mode, .letter = "b", .initIndex = 0, .hiddenWhenOff = true } };
    c.knobs = vo::drive::driveGainMixKnobs ('c');
    // In each pair, the first text is the box's tooltip and the second its bound tooltip. The rows
    // run hi, mid, lo to match the order in which the boxes are pushed.
    const std::pair<const char*, const char*> tips[] = { { "Sets the hi gain", "Adjusts the high gain." },
                                                         { "Sets the mid gain", "Adjusts the mid gain." },
                                                         { "Sets the lo gain", "Adjusts the low gain." } };
    const char* const letters[] = { "f", "g", "h" };
    const char* const names[] = { "HI", "MID", "LO" };
    // The boxes are pushed as HI, MID, LO, so box index i matches BoxIndex hiBox = 0, midBox = 1
    // and loBox = 2.
    for (int i = 0; i < 3; ++i)
    {
        FxBoxDef box { .letter = letters[i], .name = names[i], .defaultValue = 0.5, .text = toneGainText,
                       .tooltip = tips[i].first, .boundTooltip = tips[i].second };
        box.numLines = 25;
        box.bipolar = true;
        box.resetByInitialize = true;
        c.boxes.push_back (box);
    }
    buildControls (std::move (c));
}

String FX_OdDistPnl::toneGainText (double x)
{
    // The comparison is exact, so only a value of exactly 0.5 (the default) shows "0 dB"; any
    // other value goes through gainText with 10.
    return x == 0.5 ? String ("0 dB") : gainText (x, 10.0);
}

void FX_OdDistPnl::startStep()
{
    FX_EffectPanelBase::startStep();
    // Without an editor above the panel, the pop-ups are left as the base step set them.
    if (auto* editor = VoEditorLink::findOf (*this))
        for (const int i : { hiBox, midBox, loBox })
            getBox (i).setPopupDisplayEnabled (true, true, &editor->getPopupParent(), popupHoverMs);
}

void FX_OdDistPnl::resized()
{
    const auto grid = layOutOneRowFrame (3);
    if (! grid)
        return;
    placeKnobs (*grid, {}, { driveKnob, gainKnob, mixKnob });
    const auto strip = grid->selectorRow;
    mode.setBounds (strip.getX() + 1, strip.getY() + 2, jmax (0, strip.getWidth() - 2),
                    jmax (0, jmax (0, strip.getHeight() - 1) - 2));

    // The tone section: the area less 4 at the sides and 20 at the top and the bottom; its top
    // 0.3 the captions, the rest the boxes; LO on the left third, MID and HI halving the rest.
    const auto a = grid->boxArea;
    // For a 200 x 100 area, r is 192 x 60, the caption band c is 18 high, and the LO, MID and HI
    // columns are each about 64 wide.
    const Rectangle<float> r (a.getX() + 4.0f, a.getY() + 20.0f, jmax (0.0f, a.getWidth() - 8.0f),
                              jmax (0.0f, a.getHeight() - 40.0f));
    const float c = jmin (0.3f * r.getHeight(), r.getHeight());
    const float right = jmin (0.666666f * r.getWidth(), r.getWidth());
    const float columnsX[] = { r.getX(), r.getRight() - right, r.getRight() - 0.5f * right };
    const float columnsW[] = { r.getWidth() - right, 0.5f * right, 0.5f * right };
    const int order[] = { loBox, midBox, hiBox };
    // The pad comes from the LO column's width and is used for all three boxes. A 64-wide column
    // gives int (4.48) = 4, so each box is 56 wide and 14 pixels shorter than its band.
    const int pad = (int) (0.07 * (double) roundToInt (columnsW[0]));
    Path captions;
    for (int i = 0; i < 3; ++i)
    {
        auto& box = getBox (order[i]);
        FxLayout::addTextOutline (captions, box.getName(), "Regular", 12.0f, { columnsX[i], r.getY(), columnsW[i], c },
                                  Justification::centredLeft);
        const Rectangle<float> band (columnsX[i], r.getY() + c, columnsW[i], r.getHeight() - c);
        const Rectangle<int> whole (roundToInt (band.getX()), roundToInt (band.getY()), roundToInt (band.getWidth()),
                                    roundToInt (band.getHeight()));
        box.setBounds (whole.getX() + pad, whole.getY() + 7, jmax (0, whole.getWidth() - 2 * pad),
                       jmax (0, whole.getHeight() - 14));
    }
    captionPath.setPath (captions);
}

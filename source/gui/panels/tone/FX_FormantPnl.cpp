/*
 * Implements the formant panel and its voice selector. The constructor builds the controls and the
 * Vowel box outline and starts the gate timer. The gate starts or stops the 60 ms poll. The poll
 * reads the unit's vowel and, on a change, redraws the letter into readoutArea through
 * updateVowelDisp. resized recomputes readoutArea and redraws the letter there, so the poll and
 * the layout share shownVowel and readoutArea.
 */
#include "FX_FormantPnl.h"

#include "gui/panels/FxDisplayPoll.h"
#include "gui/panels/FxValueTexts.h"

#include "core/MasterData.h"

using namespace juce;
using namespace vo::fxtext;

namespace
{
constexpr std::array<const char*, 5> vowels { "A", "E", "I", "O", "U" };
} // namespace

VowelModeButton::VowelModeButton() : FxPlainModeSelector ({ "Men", "Women", "Children" })
{
}

void VowelModeButton::resized()
{
    // The width less 2 is cut into three cells. At 200 wide, s = (int) (0.333333 x 198) = 65, so
    // the buttons sit at x 2, 67 and 132, each 63 wide, with a 2-pixel gap after each.
    const int s = (int) (0.333333f * (float) jmax (0, getWidth() - 2));
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (2 + i * s, 1, jmax (0, s - 2), jmax (0, getHeight() - 2));
}

//==============================================================================
FX_FormantPnl::FX_FormantPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_EffectPanelBase (id, title, tree, undo, hub)
{
    FxPanelControls c;
    c.width = width;
    // The selector is built with index -1; initialize later sets its hidden slider to 0.
    c.selectors = { { .selector = &mode, .letter = "b", .initIndex = -1, .hiddenWhenOff = true } };
    c.knobs = {
        { .letter = "c", .caption = "Vowel", .defaultValue = 0.0,
          .text = [] (double x) { return vowelLetter ((int) (4.0 * x)); },
          .tooltip = "Sets the vowel.", .step = 0.25 },
        { .letter = "d", .caption = "Smooth", .defaultValue = 0.5, .text = percentText,
          .tooltip = "Sets the smoothness of the vowel change." },
        { .letter = "e", .caption = "Gain", .defaultValue = 0.5, .text = [] (double x) { return gainText (x, 10.0); },
          .tooltip = "Sets the output gain.", .bipolar = true },
        { .letter = "f", .caption = "Mix", .defaultValue = 1.0, .text = percentText,
          .tooltip = "Adjusts the mix balance." },
    };
    buildControls (std::move (c));

    addAndMakeVisible (outline);
    outline.setFill (colours->panelBgColour);
    // Added after the controls, the outline lies above them. Letting clicks pass through keeps the
    // Vowel knob inside it usable.
    outline.setInterceptsMouseClicks (false, false);
    startSharedTimer (gateTimer, gateMs);
}

FX_FormantPnl::~FX_FormantPnl()
{
    stopTimer (pollTimer);
    stopTimer (gateTimer);
}

String FX_FormantPnl::vowelLetter (int index)
{
    // Clamping keeps an out-of-range value inside the array: 7 gives "U" and -1 gives "A".
    return vowels[(size_t) jlimit (0, (int) vowels.size() - 1, index)];
}

void FX_FormantPnl::initialize()
{
    FX_EffectPanelBase::initialize();
    // Sets the voices to index 0 ("Men") after the base has initialised; the slider's listeners
    // hear of it asynchronously.
    mode.hiddenSlider.setValue (0, sendNotificationAsync);
}

void FX_FormantPnl::timerCallback (int timerId)
{
    if (timerId == gateTimer)
    {
        if (vo::fxdisplay::mayPoll (*this, vo::fxdisplay::PollWhile::seenAndOn))
        {
            if (! isTimerRunning (pollTimer))
                startSharedTimer (pollTimer, pollMs);
        }
        else
        {
            stopTimer (pollTimer);
            shownVowel = -1; // drawn anew when the polling starts again
        }
        return;
    }
    if (timerId != pollTimer)
        return;
    // The float reading is truncated to an int, so the comparison with shownVowel is exact: a
    // reading of 2.9 counts as 2.
    const int v = (int) masterData.fxDispSigMap.get (unitId * 100 + 51);
    if (v == shownVowel)
        return;
    shownVowel = v;
    updateVowelDisp();
}

void FX_FormantPnl::updateVowelDisp()
{
    // While shownVowel is -1, the previous letter path stays as it is.
    if (shownVowel < 0)
        return;
    Path letter;
    FxLayout::addTextOutline (letter, vowelLetter (shownVowel), "Medium", 32.0f, readoutArea, Justification::centred);
    captionPath.setPath (letter);
}

void FX_FormantPnl::resized()
{
    const auto grid = layOutOneRowFrame (3);
    if (! grid)
        return;
    placeKnobs (*grid, {}, { smoothKnob, gainKnob, mixKnob });
    mode.setBounds (grid->selector);

    // The top box: the Vowel box on the left (outlined, with the knob below its caption's
    // room), the readout's plate on the right.
    const auto top = grid->topBox;
    const int x = top.getX(), y = top.getY(), w = top.getWidth(), h = top.getHeight();
    // The Vowel box keeps 67 pixels unless the top box is narrower; the readout gets what remains.
    const int boxW = jmin (vowelBoxWidth, w);
    const float corner = colours->unitCorner;
    Path box, boxOutline;
    // Only the top-left corner is rounded (the flags are in the order top-left, top-right,
    // bottom-left, bottom-right). Sitting 1 in and 3 smaller keeps the stroke inside the top box.
    box.addRoundedRectangle ((float) x + 1.0f, (float) y + 1.0f, (float) jmax (0, boxW - 3), (float) jmax (0, h - 3), corner,
                             corner, true, false, false, false);
    // Stroking turns the outline into a shape, which the DrawablePath fills in the panel colour
    // set in the constructor.
    PathStrokeType (1.0f, PathStrokeType::mitered, PathStrokeType::butt).createStrokedPath (boxOutline, box);
    outline.setPath (boxOutline);
    // The knob starts 19 below the box top, leaving room for the caption, and ends 20 above its
    // bottom.
    getKnob (vowelKnob).setBounds (x + 5, y + 19, jmax (0, boxW - 11), jmax (0, h - 39));

    readoutArea = { (float) (x + boxW + 1), (float) (y + 1), (float) jmax (0, w - boxW - 2), (float) jmax (0, h - 2) };
    const auto row = grid->selectorRow;
    Path plate;
    // The readout plate rounds only its top-right corner, and the selector row's plate rounds its
    // two bottom corners.
    plate.addRoundedRectangle ((float) (x + boxW), (float) y, (float) (w - boxW), (float) h, corner, corner, false, true,
                               false, false);
    plate.addRoundedRectangle ((float) row.getX(), (float) row.getY() + 1.0f, (float) row.getWidth(),
                               (float) jmax (0, row.getHeight() - 1), corner, corner, false, false, true, true);
    panelPath.setPath (plate);
    updateVowelDisp(); // the letter in the new readout area
}

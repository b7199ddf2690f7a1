/*
 * Keeps a row or stack of radio text buttons in step with a hidden slider bound to a unit
 * property. A click on a button that has just lit writes its index to the slider synchronously.
 * Changes to the slider's Value reach followSoon, which lights the matching button later, by timer
 * or by async update, without notifying anyone. setAttachment makes the property link and
 * registers the Value listener. The destructor stops the timer and any pending update, and drops
 * the listener and the looks.
 */
#include "FxModeSelector.h"

#include "gui/base/VoParamAttacher2.h"
#include "gui/base/VoProps.h"

using namespace juce;

FxModeSelector::FxModeSelector (Style s) : FxModeSelector (std::move (s), {})
{
}

// Buttons from makeButton get only their index and their click here, so their look, colours and
// parenting are up to the maker. The default buttons are fully set up below.
FxModeSelector::FxModeSelector (Style s, const ButtonMaker& makeButton) : style (std::move (s))
{
    const auto& c = *colours;
    // A transparent style keeps the panel colour at alpha 0, so off buttons show what lies behind.
    const auto offColour = style.transparentWhenOff ? c.panelBgColour.withAlpha (0.0f) : c.panelBgColour;

    for (int i = 0; i < style.labels.size(); ++i)
    {
        TextButton* b = nullptr;
        if (makeButton)
        {
            b = buttons.add (makeButton (i));
        }
        else
        {
            b = buttons.add (new TextButton());
            SharedGuiFuncs::initButton (*b, style.labels[i], true, 11.0f, style.cornerSize, radioGroup, c.btnOnColour,
                                        offColour, c.btnTextOnColour, c.btnTextOffColour, style.tooltip, *this);
            b->setLookAndFeel (&dirButtonLaf.get());
        }
        // buttonClicked reads this "index" property back to know which mode was chosen.
        b->getProperties().set ("index", i);
        b->onClick = [this, b] { buttonClicked (b); };
    }

    // Only a stacked pair is joined edge to edge; a stacked style with three labels falls through
    // to the side-by-side layout in resized.
    if (style.stacked && buttons.size() == 2)
    {
        buttons[0]->setConnectedEdges (Button::ConnectedOnBottom);
        buttons[1]->setConnectedEdges (Button::ConnectedOnTop);
    }

    hiddenSlider.setName (style.sliderName);
    hiddenSlider.setSliderStyle (Slider::LinearHorizontal);
    hiddenSlider.setTextBoxStyle (Slider::NoTextBox, false, 20, 20);
}

FxModeSelector::~FxModeSelector()
{
    // The timer and any pending update are stopped first, so no follow callback runs while the
    // slider and buttons are being torn down.
    stopTimer (followTimer);
    cancelPendingUpdate();
    hiddenSlider.getValueObject().removeListener (this);
    for (auto* b : buttons)
        b->setLookAndFeel (nullptr);
}

void FxModeSelector::setAttachment (ValueTree tree, UndoManager* undo, const Identifier& letter)
{
    // Clamped at 0 so that a selector with no buttons still binds to the range 0..0; three labels
    // give 0..2 with step 1.
    const int last = jmax (0, getNumModes() - 1);
    // The listener comes off before binding and goes back on afterwards, so it sits on the
    // slider's Value as it is once bound.
    hiddenSlider.getValueObject().removeListener (this);
    VoParamAttacher2::attachToSlider (tree, undo, letter, (float) style.defaultIndex, { 0.0, (double) last, 1.0 },
                                      hiddenSlider);
    hiddenSlider.getValueObject().addListener (this);

    current = jlimit (0, last, (int) hiddenSlider.getValue());
    // buttons[] gives nullptr out of range, so an empty selector lights nothing here.
    if (auto* b = buttons[current])
        b->setToggleState (true, dontSendNotification);
}

void FxModeSelector::buttonClicked (Button* b)
{
    // Clicking an off button first switches the lit one off, whose click ends here.
    if (b == nullptr || ! b->getToggleState())
        return;
    const int i = VoProps::integer (*b, "index", 0);
    if (i != current && i >= 0)
    {
        current = i;
        // current is set before the synchronous write, so a later afterDelay follow finds the
        // value already current and changes nothing.
        hiddenSlider.setValue ((double) i, sendNotificationSync);
    }
}

void FxModeSelector::sliderValueChanged (Slider*)
{
    followSoon();
}

void FxModeSelector::valueChanged (Value&)
{
    followSoon();
}

void FxModeSelector::followSoon()
{
    // Cancelling before triggering merges a burst into one update. In the timer branch, startTimer
    // restarts a running timer, so the button lights followAfterMs after the last change.
    if (style.follow == Follow::nextUpdate)
    {
        cancelPendingUpdate();
        triggerAsyncUpdate();
    }
    else
    {
        startTimer (followTimer, style.followAfterMs);
    }
}

void FxModeSelector::timerCallback (int timerId)
{
    if (timerId != followTimer)
        return;
    const int v = (int) hiddenSlider.getValue();
    // A value past the last index becomes current but lights no button; the radio group turns the
    // others off when a button lights.
    if (v != current && v >= 0)
    {
        current = v;
        if (auto* b = buttons[v])
            b->setToggleState (true, dontSendNotification);
    }
    // Stopped here so the timer fires once per burst of changes.
    stopTimer (followTimer);
}

void FxModeSelector::handleAsyncUpdate()
{
    const int v = (int) hiddenSlider.getValue();
    if (v == -1)
        return;
    // Unlike the timer path, every button is set explicitly, so any value other than -1 that has
    // no button leaves all buttons off.
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setToggleState (i == v, dontSendNotification);
    current = v;
}

void FxModeSelector::resized()
{
    const int w = getWidth(), h = getHeight();
    if (style.stacked && buttons.size() == 2)
    {
        // Halves with a one-pixel seam: for h = 37, c = 18, so the upper button is 0..18, the gap
        // is 1 and the lower button sits at y 19 with height 18; h = 0 gives empty buttons.
        const int c = (int) ((double) h * 0.5);
        const int upper = jmin (h, c);
        const int rest = h - upper;
        const int gap = jmin (1, rest);
        buttons[0]->setBounds (0, 0, w, upper);
        buttons[1]->setBounds (0, upper + gap, w, jmax (0, jmin (c, rest - gap)));
        return;
    }

    int x = 0;
    for (auto* b : buttons)
    {
        // Each button is 16 wide or whatever is left, and the 1-pixel gap is added only if room
        // remains. For w = 40 with three buttons, x runs 0, 17 and 34, and the last button is 6
        // wide.
        const int bw = jmin (sideBySideButtonWidth, jmax (0, w - x));
        b->setBounds (x, 0, bw, h);
        x += bw + jmin (1, jmax (0, w - x - bw));
    }
}

//==============================================================================
namespace
{
FxModeSelector::Style modeButtonRowStyle (const StringArray& labels)
{
    FxModeSelector::Style s;
    s.labels = labels;
    s.tooltip = "Selects the filter type";
    s.stacked = false;
    s.sliderName = "Waveform";
    s.follow = FxModeSelector::Follow::nextUpdate;
    return s;
}
} // namespace

// The maker runs inside the base constructor's loop, so it uses only base members (style, colours,
// radioGroup); the row's own look is applied afterwards in the body.
FxModeButtonRow::FxModeButtonRow (const StringArray& labels, double fontHeight)
    : FxModeSelector (modeButtonRowStyle (labels),
                      [this, fontHeight] (int index)
                      {
                          const auto& c = *colours;
                          auto* b = new TextButton();
                          addAndMakeVisible (b);
                          b->setButtonText (style.labels[index]);
                          b->setRadioGroupId (radioGroup);
                          b->setClickingTogglesState (true);
                          b->setTooltip (style.tooltip);
                          b->setColour (TextButton::buttonOnColourId, c.btnOnColour);
                          b->setColour (TextButton::buttonColourId, c.panelBgColour);
                          b->setColour (TextButton::textColourOnId, c.btnTextOnColour);
                          b->setColour (TextButton::textColourOffId, c.btnTextOffColour);
                          b->getProperties().set ("fnth", fontHeight);
                          return b;
                      })
{
    for (auto* b : buttons)
        b->setLookAndFeel (&modeButtonLaf.get());
}

FxModeButtonRow::~FxModeButtonRow()
{
    // The look goes with this class, before the base lets go of the buttons.
    for (auto* b : buttons)
        b->setLookAndFeel (nullptr);
}

void FxModeButtonRow::resized()
{
    // A third is taken as 0.333333 in single precision, as the rows were always measured.
    const float share = buttons.size() == 3 ? 0.333333f : 1.0f / (float) jmax (1, buttons.size());
    // With w = 50 and three buttons, 0.333333 × 48 truncates to 15 (an exact third would give 16),
    // so the buttons sit at x 2, 17 and 32, each 13 wide.
    const int d = jmax (0, (int) (share * (float) jmax (0, getWidth() - 2)));
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (2 + i * d, 1, jmax (0, d - 2), jmax (0, getHeight() - 2));
}

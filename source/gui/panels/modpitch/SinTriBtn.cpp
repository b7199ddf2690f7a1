/*
 * Builds the wave-shape icon selectors: an FxModeSelector whose buttons are AniButtons, each
 * labelled with its index's icon text and drawn with a shared wave-button look. The buttons sit
 * side by side inside a one-pixel frame. SinTriBtn is this selector with two icons, sine first and
 * triangle second.
 */
#include "SinTriBtn.h"

#include "gui/base/VoParamAttacher2.h"

using namespace juce;

namespace
{
// The style asks for index 0 as the default, square corners, buttons in a row rather than stacked,
// the hidden slider named "ClockType" and the class's follow delay.
FxModeSelector::Style waveStyle (const StringArray& icons)
{
    FxModeSelector::Style s;
    s.labels = icons;
    s.defaultIndex = 0;
    s.cornerSize = 0.0f;
    s.stacked = false;
    s.sliderName = "ClockType";
    s.followAfterMs = WaveIconSelector::followAfterMs;
    return s;
}
} // namespace

WaveIconSelector::WaveIconSelector (const StringArray& icons)
    : FxModeSelector (waveStyle (icons),
                      [this, icons] (int index)
                      {
                          // The base calls this factory once per index; the shared radio group
                          // lets only one button stay lit, and the same brightening applies
                          // whether a button is on or off.
                          auto* b = new AniButton();
                          SharedGuiFuncs::initButton (*b, icons[index], true, 12.0f, 0.0f, radioGroup,
                                                      Colour (onColour), Colour (offColour), Colour (textOnColour),
                                                      Colour (textOffColour), {}, *this);
                          b->baseOnColour = Colour (onColour);
                          b->baseColour = Colour (offColour);
                          b->onBrighten = 0.2f;
                          b->offBrighten = 0.2f;
                          return b;
                      })
{
    for (auto* b : buttons)
    {
        // Connected edges on both sides make the buttons draw as one strip.
        b->setLookAndFeel (&waveButtonLaf.get());
        b->setConnectedEdges (Button::ConnectedOnLeft | Button::ConnectedOnRight);
    }
}

WaveIconSelector::~WaveIconSelector()
{
    // The look goes with this class, before the base lets go of the buttons.
    for (auto* b : buttons)
        b->setLookAndFeel (nullptr);
}

// The cast holds because the factory makes every button an AniButton.
AniButton& WaveIconSelector::getWaveButton (int index)
{
    return static_cast<AniButton&> (getButton (index));
}

void WaveIconSelector::resized()
{
    const int w = jmax (0, getWidth() - 2), h = jmax (0, getHeight() - 2);
    // With two buttons and a width of 102, w is 100 and bw is 50; with three buttons bw is 33 and
    // the pixel left over stays unused at the right.
    const int bw = (int) ((float) w * (1.0f / (float) jmax (1, buttons.size()))); // a half, a quarter: exact
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (1 + i * bw, 1, bw, h);
}

SinTriBtn::SinTriBtn() : WaveIconSelector ({ "0", "4" }) {}

#include "SinTriBtn.h"

#include "gui/base/VoParamAttacher2.h"

using namespace juce;

namespace
{
FxModeSelector::Style waveStyle()
{
    FxModeSelector::Style s;
    s.labels = { "0", "4" }; // the wave-shape icons of sine and triangle
    s.defaultIndex = SinTriBtn::sine;
    s.cornerSize = 0.0f;
    s.stacked = false;
    s.sliderName = "ClockType";
    s.followAfterMs = SinTriBtn::followAfterMs;
    return s;
}
} // namespace

SinTriBtn::SinTriBtn()
    : FxModeSelector (waveStyle(),
                      [this] (int index)
                      {
                          auto* b = new AniButton();
                          SharedGuiFuncs::initButton (*b, index == sine ? "0" : "4", true, 12.0f, 0.0f, radioGroup,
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
        b->setLookAndFeel (&waveButtonLaf.get());
        b->setConnectedEdges (Button::ConnectedOnLeft | Button::ConnectedOnRight);
    }
}

SinTriBtn::~SinTriBtn()
{
    // The look goes with this class, before the base lets go of the buttons.
    for (auto* b : buttons)
        b->setLookAndFeel (nullptr);
}

AniButton& SinTriBtn::getWaveButton (int index)
{
    return static_cast<AniButton&> (getButton (index));
}

void SinTriBtn::resized()
{
    const int w = jmax (0, getWidth() - 2), h = jmax (0, getHeight() - 2);
    const int bw = (int) ((float) w * 0.5f);
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (1 + i * bw, 1, bw, h);
}

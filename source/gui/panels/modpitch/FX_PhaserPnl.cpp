/*
 * Builds the phaser's panel and its stage selector. PhaserStgBtn is a mode selector whose buttons
 * a factory lambda makes with the wave buttons' colours and a stage look, laid side by side in
 * fifths of its width. FX_PhaserPnl adds that selector to the sync-LFO base's controls and gives
 * Center its own text. Its resized draws the "STAGE" caption and places the selector in the top
 * box, which here holds no filter boxes.
 */
#include "FX_PhaserPnl.h"

#include "gui/base/VoParamAttacher2.h"
#include "gui/panels/FxValueTexts.h"

#include <cmath>

using namespace juce;
using namespace vo::fxtext;

namespace
{
FxModeSelector::Style stageStyle()
{
    FxModeSelector::Style s;
    for (int i = 0; i < PhaserStgBtn::numStages; ++i)
        s.labels.add (String (2 * i + 4));
    s.cornerSize = 0.0f;
    s.stacked = false;
    s.sliderName = "ClockType";
    s.followAfterMs = SinTriBtn::followAfterMs;
    return s;
}
} // namespace

PhaserStgBtn::PhaserStgBtn()
    : FxModeSelector (stageStyle(),
                      [this] (int index)
                      {
                          auto* b = new AniButton();
                          SharedGuiFuncs::initButton (*b, style.labels[index], true, 12.0f, 0.0f, radioGroup,
                                                      Colour (SinTriBtn::onColour), Colour (SinTriBtn::offColour),
                                                      Colour (SinTriBtn::textOnColour), Colour (SinTriBtn::textOffColour),
                                                      {}, *this);
                          b->baseOnColour = Colour (SinTriBtn::onColour);
                          b->baseColour = Colour (SinTriBtn::offColour);
                          b->onBrighten = 0.2f;
                          b->offBrighten = 0.2f;
                          return b;
                      })
{
    for (auto* b : buttons)
    {
        b->setLookAndFeel (&stageButtonLaf.get());
        // Joined on both sides, the buttons draw as one continuous bar.
        b->setConnectedEdges (Button::ConnectedOnLeft | Button::ConnectedOnRight);
    }
}

PhaserStgBtn::~PhaserStgBtn()
{
    // stageButtonLaf is destroyed after this body, so each button drops it first.
    for (auto* b : buttons)
        b->setLookAndFeel (nullptr);
}

void PhaserStgBtn::resized()
{
    // A one-pixel border is kept, and each button is a fifth of the inner width, cut to whole
    // pixels. A 105 px selector gives w = 103 and bw = 20, with buttons at x = 1, 21, 41 and so
    // on.
    const int w = jmax (0, getWidth() - 2), h = jmax (0, getHeight() - 2);
    const int bw = (int) ((float) w * 0.2f);
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (1 + i * bw, 1, bw, h);
}

//==============================================================================
String FX_PhaserPnl::centerText (double x)
{
    // f starts at 100 Hz at x = 0, as 10^2. Below 1000 it shows whole hertz, cut, not rounded.
    const double f = std::pow (10.0, 2.0 + 2.079181246047625 * x);
    const int whole = (int) f;
    if (whole < 1000)
        return String (whole) + " Hz";
    // Integer division drops the last digit first: 1234 Hz gives 123, then 1.23 kHz.
    return String ((double) (whole / 10) / 100.0) + " kHz";
}

FX_PhaserPnl::FX_PhaserPnl (int id, const String& title, const ValueTree& tree, UndoManager& undo, MasterData& hub)
    : FX_SyncLfoPanelBase (id, title, tree, undo, hub)
{
    auto c = syncLfoControls ("j");
    // The stage selector is appended after the base's own selectors, with letter "i" before the
    // base's "j". It starts on the first stage count and hides while the unit is off.
    c.selectors.push_back ({ .selector = &stages, .letter = "i", .initIndex = 0, .hiddenWhenOff = true });
    c.knobs = {
        rateKnobDef ("c", 0.4, 40.0),
        { .letter = "d", .caption = "Center", .defaultValue = 0.481, .text = centerText,
          .tooltip = "Sets the center frequency." },
        { .letter = "e", .caption = "Depth", .defaultValue = 0.5, .text = percentText,
          .tooltip = "Sets the modulation depth." },
        { .letter = "f", .caption = "FB", .defaultValue = 0.4, .text = percentText,
          .tooltip = "Sets the feedback level." },
        { .letter = "g", .caption = "Stereo", .defaultValue = 0.1, .text = percentText,
          .tooltip = "Sets the stereo width." },
        { .letter = "h", .caption = "Mix", .defaultValue = 1.0, .text = percentText,
          .tooltip = "Adjusts the mix balance." },
    };
    // No boxes are set, which leaves the top box free for the stage caption and selector that
    // resized places.
    buildControls (std::move (c));
}

void FX_PhaserPnl::resized()
{
    const auto grid = layOutSyncRow();
    if (! grid)
        return;

    // "STAGE" in the left 0.21 of the top box (less 4 at each side), its top 0.3; the stage
    // selector in the rest, rounded to whole pixels and trimmed: 0.06 of its width on the left,
    // 0.2 of its height at the top and the bottom.
    const auto area = grid->boxArea;
    // A box narrower than 8 px gives a negative inner width, and both widths are then held at 0. A
    // 108 px box gives inner 100, a 21 px caption and a 79 px band.
    const float inner = area.getWidth() - 8.0f;
    const float captionWidth = inner > 0.0f ? 0.21f * inner : 0.0f;
    const float bandWidth = inner > 0.0f ? inner - captionWidth : 0.0f;
    const float x = area.getX() + 4.0f;

    // The word is squeezed down to 0.8 of its width (not only 0.9, as the other captions): our
    // glyphs run wider than the band was made for, and at 0.9 it would be cut to "STA...".
    Path caption;
    FxLayout::addTextOutline (caption, "STAGE", "Regular", 11.0f, { x, area.getY(), captionWidth, 0.3f * area.getHeight() },
                              Justification::centredLeft, stageCaptionSqueeze);
    captionPath.setPath (caption);

    const auto band = Rectangle<float> (x + captionWidth, area.getY(), bandWidth, area.getHeight()).toNearestInt();
    // A 79 x 40 band gives left = (int) 4.74 = 4 and edge = 8, so the selector is 75 x 24 at (4,
    // 8) inside the band. The jmax calls keep both sizes from going negative.
    const int left = jmin (band.getWidth(), (int) (0.06 * band.getWidth())),
              edge = (int) (0.2 * band.getHeight());
    stages.setBounds (band.getX() + left, band.getY() + edge, jmax (0, band.getWidth() - left),
                      jmax (0, band.getHeight() - 2 * edge));
}

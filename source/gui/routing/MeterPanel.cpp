/*
 * Builds the meter block: the input and output level meters with a dB scale between them, a
 * vertical gain slider beside each meter and a rotary Mix control under them, the three controls
 * bound to parameters. The constructor adds the children, binds the controls and defers their
 * pop-up setup. resized works out every bound from the width, height and the footer height read
 * once at construction. It then turns the slider labels and the scale numbers into glyph outlines
 * held by two DrawablePaths.
 */
#include "MeterPanel.h"

#include "gui/base/VoGuiTiming.h"
#include "gui/base/VoTypefaces.h"

using namespace juce;

MeterPanel::MeterPanel (AudioProcessorValueTreeState& params, const LevTracker& input, const LevTracker& output)
    : footerHeight (colours->meterFooterHeight), inMeter (input), outMeter (output)
{
    // Both outline paths ignore clicks, so a press on a label or number reaches whatever lies
    // beneath it.
    for (auto* path : { &scalePath, &labelPath })
    {
        path->setFill (Colour (textColour));
        path->setInterceptsMouseClicks (false, false);
    }
    // Children added later are drawn on top. The sliders are added in setUpControl after these, so
    // they sit above the meters and outlines.
    for (Component* c : { static_cast<Component*> (&inMeter), static_cast<Component*> (&outMeter),
                          static_cast<Component*> (&scalePath), static_cast<Component*> (&labelPath) })
        addAndMakeVisible (c);

    const Colour gainOutline (0xff303030), gainThumb (0xffa0a0a0);
    setUpControl (inSlider, "In", "Adjusts the input gain", sliderLaf.get(), Slider::LinearVertical, gainOutline, gainThumb);
    setUpControl (outSlider, "Out", "Adjusts the output gain", sliderLaf.get(), Slider::LinearVertical, gainOutline, gainThumb);
    for (auto* s : { &inSlider, &outSlider })
        s->setColour (Slider::trackColourId, Colour (0xff808080));

    auto& mix = mixKnob;
    setUpControl (mix, "Mix", "Adjusts the mix balance", numboxLaf.get(), Slider::RotaryHorizontalVerticalDrag,
                  Colour (0xff686868), Colour (0x00dddddd));
    mix.getProperties().set ("outline", 1);
    mix.getProperties().set ("fnth", 14.0);
    mix.getProperties().set ("numlines", mixSegments);
    // The final true makes the knob stop at its end angle rather than wrap round past it.
    mix.setRotaryParameters (3.926991f, 8.639380f, true);

    numboxLaf->setColour (BubbleComponent::backgroundColourId, Colour (bubbleColour));

    // The position in this array is the index into attachments. An id the state does not hold
    // leaves that slot null and its slider unbound.
    const std::array<std::pair<const char*, Slider*>, 3> bindings { { { "Z_i", &inSlider }, { "Z_j", &outSlider },
                                                                      { "Z_p", &mixKnob } } };
    for (size_t i = 0; i < bindings.size(); ++i)
        if (auto* parameter = params.getParameter (bindings[i].first))
            attachments[i] = std::make_unique<SliderParameterAttachment> (*parameter, *bindings[i].second,
                                                                          params.undoManager);

    VoGuiTiming::callAfterDelayIfAlive (this, popupDelayMs, [this] { setUpPopups(); });
}

MeterPanel::~MeterPanel()
{
    // Detaches the parameters from the sliders before the sliders' look-and-feel pointers are
    // cleared.
    for (auto& a : attachments)
        a.reset();
    for (auto* s : { &inSlider, &outSlider, &mixKnob })
        s->setLookAndFeel (nullptr);
}

void MeterPanel::setUpControl (AniSlider& s, const String& name, const String& tooltip, LookAndFeel& laf,
                               Slider::SliderStyle style, Colour outline, Colour thumb)
{
    addAndMakeVisible (s);
    s.setName (name);
    s.setTooltip (tooltip);
    s.setLookAndFeel (&laf);
    s.setSliderStyle (style);
    s.setTextBoxStyle (Slider::NoTextBox, false, 20, 20);
    s.setMouseCursor (MouseCursor::UpDownResizeCursor);
    s.setColour (Slider::textBoxBackgroundColourId, colours->panelBgColour);
    s.setColour (Slider::rotarySliderOutlineColourId, outline);
    s.setColour (Slider::textBoxOutlineColourId, Colour (0x00a0a0a0));
    s.setColour (Slider::thumbColourId, thumb);
    s.setColour (Slider::textBoxTextColourId, Colour (0xffdddddd));
}

void MeterPanel::setUpPopups()
{
    // A slider sets up its pop-up (shown in the editor window while dragged or hovered, with
    // no time-out) whenever its enablement is set, once it finds the window among its parents.
    for (auto* s : { &inSlider, &outSlider, &mixKnob })
        s->enablementChanged();
}

void MeterPanel::resized()
{
    const int W = getWidth(), H = getHeight();
    const int Hh = jmax (0, H - 8);
    // The footer never takes more than the height there is, so a short panel gives the meters zero
    // height, never a negative one.
    const int m = jmin (footerHeight, Hh);
    const int Hs = Hh - m;
    const int Ybot = 4 + Hs;

    const int a = jmin ((int) (0.4f * (float) W), W);
    // b never exceeds what is left after a, so the scale width c is never negative. For W = 100, a
    // = 40, b = 40 and c = 20 at x = 40.
    const int b = jmin (a, W - a);
    const int c = W - a - b;
    scaleArea = Rectangle<int> (a, 4, c, Hs).toFloat();

    const int a2 = jmin ((int) (0.5f * (float) a), a);
    inMeter.setBounds (a - a2, 4, a2, Hs);
    // With H = 300 and a footer of 60: Hh = 292, Hs = 232, Hs2 = 238 and k = 19. The In slider is
    // then 219 high and its label strip starts at y = 221.
    const int Hs2 = jmax (0, Hs - 2) + 8;
    const int k = jmin ((int) (0.08f * (float) Hs2), Hs2);
    // The slider takes what is left of the left column beside the meter, less a margin. For a = 40
    // and a2 = 20, sw = 18 − 6 = 12.
    const int sw = jmax (0, jmax (0, a - a2 - 2) - 6);
    inSlider.setBounds (1, 1, sw, Hs2 - k);

    const int b2 = jmin ((int) (0.5f * (float) b), b);
    outMeter.setBounds (W - b, 4, b2, Hs);
    const int sw2 = jmax (0, jmax (0, b - b2 - 2) - 6);
    // The Out slider starts 7 px right of the output meter; for W = 100, outX = 60 + 20 + 7 = 87.
    const int outX = W - b + b2 + 7;
    outSlider.setBounds (outX, 1, sw2, Hs2 - k);

    const int W8 = jmax (0, W - 8);
    const int t = jmin ((int) (0.23f * (float) W8), W8);
    const int mh = jmax (0, jmax (0, m - 5) - 4);
    // The knob takes the footer below the meters, left of the Mix label's width t. For W = 100
    // that gives x 4, width 71, and for m = 60 a height of 51.
    mixKnob.setBounds (4, Ybot + 11, W8 - t, mh);

    GlyphArrangement labels;
    const auto label = [&labels] (const char* text, float size, Rectangle<int> r, Justification j)
    {
        // One line per label, squeezed horizontally to no less than 0.9 of its width before it is
        // cut.
        labels.addFittedText (VoFont::withPointHeight ("Bold", size), text, (float) r.getX(), (float) r.getY(),
                              (float) r.getWidth(), (float) r.getHeight(), j, 1, 0.9f);
    };
    const int labelY = 2 + Hs2 - k, labelH = jmax (0, k - 1);
    label ("In", 11.0f, { 1, labelY, sw, labelH }, Justification::centred);
    label ("Out", 11.0f, { outX, labelY, sw2, labelH }, Justification::centred);
    label ("Mix", 12.0f, { 8 + W8 - t, Ybot + 11, jmax (0, t - 4), mh }, Justification::centredRight);
    Path labelOutlines;
    labels.createPath (labelOutlines);
    labelPath.setPath (labelOutlines);

    // Each number is centred on the row of its level on the meters beside it, which span
    // the scale area's height from LevMeter::topDb to LevMeter::bottomDb.
    GlyphArrangement numbers;
    // Each number's box is about a twelfth of the height above the footer, one per scale row. For
    // H = 300 and a footer of 60, step = 20, so each number is centred in a box 20 px high.
    const float step = (float) jmax (0, H - footerHeight) * 0.0833333f;
    const float span = LevMeter::topDb - LevMeter::bottomDb;
    for (int n = 0; n < scaleRows; ++n)
    {
        const float level = (float) (6 - 6 * n);
        // Linear map from dB to y: a level equal to topDb lands at the scale area's top and one
        // equal to bottomDb at its bottom. Rows run from 6 for n = 0 to −60 for n = 11, matching
        // scaleText.
        const float y = scaleArea.getY() + (LevMeter::topDb - level) / span * scaleArea.getHeight();
        numbers.addFittedText (VoFont::withPointHeight ("Bold", 10.0f), scaleText (n), scaleArea.getX(),
                               y - step / 2.0f, scaleArea.getWidth(), step, Justification::centred, 1, 0.9f);
    }
    Path numberOutlines;
    numbers.createPath (numberOutlines);
    scalePath.setPath (numberOutlines);
}

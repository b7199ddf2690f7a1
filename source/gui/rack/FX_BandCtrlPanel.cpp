/*
 * Builds one lane's control strip and keeps its name current. Each toggle and knob is bound to its
 * lane's host parameter through an attachment, but only when the parameter state knows that ID.
 * The knobs' value texts then replace the bindings' own. The name starts from the lane index and
 * is replaced, after relabelDelayMs, by one derived from the band mode and routing parameters. It
 * is drawn as glyph outlines into labelPath, so every layout change and every rename redraws it
 * through updateDispTxt.
 */
#include "FX_BandCtrlPanel.h"

#include "gui/base/VoEditorLink.h"
#include "gui/base/VoGuiTiming.h"
#include "gui/base/VoParamAttacher2.h"
#include "gui/base/VoTypefaces.h"

#include <cmath>
#include <cstdio>

using namespace juce;

namespace
{
const Colour nameColour { 0xffeeeeee };
const Colour knobTextColour { 0xffd0d0d0 }, knobThumbColour { 0xff909090 }, knobOutlineColour { 0xff707070 };
constexpr float knobFontSize = 0.8f;

// A number as the framework's default conversion writes it: at most six significant digits,
// no trailing zeros (whole numbers without decimals).
String shortNumber (double v)
{
    // "%.6g" keeps six significant digits and drops trailing zeros: 6.0 gives "6", -3.25 gives
    // "-3.25", 0.5 gives "0.5".
    char text[32];
    std::snprintf (text, sizeof (text), "%.6g", v);
    return text;
}
} // namespace

FX_BandCtrlPanel::ParameterIds FX_BandCtrlPanel::parameterIdsOf (int laneIndex)
{
    // One row of IDs per lane, in the order mute, solo, bypass, gain, mix of ParameterIds.
    static constexpr ParameterIds ids[3] = { { "C_a", "C_b", "C_c", "C_d", "C_m" },
                                             { "C_e", "C_f", "C_g", "C_h", "C_n" },
                                             { "C_i", "C_j", "C_k", "C_l", "C_o" } };
    // An index outside 0..2 takes the nearest row: -1 reads lane 0's IDs, 5 reads lane 2's.
    return ids[jlimit (0, 2, laneIndex)];
}

FX_BandCtrlPanel::FX_BandCtrlPanel (int laneIndex, AudioProcessorValueTreeState& params, ValueTree, UndoManager&,
                                    MasterData&)
    : lane (laneIndex), parameters (params)
{
    labelPath.setFill (nameColour);
    addAndMakeVisible (labelPath);
    // Only the first name; bndAndRouteChanged replaces it once the delayed call below runs.
    static const char* const firstNames[3] = { "HIGH", "MID", "LOW" };
    laneName = firstNames[jlimit (0, 2, lane)];

    setUpToggle (muteButton, "M", "1010", "Clicking on this button switches this FX lane to mute mode.");
    setUpToggle (soloButton, "S", "0000", "Clicking on this button switches this FX lane to solo mode.");
    setUpToggle (bypassButton, "B", "0101", "Clicking on this button switches this FX lane to bypass mode.");

    // A parameter the state does not know leaves its control unbound.
    const auto ids = parameterIdsOf (lane);
    // A missing ID leaves that attachment slot null, and the button then keeps its unbound state.
    const auto bindButton = [&] (size_t i, const char* id, Button& b)
    {
        if (parameters.getParameter (id) != nullptr)
            buttonAttachments[i] = std::make_unique<AudioProcessorValueTreeState::ButtonAttachment> (parameters, id, b);
    };
    bindButton (0, ids.mute, muteButton);
    bindButton (1, ids.solo, soloButton);
    bindButton (2, ids.bypass, bypassButton);

    setUpKnob (gainKnob, "Gain", "Sets the track gain.");
    gainKnob.getProperties().set ("center", 1); // the arc starts at the centre
    if (parameters.getParameter (ids.gain) != nullptr)
        gainAttachment = std::make_unique<AudioProcessorValueTreeState::SliderAttachment> (parameters, ids.gain, gainKnob);
    // After the binding, whose text function it replaces.
    gainKnob.textFromValueFunction = [] (double x) { return laneGainText (x); };
    // Rewrites the shown text at once with the new function; without this it would stay in the
    // binding's format until the value moves.
    gainKnob.updateText();

    setUpKnob (mixKnob, "Mix", "Adjusts the track mix.");
    if (parameters.getParameter (ids.mix) != nullptr)
        mixAttachment = std::make_unique<AudioProcessorValueTreeState::SliderAttachment> (parameters, ids.mix, mixKnob);
    mixKnob.textFromValueFunction = [] (double x) { return laneMixText (x); };
    // Same as for the gain knob: the text is redone now with the per-cent format.
    mixKnob.updateText();

    // The knobs' value bubbles come with their own set-up (AniSlider) once an editor holds them.
    VoGuiTiming::callAfterDelayIfAlive (this, relabelDelayMs, [this] { bndAndRouteChanged(); });
}

// Resetting the looks leaves no control pointing at the shared look-and-feel objects held by this
// panel's members.
FX_BandCtrlPanel::~FX_BandCtrlPanel()
{
    // The bindings go before their controls.
    gainAttachment.reset();
    mixAttachment.reset();
    for (auto& a : buttonAttachments)
        a.reset();
    for (auto* b : { &muteButton, &soloButton, &bypassButton })
        b->setLookAndFeel (nullptr);
    for (auto* k : { &gainKnob, &mixKnob })
        k->setLookAndFeel (nullptr);
}

void FX_BandCtrlPanel::setUpToggle (AniButton& button, const String& caption, const String& cornerFlags,
                                    const String& tooltip)
{
    const auto& c = *colours;
    // The "off" fill is the panel background brightened by 0.1; it is both the initial off colour
    // and the base the hover brightening starts from.
    const auto off = c.panelBgColour.brighter (0.1f);
    SharedGuiFuncs::initButton (button, caption, true, buttonFontHeight, c.btnCorner, 0, c.btnOnColour, off,
                                c.btnTextOnColour, c.btnTextOffColour, tooltip, *this);
    button.setLookAndFeel (&buttonLaf.get());
    button.baseOnColour = c.btnOnColour;
    button.baseColour = off;
    button.onBrighten = hoverBrightOn;
    button.offBrighten = hoverBrightOff;
    button.getProperties().set ("cnrflg", cornerFlags);
}

void FX_BandCtrlPanel::setUpKnob (AniSlider& knob, const String& name, const String& tooltip)
{
    SharedGuiFuncs::initKnob (knob, name, knobTextColour, knobThumbColour, knobOutlineColour, knobFontSize, *this);
    knob.setLookAndFeel (&knobLaf.get());
    knob.setTextBoxStyle (Slider::NoTextBox, false, 20, 10);
    knob.setTooltip (tooltip);
}

//==============================================================================
String FX_BandCtrlPanel::laneGainText (double x)
{
    // Maps 0..1 onto -1200..+1200 hundredths of a dB, floored, then to dB. For x = 0.75 this gives
    // 600, so "+6 dB". For x = 0.25 it gives "-6 dB". For x = 0.5 it gives "0 dB" with no sign.
    // Just above the centre, x = 0.5001 floors to 0 and shows "+0 dB".
    const double g = std::floor (2400.0 * x - 1200.0) * 0.01;
    return (x > 0.5 ? "+" : "") + shortNumber (g) + " dB";
}

String FX_BandCtrlPanel::laneMixText (double x)
{
    // Floored per cent: x = 0.456 gives floor(45.6) = 45, so "45 %"; x = 1 gives "100 %".
    return shortNumber (std::floor (100.0 * x)) + " %";
}

String FX_BandCtrlPanel::laneNameFor (int laneIndex, int bandMode, int routing)
{
    // Examples: mode 0 with lane 1 and routing 2 gives "PRE", routing 3 "POST", any other routing
    // "B". Mode 1 with lane 1 and routing 0 gives "PRE", any other routing "POST". Any mode other
    // than 0 and 1 gives HIGH/MID/LOW by lane.
    switch (bandMode)
    {
        case 0:
            if (laneIndex == 1)
                return routing == 2 ? "PRE" : routing == 3 ? "POST" : "B";
            return laneIndex == 0 ? "A" : "C";
        case 1:
            if (laneIndex == 1)
                return routing == 0 ? "PRE" : "POST";
            return laneIndex == 0 ? "HIGH" : "LOW";
        default:
            return laneIndex == 0 ? "HIGH" : laneIndex == 1 ? "MID" : "LOW";
    }
}

void FX_BandCtrlPanel::bndAndRouteChanged()
{
    int mode = 0, routing = 0;
    // Outside an editor nothing is read, so lane 0 becomes "A", lane 1 "B" and lane 2 "C".
    if (VoEditorLink::findOf (*this) != nullptr)
    {
        const auto raw = [this] (const char* id)
        {
            const auto* v = parameters.getRawParameterValue (id);
            // A missing parameter counts as 0; a raw value is truncated to int, so 1.9 reads as 1.
            return v != nullptr ? (int) v->load() : 0;
        };
        // Only modes 0 and 1 have a routing parameter; in any other mode routing stays 0, which
        // laneNameFor ignores there.
        mode = raw ("Z_a");
        if (mode == 0)
            routing = raw ("Z_h");
        else if (mode == 1)
            routing = raw ("Z_g");
    }
    laneName = laneNameFor (lane, mode, routing);
    updateDispTxt();
}

void FX_BandCtrlPanel::updateDispTxt()
{
    Path glyphs;
    // Before the first layout labelBounds is empty, so the path is set empty rather than fitted
    // into a zero-sized box.
    if (! labelBounds.isEmpty())
    {
        GlyphArrangement arrangement;
        // Fitted on one line, centred, and squeezed sideways down to nameMinHorizontalScale before
        // the framework shortens the text.
        arrangement.addFittedText (VoFont::withPointHeight ("Medium", nameHeight), laneName, labelBounds.getX(),
                                   labelBounds.getY(), labelBounds.getWidth(), labelBounds.getHeight(),
                                   Justification::centred, 1, nameMinHorizontalScale);
        arrangement.createPath (glyphs);
    }
    labelPath.setPath (glyphs);
}

//==============================================================================
void FX_BandCtrlPanel::resized()
{
    // Worked layout for a 120 x 100 strip. t = 25 and m = 22.5, so the name box starts at x = 22.5
    // and is 75 wide. k = 28 and the buttons are 18 high at y = 27, at x = 4, 27 and 50, each 22
    // wide. Knobs start at r = 55 with height 39; gain is at x = 2 and mix at x = 62, each 56
    // wide.
    const int W = getWidth(), H = getHeight();
    const int t = jmin (H, 25);
    const float m = jmin ((float) W, 0.9f * (float) t);
    labelBounds = { m, 0.0f, jmax (0.0f, (float) W - 2.0f * m), (float) t };

    const int k = jmin (H - t, 28);
    const int b = jmax (0, k - 10);
    int x = 4, rest = jmax (0, W - 8);
    for (auto* button : { &muteButton, &soloButton, &bypassButton })
    {
        // Each button takes up to 22 px of what remains of W - 8, so a narrow strip shrinks the
        // later buttons first, down to zero width.
        const int w = jmin (22, rest);
        button->setBounds (x, t + 2, w, b);
        x += w + 1;
        rest = jmax (0, rest - w - 1);
    }

    const int r = t + k + 2;
    const int kh = jmax (0, H - t - k - 8);
    const int hw = jmin (W, (int) (0.5 * W));
    gainKnob.setBounds (2, r, jmax (0, hw - 4), kh);
    mixKnob.setBounds (hw + 2, r, jmax (0, W - hw - 4), kh);

    // labelBounds has just changed, so the name's glyphs are fitted again.
    updateDispTxt();
}

/*
 * Draws a family of custom buttons. Each VoCLAF_* class overrides drawButtonBackground and
 * drawButtonText, and several paint everything in the background pass and leave the text pass
 * empty. Shared helpers pick colours from the button's TextButton colour ids, build rounded
 * outlines whose corners follow either the connected edges or a four-character flag string, and
 * fit icon paths into boxes. Per-button settings are read through VoProps by key (wave, typ,
 * svgname, scale, cnr, fnth and others), each with a default. Icons come either from embedded
 * blobs, loaded through VoIcons::load on every paint, or from the wave, gate and figure shape sets
 * held in the members waves, gates and figures.
 */
#include "VoCLAF_Buttons.h"

#include "gui/base/VoProps.h"
#include "gui/base/VoTypefaces.h"
#include "gui/icons/VoIconPaths.h"

using namespace juce;
using VoIcons::box;
using VoIcons::reducedBy;

namespace VoButtonLook
{
// Lit while toggled on or while the mouse holds it down, so a momentary press shows the same on
// colours as a toggled state.
bool isLit (const Button& b) noexcept
{
    return b.getToggleState() || b.isDown();
}

// These read the button's TextButton colour ids. JUCE's findColour falls back to parent components
// and then the look-and-feel when the button sets no value of its own.
Colour buttonColour (const Button& b) { return b.findColour (TextButton::buttonColourId); }
Colour onColour (const Button& b) { return b.findColour (TextButton::buttonOnColourId); }
Colour textOn (const Button& b) { return b.findColour (TextButton::textColourOnId); }
Colour textOff (const Button& b) { return b.findColour (TextButton::textColourOffId); }

// A corner is rounded only when neither of its two edges is connected to a neighbour. For example,
// a button connected on its left gets square top-left and bottom-left corners and round right
// corners, so grouped buttons join flush.
Path connectedRoundedRect (const Button& b, Rectangle<float> r, float corner)
{
    const bool left = b.isConnectedOnLeft(), right = b.isConnectedOnRight();
    const bool top = b.isConnectedOnTop(), bottom = b.isConnectedOnBottom();
    Path p;
    p.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), corner, corner, ! (left || top),
                           ! (right || top), ! (left || bottom), ! (right || bottom));
    return p;
}

// Character i of flags controls corner i in the order top-left, top-right, bottom-left,
// bottom-right. A character that parses to a number above zero rounds that corner; any other or
// missing character leaves it square. So "1001" rounds top-left and bottom-right, and an empty
// string gives a plain rectangle.
Path flaggedRoundedRect (Rectangle<float> r, float corner, const String& flags)
{
    const auto rounded = [&] (int i)
    { return i < flags.length() && String::charToString (flags[i]).getIntValue() > 0; };
    Path p;
    p.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), corner, corner, rounded (0), rounded (1),
                           rounded (2), rounded (3));
    return p;
}
} // namespace VoButtonLook

using namespace VoButtonLook;

namespace
{
// Local bounds, so the origin is always (0, 0) whatever the button's position in its parent.
Rectangle<float> bounds (const Component& c)
{
    return c.getLocalBounds().toFloat();
}

// (x + 0.5, y + 0.5, w - 1, h - 1), never below zero size.
Rectangle<float> halfPixelInset (const Component& c)
{
    // A 40 x 20 button gives (0.5, 0.5, 39, 19).
    const auto b = bounds (c);
    return box (b.getX() + 0.5f, b.getY() + 0.5f, b.getWidth() - 1.0f, b.getHeight() - 1.0f);
}

void drawCentredCaption (Graphics& g, const Button& b, const String& face, float size, Colour colour, float minScale)
{
    VoCLAF_Base::drawTxt (g, b.getButtonText(), face, bounds (b), size, colour, Justification::centred, minScale);
}

// Fits the icon into `area`, then scales it about the area's centre.
void fillScaledIcon (Graphics& g, const Path& icon, Rectangle<float> area, float scale)
{
    // Fitting comes first, so the scale acts on the fitted size: scale 0.5 in a 20 x 20 area
    // centred at (10, 10) keeps the icon within 5..15 on both axes.
    auto p = VoIcons::fitted (icon, area);
    const auto c = area.getCentre();
    p.applyTransform (AffineTransform::scale (scale, scale, c.x, c.y));
    g.fillPath (p);
}

// Linear search where the first exact match wins. An unknown key returns nullptr, and every caller
// then skips the icon.
const VoIcons::Blob* blobFor (const String& key,
                              std::initializer_list<std::pair<const char*, const VoIcons::Blob*>> table)
{
    for (const auto& [name, blob] : table)
        if (key == name)
            return blob;
    return nullptr;
}
} // namespace

//==============================================================================
VoCLAF_ShapeButton::VoCLAF_ShapeButton()
{
    // The stroked outlines are built once here, so painting only has to fit a stored path. The
    // 3-unit stroke is in the shapes' 100 x 100 box and is scaled along with the path.
    for (int i = 0; i < VoStepShapes::numShapes; ++i)
        shapes[(size_t) i] = VoIcons::strokeOutline (VoStepShapes::centreLine (i), 3.0f);
}

juce::String VoCLAF_ShapeButton::tooltipFor (int index)
{
    static const char* const tips[VoStepShapes::numShapes] = { "Flat shape", "Down shape",     "Down curve shape",
                                                               "Down curve2 shape", "Up shape", "Up curve shape",
                                                               "Up curve2 shape" };
    // Out-of-range indices are clamped, so any int returns one of the seven tooltips.
    return tips[jlimit (0, VoStepShapes::numShapes - 1, index)];
}

void VoCLAF_ShapeButton::drawButtonBackground (Graphics& g, Button& b, const Colour&, bool highlighted, bool)
{
    // With less than 1 px in either direction, the half-pixel-inset rectangle below would have
    // zero or negative size, so nothing is drawn.
    const float w = (float) b.getWidth(), h = (float) b.getHeight();
    if (w - 1.0f <= 0.0f || h - 1.0f <= 0.0f)
        return;

    const auto shape = connectedRoundedRect (b, { 0.5f, 0.5f, w - 1.0f, h - 1.0f }, 1.5f);
    // Layers in order: the base colour (darkened when disabled), then the on colour over it when
    // enabled and toggled, then a 1-px on-colour outline on hover.
    g.setColour (b.isEnabled() ? buttonColour (b) : buttonColour (b).darker (0.3f));
    g.fillPath (shape);
    if (b.isEnabled() && b.getToggleState())
    {
        g.setColour (onColour (b));
        g.fillPath (shape);
    }
    if (b.isEnabled() && highlighted)
    {
        g.setColour (onColour (b));
        g.strokePath (shape, PathStrokeType (1.0f));
    }
}

void VoCLAF_ShapeButton::drawButtonText (Graphics& g, TextButton& b, bool, bool)
{
    if (! b.isEnabled())
        return;

    // The caption holds the shape number as text; clamping maps any other value into 0..6.
    const int n = jlimit (0, VoStepShapes::numShapes - 1, vo::state::wholeNumberValue (b.getButtonText()));
    const float w = (float) b.getWidth(), h = (float) b.getHeight();
    // The flat shape gets wide side margins of 0.35 h against 0.15 h for the others. A 60 x 30
    // button gives area (10.5, 4.5, 39, 21) for n = 0 and (4.5, 4.5, 51, 21) otherwise; the stroke
    // is then 0.07 * 21 = 1.47 px, clamped to 1..10.
    const float margin = (n == 0 ? 0.35f : 0.15f) * h;
    const auto area = box (margin, 0.15f * h, w - 2.0f * margin, h - 0.3f * h);

    g.setColour (b.getToggleState() ? textOn (b) : textOff (b));
    // Shape 0 is filled, while the other stored outlines are stroked again at the computed width.
    if (n == 0)
        VoIcons::fillFitted (g, shapes[0], area);
    else
        VoIcons::strokeFitted (g, shapes[(size_t) n], area, jlimit (1.0f, 10.0f, 0.07f * area.getHeight()));
}

//==============================================================================
void VoCLAF_WaveButton::drawButtonBackground (Graphics& g, Button& b, const Colour&, bool, bool)
{
    // Splits the button into left and right halves, each inset by 4 px. The toggle state swaps
    // which half is bright and which is dim, so the lit half shows the current choice.
    const auto r = bounds (b);
    const float half = 0.5f * r.getWidth();
    const auto left = reducedBy ({ r.getX(), r.getY(), half, r.getHeight() }, 4.0f);
    const auto right = reducedBy ({ r.getX() + half, r.getY(), half, r.getHeight() }, 4.0f);

    // A "wave" property of 0 picks entries 0 and 4 of the wave set; any other value picks 13 and
    // 12.
    const bool sineTriangle = VoProps::integer (b, "wave", 0) == 0;
    const Colour bright (0xffeeeeee), dim (0xff404040);
    const bool on = b.getToggleState();

    g.setColour (on ? dim : bright);
    VoIcons::strokeFitted (g, waves->get (sineTriangle ? 0 : 13), left, 1.0f);
    g.setColour (on ? bright : dim);
    VoIcons::strokeFitted (g, waves->get (sineTriangle ? 4 : 12), right, 1.0f);
}

void VoCLAF_WaveButton::drawButtonText (Graphics&, TextButton&, bool, bool) {}

//==============================================================================
void VoCLAF_GridButton::drawButtonBackground (Graphics& g, Button& b, const Colour&, bool highlighted, bool)
{
    g.setColour (buttonColour (b));
    g.fillRect (bounds (b));

    // The dot inset is 9% of the height, clamped to 1..10 px: 30 px high gives 2.7, and 200 px
    // gives 10.
    const float m = jlimit (1.0f, 10.0f, 0.09f * (float) b.getHeight());
    const auto dot = reducedBy (bounds (b), m);
    const bool lit = isLit (b);
    g.setColour (lit && b.isEnabled() ? textOn (b) : textOff (b));
    g.fillEllipse (dot);

    if (b.isEnabled() && highlighted)
    {
        // The hover ring is black on a lit dot and a brightened on colour on an unlit one, so it
        // stands out against either fill.
        g.setColour (lit ? Colour (0xff000000) : onColour (b).brighter (0.5f));
        g.drawEllipse (dot, 1.0f);
    }
}

void VoCLAF_GridButton::drawButtonText (Graphics&, TextButton&, bool, bool) {}

//==============================================================================
void VoCLAF_PlyFxButton::drawButtonBackground (Graphics& g, Button& b, const Colour&, bool, bool)
{
    const auto r = halfPixelInset (b);
    const bool lit = isLit (b);
    g.setColour (lit ? onColour (b) : buttonColour (b));
    g.fillRect (r);

    // The wave index is first clamped to the wave set's 0..39 and then again to the set that "typ"
    // selects. Type 0 uses wave entries up to 23, type 1 uses figures 0..5 with a 1.2 stroke, and
    // type 2 uses gate icons 0..9 with a 6-px margin. Any other type leaves just the filled
    // background. For example, wave 30 with typ 1 draws figure 5.
    const int wave = jlimit (0, VoStepWaveData::numEntries - 1, VoProps::integer (b, "wave", 0));
    const Path* shape = nullptr;
    float margin = 4.0f, width = 2.0f;
    switch (VoProps::integer (b, "typ", 0))
    {
        case 0: shape = &waves->get (jmin (wave, 23)); break;
        case 1: shape = &figures->get (jmin (wave, VoTdWaveData::numEntries - 1)); width = 1.2f; break;
        case 2:
            shape = &gates->get (jmin (wave, VoGateDirData::numIcons - 1));
            margin = 6.0f;
            width = 1.0f;
            break;
        default: return;
    }

    g.setColour (lit ? textOn (b) : textOff (b));
    // The margin trims only the top and bottom; the icon keeps the full inset width.
    VoIcons::strokeFitted (g, *shape, box (r.getX(), r.getY() + margin, r.getWidth(), r.getHeight() - 2.0f * margin),
                           width);
}

void VoCLAF_PlyFxButton::drawButtonText (Graphics&, TextButton&, bool, bool) {}

//==============================================================================
void VoCLAF_SvgButton::drawButtonBackground (Graphics& g, Button& b, const Colour&, bool highlighted, bool)
{
    const auto name = VoProps::text (b, "svgname", {});
    const bool toggled = b.getToggleState();
    // The table is rebuilt on each paint because the "minimize" entry depends on the toggle state.
    // An unknown or missing svgname draws no icon but still allows the hover frame.
    const auto* blob =
        blobFor (name, { { "power", &VoIcons::onoffSvgData2 },
                         { "power2", &VoIcons::onoffSvgData3 },
                         { "minimize", toggled ? &VoIcons::panelShowSvgData : &VoIcons::panelHideSvgData },
                         { "menu", &VoIcons::menuSvgData },
                         { "<", &VoIcons::arrowLeftSvgData },
                         { ">", &VoIcons::arrowRightSvgData },
                         { "mod", &VoIcons::modSvgData },
                         { "show", &VoIcons::circleArrowSvgData },
                         { "sync", &VoIcons::svgMetronome },
                         { "rev", &VoIcons::svgBack },
                         { "lock", &VoIcons::svgLock },
                         { "del", &VoIcons::svgClose2 } });
    if (blob != nullptr)
    {
        g.setColour (toggled && b.isEnabled() ? textOn (b) : textOff (b));
        // The icon area is inset by 1% of the height. A negative "scale" property is floored to 0,
        // which shrinks the icon to nothing; values above 1 are not capped here.
        fillScaledIcon (g, VoIcons::load (*blob), reducedBy (bounds (b), 0.01f * (float) b.getHeight()),
                        jmax (0.0f, (float) VoProps::number (b, "scale", 1.0)));
    }

    // The hover frame does not check isEnabled, so disabled buttons show it too.
    if (highlighted)
    {
        g.setColour (Colour (0xffaaaaaa));
        g.drawRect (bounds (b), 1.0f);
    }
}

void VoCLAF_SvgButton::drawButtonText (Graphics&, TextButton&, bool, bool) {}

//==============================================================================
void VoCLAF_ArrowButton::drawButtonBackground (Graphics& g, Button& b, const Colour&, bool highlighted, bool)
{
    g.setColour (buttonColour (b));
    g.fillRect (bounds (b));

    // The first inset is 1% of the height but at least 1 px, then another 1% of what remains, then
    // the result is rounded to whole pixels. For a 30-px button: 1 px gives height 28, then 0.28
    // gives 27.44, which rounds to 27.
    auto area = reducedBy (bounds (b), jmax (0.01f * (float) b.getHeight(), 1.0f));
    if (area.getHeight() > 0.0f)
        area = reducedBy (area, 0.01f * area.getHeight());
    area = { std::round (area.getX()), std::round (area.getY()), std::round (area.getWidth()),
             std::round (area.getHeight()) };

    // A caption of exactly "<" picks the left arrow; any other text picks the right one.
    const auto arrow = VoIcons::fitted (
        VoIcons::load (b.getButtonText() == "<" ? VoIcons::lArrowSvgData : VoIcons::rArrowSvgData), area);
    // The colour follows only the pressed state, not the toggle state. A disabled arrow is drawn
    // as a 0.5-px outline instead of a fill.
    g.setColour (b.isDown() ? textOn (b) : textOff (b));
    if (b.isEnabled())
        g.fillPath (arrow);
    else
        g.strokePath (arrow, PathStrokeType (0.5f));

    if (b.isEnabled() && highlighted)
    {
        g.setColour (textOff (b).withAlpha (0.5f));
        g.drawRect (bounds (b), 1.0f);
    }
}

void VoCLAF_ArrowButton::drawButtonText (Graphics&, TextButton&, bool, bool) {}

//==============================================================================
namespace
{
// Fill of the icon and text toggles: the on colour while enabled and toggled.
void fillToggleBody (Graphics& g, const Button& b, const Path& body, bool outline)
{
    // The body counts as on only when the button is both enabled and toggled. When outline is
    // requested, the on fill gets a 1-px border in the off colour.
    const bool on = b.isEnabled() && b.getToggleState();
    g.setColour (on ? onColour (b) : buttonColour (b));
    g.fillPath (body);
    if (on && outline)
    {
        g.setColour (buttonColour (b));
        g.strokePath (body, PathStrokeType (1.0f));
    }
}

// reduceByHeight and reduceByWidth are fractions of the icon area's height and width, summed into
// one inset applied on every side. turn is a rotation in radians.
struct IconRow
{
    const char* text;
    const VoIcons::Blob* blob;
    float reduceByHeight, reduceByWidth, turn;
};
} // namespace

void VoCLAF_IconButton::drawButtonBackground (Graphics& g, Button& b, const Colour&, bool, bool)
{
    // "rdf" insets the body on all sides, "cnr" is the corner radius and "cnrflg" holds the
    // per-corner flags. The default "0000" leaves all four corners square.
    const auto r = reducedBy (bounds (b), (float) VoProps::number (b, "rdf", 0.0));
    fillToggleBody (g, b,
                    flaggedRoundedRect (r, (float) VoProps::number (b, "cnr", 1.0), VoProps::text (b, "cnrflg", "0000")),
                    true);
}

void VoCLAF_IconButton::drawButtonText (Graphics& g, TextButton& b, bool, bool)
{
    if (! b.isEnabled())
        return;

    // quarter is a 90-degree turn and eighth a 45-degree turn, in radians.
    constexpr float quarter = MathConstants<float>::halfPi, eighth = MathConstants<float>::pi / 4.0f;
    const auto text = b.getButtonText();
    // Built on each paint because the "sc" row picks its icon from the toggle state. Matching is
    // exact and case-sensitive, which is why both "Sync" and "sync" are listed.
    const IconRow rows[] = {
        { "Sync", &VoIcons::svgMetronome, 0, 0, 0 },
        { "sync", &VoIcons::svgMetronome, 0, 0, 0 },
        { "Phi", &VoIcons::svgPhi, 0, 0, 0 },
        { "Exp", &VoIcons::svgExp, 0, 0, 0 },
        { "Sat", &VoIcons::svgSat, 0, 0, 0 },
        { "sc", b.getToggleState() ? &VoIcons::svgSc2 : &VoIcons::svgSc, 0, 0, 0 },
        { "lin", &VoIcons::svgLin, 0.12f, 0, 0 },
        { "Ext", &VoIcons::svgExtIn, 0, 0, 0 },
        { "Open", &VoIcons::svgOpenNew, 0.1f, 0, 0 },
        { "Close", &VoIcons::svgClose, 0, 0, 0 },
        { "Connect", &VoIcons::svgConnect, 0, 0, 0 },
        { "cnct", &VoIcons::svgConnect, 0, 0, 0 },
        { "Trash", &VoIcons::svgTrash, 0, 0, 0 },
        { "Trash2", &VoIcons::svgTrash2, 0, 0.02f, 0 },
        { "Dice", &VoIcons::svgDice, 0.1f, 0, 0 },
        { "Add", &VoIcons::svgAdd, 0, 0, 0 },
        { "xfb", &VoIcons::svgCross, 0, 0, 0 },
        { "inv", &VoIcons::svgInv, 0, 0, 0 },
        { "pingpong", &VoIcons::svgPingPong, 0, 0, 0 },
        { "PP", &VoIcons::svgPPong, 0, 0, 0 },
        { "Duck", &VoIcons::svgDuck, 0, 0.02f, 0 },
        { "Bi", &VoIcons::svgPlsMin, 0, 0.03f, 0 },
        { "Rev", &VoIcons::svgBack, 0, 0, 0 },
        { "Cross", &VoIcons::svgCross2, 0, 0, quarter },
        { "Diam", &VoIcons::svgDiam, 0, 0.02f, eighth },
    };

    const IconRow* row = nullptr;
    // The loop does not stop at the first hit, so if a text appeared twice the later row would
    // win. An unmatched caption draws no icon.
    for (const auto& r : rows)
        if (text == r.text)
            row = &r;
    if (row == nullptr)
        return;

    const float w = (float) b.getWidth(), h = (float) b.getHeight();
    // Vertical margins are 12% of the height. For a 40 x 25 button the area is (0, 3, 40, 19); the
    // "lin" row then insets it by 0.12 * 19 = 2.28 on every side, and "Diam" by 0.02 * 40 = 0.8.
    auto area = box (0.0f, 0.12f * h, w, h - 0.24f * h);
    area = reducedBy (area, row->reduceByHeight * area.getHeight() + row->reduceByWidth * area.getWidth());

    auto icon = VoIcons::load (*row->blob);
    // The rotation is about the origin, which does not matter here because fillScaledIcon refits
    // the rotated path into the area.
    if (row->turn != 0.0f)
        icon.applyTransform (AffineTransform::rotation (row->turn));

    g.setColour (isLit (b) ? textOn (b) : textOff (b));
    // Unlike the svg button, the scale here is clamped to 0..1, so an icon can shrink but never
    // outgrow its area.
    fillScaledIcon (g, icon, area, jlimit (0.0f, 1.0f, (float) VoProps::number (b, "scale", 1.0)));
}

//==============================================================================
void VoCLAF_TxtButton::drawButtonBackground (Graphics& g, Button& b, const Colour&, bool, bool)
{
    // Uses the full bounds with no inset and no outline on the on fill.
    fillToggleBody (g, b,
                    flaggedRoundedRect (bounds (b), (float) VoProps::number (b, "cnr", 1.0),
                                        VoProps::text (b, "cnrflg", "0000")),
                    false);
}

void VoCLAF_TxtButton::drawButtonText (Graphics& g, TextButton& b, bool, bool)
{
    // The caption is drawn only while enabled, at the "fnth" size (default 14), and goes
    // on-coloured while lit.
    if (b.isEnabled())
        drawCentredCaption (g, b, "Medium", (float) VoProps::number (b, "fnth", 14.0),
                            isLit (b) ? textOn (b) : textOff (b), 0.9f);
}

//==============================================================================
void VoCLAF_StgButton::drawButtonBackground (Graphics& g, Button& b, const Colour&, bool, bool)
{
    // Zero-size buttons draw nothing. The fill uses the on colour only when lit and enabled, with
    // 2-px corners that square off toward connected neighbours.
    if (b.getWidth() <= 0 || b.getHeight() <= 0)
        return;
    g.setColour (isLit (b) && b.isEnabled() ? onColour (b) : buttonColour (b));
    g.fillPath (connectedRoundedRect (b, halfPixelInset (b), 2.0f));
}

void VoCLAF_StgButton::drawButtonText (Graphics& g, TextButton& b, bool, bool)
{
    if (b.isEnabled())
        drawCentredCaption (g, b, VoProps::text (b, "fontface", "Medium"), (float) VoProps::number (b, "fnth", 12.0),
                            isLit (b) ? textOn (b) : textOff (b), 0.96f);
}

//==============================================================================
void VoCLAF_PauseButton::drawButtonBackground (Graphics& g, Button& b, const Colour&, bool highlighted, bool)
{
    g.setColour (buttonColour (b));
    g.fillRect (bounds (b));
    if (b.isEnabled() && highlighted)
    {
        g.setColour (Colour (0xff808080));
        g.drawRect (halfPixelInset (b), 1.0f);
    }
}

void VoCLAF_PauseButton::drawButtonText (Graphics& g, TextButton& b, bool, bool)
{
    if (! b.isEnabled())
        return;

    // svgname defaults to "pause". An unknown name draws only the background from the other pass.
    const auto* blob = blobFor (VoProps::text (b, "svgname", "pause"), { { "pause", &VoIcons::svgPause },
                                                                          { "reverse", &VoIcons::svgRev },
                                                                          { "repeat", &VoIcons::svgRpt },
                                                                          { "trig", &VoIcons::svgTrig } });
    if (blob == nullptr)
        return;

    // The margin is 10% of the height, floored to whole pixels: 25 px high gives 2 px.
    const float m = std::floor (0.1f * (float) b.getHeight());
    g.setColour (isLit (b) ? textOn (b) : textOff (b));
    VoIcons::fillFitted (g, VoIcons::load (*blob), reducedBy (bounds (b), m));
}

//==============================================================================
void VoCLAF_ModSelButton::drawButtonBackground (Graphics& g, Button& b, const Colour&, bool highlighted, bool)
{
    const float w = (float) b.getWidth(), h = (float) b.getHeight();
    // Every inset is a fraction of the height, including the left and right ones. A 100 x 30
    // button gives (1.8, 3, 96.4, 24), drawn with a thin dark outline plus a 2-px on-colour
    // outline on hover.
    const auto r = box (0.06f * h, 0.1f * h, w - 0.12f * h, h - 0.2f * h);
    g.setColour (isLit (b) && b.isEnabled() ? onColour (b) : buttonColour (b));
    g.fillRoundedRectangle (r, 2.0f);
    g.setColour (Colour (0xff101010));
    g.drawRoundedRectangle (r, 2.0f, 0.5f);
    if (b.isEnabled() && highlighted)
    {
        g.setColour (onColour (b));
        g.drawRoundedRectangle (r, 2.0f, 2.0f);
    }
}

void VoCLAF_ModSelButton::drawButtonText (Graphics& g, TextButton& b, bool, bool)
{
    if (! b.isEnabled())
        return;
    // Inside the outlined box with a little room on both sides: long captions ("Compressor",
    // "Pitch Shifter") are narrowed rather than run into the outline.
    const float w = (float) b.getWidth(), h = (float) b.getHeight();
    // The text box is inset by 0.16 h on each side, with jmax keeping its width from going
    // negative. The font size is "fontsize" times the height, so the default 0.6 on a 30-px button
    // gives 18.
    VoCLAF_Base::drawTxt (g, b.getButtonText(), VoProps::text (b, "fontface", "SemiBold"),
                          box (0.16f * h, 0.0f, jmax (0.0f, w - 0.32f * h), h),
                          (float) VoProps::number (b, "fontsize", 0.6) * h, isLit (b) ? textOn (b) : textOff (b),
                          Justification::centred, 0.8f);
}

//==============================================================================
void VoCLAF_PresetButton::drawButtonBackground (Graphics& g, Button& b, const Colour&, bool highlighted, bool)
{
    const float w = (float) b.getWidth(), h = (float) b.getHeight();
    if (w - 1.0f <= 0.0f || h - 1.0f <= 0.0f)
        return;

    const auto shape = connectedRoundedRect (b, { 0.5f, 0.5f, w - 1.0f, h - 1.0f }, 4.0f);
    const bool toggled = b.getToggleState();
    // A toggled button uses the on colour, darkened when disabled. An untoggled one always uses
    // the plain button colour, whether enabled or not.
    g.setColour (toggled ? (b.isEnabled() ? onColour (b) : onColour (b).darker (0.38f)) : buttonColour (b));
    g.fillPath (shape);

    // On hover the body is refilled with a darker shade and outlined in the on colour; otherwise
    // it gets a thin dark outline.
    if (b.isEnabled() && highlighted)
    {
        g.setColour (toggled ? onColour (b).darker (0.2f) : buttonColour (b).darker (0.55f));
        g.fillPath (shape);
        g.setColour (onColour (b));
        g.strokePath (shape, PathStrokeType (1.0f));
    }
    else
    {
        g.setColour (Colour (0xff101010));
        g.strokePath (shape, PathStrokeType (0.5f));
    }
}

void VoCLAF_PresetButton::drawButtonText (Graphics& g, TextButton& b, bool, bool)
{
    const bool toggled = b.getToggleState();
    // Pressed or toggled gives textOn, and disabled darkens it. A toggled button then replaces
    // that colour with the "svgoncolor" property, so neither of the earlier steps affects it.
    auto colour = b.isDown() || toggled ? textOn (b) : textOff (b);
    if (! b.isEnabled())
        colour = colour.darker (0.8f);
    if (toggled)
        colour = VoProps::colour (b, "svgoncolor", Colour (0xff616263));
    g.setColour (colour);

    const struct
    {
        const char* text;
        const VoIcons::Blob* blob;
        float f;
    } icons[] = { { "<", &VoIcons::arrowLeftSvgData, 0.25f },
                  { ">", &VoIcons::arrowRightSvgData, 0.25f },
                  { "Undo", &VoIcons::undoSvgData, 0.17f },
                  { "Redo", &VoIcons::redoSvgData, 0.17f },
                  { "Menu", &VoIcons::menuSvgData, 0.25f } };

    const auto text = b.getButtonText();
    const float w = (float) b.getWidth(), h = (float) b.getHeight();
    for (const auto& icon : icons)
        if (text == icon.text)
        {
            // f is the top and bottom margin as a fraction of the height, floored to whole pixels:
            // h = 24 with f = 0.25 gives 6, leaving a 12-px-high icon box. A caption not in the
            // table falls through to plain text.
            const float m = std::floor (icon.f * h);
            VoIcons::fillFitted (g, VoIcons::load (*icon.blob), box (0.0f, m, w, h - 2.0f * m));
            return;
        }

    drawCentredCaption (g, b, "Regular", 12.0f, colour, 0.3f);
}

//==============================================================================
void VoCLAF_ModeButton::drawButtonBackground (Graphics& g, Button& b, const Colour&, bool highlighted, bool)
{
    g.setColour (buttonColour (b));
    g.fillRect (bounds (b));

    // The background is always filled, but the toggle fill and hover outline need the button to be
    // enabled and at least 2 px in each direction.
    if (! b.isEnabled() || b.getWidth() - 1 <= 0 || b.getHeight() - 1 <= 0)
        return;

    const auto r = halfPixelInset (b);
    if (b.getToggleState())
    {
        g.setColour (onColour (b));
        g.fillRoundedRectangle (r, 1.0f);
    }
    if (highlighted)
    {
        g.setColour (onColour (b));
        g.drawRoundedRectangle (r, 1.0f, 1.0f);
    }
}

void VoCLAF_ModeButton::drawButtonText (Graphics& g, TextButton& b, bool, bool)
{
    if (b.isEnabled())
        drawCentredCaption (g, b, VoProps::text (b, "fontface", "Medium"), (float) VoProps::number (b, "fnth", 12.0),
                            b.getToggleState() ? textOn (b) : textOff (b), 0.96f);
}

//==============================================================================
void VoCLAF_MenuButton2::drawButtonBackground (Graphics& g, Button& b, const Colour&, bool highlighted, bool)
{
    // Any svgname other than "menu" leaves this button completely unpainted, with not even a
    // background.
    if (VoProps::text (b, "svgname", {}) != "menu")
        return;

    auto r = halfPixelInset (b);
    r = reducedBy (r, 0.01f * r.getHeight());
    // Hover brightens the icon colour instead of adding a frame. The icon box is inset by 1% of
    // the height and then 1 more px.
    auto colour = isLit (b) && b.isEnabled() ? textOn (b) : textOff (b);
    if (highlighted)
        colour = colour.brighter (0.75f);
    g.setColour (colour);
    VoIcons::fillFitted (g, VoIcons::load (VoIcons::svgMenu2), reducedBy (r, 1.0f));
}

void VoCLAF_MenuButton2::drawButtonText (Graphics&, TextButton&, bool, bool) {}

//==============================================================================
void VoCLAF_TpWavBtn::drawButtonBackground (Graphics& g, Button& b, const Colour&, bool highlighted, bool)
{
    // Disabled or zero-size buttons draw nothing. The hover frame is drawn before the lit fill, so
    // on a lit button the fill paints over its inner half.
    if (! b.isEnabled() || b.getWidth() <= 0 || b.getHeight() <= 0)
        return;

    const auto frame = halfPixelInset (b);
    if (highlighted)
    {
        g.setColour (onColour (b));
        g.drawRoundedRectangle (frame, 1.0f, 1.0f);
    }
    const bool lit = isLit (b);
    if (lit)
    {
        g.setColour (onColour (b));
        g.fillRoundedRectangle (frame, 1.0f);
    }

    const float w = (float) b.getWidth(), h = (float) b.getHeight();
    g.setColour (lit ? textOn (b) : textOff (b));
    // The caption is read as a wave index; VoStepWaveData::get clamps it to 0..39. The icon keeps
    // the full width with 13% margins top and bottom.
    VoIcons::strokeFitted (g, waves->get (vo::state::wholeNumberValue (b.getButtonText())), box (0.0f, 0.13f * h, w, h - 0.26f * h),
                           1.0f);
}

void VoCLAF_TpWavBtn::drawButtonText (Graphics&, TextButton&, bool, bool) {}

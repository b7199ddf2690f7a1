/*
 * Draws three kinds of button as vector icons. The band-path button fills one of several routing
 * diagrams, chosen by the "idx" property, and writes three captions over it. The filter-mode
 * button strokes a curve picked by its button text. The direction button draws arrows, skip, swap,
 * question and menu symbols, or plain text for any other label. All paths are built once in the
 * constructors and only fitted, filled or stroked while painting. The filter-mode button computes
 * its stroke width while drawing the background, which feeds the text pass that follows.
 */
#include "VoCLAF_PathButtons.h"

#include "VoCLAF_Buttons.h"
#include "gui/base/VoProps.h"
#include "gui/base/VoTypefaces.h"
#include "gui/icons/VoIconPaths.h"

using namespace juce;
using VoIcons::box;

namespace
{
using Seg = Line<float>;

// Boxes and strips are closed rectangles, and each segment becomes a 1-unit-thick bar. When the
// path is filled, all of them come out solid in one colour, and the captions are then drawn over
// the boxes in a darker colour.
Path diagramOf (std::initializer_list<Rectangle<float>> boxes, std::initializer_list<Seg> segments,
                std::initializer_list<Rectangle<float>> strips = {})
{
    Path p;
    for (auto r : boxes)
        p.addRectangle (r);
    for (auto s : segments)
        p.addLineSegment (s, 1.0f);
    for (auto r : strips)
        p.addRectangle (r);
    return p;
}

// A half turn maps (x, y) to (2cx − x, 2cy − y), so the diagram is reversed both left to right and
// top to bottom. Its captions need their own list so that the text does not read upside down.
Path turnedHalfWay (const Path& p, float cx, float cy)
{
    auto turned = p;
    turned.applyTransform (AffineTransform::rotation (MathConstants<float>::pi, cx, cy));
    return turned;
}

// "POST" gets 9 points, one-letter captions 11 and all others, including "POST FX", 10.
float captionSize (const char* text)
{
    const String t (text);
    if (t == "POST")
        return 9.0f;
    return t.length() == 1 ? 11.0f : 10.0f;
}
} // namespace

VoCLAF_BndPathBtn::VoCLAF_BndPathBtn()
{
    // Two bands: the middle lane before the split ("PRE FX"), and after the sum.
    const Rectangle<float> first (39.52f, 19.75f, 49.0048f, 23.5f), upper (119.4752f, 4.0f, 49.0048f, 23.5f),
        lower (119.4752f, 35.5f, 49.0048f, 23.5f);
    // Each segment ends on a box edge. For example, the first box ends at 39.52 + 49.0048 =
    // 88.5248, where the next segment begins, and the two branches rejoin at x = 188.24.
    diagrams[0] = diagramOf ({ first, upper, lower },
                             { { 0, 31, 39.52f, 31 },
                               { 88.5248f, 31, 104, 31 },
                               { 103.5f, 15.75f, 103.5f, 47.25f },
                               { 103.5f, 15.75f, 118.9752f, 15.75f },
                               { 103.5f, 47.25f, 118.9752f, 47.25f },
                               { 167.98f, 15.75f, 188.24f, 15.75f },
                               { 167.98f, 47.25f, 188.24f, 47.25f },
                               { 188.24f, 15.75f, 188.24f, 47.25f },
                               { 188.24f, 31, 208, 31 } });
    labels[0] = { { { "PRE FX", first }, { "HIGH", upper }, { "LOW", lower } } };
    // Turning about (104, 31.5) moves the first box from x 39.52..88.5248 to 119.4752..168.48,
    // which is exactly the "POST FX" caption rectangle below.
    diagrams[1] = turnedHalfWay (diagrams[0], 104.0f, 31.5f);
    labels[1] = { { { "HIGH", { 39.52f, 4, 49.0048f, 23.5f } },
                    { "LOW", { 39.52f, 35.5f, 49.0048f, 23.5f } },
                    { "POST FX", { 119.4752f, 19.75f, 49.0048f, 23.5f } } } };

    // One band: three lanes in parallel.
    const float rowH = 18.333305f;
    // The three boxes stand at y 4, 30.33 and 56.67. The connectors here are rectangles 1 unit
    // wide or high rather than segments, and the captions below are 26.33 tall so that each
    // centres on its box.
    diagrams[2] = diagramOf ({ { 31.31f, 4, 38.38f, rowH },
                               { 31.31f, 30.333305f, 38.38f, rowH },
                               { 31.31f, 56.66661f, 38.38f, rowH } },
                             {},
                             { { 0, 39, 101, 1 },
                               { 15.655f, 12.666653f, 69.69f, 1 },
                               { 15.655f, 65.333344f, 69.69f, 1 },
                               { 15.155f, 13.166653f, 1, 52.66669f },
                               { 84.845f, 13.166653f, 1, 52.66669f } });
    labels[2] = { { { "A", { 31.31f, 0, 38.38f, 26.333305f } },
                    { "B", { 31.31f, 26.333305f, 38.38f, 26.333305f } },
                    { "C", { 31.31f, 52.66661f, 38.38f, 26.333305f } } } };

    // In series.
    diagrams[3] = diagramOf ({ { 8, 30, 24.333332f, 19 },
                               { 68.66667f, 30, 24.333332f, 19 },
                               { 38.33333f, 30, 24.333336f, 19 } },
                             {}, { { 0, 39, 101, 1 } });
    // The captions are listed in the same order as the boxes: A left at x 8, C right at 68.67 and
    // B in the middle. Each caption rectangle extends 3 units past its box on both sides.
    labels[3] = { { { "A", { 5, 30, 30.333332f, 19 } },
                    { "C", { 65.66667f, 30, 30.333332f, 19 } },
                    { "B", { 35.33333f, 30, 30.333336f, 19 } } } };

    // The middle lane first, then the other two in parallel; and the reverse.
    const Rectangle<float> pre (17.17f, 29.75f, 25.3308f, 19.5f), a (58.4992f, 10, 25.3308f, 19.5f),
        c (58.4992f, 49.5f, 25.3308f, 19.5f);
    diagrams[4] = diagramOf ({ pre, a, c },
                             { { 0, 39, 17.17f, 39 },
                               { 92.415f, 39, 101, 39 },
                               { 92.415f, 19.75f, 92.415f, 59.25f },
                               { 50, 19.75f, 50, 59.25f },
                               { 50, 19.75f, 57.9992f, 19.75f },
                               { 50, 59.25f, 57.9992f, 59.25f },
                               { 83.33f, 19.75f, 92.415f, 19.75f },
                               { 83.33f, 59.25f, 92.415f, 59.25f },
                               { 42.5008f, 39, 50.5f, 39 } });
    labels[4] = { { { "PRE", pre }, { "A", a }, { "C", c } } };
    // About (50.5, 39.5), the "PRE" box (17.17..42.5008) lands at 58.4992..83.83, which is the
    // "POST" caption's rectangle.
    diagrams[5] = turnedHalfWay (diagrams[4], 50.5f, 39.5f);
    labels[5] = { { { "A", { 17.17f, 10, 25.3308f, 19.5f } },
                    { "C", { 17.17f, 49.5f, 25.3308f, 19.5f } },
                    { "POST", { 58.4992f, 29.75f, 25.3308f, 19.5f } } } };
}

const Path& VoCLAF_BndPathBtn::diagram (int index) const noexcept
{
    // An out-of-range index is clamped to the nearest end, so −3 gives diagram 0.
    return diagrams[(size_t) jlimit (0, numDiagrams - 1, index)];
}

const std::array<VoCLAF_BndPathBtn::Caption, 3>& VoCLAF_BndPathBtn::captions (int index) const noexcept
{
    return labels[(size_t) jlimit (0, numDiagrams - 1, index)];
}

void VoCLAF_BndPathBtn::drawButtonBackground (Graphics& g, Button& b, const Colour&, bool, bool)
{
    const int idx = VoProps::integer (b, "idx", 0);
    // "fade" sets the alpha of the rounded backdrop and is clamped to 0..1. The toggle state only
    // chooses the diagram's colour.
    const float fade = jlimit (0.0f, 1.0f, (float) VoProps::number (b, "fade", 0.0));
    const auto bounds = b.getLocalBounds().toFloat();

    g.setColour (Colour (0xff505050).withAlpha (fade));
    g.fillRoundedRectangle (bounds, 2.0f);

    g.setColour (Colour (b.getToggleState() ? 0xffdddddd : 0xff606060));
    VoIcons::fillFitted (g, diagram (idx), bounds);

    GlyphArrangement glyphs;
    // The captions are laid out at their stored rectangles as given, in the button's own
    // coordinates, on a single centred line. "POST" may narrow to 0.7 of its width and the others
    // to 0.9.
    for (const auto& caption : captions (idx))
    {
        const bool post = String (caption.text) == "POST";
        const auto& r = caption.area;
        glyphs.addFittedText (VoFont::withPointHeight ("SemiBold", captionSize (caption.text)), caption.text, r.getX(),
                              r.getY(), r.getWidth(), r.getHeight(), Justification::centred, 1, post ? 0.7f : 0.9f);
    }
    Path outlines;
    // All captions are gathered into one arrangement and filled as a single path in one colour.
    glyphs.createPath (outlines);
    g.setColour (Colour (0xff151515));
    g.fillPath (outlines);
}

//==============================================================================
namespace
{
// The order of these names must match the indices in icons, from 0 ("LP") to 6 ("HI").
const char* const filterNames[] = { "LP", "BP", "HP", "NOTCH", "LO", "BELL", "HI" };

Path polylines (std::initializer_list<std::initializer_list<Point<float>>> lines)
{
    Path p;
    for (const auto& line : lines)
        VoIcons::addPolyline (p, line);
    return p;
}

Path rounded (const Path& p)
{
    // The corner radius of 16 is in the 0..100 space in which the icons are drawn.
    return p.createPathWithRoundedCorners (16.0f);
}

Path mirroredAndRounded (const Path& p)
{
    auto m = p;
    // The transform maps x to 100 − x and leaves y alone, so (70, 20) becomes (30, 20). This is
    // how HP is made from LP and HI from LO.
    m.applyTransform (AffineTransform (-1.0f, 0.0f, 100.0f, 0.0f, 1.0f, 0.0f));
    return rounded (m);
}
} // namespace

VoCLAF_FilterModeButton::VoCLAF_FilterModeButton()
{
    // Points lie in a 0..100 square with y growing downward. The LP curve is flat at y = 20 up to
    // x = 70 and then falls to the bottom-right corner.
    icons[0] = rounded (polylines ({ { { 0, 20 }, { 70, 20 }, { 100, 100 } } }));
    icons[1] = rounded (polylines ({ { { 0, 100 }, { 30, 15 }, { 70, 15 }, { 100, 100 } } }));
    icons[2] = mirroredAndRounded (icons[0]);
    icons[3] = rounded (polylines ({ { { 0, 0 }, { 20, 0 }, { 40, 100 }, { 60, 100 }, { 80, 0 }, { 100, 0 } } }));
    // Two polylines meet at (60, 50), and the second runs on to the right edge at mid-height.
    icons[4] = rounded (
        polylines ({ { { 0, 10 }, { 30, 10 }, { 60, 50 } }, { { 0, 90 }, { 30, 90 }, { 60, 50 }, { 100, 50 } } }));
    icons[5] = rounded (polylines ({ { { 0, 50 }, { 25, 50 }, { 40, 10 }, { 60, 10 }, { 75, 50 } },
                                     { { 25, 50 }, { 40, 90 }, { 60, 90 }, { 75, 50 }, { 100, 50 } } }));
    icons[6] = mirroredAndRounded (icons[4]);
}

const Path* VoCLAF_FilterModeButton::iconFor (const String& text) const noexcept
{
    for (size_t i = 0; i < icons.size(); ++i)
        if (text == filterNames[i])
            return &icons[i];
    return nullptr;
}

void VoCLAF_FilterModeButton::drawButtonBackground (Graphics& g, Button& b, const Colour&, bool highlighted, bool)
{
    const auto bounds = b.getLocalBounds().toFloat();
    g.setColour (VoButtonLook::buttonColour (b));
    g.fillRect (bounds);

    // The stroke width is stored here and read later by drawButtonText, so it depends on the
    // background being painted before the text. A 26 px button gives 0.08 × 25 = 2.
    strokeWidth = jlimit (1.0f, 4.0f, 0.08f * (bounds.getHeight() - 1.0f));

    // A disabled or too-small button keeps only the base fill.
    if (! b.isEnabled() || bounds.getWidth() - 1.0f <= 0.0f || bounds.getHeight() - 1.0f <= 0.0f)
        return;

    const auto r = box (0.5f, 0.5f, bounds.getWidth() - 1.0f, bounds.getHeight() - 1.0f);
    // The toggled state fills the inset rectangle. Highlighting outlines it in the same colour,
    // and both can apply together.
    if (b.getToggleState())
    {
        g.setColour (VoButtonLook::onColour (b));
        g.fillRoundedRectangle (r, 1.0f);
    }
    if (highlighted)
    {
        g.setColour (VoButtonLook::onColour (b));
        g.drawRoundedRectangle (r, 1.0f, 1.0f);
    }
}

void VoCLAF_FilterModeButton::drawButtonText (Graphics& g, TextButton& b, bool highlighted, bool)
{
    if (! b.isEnabled())
        return;

    const auto* icon = iconFor (b.getButtonText());
    if (icon == nullptr)
        return;

    // The icon margin is 20 % of the height, rounded down, so a 26 px button gives 5 px on each
    // side. An untoggled icon brightens by 0.7 while highlighted.
    const float m = std::floor (0.2f * (float) b.getHeight());
    const auto area = VoIcons::reducedBy (b.getLocalBounds().toFloat(), m);
    g.setColour (b.getToggleState() ? VoButtonLook::textOn (b)
                                    : VoButtonLook::textOff (b).brighter (highlighted ? 0.7f : 0.0f));
    VoIcons::strokeFitted (g, *icon, area, strokeWidth);
}

//==============================================================================
VoCLAF_DirButton::VoCLAF_DirButton()
{
    // The skip symbol is turned a quarter turn about the origin. skipRight is a left-to-right
    // mirror of it, with the bounds' width as the offset.
    skipLeft = VoIcons::load (VoIcons::svgDirSkp);
    skipLeft.applyTransform (AffineTransform::rotation (MathConstants<float>::halfPi));
    const auto b = skipLeft.getBounds();
    skipRight = skipLeft;
    skipRight.applyTransform (AffineTransform (-1.0f, 0.0f, b.getRight() - b.getX(), 0.0f, 1.0f, 0.0f));
}

void VoCLAF_DirButton::drawButtonBackground (Graphics& g, Button& b, const Colour&, bool, bool)
{
    const float w = (float) b.getWidth(), h = (float) b.getHeight();
    if (w - 1.0f <= 0.0f || h - 1.0f <= 0.0f)
        return;
    // The "on" colour is used only when the button is both lit and enabled. "cnr" gives the corner
    // radius, with a default of 2.
    g.setColour (VoButtonLook::isLit (b) && b.isEnabled() ? VoButtonLook::onColour (b)
                                                          : VoButtonLook::buttonColour (b));
    g.fillPath (VoButtonLook::connectedRoundedRect (b, { 0.5f, 0.5f, w - 1.0f, h - 1.0f },
                                                    (float) VoProps::number (b, "cnr", 2.0)));
}

void VoCLAF_DirButton::drawButtonText (Graphics& g, TextButton& b, bool, bool)
{
    if (! b.isEnabled())
        return;

    const float m = std::floor (0.08f * (float) b.getHeight());
    const auto area = VoIcons::reducedBy (b.getLocalBounds().toFloat(), m);
    const auto colour = VoButtonLook::isLit (b) ? VoButtonLook::textOn (b) : VoButtonLook::textOff (b);
    g.setColour (colour);

    const auto text = b.getButtonText();
    // Any text outside this list is drawn as text unless "svgflag" is 1. With the flag set, a text
    // that no branch below matches draws nothing.
    static const StringArray symbolTexts { ">", "<", ">>", "<<", "><1", "><2", "?", "??", "Menu" };
    if (! symbolTexts.contains (text) && VoProps::integer (b, "svgflag", 0) != 1)
    {
        VoCLAF_Base::drawTxt (g, text, VoProps::text (b, "fontface", "Medium"), area,
                              (float) VoProps::number (b, "fnth", 12.0), colour, Justification::centred, 0.96f);
        return;
    }

    // Shrinks a rectangle by the fraction f of its size on every side, so 50 x 30 with f = 0.22
    // becomes 28 x 16.8.
    const auto fitInto = [] (Rectangle<float> r, float f)
    {
        return VoIcons::box (r.getX() + f * r.getWidth(), r.getY() + f * r.getHeight(),
                             r.getWidth() - 2.0f * f * r.getWidth(), r.getHeight() - 2.0f * f * r.getHeight());
    };

    if (text == ">" || text == "<")
        VoIcons::fillFitted (g, VoIcons::load (text == ">" ? VoIcons::arrowRightSvgData : VoIcons::arrowLeftSvgData),
                             fitInto (area, 0.22f));
    else if (text == ">>" || text == "<<")
        VoIcons::fillFitted (g, text == ">>" ? skipRight : skipLeft, fitInto (area, 0.1f));
    else if (text == "><1" || text == "><2")
    {
        // The swap symbol takes the left 70 % of the area, less up to 2 px at the bottom. The
        // final digit is drawn at 14 points in the right 30 %, starting 10 px down.
        const auto symbolBox = box (area.getX(), area.getY(), area.getWidth() - 0.3f * area.getWidth(),
                                    area.getHeight() - jmin (area.getHeight(), 2.0f));
        VoIcons::fillFitted (g, VoIcons::load (VoIcons::svgSwap), fitInto (symbolBox, 0.05f));
        VoCLAF_Base::drawTxt (g, text.getLastCharacters (1), "Medium",
                              box (area.getX() + 0.7f * area.getWidth(), area.getY() + 10.0f, 0.3f * area.getWidth(),
                                   area.getHeight() - 10.0f),
                              14.0f, colour, Justification::centred, 0.96f);
    }
    else if (text == "?")
        VoIcons::fillFitted (g, VoIcons::load (VoIcons::svgQues), fitInto (area, 0.22f));
    else if (text == "??")
    {
        const auto r = fitInto (area, 0.22f);
        // Each question mark gets half the width less 0.5. With M = 20, both are 9.5 wide and the
        // second starts at r.x + 10.5, leaving a 1 px gap.
        const float M = r.getWidth(), halfW = jmax (0.0f, 0.5f * M - 0.5f);
        const auto ques = VoIcons::load (VoIcons::svgQues);
        VoIcons::fillFitted (g, ques, box (r.getX(), r.getY(), halfW, r.getHeight()));
        VoIcons::fillFitted (g, ques,
                             box (r.getX() + 0.5f * M + jmin (0.5f * M, 0.5f), r.getY(), halfW, r.getHeight()));
    }
    else if (text == "Menu")
        VoIcons::fillFitted (g, VoIcons::load (VoIcons::svgMenu), fitInto (area, 0.22f));
}

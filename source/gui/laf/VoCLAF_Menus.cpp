/*
 * Draws the pop-up menu backgrounds and two icon combo boxes whose item text is never shown as
 * text. The step-shape box makes its label's text transparent and draws the icon that matches the
 * item text inside drawComboBox. The wave-shape box draws only its arrow, and its label turns the
 * item number into a wave, figure or gate path from shared data sets. Both boxes colour their
 * arrow through voComboArrowColour.
 */
#include "VoCLAF_Menus.h"

#include "gui/base/VoProps.h"
#include "gui/base/VoTypefaces.h"
#include "gui/icons/VoIconPaths.h"

using namespace juce;

juce::Colour voComboArrowColour (const juce::ComboBox& box)
{
    const auto c = box.findColour (ComboBox::arrowColourId);
    // While enabled, the alpha is forced to 1. While disabled, the existing alpha is scaled, so
    // 0.5 becomes 0.2.
    return box.isEnabled() ? c.withAlpha (1.0f) : c.withMultipliedAlpha (0.4f);
}

//==============================================================================
void VoCLAF_PopupMenu::drawPopupMenuBackground (Graphics& g, int width, int height)
{
    g.fillAll (Colour (0xff282828));
    g.setColour (Colour (0xffc0c0c0));
    g.drawRect (0, 0, width, height, 2);
}

void VoCLAF_PopupMenu::drawPopupMenuBackgroundWithOptions (Graphics& g, int width, int height,
                                                           const PopupMenu::Options&)
{
    // The menu options are ignored, so both entry points paint the same background.
    drawPopupMenuBackground (g, width, height);
}

void VoCLAF_PopupMenu::drawPopupMenuItem (Graphics& g, const Rectangle<int>& area, bool isSeparator,
                                          bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                          const String& text, const String& shortcutKeyText, const Drawable* icon,
                                          const Colour* textColour)
{
    // Uses the framework's V2 item drawing directly for every item.
    LookAndFeel_V2::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text,
                                       shortcutKeyText, icon, textColour);
}

void VoCLAF_PopupMenu2::drawPopupMenuBackgroundWithOptions (Graphics& g, int width, int height,
                                                            const PopupMenu::Options&)
{
    g.fillAll (Colour (0xff202020));
    g.setColour (Colour (0xffcccccc));
    // The outline is 0.8 thick, and its rectangle is half a pixel short on the right and bottom
    // edges.
    g.drawRect (Rectangle<float> (0.0f, 0.0f, (float) width - 0.5f, (float) height - 0.5f), 0.8f);
}

//==============================================================================
namespace
{
// The order of these names must match the indices in icons; index 0 is "flat".
const char* const stepShapeNames[VoStepShapes::numShapes] = { "flat", "down", "downc", "downc2",
                                                              "up",   "upc",  "upc2" };
}

VoCLAF_StepShapeMenu::VoCLAF_StepShapeMenu()
{
    // "flat" is a filled bar 3 units high centred on y = 50. Every other shape is the 1-unit
    // stroke outline of its centre line.
    icons[0].addRectangle (0.0f, 48.5f, 100.0f, 3.0f);
    for (int i = 1; i < VoStepShapes::numShapes; ++i)
        icons[(size_t) i] = VoIcons::strokeOutline (VoStepShapes::centreLine (i), 1.0f);
}

// Exact, case-sensitive match. The pointer refers into this object's array and stays valid only
// while this look-and-feel exists.
const Path* VoCLAF_StepShapeMenu::iconFor (const String& itemText) const
{
    for (int i = 0; i < VoStepShapes::numShapes; ++i)
        if (itemText == stepShapeNames[i])
            return &icons[(size_t) i];
    return nullptr;
}

Font VoCLAF_StepShapeMenu::getComboBoxFont (ComboBox& box)
{
    // Height 20 at the default 0.6 rounds to 12 points.
    const double size = std::round ((double) box.getHeight() * VoProps::number (box, "fontsize", 0.6));
    return VoFont::withPointHeight (VoProps::text (box, "fontface", "SemiBold"),
                                    (float) jlimit (0.1, 10000.0, size));
}

void VoCLAF_StepShapeMenu::positionComboBoxText (ComboBox& box, Label& label)
{
    // The label starts at x = 2 and is 10 % of the box narrower, so a width of 80 gives 72. Its
    // text colour is set to transparent on every layout so that only the icon shows.
    label.setBounds (2, 0, box.getWidth() - roundToInt (0.1 * box.getWidth()), box.getHeight());
    label.setColour (Label::textColourId, Colours::transparentBlack);
}

void VoCLAF_StepShapeMenu::drawComboBox (Graphics& g, int width, int height, bool, int, int, int, int,
                                         ComboBox& box)
{
    const float W = (float) width - 1.0f, H = (float) height - 1.0f;

    // Filling the whole box with "bgcolor" first colours the corners that the rounded body leaves
    // uncovered.
    g.fillAll (VoProps::colour (box, "bgcolor", Colour (0xff000000)));

    const auto body = VoIcons::box (0.5f, 0.5f, W, H);
    g.setColour (box.findColour (ComboBox::backgroundColourId));
    g.fillRoundedRectangle (body, 2.0f);
    g.setColour (box.findColour (ComboBox::outlineColourId));
    g.drawRoundedRectangle (body, 2.0f, 1.0f);

    // The arrow zone a is 20 % of W. For a 101 x 21 box, W = 100, H = 20, a = 20, u = 81.5 and t =
    // 8.3, so the triangle spans x 81.5..99.5 with its tip at (90.5, 12.7). The arrow is skipped
    // when a ≤ 2.
    const float a = jmax (0.0f, jmin (W, 0.2f * W));
    const float u = W - a + 1.5f, t = 0.39f * H + 0.5f;
    if (a > 2.0f && H > 0.0f)
    {
        Path arrow;
        arrow.addTriangle (u, t, u + a - 2.0f, t, u + (a - 2.0f) / 2.0f, t + H - 2.0f * 0.39f * H);
        g.setColour (voComboArrowColour (box));
        g.fillPath (arrow);
    }

    if (const auto* icon = iconFor (box.getText()))
    {
        // L is the width left of the arrow zone. With L = 80 and H = 20, the icon box is at (9.5,
        // 2.9) and measures 70 x 15.2, with a stroke of 1.064. Text that matches no shape draws no
        // icon.
        const float L = W - a;
        const auto area = VoIcons::box (0.1f * L + 1.5f, 0.12f * H + 0.5f, 0.9f * L - 2.0f, H - 0.24f * H);
        g.setColour (box.findColour (ComboBox::textColourId));
        VoIcons::strokeFitted (g, *icon, area, jlimit (1.0f, 10.0f, 0.07f * area.getHeight()));
    }
}

//==============================================================================
VoCLAF_PlyFxMenu::Icon VoCLAF_PlyFxMenu::iconFor (int n) noexcept
{
    // For example, 105 gives figure 4, 0 gives wave 0 and 30 gives wave 23. Numbers past the end
    // of the figure or gate sets map to the last entry.
    if (n >= 101 && n <= 200)
        return { IconSet::figure, jmin (n - 101, VoTdWaveData::numEntries - 1), 1.0f };
    if (n >= 201)
        return { IconSet::gate, jmin (n - 201, VoGateDirData::numIcons - 1), 0.4f };
    return { IconSet::wave, jlimit (0, 23, n - 1), 1.5f };
}

const Path& VoCLAF_PlyFxMenu::pathFor (const Icon& icon) const noexcept
{
    switch (icon.set)
    {
        case IconSet::figure: return figures->get (icon.index);
        case IconSet::gate: return gates->get (icon.index);
        case IconSet::wave: break;
    }
    // The wave case falls out of the switch here, so every IconSet value returns a path.
    return waves->get (icon.index);
}

Font VoCLAF_PlyFxMenu::getComboBoxFont (ComboBox& box)
{
    return VoFont::withPointHeight (VoProps::text (box, "fontface", "Regular"), 11.0f);
}

void VoCLAF_PlyFxMenu::positionComboBoxText (ComboBox& box, Label& label)
{
    const double arrowSize = VoProps::number (box, "arrowsize", 0.1);
    // At the default "arrowsize" of 0.1, a 100 px box gives a 93 px label. The label is inset 2 px
    // top and bottom, and its height never goes below 0.
    label.setBounds (0, 2, box.getWidth() - roundToInt (0.7 * arrowSize * box.getWidth()),
                     jmax (0, box.getHeight() - 4));
    label.setFont (getComboBoxFont (box));
    label.setJustificationType (Justification::centred);
    label.setMinimumHorizontalScale (0.1f);
}

void VoCLAF_PlyFxMenu::drawComboBox (Graphics& g, int width, int height, bool, int, int, int, int, ComboBox& box)
{
    const float w = (float) width, h = (float) height;
    // This default arrowsize is 0.15, unlike the 0.1 used for the label width.
    const float a = jmax (0.0f, jmin (w, (float) VoProps::number (box, "arrowsize", 0.15) * w));
    auto arrow = VoIcons::load (VoIcons::svgArrow);
    // verticalFlip about top + bottom maps y to (top + bottom) − y, which turns the arrow upside
    // down within its own bounds.
    arrow.applyTransform (AffineTransform::verticalFlip (arrow.getBounds().getBottom() + arrow.getBounds().getY()));
    g.setColour (voComboArrowColour (box));
    // For a 100 x 20 box, a = 15 and the arrow box is (85, 8, 13, 4).
    VoIcons::fillFitted (g, arrow, VoIcons::box (w - a, 0.4f * h, a - jmin (a, 2.0f), 0.2f * h));
}

void VoCLAF_PlyFxMenu::drawLabel (Graphics& g, Label& label)
{
    // A disabled label draws nothing at all.
    if (! label.isEnabled())
        return;

    const auto icon = iconFor (vo::state::wholeNumberValue (label.getText()));
    const auto b = label.getLocalBounds().toFloat();
    g.setColour (label.findColour (Label::textColourId));
    // The icon is stroked into the bounds inset 1 px top and bottom, using the thickness that
    // iconFor chose for its set.
    VoIcons::strokeFitted (g, pathFor (icon),
                           VoIcons::box (b.getX(), b.getY() + 1.0f, b.getWidth(), b.getHeight() - 2.0f),
                           icon.thickness);
}

/*
 * Paints the panel's labels as captions, macro names, tooltip text, icons, upward-reading titles
 * and the preset name field. The caption looks share drawCaption, which reads the face and line
 * count from the label's properties and dims disabled labels through voEnabledAlphaText. The icon
 * looks take their shapes from VoIcons and their colours from the label's colour ids.
 */
#include "VoCLAF_Labels.h"

#include "gui/base/VoProps.h"
#include "gui/base/VoTypefaces.h"
#include "gui/icons/VoIconPaths.h"

using namespace juce;

// withAlpha replaces any alpha already in the colour rather than scaling it, so a half-alpha text
// colour still draws at 1 or 0.38.
juce::Colour voEnabledAlphaText (const juce::Label& label)
{
    return label.findColour (Label::textColourId).withAlpha (label.isEnabled() ? 1.0f : 0.38f);
}

namespace
{
// Draws into the whole local bounds; minScale is the narrowest horizontal squeeze drawTxt may
// apply.
void drawCaption (Graphics& g, Label& label, const String& text, float size, float minScale)
{
    VoCLAF_Base::drawTxt (g, text, VoProps::text (label, "fontface", "Medium"), label.getLocalBounds().toFloat(),
                          size, voEnabledAlphaText (label), label.getJustificationType(), minScale,
                          VoProps::integer (label, "lines", 1));
}
} // namespace

void VoCLAF_Label::drawLabel (Graphics& g, Label& label)
{
    drawCaption (g, label, label.getText(), (float) VoProps::number (label, "fnth", 14.0), 1.0f);
}

void VoCLAF_Label2::drawLabel (Graphics& g, Label& label)
{
    g.fillAll (label.findColour (Label::backgroundColourId));
    // The point size follows the height, so a 30 px label draws at 15. The background is filled
    // first so that the text sits on it.
    drawCaption (g, label, label.getText(), 0.5f * (float) label.getHeight(), 0.8f);
}

void VoCLAF_McrLabel::drawLabel (Graphics& g, Label& label)
{
    const auto text = label.getText();
    // An empty text draws as "----"; the label's own text stays empty.
    drawCaption (g, label, text.isEmpty() ? String ("----") : text, (float) VoProps::number (label, "fnth", 14.0),
                 1.0f);
}

void VoCLAF_TooltipLabel::drawLabel (Graphics& g, Label& label)
{
    drawTxt (g, label.getTextValue().toString(), "Regular", label.getLocalBounds().toFloat(), 13.0f,
             label.findColour (Label::textColourId).withAlpha (1.0f), label.getJustificationType(), 1.0f);
}

Font VoCLAF_TooltipLabel::getLabelFont (Label& label)
{
    return label.getFont();
}

void VoCLAF_InfoSvgLabel::drawLabel (Graphics& g, Label& label)
{
    g.setColour (label.findColour (Label::textColourId).withAlpha (0.9f));
    // The icon box is the bounds inset by 1 px on each side, so a 20 x 20 label gives an 18 x 18
    // box at (1, 1).
    VoIcons::fillFitted (g, VoIcons::load (VoIcons::infoSvgData),
                         VoIcons::box (1.0f, 1.0f, (float) label.getWidth() - 2.0f, (float) label.getHeight() - 2.0f));
}

void VoCLAF_CornerLabel::drawLabel (Graphics& g, Label& label)
{
    const float w = (float) label.getWidth(), h = (float) label.getHeight();
    // With h = 40, top is 8.4 and the icon area is 31.6 high. The icon is fitted to that area
    // before it is turned about the area's centre.
    const float top = jmin (h, 0.21f * h);
    const auto area = VoIcons::box (0.0f, top, w, h - top);
    auto icon = VoIcons::fitted (VoIcons::load (VoIcons::cornerSvgData), area);
    const auto c = area.getCentre();
    icon.applyTransform (AffineTransform::rotation (MathConstants<float>::halfPi, c.x, c.y));
    g.setColour (label.findColour (Label::textColourId));
    g.fillPath (icon);
}

void VoCLAF_VerticalLabel::drawLabel (Graphics& g, Label& label)
{
    const auto b = label.getLocalBounds().toFloat();
    const auto area = VoIcons::box (b.getX() + 0.5f, b.getY() + 0.5f, b.getWidth() - 1.0f, b.getHeight() - 1.0f);
    const auto font = VoFont::withHeight (VoProps::text (label, "fontface", "SemiBold"),
                                          (float) label.getWidth() * (float) VoProps::number (label, "fontsize", 0.6));

    GlyphArrangement glyphs;
    // The layout box is ten times the area's width and centred on it (x − 4.5w, width 10w), so a
    // long title fits on one line before the turn about the centre stands it upright. The font
    // height is width × "fontsize", so a 20 px label at 0.6 gives 12 px.
    glyphs.addFittedText (font, label.getText(), area.getX() - 4.5f * area.getWidth(), area.getY(),
                          10.0f * area.getWidth(), area.getHeight(), label.getJustificationType(), 1, 0.01f);
    Path outlines;
    glyphs.createPath (outlines);
    const auto c = area.getCentre();
    outlines.applyTransform (AffineTransform::rotation (4.712389f, c.x, c.y));
    g.setColour (voEnabledAlphaText (label));
    g.fillPath (outlines);
}

void VoCLAF_MenuLabel::drawLabel (Graphics& g, Label& label)
{
    const auto area = VoIcons::box (1.0f, 1.0f, (float) label.getWidth() - 2.0f, (float) label.getHeight() - 2.0f);
    g.setColour (label.findColour (Label::backgroundColourId));
    g.fillRoundedRectangle (area, 3.0f);

    g.setColour (label.findColour (Label::textColourId));
    // The text is 0.9 of the inset field's height, so a 22 px label gives a 20 px field and 18 px
    // text.
    g.setFont (VoFont::withHeight ("Medium", jlimit (0.1f, 10000.0f, 0.9f * area.getHeight())));
    g.drawFittedText (label.getText(), area.toNearestInt(), label.getJustificationType(), 1, 0.5f);
}

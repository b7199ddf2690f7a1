/*
 * Paints the knob, number-box and slider looks declared in the header. Every draw override works
 * out its geometry from the bounds JUCE passes in, and on each paint reads its switches again from
 * the slider's colour ids and from component properties through VoProps. The helpers in the
 * anonymous namespace are shared by several looks: they stroke an arc, turn a rounded pointer
 * about a centre, interpolate an angle, find the value's skewed proportion, and draw the parts of
 * a number box (box, bar, end mark, hover frame). VoCLAF_MSlider is the one look here that builds
 * geometry ahead of painting. Its constructor makes seven step shapes once, and each paint copies
 * one and flips and scales it into the value's box.
 */
#include "VoCLAF_Knobs.h"

#include "gui/base/VoProps.h"
#include "gui/base/VoTypefaces.h"

using namespace juce;

namespace
{
// Arc of radius r around c between two angles (clockwise from 12 o'clock), stroked.
void strokeArc (Graphics& g, Point<float> c, float r, float from, float to, float thickness, Colour colour,
                PathStrokeType::JointStyle joint = PathStrokeType::curved,
                PathStrokeType::EndCapStyle cap = PathStrokeType::rounded)
{
    // JUCE measures these angles clockwise from 12 o'clock with no extra rotation. Passing true
    // starts a new sub-path, so the arc never joins anything drawn before it.
    Path arc;
    arc.addCentredArc (c.x, c.y, r, r, 0.0f, from, to, true);
    g.setColour (colour);
    g.strokePath (arc, PathStrokeType (thickness, joint, cap));
}

// Rounded rectangle given around the origin, turned by `angle` and moved to `centre`.
Path pointerPath (Rectangle<float> aroundOrigin, float corner, float angle, Point<float> centre)
{
    Path p;
    p.addRoundedRectangle (aroundOrigin, corner);
    // The rotation is applied first, about the origin, and the translation second, so the
    // rectangle spins about `centre`. In the other order it would swing around the component's
    // origin.
    p.applyTransform (AffineTransform::rotation (angle).translated (centre));
    return p;
}

float angleAt (float start, float end, float proportion) noexcept
{
    // Straight linear interpolation. For example, start 2, end 4 and proportion 0.25 give 2.5. A
    // proportion of 0 gives start and 1 gives end.
    return start + proportion * (end - start);
}

// Position of the value in the slider's range, skew included, within 0..1.
float proportionOf (Slider& s)
{
    // valueToProportionOfLength applies the slider's skew. The clamp keeps the bar and pointer
    // inside 0..1 even when the value lies outside the range.
    return (float) jlimit (0.0, 1.0, s.valueToProportionOfLength (s.getValue()));
}

// Far-end mark of a number box's value bar: one pixel wide, at most the bar's width.
void drawBarEnd (Graphics& g, Rectangle<float> bar, bool atRight, Colour colour)
{
    // Narrow bars get a mark as wide as the bar itself. A zero-width bar, such as a value at the
    // minimum, gets no mark.
    const float w = jmin (1.0f, bar.getWidth());
    if (w <= 0.0f)
        return;
    // For a bar spanning x 10..40 with w 1, the right mark covers 39..40 and the left mark covers
    // 10..11.
    const auto mark = atRight ? bar.withLeft (bar.getRight() - w) : bar.withWidth (w);
    g.setColour (colour);
    g.drawRect (mark, w);
}
// Box of a number box: background, and the outline when "outline" is 1.
void drawNumboxBox (Graphics& g, Slider& slider, Rectangle<float> box)
{
    g.setColour (slider.findColour (Slider::textBoxBackgroundColourId));
    g.fillRect (box);
    // The outline is drawn only when the property is exactly 1. A value of 2, for example, draws
    // no outline.
    if (VoProps::integer (slider, "outline", 0) == 1)
    {
        g.setColour (slider.findColour (Slider::textBoxOutlineColourId));
        g.drawRect (box, 1.0f);
    }
}

// Bipolar value bar of a number box: from the centre line xc over |p - 0.5| of the inner
// width, to the right above 0.5, to the left below; nothing at 0.5.
void drawBipolarBar (Graphics& g, Colour thumb, float p, float xc, float top, float innerWidth, float innerHeight)
{
    // An exact centre value returns here, so no empty rectangle or end mark is drawn.
    if (p == 0.5f)
        return;
    const bool right = p > 0.5f;
    // With innerWidth 100, p 0.75 gives len 25 and a bar from xc to xc + 25. p 0.25 gives the same
    // length, drawn from xc - 25 up to xc.
    const float len = std::abs (p - 0.5f) * innerWidth;
    const Rectangle<float> bar (right ? xc : xc - len, top, len, innerHeight);
    g.setColour (thumb);
    g.fillRect (bar);
    // The half-alpha mark goes at the bar's outer end: the right edge for rightward bars and the
    // left edge for leftward ones.
    drawBarEnd (g, bar, right, thumb.withAlpha (0.5f));
}

void drawHoverFrame (Graphics& g, Slider& slider, Rectangle<float> box)
{
    // The frame appears only while the mouse is over the slider or dragging it. Callers draw it
    // last so the bar and text do not cover it.
    if (! slider.isMouseOverOrDragging())
        return;
    g.setColour (Colour (0xffa0a0a0));
    g.drawRect (box, 1.0f);
}
} // namespace

//==============================================================================
void VoCLAF_ValuePopup::drawBubble (Graphics& g, BubbleComponent&, const Point<float>& tip,
                                    const Rectangle<float>& body)
{
    Path p;
    // The maximum area is the body joined with a 1-pixel box at the tip, so the arrow can reach
    // the tip. Corner size 0 keeps the corners square, and 5 is the arrow's base width.
    p.addBubble (body, body.getUnion ({ tip.x, tip.y, 1.0f, 1.0f }), tip, 0.0f, 5.0f);
    g.setColour (Colour (0xff101010));
    // The bubble is filled first and stroked after, so the grey outline stays on top of the dark
    // fill.
    g.fillPath (p);
    g.setColour (Colour (0xff909090));
    g.strokePath (p, PathStrokeType (1.0f));
}

Font VoCLAF_ValuePopup::getSliderPopupFont (Slider&)
{
    return VoFont::withHeight ("Medium", 14.0f);
}

int VoCLAF_ValuePopup::getSliderPopupPlacement (Slider&)
{
    return BubbleComponent::below;
}

//==============================================================================
void VoCLAF_ModKnob::drawRotarySlider (Graphics& g, int x, int y, int width, int height, float pos,
                                       float startAngle, float endAngle, Slider& slider)
{
    // s is the smaller side, and never below 0. The inner circle is inset by 1 pixel, or by at
    // most s/2, so a tiny knob cannot turn inside out.
    const auto area = Rectangle<int> (x, y, width, height).toFloat();
    const float s = (float) jmax (0, jmin (width, height));
    const auto circle = Rectangle<float> (s, s).withCentre (area.getCentre());
    const auto inner = circle.reduced (jmin (1.0f, s / 2.0f));

    // A set indicator returns right after drawing the lamp, so neither the depth segment nor the
    // outline ring is drawn.
    if (VoProps::integer (slider, "indicator", 0) >= 1)
    {
        g.setColour (Colours::black);
        g.fillEllipse (circle);
        g.setColour (slider.findColour (Slider::textBoxTextColourId).brighter (0.7f).withAlpha (0.9f));
        g.fillEllipse (inner);
        return;
    }

    // "-" means no source. The depth segment is drawn only when a source is named and the slider
    // is enabled; otherwise painting goes straight to the outline ring.
    if (VoProps::text (slider, "modsrc", "-") != "-" && slider.isEnabled())
    {
        const auto track = slider.findColour (Slider::trackColourId);
        g.setColour (slider.findColour (Slider::textBoxBackgroundColourId).darker (0.1f));
        g.fillEllipse (circle);
        g.setColour (track.withAlpha (0.2f));
        g.fillEllipse (inner);

        // S is the offset from the middle of the rotary span, measured from 12 o'clock rather than
        // from startAngle. pos 0.5 gives 0. With a span of 4 radians, pos 0.75 gives S = 1.
        const float S = (pos - 0.5f) * (endAngle - startAngle);
        const bool bipolar = VoProps::integer (slider, "polindex", 0) != 0;
        float from = 0.0f, to = 0.0f;
        bool draw = true;
        // Bipolar mode draws a symmetric segment, -0.8S..0.8S, about the top. Unipolar mode starts
        // 0.1 rad to the side of the top and runs to S. An exact centre in unipolar mode draws
        // nothing.
        if (bipolar)
        {
            from = -0.8f * S;
            to = 0.8f * S;
        }
        else if (pos > 0.5f)
            from = 0.1f, to = S;
        else if (pos < 0.5f)
            from = -0.1f, to = S;
        else
            draw = false;

        if (draw)
        {
            const auto c = area.getCentre();
            // With s 40, the radii are 11.76 and 17.64. The last argument of addPieSegment is the
            // inner-to-outer ratio (about 0.667), which turns the pie slice into a ring piece.
            const float r = segmentInnerRadius (s), outer = segmentOuterRadius (s);
            Path segment;
            segment.addPieSegment (c.x - outer, c.y - outer, 2.0f * outer, 2.0f * outer, from, to, r / outer);
            // verticalFlip(2·c.y) maps y to 2·c.y − y, which mirrors the segment about the knob
            // centre. A negative bipolar depth therefore points downward.
            if (bipolar && slider.getValue() < 0.0)
                segment.applyTransform (AffineTransform::verticalFlip (2.0f * c.y));
            g.setColour (track.brighter (0.05f).brighter (0.8f));
            g.fillPath (segment);
        }
    }

    // The ring is drawn last, over the disc and the segment. It also appears on disabled knobs and
    // whenever no source is set.
    g.setColour (slider.findColour (Slider::textBoxOutlineColourId));
    g.drawEllipse (inner, 1.0f);
}

//==============================================================================
void VoCLAF_Knob::drawRotarySlider (Graphics& g, int x, int y, int width, int height, float pos,
                                    float startAngle, float endAngle, Slider& slider)
{
    // A disabled knob paints nothing at all, not even the centre mark.
    if (! slider.isEnabled())
        return;

    // The bottom 12 pixels are left out of both the square and its centre.
    const float s = (float) jmax (0, jmin (height - 12, width));
    const Point<float> centre ((float) x + (float) width / 2.0f, (float) y + (float) (height - 12) / 2.0f);

    if (VoProps::integer (slider, "cent", 0) != 0)
    {
        g.setColour (Colour (0xffcccccc));
        // The mark is placed at y 0 of the graphics context, whatever y is passed in. It is 1
        // pixel wide and 4 tall, above the knob's centre.
        g.fillRect (centre.x - 0.5f, 0.0f, 1.0f, 4.0f);
    }

    // With s 100, r is 47 and the pointer is 13.16 wide. It runs from 30.55 to 5.17 pixels above
    // the centre before being turned to the value's angle.
    const float r = 0.47f * s, w = 0.28f * r;
    const auto pointer = pointerPath ({ -w / 2.0f, -0.65f * r, w, 0.54f * r }, 2.0f,
                                      angleAt (startAngle, endAngle, pos), centre);
    g.setColour (slider.findColour (Slider::thumbColourId));
    g.fillPath (pointer);
    g.setColour (Colour (0xff101010));
    g.strokePath (pointer, PathStrokeType (1.0f));
}

//==============================================================================
void VoCLAF_FlatKnob::drawRotarySlider (Graphics& g, int x, int y, int width, int height, float pos,
                                        float startAngle, float endAngle, Slider& slider)
{
    // Subtracting 1 pixel and shifting by half a pixel puts 1-pixel strokes on pixel centres.
    const float W = (float) width - 1.0f, H = (float) height - 1.0f;
    const float X = (float) x + 0.5f;
    // The top 4 % of the height is skipped, and the caption takes the bottom 31 % of what remains.
    // With width 60 and height 80: Hu 75.84, captionH 23.51, D 51.15, R 25.58, T 5.12.
    const float Hu = 0.96f * H, Y = (float) y + 0.5f + 0.04f * H;
    const float captionH = 0.31f * Hu;
    const float D = jmax (0.0f, jmin (W, Hu - captionH - 0.05f * captionH));
    const float R = D / 2.0f, T = 0.1f * D;
    const Point<float> c (X + W / 2.0f, Y + R);
    const bool centred = VoProps::integer (slider, "center", 0) == 1;
    const bool lively = slider.isEnabled() && slider.isMouseOverOrDragging();

    // A centred knob's track is split into two arcs with a gap between them. Any other knob gets
    // one continuous arc.
    if (centred)
    {
        strokeArc (g, c, R, 4.08407f, 6.0946903f, T, Colour (0xff404040));
        strokeArc (g, c, R, 6.4716806f, 8.482301f, T, Colour (0xff404040));
    }
    else
        strokeArc (g, c, R, 4.08407f, 8.482301f, T, Colour (0xff404040));

    // The body is inset by twice the track thickness, or by at most D/2, so it cannot invert.
    const auto body = Rectangle<float> (D, D).withCentre (c).reduced (jmin (2.0f * T, D / 2.0f));
    g.setColour (Colour (0xff404040));
    g.fillEllipse (body);
    // The light overlay's alpha is "fade" clamped to 0..1. At 0 the dark body shows unchanged; at
    // 1 it is fully covered.
    g.setColour (Colour (0xffc0c0c0).withAlpha ((float) jlimit (0.0, 1.0, VoProps::number (slider, "fade", 0.0))));
    g.fillEllipse (body);
    g.setColour (Colour (0xff101010));
    g.drawEllipse (body.reduced (jmin (0.18f * body.getWidth(), body.getWidth() / 2.0f)), 1.0f);

    const float angle = angleAt (startAngle, endAngle, pos);
    g.setColour (Colour (lively ? 0xff404040 : 0xff101010));
    // The pointer is a 1-pixel-wide bar running from 0.65R to 0.35R from the centre. It is drawn
    // lighter while the mouse is over the slider or dragging it.
    g.fillPath (pointerPath ({ -0.5f, -0.65f * R, 1.0f, 0.3f * R }, 2.0f, angle, c));

    if (slider.isEnabled())
    {
        // v is the value's angle from the top. The centred value arc starts `gap` away from the
        // top and appears only once v reaches past it. For example, with a 4.4-rad span, pos 0.6
        // gives v 0.44 and an arc from gap to 0.44.
        constexpr float gap = 0.25132743f;
        if (centred)
        {
            const float v = (pos - 0.5f) * (endAngle - startAngle);
            if (pos < 0.5f && v < -gap)
                strokeArc (g, c, R, -gap, v, T, Colour (0xffdddddd));
            else if (pos > 0.5f && v > gap)
                strokeArc (g, c, R, gap, v, T, Colour (0xffdddddd));
        }
        else
            strokeArc (g, c, R, startAngle, angle, T, Colour (0xffdddddd));
    }

    // The caption uses the slider's name; a disabled knob darkens it by 0.9.
    const auto text = slider.findColour (Slider::textBoxTextColourId);
    drawTxt (g, slider.getName(), "Medium", { X, Y + Hu - captionH, W, captionH }, 10.0f,
             slider.isEnabled() ? text : text.darker (0.9f), Justification::centred, 1.0f);
}

void VoCLAF_FlatKnob::drawLabel (Graphics& g, Label& label)
{
    // Knobs set up as parameter knobs have no text box; this one only serves other sliders
    // that show one, at the label's own font height.
    const auto colour = label.findColour (Label::textColourId).withAlpha (label.isEnabled() ? 0.6f : 0.3f);
    // The text is drawn at the label's own font height, centred in the label's bounds.
    drawTxt (g, label.getText(), "Medium", label.getLocalBounds().toFloat(), label.getFont().getHeight(), colour,
             Justification::centred, 1.0f);
}

//==============================================================================
void VoCLAF_Knob2_flat::drawRotarySlider (Graphics& g, int x, int y, int width, int height, float pos, float,
                                          float, Slider& slider)
{
    // x and y are not used: all geometry is measured from the component's origin with a 2-pixel
    // margin.
    juce::ignoreUnused (x, y);
    // R is 47.5 % of the smaller side less the margins, and 0 when that side is 4 pixels or less.
    // With width 50 and height 60: c 46, R 21.85, centre (25, 26.25), including the 4 % drop that
    // applies because the component is at least as tall as it is wide.
    const float c = (float) jmin (width, height) - 4.0f;
    const float R = c > 0.0f ? 0.5f * (c - 0.05f * c) : 0.0f;
    const Point<float> centre (2.0f + ((float) width - 4.0f) / 2.0f,
                               2.0f + R + (height >= width ? 0.04f * (float) height : 0.0f));
    const bool lively = slider.isEnabled() && slider.isMouseOverOrDragging();
    const float pi = MathConstants<float>::pi;

    const auto trackColour = Colour (0xff454545);
    // The arc and the pointer follow arcStart..arcEnd times pi. The slider's own rotary angles are
    // ignored here.
    strokeArc (g, centre, R, arcStart * pi, arcEnd * pi, 1.0f, lively ? trackColour.brighter (0.6f) : trackColour);

    g.setColour (Colours::white.withAlpha (0.1f));
    // A faint white disc at 62 % of the radius fills the middle.
    const float ri = 0.62f * R;
    g.fillEllipse (centre.x - ri, centre.y - ri, 2.0f * ri, 2.0f * ri);

    // A disabled macro knob keeps its track and disc but has no pointer.
    if (! slider.isEnabled())
        return;
    const float w = 0.23f * R;
    const auto pointerColour = Colour (0xffdddddd);
    g.setColour (lively ? pointerColour.brighter (0.6f) : pointerColour);
    g.fillPath (pointerPath ({ -w / 2.0f, -0.57f * R, w, 0.53f * R }, 2.0f,
                             angleAt (arcStart * pi, arcEnd * pi, pos), centre));
}

//==============================================================================
void VoCLAF_Numbox::drawRotarySlider (Graphics& g, int, int, int width, int height, float, float, float,
                                      Slider& slider)
{
    // x and y are ignored. The box is inset half a pixel from the component origin so its 1-pixel
    // outline lands on pixel centres.
    const Rectangle<float> box (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f);
    drawNumboxBox (g, slider, box);

    if (slider.isEnabled())
    {
        const float p = proportionOf (slider);
        // The inner area leaves 1.5 pixels on each side, and it never goes below 0 for tiny boxes.
        const float Wi = jmax (0.0f, (float) width - 3.0f), Hi = jmax (0.0f, (float) height - 3.0f);
        const auto thumb = slider.findColour (Slider::thumbColourId);

        // Any biflag above 0 draws from the middle, (width − 1)/2 + 0.5, which is width/2.
        // Otherwise the bar grows from the left to p times the inner width.
        if (VoProps::number (slider, "biflag", 0.0) > 0.0)
            drawBipolarBar (g, thumb, p, ((float) width - 1.0f) / 2.0f + 0.5f, 1.5f, Wi, Hi);
        else
        {
            const Rectangle<float> bar (1.5f, 1.5f, p * Wi, Hi);
            g.setColour (thumb);
            g.fillRect (bar);
            drawBarEnd (g, bar, true, thumb.withMultipliedAlpha (0.5f));
        }

        // The text area leaves 2.5 pixels at each side.
        const Rectangle<float> textArea (2.5f, 1.5f, jmax (0.0f, (float) width - 5.0f), Hi);
        const auto preval = VoProps::text (slider, "preval", {});
        const auto valueText = slider.getTextFromValue (slider.getValue());
        // "fontsize": the value's size as a share of the height; else "fnth" in points.
        const float size = slider.getProperties().contains ("fontsize")
                               ? (float) VoProps::number (slider, "fontsize", 0.0) * (float) height
                               : (float) VoProps::number (slider, "fnth", 11.0);
        const auto textColour = Colour (0xffdddddd);
        if (preval.isNotEmpty())
        {
            // The prefix's share of the width, or its own width when it needs more.
            auto rest = textArea;
            // The prefix is always measured and drawn in Regular at 11 points; only the value text
            // uses `size`.
            const float prefixWidth = VoFont::withPointHeight ("Regular", 11.0f).getStringWidthFloat (preval) + 1.0f;
            // With a 60-pixel text area, "Hz" takes max(0.4 × 60, its measured width) = 24 if it
            // measures under 24. A one-character prefix takes 9 pixels, or more if its measured
            // width needs it.
            const auto prefixArea = rest.removeFromLeft (
                jmin (textArea.getWidth(), jmax (prefixShare (preval) * textArea.getWidth(), prefixWidth)));
            drawTxt (g, preval, "Regular", prefixArea, 11.0f, textColour, Justification::centredLeft, 0.9f);
            drawTxt (g, valueText, "Regular", rest, size, textColour, Justification::centredRight, 0.9f);
        }
        else
            drawTxt (g, valueText, "Regular", textArea, size, textColour, Justification::centred, 0.9f);
    }

    // The hover frame is drawn even when the box is disabled, and it is drawn last.
    drawHoverFrame (g, slider, box);
}

//==============================================================================
void VoCLAF_Numbox2::drawRotarySlider (Graphics& g, int x, int y, int width, int height, float, float, float,
                                       Slider& slider)
{
    // Unlike VoCLAF_Numbox, this box uses the passed x and y and is not inset by half a pixel.
    const auto box = Rectangle<int> (x, y, width, height).toFloat();
    drawNumboxBox (g, slider, box);

    if (slider.isEnabled())
    {
        const float p = proportionOf (slider);
        const float Wi = jmax (0.0f, (float) width - 2.0f), Hi = jmax (0.0f, (float) height - 2.0f);
        const float top = (float) y + 1.0f;
        const auto thumb = slider.findColour (Slider::thumbColourId);

        if (VoProps::number (slider, "biflag", 0.0) > 0.0)
            drawBipolarBar (g, thumb, p, (float) x + (float) width / 2.0f, top, Wi, Hi);
        else
        {
            // The thumb colour's own alpha scales the bar's: a transparent thumb shows no bar.
            const Rectangle<float> bar ((float) x + 1.0f, top, p * Wi, Hi);
            g.setColour (thumb.withMultipliedAlpha (0.4f));
            g.fillRect (bar);
            // The end mark is stronger and brighter than the bar, so the value's edge stands out
            // against the 40 % fill.
            drawBarEnd (g, bar, true, thumb.withMultipliedAlpha (0.7f).brighter (0.4f));
        }

        // "fontsize": the text height as a fraction of the box's; 12 pixels without it.
        const double fontShare = VoProps::number (slider, "fontsize", 0.0);
        // A zero, negative or missing share gives 12 pixels. For example, a share of 0.5 with
        // height 20 gives 10 pixels.
        const float textHeight = fontShare > 0.0 ? (float) fontShare * (float) height : 12.0f;
        drawTxt (g, slider.getTextFromValue (slider.getValue()), "Regular",
                 { (float) x + 3.0f, top, jmax (0.0f, (float) width - 6.0f), Hi }, textHeight, Colour (0xffdddddd),
                 Justification::centred, 0.9f);
    }

    drawHoverFrame (g, slider, box);
}

//==============================================================================
bool VoCLAF_Numbox3::barLit (int i, int n, double v, bool bipolar) noexcept
{
    // A count below 1 lights nothing and also avoids dividing by zero.
    if (n < 1)
        return false;
    // at is the bar's position: bar i of n sits at i/n. Unipolar: with n 20 and v 0.5, bars 0..10
    // are lit. A value of 0 lights none.
    const double at = (double) i / (double) n;
    if (! bipolar)
        return v > 0.0 && v >= at;
    // Bipolar mode lights only the bars between the centre and v. For v 0.7 (n 20) these are bars
    // 11..14; for v 0.3 they are bars 6..9. The bar at exactly 0.5 is never lit.
    if (v > 0.5)
        return v >= at && at > 0.5;
    if (v < 0.5)
        return v <= at && at < 0.5;
    return false;
}

void VoCLAF_Numbox3::drawRotarySlider (Graphics& g, int x, int y, int width, int height, float, float, float,
                                       Slider& slider)
{
    // Bars thinner than a pixel show nothing more, and a count read from outside must not
    // stall the paint.
    const int n = jmin (VoProps::integer (slider, "numlines", 20), 1000);
    // Zero or negative counts draw nothing, not even the dim bars.
    if (n < 1)
        return;
    const Rectangle<float> area ((float) x + 1.0f, (float) y + 1.0f, jmax (0.0f, (float) width - 2.0f),
                                 jmax (0.0f, (float) height - 2.0f));
    // Each bar is half a cell wide and drawn in the right half of its cell. With width 100 and n
    // 20, cell is about 4.9 and bar 0 starts about 2.45 pixels into the area.
    const float cell = area.getWidth() / (float) n;
    const bool bipolar = VoProps::integer (slider, "bi", 0) >= 1;
    const double v = slider.getValue();

    for (int i = 0; i < n; ++i)
    {
        // A disabled display shows every bar in one dim colour, whatever the value.
        Colour colour (0xff303030);
        if (slider.isEnabled())
            colour = Colour (barLit (i, n, v, bipolar) ? 0xffeeeeee : 0xff404040);
        g.setColour (colour);
        g.fillRect (area.getX() + (float) (i + 1) * cell - cell / 2.0f, area.getY(), cell / 2.0f, area.getHeight());
    }
}

//==============================================================================
VoCLAF_MSlider::VoCLAF_MSlider()
{
    // Rising shapes close from the bottom left corner, falling ones from the bottom right.
    auto rising = [] (Path& p)
    {
        // Each shape lives in a 100 × 1000 box. This sub-path runs left along the bottom edge,
        // then up the left edge to the top-left corner; each shape then adds its own edge back to
        // the bottom-right corner.
        p.startNewSubPath (100.0f, 1000.0f);
        p.lineTo (0.0f, 1000.0f);
        p.lineTo (0.0f, 0.0f);
    };
    auto falling = [] (Path& p)
    {
        // This sub-path runs down the right edge from the top-right corner and along the bottom to
        // the bottom-left corner; each shape then adds its own edge back to the top-right corner.
        p.startNewSubPath (100.0f, 0.0f);
        p.lineTo (100.0f, 1000.0f);
        p.lineTo (0.0f, 1000.0f);
    };

    // Shape 0 is the full box. addRectangle already closes it, so the closing loop below starts at
    // 1.
    shapes[0].addRectangle (0.0f, 0.0f, 100.0f, 1000.0f);

    rising (shapes[1]);
    shapes[1].lineTo (100.0f, 1000.0f);
    rising (shapes[2]);
    // The control points are (0, 800) here and (100, 200) for shape 3, so the curves bow in
    // opposite directions away from the straight diagonal of shape 1.
    shapes[2].quadraticTo (0.0f, 800.0f, 100.0f, 1000.0f);
    rising (shapes[3]);
    shapes[3].quadraticTo (100.0f, 200.0f, 100.0f, 1000.0f);

    falling (shapes[4]);
    shapes[4].lineTo (100.0f, 0.0f);
    falling (shapes[5]);
    shapes[5].quadraticTo (100.0f, 800.0f, 100.0f, 0.0f);
    falling (shapes[6]);
    shapes[6].quadraticTo (0.0f, 200.0f, 100.0f, 0.0f);

    for (int i = 1; i < numShapes; ++i)
        shapes[(size_t) i].closeSubPath();
}

const Path& VoCLAF_MSlider::shape (int index) const noexcept
{
    // Indexes outside the range are clamped: −3 gives shape 0 and 9 gives shape 6.
    return shapes[(size_t) jlimit (0, numShapes - 1, index)];
}

Slider::SliderLayout VoCLAF_MSlider::getSliderLayout (Slider& slider)
{
    Slider::SliderLayout layout;
    // The text-box bounds stay empty, so the whole component serves as the bar.
    layout.sliderBounds = slider.getLocalBounds();
    return layout;
}

void VoCLAF_MSlider::drawLinearSlider (Graphics& g, int x, int y, int width, int height, float sliderPos, float,
                                       float, Slider::SliderStyle, Slider& slider)
{
    // A disabled column darkens the thumb colour heavily. The background is filled with the same
    // colour at 15 % alpha.
    auto M = slider.findColour (Slider::thumbColourId);
    if (! slider.isEnabled())
        M = M.darker (2.5f);
    g.setColour (M.withAlpha (0.15f));
    g.fillRect (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f);

    const float gate = (float) jlimit (0.0, 1.0, VoProps::number (slider, "gate", 1.0));
    const float output = (float) jlimit (0.0, 1.0, VoProps::number (slider, "output", 1.0));
    // "gate" sets the shape's width, from half the component at 0 to all of it at 1. For example,
    // width 20 and gate 0.4 give 14.
    const float w = (float) width * (0.5f + 0.5f * gate);
    const float centreY = (float) slider.getHeight() / 2.0f;

    Rectangle<float> box;
    bool hanging = false;
    // Bipolar mode treats the value as 0..1. Above 0.5 the box rises from the centre line to
    // sliderPos. Below 0.5 it hangs from the centre by (0.5 − v) × height; for height 100 and v
    // 0.2, that is 30 pixels. An exact centre draws only a half-pixel line.
    if (VoProps::integer (slider, "biflag", 0) != 1)
        box = { (float) x, sliderPos, w, (float) (y + height) - sliderPos };
    else
    {
        const double v = slider.getValue();
        if (v > 0.5)
            box = { (float) x, sliderPos, w, centreY - sliderPos };
        else if (v < 0.5)
        {
            box = { (float) x, centreY, w, (float) (0.5 - v) * (float) slider.getHeight() };
            hanging = true;
        }
        else
        {
            g.setColour (M);
            g.fillRect ((float) x, centreY - 0.25f, w, 0.5f);
            return;
        }
    }
    // An empty box, such as a unipolar value at the bottom, leaves only the background.
    if (box.getHeight() <= 0.0f || box.getWidth() <= 0.0f)
        return;

    // auto deduces Path, so this is a copy and the transforms below leave the stored shape
    // unchanged.
    auto path = shape (VoProps::integer (slider, "shape", 0));
    // verticalFlip(1000) mirrors the shape within its own box, so a hanging shape's base meets the
    // centre line.
    if (hanging)
        path.applyTransform (AffineTransform::verticalFlip (1000.0f));
    // Passing false drops proportions, so the 100 × 1000 shape stretches to fill the box.
    path.applyTransform (path.getTransformToScaleToFit (box, false));

    g.setColour (M);
    g.strokePath (path, PathStrokeType (1.0f, PathStrokeType::curved));

    // "output" fills part of the box: from the bottom up normally, or from the centre line down
    // when hanging. For example, a box 80 high with output 0.25 fills 20 pixels.
    const float filled = output * box.getHeight();
    const auto fillArea = hanging ? box.withHeight (filled) : box.withTop (box.getBottom() - filled);
    if (filled > 0.0f)
    {
        // The saved state restores the clip after the fill, so later drawing is not clipped.
        Graphics::ScopedSaveState save (g);
        Path clip;
        clip.addRectangle (fillArea);
        g.reduceClipRegion (clip);
        g.fillPath (path);
    }
}

//==============================================================================
void VoCLAF_VerSlider::drawLinearSlider (Graphics& g, int x, int y, int width, int height, float sliderPos, float,
                                         float, Slider::SliderStyle style, Slider& slider)
{
    // Only the vertical styles run bottom-to-top. Every other style is treated as horizontal, left
    // to right.
    const bool vertical = style == Slider::LinearVertical || style == Slider::LinearBarVertical
                          || style == Slider::TwoValueVertical || style == Slider::ThreeValueVertical;
    Point<float> start, end, at;
    float t;
    if (vertical)
    {
        const float cx = (float) x + (float) width / 2.0f;
        start = { cx, (float) (y + height) };
        end = { cx, (float) y };
        at = { cx, sliderPos };
        // The stroke is a quarter of the cross size, capped at 6 pixels. For example, width 16
        // gives 4.
        t = jmin (0.25f * (float) width, 6.0f);
    }
    else
    {
        const float cy = (float) y + (float) height / 2.0f;
        start = { (float) x, cy };
        end = { (float) (x + width), cy };
        at = { sliderPos, cy };
        t = jmin (0.25f * (float) height, 6.0f);
    }
    const PathStrokeType stroke (t, PathStrokeType::curved, PathStrokeType::rounded);

    Path track;
    track.startNewSubPath (start);
    track.lineTo (end);
    g.setColour (slider.findColour (Slider::rotarySliderOutlineColourId));
    // The full track is drawn even when disabled. The value stroke and the thumb appear only when
    // the slider is enabled.
    g.strokePath (track, stroke);

    if (! slider.isEnabled())
        return;

    Path value;
    value.startNewSubPath (start);
    value.lineTo (at);
    g.setColour (slider.findColour (Slider::trackColourId));
    g.strokePath (value, stroke);

    // The thumb is a fixed 13-pixel circle at the value's position, drawn lighter while the mouse
    // is over the slider or dragging it.
    const auto thumb = Rectangle<float> (13.0f, 13.0f).withCentre (at);
    const auto thumbColour = slider.findColour (Slider::thumbColourId);
    g.setColour (slider.isMouseOverOrDragging() ? thumbColour.brighter (0.5f) : thumbColour);
    g.fillEllipse (thumb);
    g.setColour (slider.findColour (Slider::backgroundColourId));
    g.drawEllipse (thumb, 0.5f);
}

//==============================================================================
void VoCLAF_RangeSlider::drawLinearSlider (Graphics& g, int x, int y, int width, int height, float, float, float,
                                           Slider::SliderStyle style, Slider& slider)
{
    // The first four SliderStyle values in JUCE's order are the single-value linear and bar
    // styles; they draw nothing here.
    if ((int) style <= 3)
        return;

    juce::ignoreUnused (y);
    // Min and max are read as step indexes and clamped to 0..15. With width 224, step is 14; lo 2
    // and hi 5 give left 28 and right 84, a 56-pixel span covering steps 2 to 5.
    const float step = (float) stepWidth (slider.getWidth());
    const int lo = jlimit (0, numSteps - 1, (int) slider.getMinValue());
    const int hi = jlimit (0, numSteps - 1, (int) slider.getMaxValue());
    const float H = (float) height;
    const auto thumb = slider.findColour (Slider::thumbColourId);

    g.setColour (thumb.withAlpha (0.35f));
    g.fillRect ((float) x, H / 2.0f - 0.5f, (float) width, 1.0f);

    const float left = (float) lo * step;
    const float right = (float) (x + width) - (float) (numSteps - 1 - hi) * step;
    // The highlight is drawn only when it is wider than 2 pixels and the slider is enabled. It is
    // full strength while the mouse is over the slider or dragging it, and darkened otherwise.
    if (right - left > 2.0f && slider.isEnabled())
    {
        g.setColour (slider.isMouseOverOrDragging() ? thumb : thumb.darker (0.8f));
        g.fillRect (left, 0.0f, right - left, H);
    }

    // The first and last steps of the range each get a small background-coloured square, inset by
    // a third of the height, and a 1-pixel divider on their inner side.
    const Rectangle<float> first (left, 0.0f, step, H), last (right - step, 0.0f, step, H);
    g.setColour (slider.findColour (Slider::backgroundColourId));
    g.fillRect (first.reduced (0.33f * H));
    g.fillRect (last.reduced (0.33f * H));
    g.fillRect (first.getRight() - 1.0f, 0.0f, 1.0f, H);
    g.fillRect (last.getX(), 0.0f, 1.0f, H);
}

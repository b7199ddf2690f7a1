/*
 * Implements the editor's look-and-feel drawing. Shared artwork is built once in function-local
 * statics and reused by the menu and window-button code. Most text goes through drawTxt, which
 * sets glyphs in a VoFont face at a point height, and getTypefaceForFont hands each font's
 * typeface name to VoTypefaces::forWord. Pop-up menu rows are split into columns by
 * menuItemColumns before drawing. createDocumentWindowButton makes
 * LookAndFeel_V4_DocumentWindowButton instances, which positionDocumentWindowButtons then lays
 * along the title bar.
 */
#include "VoCLAF_Base.h"

#include "VoTypefaces.h"

using namespace juce;

namespace
{
// The polyline is turned into a filled outline 0.14 units wide, so callers fill it rather than
// stroke it.
Path makeTick()
{
    Path p;
    p.startNewSubPath (0.08f, 0.55f);
    p.lineTo (0.38f, 0.85f);
    p.lineTo (0.92f, 0.18f);
    Path stroked;
    PathStrokeType (0.14f, PathStrokeType::curved, PathStrokeType::rounded).createStrokedPath (stroked, p);
    return stroked;
}

// Left as an open, unstroked chevron; drawPopupMenuItem strokes it after scaling.
Path makeRight()
{
    Path p;
    p.startNewSubPath (0.3f, 0.0f);
    p.lineTo (0.8f, 0.5f);
    p.lineTo (0.3f, 1.0f);
    return p;
}

// Two 0.15-wide diagonal segments make a filled cross, used as both shapes of the close button.
Path makeClose()
{
    Path p;
    p.addLineSegment ({ 0.0f, 0.0f, 1.0f, 1.0f }, 0.15f);
    p.addLineSegment ({ 1.0f, 0.0f, 0.0f, 1.0f }, 0.15f);
    return p;
}

// Negative sizes clamp to zero, e.g. a thumb size of 1 minus the 2 px inset gives 0 rather than
// -1.
Rectangle<float> thumbRect (float x, float y, float w, float h)
{
    return { x, y, jmax (0.0f, w), jmax (0.0f, h) };
}
} // namespace

// Built on first call and kept for the program's life, so the returned reference stays valid.
const Path& VoCLAF_Base::svgTick()
{
    static const Path p = makeTick();
    return p;
}

const Path& VoCLAF_Base::svgRight()
{
    static const Path p = makeRight();
    return p;
}

const Path& VoCLAF_Base::svgClose()
{
    static const Path p = makeClose();
    return p;
}

void VoCLAF_Base::drawTxt (Graphics& g, const String& text, const String& typefaceWord, Rectangle<float> area,
                           float size, Colour colour, Justification justification, float minHorizontalScale,
                           int maximumLines)
{
    GlyphArrangement glyphs;
    // Lines beyond maximumLines are truncated once squeezing to minHorizontalScale no longer fits.
    glyphs.addFittedText (VoFont::withPointHeight (typefaceWord, size), text, area.getX(), area.getY(),
                          area.getWidth(), area.getHeight(), justification, maximumLines, minHorizontalScale);
    g.setColour (colour);
    glyphs.draw (g);
}

void VoCLAF_Base::drawScrollbar (Graphics& g, ScrollBar& bar, int x, int y, int width, int height,
                                 bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                                 bool isMouseOver, bool)
{
    // The thumb is inset 1 px on each side: a vertical bar 10 wide with a thumb at 40, size 30,
    // gives (x+1, 41, 8, 28).
    const auto r = isScrollbarVertical
                       ? thumbRect ((float) x + 1.0f, (float) thumbStartPosition + 1.0f, (float) width - 2.0f,
                                    (float) thumbSize - 2.0f)
                       : thumbRect ((float) thumbStartPosition + 1.0f, (float) y + 1.0f, (float) thumbSize - 2.0f,
                                    (float) height - 2.0f);
    auto c = bar.findColour (ScrollBar::thumbColourId);
    g.setColour (isMouseOver ? c.brighter (0.4f) : c);
    g.fillRoundedRectangle (r, 2.0f);
}

Typeface::Ptr VoCLAF_Base::getTypefaceForFont (const Font& font)
{
    return VoTypefaces::forWord (font.getTypefaceName());
}

void VoCLAF_Base::drawBubble (Graphics& g, BubbleComponent& bubble, const Point<float>& tip,
                              const Rectangle<float>& body)
{
    Path p;
    // The bubble's allowed area is the body joined with a 1 px square at the tip, so the arrow can
    // reach it; the corner radius is the least of 15% of each side and 15, e.g. a 200×40 body
    // gives 6.
    p.addBubble (body, body.getUnion ({ tip.x, tip.y, 1.0f, 1.0f }), tip, 1.0f,
                 jmin (0.15f * body.getWidth(), 0.15f * body.getHeight(), 15.0f));
    g.setColour (bubble.findColour (BubbleComponent::backgroundColourId));
    g.fillPath (p);
    g.setColour (bubble.findColour (BubbleComponent::outlineColourId));
    g.strokePath (p, PathStrokeType (1.0f));
}

void VoCLAF_Base::drawLasso (Graphics& g, Component& lasso)
{
    g.fillAll (Colour (0xff9acd32));
    // The outline is drawn 1 px wide just inside the lasso's own bounds over the flat fill.
    g.setColour (lasso.findColour (0x1000441 /* LassoComponent outline */));
    g.drawRect (lasso.getLocalBounds().toFloat(), 1.0f);
}

void VoCLAF_Base::drawPopupMenuBackgroundWithOptions (Graphics& g, int, int, const PopupMenu::Options&)
{
    // One flat colour, whatever the size or options.
    g.fillAll (Colour (0xff40434a));
}

// Left margin, right margin and mark are served first, in that order, from the width; the text
// gets the rest. Width 100 gives 16, 16, 20 and text 48; width 30 gives 16, 14, 0 and text 0; a
// negative width gives all zeros.
VoCLAF_Base::MenuItemColumns VoCLAF_Base::menuItemColumns (int width) noexcept
{
    MenuItemColumns c {};
    int rest = jmax (0, width);
    c.leftMargin = jmin (rest, 16);
    rest -= c.leftMargin;
    c.rightMargin = jmin (rest, 16);
    rest -= c.rightMargin;
    c.mark = jmin (rest, 20);
    c.text = rest - c.mark;
    return c;
}

void VoCLAF_Base::drawPopupMenuItem (Graphics& g, const Rectangle<int>& area, bool isSeparator, bool isActive,
                                     bool isHighlighted, bool isTicked, bool hasSubMenu, const String& text,
                                     const String&, const Drawable*, const Colour*)
{
    const auto x = (float) area.getX(), y = (float) area.getY();
    const auto w = jmax (0, area.getWidth()), h = jmax (0, area.getHeight());

    if (isSeparator)
    {
        // Two 1 px lines, dark then light, 5 px in from each side; the line sits at h/2 - 1, so a
        // row 2 high draws it at its top.
        const float lineY = y + (float) jmin (h, h / 2 - 1);
        const float lineW = (float) jmax (0, w - 10);
        g.setColour (Colour (0x33000000));
        g.fillRect (x + 5.0f, lineY, lineW, 1.0f);
        g.setColour (Colour (0x40ffffff));
        g.fillRect (x + 5.0f, lineY + 1.0f, lineW, 1.0f);
        return;
    }

    if (isHighlighted)
    {
        g.setColour (Colour (0xffdce8ff).withAlpha (0.08f));
        g.fillRect (x, y, (float) w, (float) h);
    }

    // The mark column follows the text column, leaving the right margin empty.
    const auto cols = menuItemColumns (w);
    const Rectangle<float> textArea (x + (float) cols.leftMargin, y, (float) cols.text, (float) h);
    const Rectangle<float> markArea (textArea.getRight(), y, (float) cols.mark, (float) h);
    const auto mark = Colours::white.withAlpha (0.7f);

    if (isTicked)
    {
        const auto box = markArea.reduced (4.0f);
        g.setColour (mark);
        // The tick keeps its proportions inside the mark column inset by 4 px.
        g.fillPath (svgTick(), svgTick().getTransformToScaleToFit (box, true));
    }

    if (hasSubMenu)
    {
        // With a tick present the chevron is inset 12 instead of 8, so it draws smaller in the
        // same column.
        const auto box = markArea.reduced (isTicked ? 12.0f : 8.0f);
        g.setColour (mark);
        g.strokePath (svgRight(), PathStrokeType (1.0f), svgRight().getTransformToScaleToFit (box, true));
    }

    // Inactive items keep their text but dim it to 25% alpha.
    drawTxt (g, text, "Regular", textArea, 15.0f, Colours::white.withAlpha (isActive ? 0.7f : 0.25f),
             Justification::centredLeft, 0.95f);
}

void VoCLAF_Base::getIdealPopupMenuItemSize (const String& text, bool isSeparator, int, int& idealWidth,
                                             int& idealHeight)
{
    if (isSeparator)
    {
        // Fixed size matching the two 1 px lines drawn for a separator.
        idealWidth = 75;
        idealHeight = 2;
        return;
    }

    const auto menuFont = getPopupMenuFont();
    // The menu font is rebuilt through VoFont so it is measured with the face it is drawn in;
    // height 15 gives rows 24 high, and text 60 wide gives 60 + 75 = 135.
    const auto font = VoFont::withHeight (menuFont.getTypefaceName(), menuFont.getHeight());
    const float h = font.getHeight();
    idealHeight = (int) (1.6f * h);
    idealWidth = (int) (font.getStringWidthFloat (text) + 5.0f * h);
}

Component* VoCLAF_Base::getParentComponentForMenuOptions (const PopupMenu::Options& options)
{
    // Only an AUv3 wrapper without a named parent would need the target's top-level
    // component; this product ships VST3 only.
    return options.getParentComponent();
}

Label* VoCLAF_Base::createComboBoxTextBox (ComboBox&)
{
    // The label ignores the mouse so clicks reach the combo box, which takes ownership of it.
    auto* label = new Label (String(), String());
    label->setInterceptsMouseClicks (false, false);
    return label;
}

void VoCLAF_Base::drawLabel (Graphics& g, Label& label)
{
    // While editing, the editor shows the text itself; drawing it too would show it twice.
    if (label.isBeingEdited())
        return;

    const auto font = label.getFont();
    // Disabled labels multiply their colour's alpha by 0.38.
    const auto colour = label.findColour (Label::textColourId).withMultipliedAlpha (label.isEnabled() ? 1.0f : 0.38f);
    drawTxt (g, label.getText(), font.getTypefaceName(), label.getLocalBounds().toFloat(), font.getHeight(), colour,
             label.getJustificationType(), 0.95f);
}

void VoCLAF_Base::drawLinearSlider (Graphics& g, int, int, int, int, float sliderPos, float, float,
                                    Slider::SliderStyle, Slider& slider)
{
    // The passed bounds are ignored: the track spans the whole slider at 20% of its height, e.g.
    // height 20 gives thickness 4 and a thumb 9.4 across.
    const float W = (float) slider.getWidth();
    const float H = (float) slider.getHeight();
    const float t = 0.2f * H;
    const float cy = H / 2.0f;
    const PathStrokeType stroke (t, PathStrokeType::curved, PathStrokeType::rounded);

    Path track;
    track.startNewSubPath (0.0f, cy);
    track.lineTo (W, cy);
    g.setColour (Colour (0xff090909));
    g.strokePath (track, stroke);

    // A disabled slider shows only the empty track, with no value bar or thumb.
    if (! slider.isEnabled())
        return;

    // The drawn position is clamped to 7%..93% of the width, so on a 100-wide slider it stays
    // between 7 and 93.
    const float pos = jlimit (0.07f * W, 0.93f * W, sliderPos);
    Path value;
    value.startNewSubPath (0.0f, cy);
    value.lineTo (pos, cy);
    g.setColour (Colour (0xff707070));
    g.strokePath (value, stroke);

    const float d = 2.35f * t;
    const Rectangle<float> thumb (pos - d / 2.0f, cy - d / 2.0f, d, d);
    g.setColour (Colour (0xffd0d0d0));
    g.fillEllipse (thumb);
    g.setColour (Colour (0x90292929));
    g.drawEllipse (thumb, 1.0f);
}

// Left empty so no resize grip is drawn.
void VoCLAF_Base::drawCornerResizer (Graphics&, int, int, bool, bool)
{
}

Button* VoCLAF_Base::createDocumentWindowButton (int buttonType)
{
    // Width of each segment in the unit box the shapes are scaled from.
    constexpr float thickness = 0.15f;

    if (buttonType == DocumentWindow::closeButton)
        return new LookAndFeel_V4_DocumentWindowButton ("close", Colour (0xfff45551), svgClose(), svgClose());

    if (buttonType == DocumentWindow::minimiseButton)
    {
        Path bar;
        bar.addLineSegment ({ 0.0f, 0.5f, 1.0f, 0.5f }, thickness);
        return new LookAndFeel_V4_DocumentWindowButton ("minimise", Colour (0xffaa8811), bar, bar);
    }

    if (buttonType == DocumentWindow::maximiseButton)
    {
        Path plus;
        plus.addLineSegment ({ 0.5f, 0.0f, 0.5f, 1.0f }, thickness);
        plus.addLineSegment ({ 0.0f, 0.5f, 1.0f, 0.5f }, thickness);

        // Built in 100-unit space; the 30-unit stroke turns it into a filled outline, and
        // paintButton scales it to fit, so the absolute units do not matter.
        Path full;
        full.startNewSubPath (45.0f, 100.0f);
        full.lineTo (0.0f, 100.0f);
        full.lineTo (0.0f, 0.0f);
        full.lineTo (100.0f, 0.0f);
        full.lineTo (100.0f, 45.0f);
        full.addRectangle (45.0f, 45.0f, 100.0f, 100.0f);
        PathStrokeType (30.0f).createStrokedPath (full, full);

        return new LookAndFeel_V4_DocumentWindowButton ("maximise", Colour (0xff0a830a), plus, full);
    }

    // Any other button type gets no button.
    return nullptr;
}

void VoCLAF_Base::positionDocumentWindowButtons (DocumentWindow&, int titleBarX, int titleBarY, int titleBarW,
                                                 int titleBarH, Button* minimiseButton, Button* maximiseButton,
                                                 Button* closeButton, bool positionTitleBarButtonsOnLeft)
{
    // Height 26 with titleBarY 0 gives 26-high buttons 31 wide.
    const int h = jmin (titleBarH - titleBarY, titleBarH);
    const int w = (int) (1.2f * (float) h);

    // On the left side, buttons run close, minimise, maximise from the left edge; absent ones
    // leave no gap.
    if (positionTitleBarButtonsOnLeft)
    {
        int x = titleBarX;
        for (auto* b : { closeButton, minimiseButton, maximiseButton })
            if (b != nullptr)
            {
                b->setBounds (x, titleBarY, w, h);
                x += w;
            }
        return;
    }

    // On the right side, they run from the right edge inwards: close outermost, then maximise,
    // then minimise.
    int x = titleBarX + titleBarW;
    for (auto* b : { closeButton, maximiseButton, minimiseButton })
        if (b != nullptr)
        {
            x -= w;
            b->setBounds (x, titleBarY, w, h);
        }
}

void VoCLAF_Base::drawCallOutBoxBackground (CallOutBox& box, Graphics& g, const Path& path, Image&)
{
    // Uses the same bubble colours as drawBubble; the cached image is not used.
    g.setColour (box.findColour (BubbleComponent::backgroundColourId));
    g.fillPath (path);
    g.setColour (box.findColour (BubbleComponent::outlineColourId));
    g.strokePath (path, PathStrokeType (1.0f));
}

//==============================================================================
LookAndFeel_V4_DocumentWindowButton::LookAndFeel_V4_DocumentWindowButton (const String& name, Colour c,
                                                                          const Path& normal, const Path& toggled)
    : Button (name), colour (c), normalShape (normal), toggledShape (toggled)
{
}

void LookAndFeel_V4_DocumentWindowButton::paintButton (Graphics& g, bool shouldDrawButtonAsHighlighted,
                                                       bool shouldDrawButtonAsDown)
{
    // Grey unless the enclosing resizable window has a LookAndFeel_V4, whose widget background
    // colour is then used.
    auto background = Colours::grey;
    if (auto* rw = findParentComponentOfClass<ResizableWindow>())
        if (auto* lf = dynamic_cast<LookAndFeel_V4*> (&rw->getLookAndFeel()))
            background = lf->getCurrentColourScheme().getUIColour (LookAndFeel_V4::ColourScheme::widgetBackground);
    g.fillAll (background);

    auto c = colour;
    // Disabled or pressed buttons draw at 60% alpha, hovered ones brighter.
    if (! isEnabled() || shouldDrawButtonAsDown)
        c = colour.withAlpha (0.6f);
    else if (shouldDrawButtonAsHighlighted)
        c = colour.brighter (0.5f);
    g.setColour (c);

    // The shape fits a square as tall as the button, centred and inset 10% per side: height 26
    // gives a 20.8 square.
    const float side = (float) getHeight();
    const auto square = Rectangle<float> (side, side).withCentre (getLocalBounds().toFloat().getCentre());
    const auto inner = square.reduced (jmin (0.1f * side, side / 2.0f));
    const auto& shape = getToggleState() ? toggledShape : normalShape;
    g.fillPath (shape, shape.getTransformToScaleToFit (inner, true));
}

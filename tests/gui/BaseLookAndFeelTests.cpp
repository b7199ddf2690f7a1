/*
 * Checks the base look and feel by drawing into images and testing pixel colours, alpha and
 * bounds. It covers the reduced alpha of a disabled label, the column layout, sizes, separators,
 * highlight, tick and colours of popup menu items, and the linear slider in both enablement
 * states. It also covers the inset scroll bar thumb, the placement and colours of the window
 * buttons, text fitting in drawTxt and the lasso fill. The fixture installs the editor look and
 * feel for each test and reaches it through laf.
 */
#include "gui/base/VoCLAF_Base.h"

#include "LafTestSupport.h"

using namespace vo::test;

namespace
{
class BaseLookAndFeel : public ::testing::Test
{
protected:
    ScopedEditorLookAndFeel editorLaf;
    // Declared after editorLaf, so it is initialised from the already constructed member; swapping
    // the two would bind to an unbuilt object.
    VoCLAF_Base& laf = editorLaf.laf.get();
};
} // namespace

TEST_F (BaseLookAndFeel, DisabledLabelIsDrawnAtReducedAlpha)
{
    juce::Label label ({}, "MMMM");
    // A large bold text has fully covered pixels, so its peak alpha measures the label's drawing
    // alpha and not glyph edge blending.
    label.setFont (juce::Font ("Bold", 20.0f, juce::Font::plain));
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setBounds (0, 0, 120, 30);

    for (float scale : { 1.0f, secondScale })
    {
        EXPECT_EQ (maxAlpha (renderComponent (label, scale)), 255);
        label.setEnabled (false);
        // Disabled text peaks near 0.38 * 255, about 97, at both scales; the label is re-enabled
        // before the next scale.
        EXPECT_NEAR (maxAlpha (renderComponent (label, scale)), 0.38 * 255, 1.5);
        label.setEnabled (true);
    }
}

TEST_F (BaseLookAndFeel, MenuItemColumnsShrinkMarginsFirst)
{
    // Columns always add up to the width, and the cases show the order in which they give way: at
    // 52 the text column is gone (16 + 0 + 20 + 16), at 40 the mark shrinks to 8, at 20 the right
    // margin to 4, at 10 the left margin to 10, and a negative width leaves all four at 0.
    const struct
    {
        int width, left, text, mark, right;
    } cases[] = {
        { 200, 16, 148, 20, 16 }, { 52, 16, 0, 20, 16 }, { 40, 16, 0, 8, 16 },
        { 20, 16, 0, 0, 4 },      { 10, 10, 0, 0, 0 },   { -5, 0, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        const auto cols = VoCLAF_Base::menuItemColumns (c.width);
        EXPECT_EQ (cols.leftMargin, c.left) << c.width;
        EXPECT_EQ (cols.text, c.text) << c.width;
        EXPECT_EQ (cols.mark, c.mark) << c.width;
        EXPECT_EQ (cols.rightMargin, c.right) << c.width;
    }
}

TEST_F (BaseLookAndFeel, MenuItemSizesAndBackground)
{
    int w = 0, h = 0;
    laf.getIdealPopupMenuItemSize ("A long separator caption", true, 30, w, h);
    // A separator asks for 75 by 2 whatever its caption.
    EXPECT_EQ (w, 75);
    EXPECT_EQ (h, 2);

    int shortW = 0, longW = 0;
    laf.getIdealPopupMenuItemSize ("Go", false, 30, shortW, h);
    // An item's height is 1.6 times 17, so 27 px, and its width grows with the text length.
    EXPECT_EQ (h, (int) (1.6f * 17.0f));
    laf.getIdealPopupMenuItemSize ("Go somewhere further", false, 30, longW, h);
    EXPECT_GT (shortW, (int) (5 * 17.0f));
    EXPECT_GT (longW, shortW + 100);

    juce::Image image (juce::Image::ARGB, 60, 40, true);
    {
        juce::Graphics g (image);
        laf.drawPopupMenuBackgroundWithOptions (g, 60, 40, juce::PopupMenu::Options());
    }
    // The background fills the whole menu area in a single opaque colour.
    EXPECT_TRUE (regionIs (image, image.getBounds(), 0xff40434a));

    // A separator: two one-pixel lines at h/2 - 1 from x = 5, nothing else.
    juce::Image sep (juce::Image::ARGB, 100, 10, true);
    {
        juce::Graphics g (sep);
        g.fillAll (juce::Colours::black);
        laf.drawPopupMenuItem (g, { 0, 0, 100, 10 }, true, true, false, false, false, "x", {}, nullptr, nullptr);
    }
    EXPECT_TRUE (pixelIs (sep, 50, 4, juce::Colours::black.getARGB()));
    // Row 5 is white at alpha 0x40 over black, and x 4 and x 95 stay black, so the line starts at
    // x 5 and stops short of the right edge.
    EXPECT_TRUE (pixelIs (sep, 50, 5, juce::Colours::black.overlaidWith (juce::Colour (0x40ffffff)).getARGB()));
    EXPECT_TRUE (pixelIs (sep, 4, 5, 0xff000000));
    EXPECT_TRUE (pixelIs (sep, 95, 5, 0xff000000));
    // Rows 0..3 and 6..9 stay black: the separator draws nothing but its lines.
    EXPECT_EQ (countPixelsUnlike (sep, { 0, 0, 100, 4 }, 0xff000000), 0);
    EXPECT_EQ (countPixelsUnlike (sep, { 0, 6, 100, 4 }, 0xff000000), 0);
}

TEST_F (BaseLookAndFeel, LinearSliderShowsItsValueOnlyWhileEnabled)
{
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setRange (0.0, 1.0);
    slider.setValue (0.0);
    slider.setBounds (0, 0, 200, 20);

    for (float scale : { 1.0f, secondScale })
    {
        slider.setEnabled (true);
        auto image = renderComponent (slider, scale);
        // At its minimum the value still sits at 0.07 of the width: thumb (diameter 9.4) at x = 14.
        EXPECT_TRUE (designRegionIs (image, scale, { 12.0f, 8.0f, 4.0f, 4.0f }, 0xffd0d0d0)) << scale;
        // The dark track runs right of the thumb, from x 30 onward.
        EXPECT_TRUE (designRegionIs (image, scale, { 30.0f, 9.0f, 160.0f, 2.0f }, 0xff090909)) << scale;

        slider.setEnabled (false);
        image = renderComponent (slider, scale);
        // Disabled, the track spans almost the full width (3..197) with no thumb drawn over it.
        EXPECT_TRUE (designRegionIs (image, scale, { 3.0f, 9.0f, 194.0f, 2.0f }, 0xff090909)) << scale;
        // Zero here means fully transparent: nothing is drawn above the track while disabled.
        EXPECT_EQ (countPixelsUnlike (image, coveredPixels ({ 0, 0, 200, 7 }, scale), 0), 0);
    }

    slider.setEnabled (true);
    slider.setValue (0.5);
    const auto image = renderComponent (slider);
    // At value 0.5 the track left of the thumb turns lighter grey, marking the value.
    EXPECT_TRUE (regionIs (image, { 20, 9, 70, 2 }, 0xff707070));
}

TEST_F (BaseLookAndFeel, ScrollBarDrawsOnlyItsThumbInset)
{
    juce::ScrollBar bar (false);
    bar.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff505050));
    juce::Image image (juce::Image::ARGB, 100, 10, true);
    {
        juce::Graphics g (image);
        laf.drawScrollbar (g, bar, 0, 0, 100, 10, false, 20, 30, false, false);
    }
    // A thumb from 20 to 50 is drawn inset by 4 px on each end and 2 px top and bottom, so it
    // covers 24..46 across and rows 2..8.
    EXPECT_TRUE (regionIs (image, { 24, 2, 22, 6 }, 0xff505050));
    EXPECT_EQ (countPixelsUnlike (image, { 0, 0, 20, 10 }, 0), 0);
    EXPECT_EQ (countPixelsUnlike (image, { 50, 0, 50, 10 }, 0), 0);
    EXPECT_EQ (countPixelsUnlike (image, { 0, 0, 100, 1 }, 0), 0);

    juce::Image hovered (juce::Image::ARGB, 100, 10, true), tiny (juce::Image::ARGB, 100, 10, true);
    {
        juce::Graphics g (hovered);
        laf.drawScrollbar (g, bar, 0, 0, 100, 10, false, 20, 30, true, false);
        juce::Graphics g2 (tiny);
        laf.drawScrollbar (g2, bar, 0, 0, 100, 10, false, 20, 2, false, false);
    }
    // Hovering brightens the thumb colour by 0.4.
    EXPECT_TRUE (pixelIs (hovered, 30, 5, juce::Colour (0xff505050).brighter (0.4f).getARGB()));
    // A 2 px thumb is smaller than its 8 px of end insets, so nothing is drawn.
    EXPECT_EQ (countPixelsUnlike (tiny, tiny.getBounds(), 0), 0);
}

TEST_F (BaseLookAndFeel, WindowButtonsSitRightToLeftWithoutGaps)
{
    std::unique_ptr<juce::Button> close (laf.createDocumentWindowButton (juce::DocumentWindow::closeButton));
    std::unique_ptr<juce::Button> mini (laf.createDocumentWindowButton (juce::DocumentWindow::minimiseButton));
    std::unique_ptr<juce::Button> maxi (laf.createDocumentWindowButton (juce::DocumentWindow::maximiseButton));
    // A value that is not one of the three window buttons yields nullptr.
    EXPECT_EQ (laf.createDocumentWindowButton (3), nullptr);
    ASSERT_TRUE (close && mini && maxi);
    EXPECT_EQ (close->getName(), "close");
    EXPECT_EQ (dynamic_cast<LookAndFeel_V4_DocumentWindowButton&> (*close).getColour(), juce::Colour (0xfff45551));
    EXPECT_EQ (dynamic_cast<LookAndFeel_V4_DocumentWindowButton&> (*mini).getColour(), juce::Colour (0xffaa8811));
    EXPECT_EQ (dynamic_cast<LookAndFeel_V4_DocumentWindowButton&> (*maxi).getColour(), juce::Colour (0xff0a830a));

    juce::DocumentWindow window ("w", juce::Colours::black, 0, false);
    laf.positionDocumentWindowButtons (window, 10, 0, 300, 24, mini.get(), maxi.get(), close.get(), false);
    // Buttons 28 wide are packed leftward from the right edge 10 + 300 = 310: close at 282,
    // maximise at 254, minimise at 226.
    EXPECT_EQ (close->getBounds(), juce::Rectangle<int> (282, 0, 28, 24));
    EXPECT_EQ (maxi->getBounds(), juce::Rectangle<int> (254, 0, 28, 24));
    EXPECT_EQ (mini->getBounds(), juce::Rectangle<int> (226, 0, 28, 24));

    laf.positionDocumentWindowButtons (window, 10, 0, 300, 24, mini.get(), nullptr, close.get(), false);
    // With no maximise button, minimise moves into its slot next to close, leaving no gap.
    EXPECT_EQ (mini->getBounds(), juce::Rectangle<int> (254, 0, 28, 24));

    // The close cross in its colour, a square of the button's height inset by 10 %.
    close->setBounds (0, 0, 28, 24);
    const auto image = renderComponent (*close);
    EXPECT_TRUE (pixelIs (image, 14, 12, 0xfff45551, 2));
    // The button's leftmost column reads mid grey rather than the cross colour.
    EXPECT_TRUE (pixelIs (image, 1, 12, 0xff808080));
}

TEST_F (BaseLookAndFeel, DrawTxtFitsOneLineAndShrinksLongText)
{
    juce::Image image (juce::Image::ARGB, 200, 40, true);
    {
        juce::Graphics g (image);
        VoCLAF_Base::drawTxt (g, "Short", "Regular", { 0.0f, 0.0f, 200.0f, 40.0f }, 15.0f, juce::Colours::white,
                              juce::Justification::centred, 0.95f);
    }
    // Centred text leaves both ends empty; nothing spills outside one line.
    EXPECT_EQ (countPixelsUnlike (image, { 0, 0, 60, 40 }, 0), 0);
    // Only the middle 80 px holds ink, so the short text is centred and not stretched.
    EXPECT_EQ (countPixelsUnlike (image, { 140, 0, 60, 40 }, 0), 0);
    EXPECT_GT (countPixelsUnlike (image, { 60, 0, 80, 40 }, 0), 20);

    juce::Image narrow (juce::Image::ARGB, 200, 40, true);
    {
        juce::Graphics g (narrow);
        VoCLAF_Base::drawTxt (g, "A rather long caption here", "Bold", { 0.0f, 0.0f, 50.0f, 40.0f }, 15.0f,
                              juce::Colours::white, juce::Justification::centredLeft, 0.95f);
    }
    // Long text in a 50 px box leaves every pixel from x 51 onward empty, so it is fitted inside
    // the box.
    EXPECT_EQ (countPixelsUnlike (narrow, { 51, 0, 149, 40 }, 0), 0);
}

TEST_F (BaseLookAndFeel, MenuItemHighlightTickAndSubMenuMark)
{
    const auto draw = [this] (bool active, bool highlighted, bool ticked, bool sub)
    {
        juce::Image image (juce::Image::ARGB, 200, 24, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        laf.drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, active, highlighted, ticked, sub, "Item", "Ctrl+I",
                               nullptr, nullptr);
        return image;
    };
    // Matches the 200 px case of the column test: left margin 16, text 148, mark 20, right margin
    // 16.
    const juce::Rectangle<int> markColumn (164, 0, 20, 24), textColumn (16, 0, 148, 24);

    const auto plain = draw (true, false, false, false);
    EXPECT_TRUE (pixelIs (plain, 2, 2, 0xff000000));
    EXPECT_EQ (countPixelsUnlike (plain, markColumn, 0xff000000), 0);
    // The last 16 px, the right margin, stays black, so the shortcut "Ctrl+I" is not drawn.
    EXPECT_EQ (countPixelsUnlike (plain, { 184, 0, 16, 24 }, 0xff000000), 0); // no shortcut text
    EXPECT_GT (countPixelsUnlike (plain, textColumn, 0xff000000), 20);

    const auto lit = draw (true, true, false, false);
    // The highlight is a pale blue laid over the row at 8 % alpha.
    const auto highlight = juce::Colours::black.overlaidWith (juce::Colour (0xffdce8ff).withAlpha (0.08f));
    EXPECT_TRUE (pixelIs (lit, 2, 2, highlight.getARGB(), 1));

    // A tick draws inside the mark column inset by 4 px, a sub-menu mark inside it inset by 8 px.
    EXPECT_GT (countPixelsUnlike (draw (true, false, true, false), markColumn.reduced (4), 0xff000000), 10);
    EXPECT_GT (countPixelsUnlike (draw (true, false, false, true), markColumn.reduced (8), 0xff000000), 5);

    // Inactive text is drawn much fainter.
    int brightestActive = 0, brightestInactive = 0;
    const auto inactive = draw (false, false, false, false);
    for (int y = 0; y < 24; ++y)
        for (int x = 16; x < 164; ++x)
        {
            brightestActive = juce::jmax (brightestActive, (int) plain.getPixelAt (x, y).getRed());
            brightestInactive = juce::jmax (brightestInactive, (int) inactive.getPixelAt (x, y).getRed());
        }
    // Only the red channel of the text column is compared: active text peaks near 0.7 * 255 (about
    // 179), inactive near 0.25 * 255 (about 64).
    EXPECT_NEAR (brightestActive, 0.7 * 255, 3);
    EXPECT_NEAR (brightestInactive, 0.25 * 255, 3);
}

TEST_F (BaseLookAndFeel, LassoIsYellowGreenWithItsOutline)
{
    juce::Component lasso;
    lasso.setBounds (0, 0, 30, 20);
    // The colour set here under this id is the one that appears as the lasso's one-pixel outline.
    lasso.setColour (0x1000441, juce::Colour (0xff0000ff));
    juce::Image image (juce::Image::ARGB, 30, 20, true);
    {
        juce::Graphics g (image);
        laf.drawLasso (g, lasso);
    }
    // The inside is filled yellow-green, while the top row and left column carry the outline
    // colour.
    EXPECT_TRUE (regionIs (image, { 1, 1, 28, 18 }, 0xff9acd32));
    EXPECT_TRUE (regionIs (image, { 0, 0, 30, 1 }, 0xff0000ff));
    EXPECT_TRUE (regionIs (image, { 0, 0, 1, 20 }, 0xff0000ff));
}

/*
 * Tests for the project's label, combo-box and popup-menu look-and-feels, checked by rendering and
 * inspecting pixels. They cover disabled dimming, font size properties, the rotated title, where
 * icons and arrows land, menu backgrounds and item colours, and how a PlyFx item number picks an
 * icon set, index and stroke width. LabelWith and ShapeCombo attach a shared look-and-feel on
 * construction and detach it in their destructors. Reference icons are stroked with the same
 * VoIcons helper, so drawn labels can be compared exactly.
 */
#include "gui/icons/VoIconPaths.h"
#include "gui/laf/VoCLAF_Labels.h"
#include "gui/laf/VoCLAF_Menus.h"

#include "LafTestSupport.h"

using namespace vo::test;

namespace
{
template <typename Laf>
struct LabelWith
{
    // Uses white text so lit pixels and alpha measure the drawn glyphs; the default size is 120 x
    // 30.
    explicit LabelWith (const juce::String& text, int w = 120, int h = 30)
    {
        label.setText (text, juce::dontSendNotification);
        label.setColour (juce::Label::textColourId, juce::Colours::white);
        label.setBounds (0, 0, w, h);
        label.setLookAndFeel (&laf.get());
    }
    // Detaches the look-and-feel before the members are destroyed.
    ~LabelWith() { label.setLookAndFeel (nullptr); }

    // Every holder of the same look-and-feel type shares one instance, created on first use.
    juce::SharedResourcePointer<Laf> laf;
    juce::Label label;
};

// Draws the reference icon with the same fitting helper on a transparent software image, for
// pixel-exact comparison with a rendered label.
juce::Image strokedIcon (const juce::Path& path, juce::Rectangle<float> box, float width, int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    VoIcons::strokeFitted (g, path, box, width);
    return image;
}
} // namespace

// Enabled labels reach full alpha. Disabled caption and macro labels peak at 0.38 of full, about
// 97, within 1.5; the tooltip label keeps 255.
TEST (LabelLafs, CaptionsDimWhenDisabledButTheTooltipDoesNot)
{
    LabelWith<VoCLAF_Label> caption ("MMMM");
    LabelWith<VoCLAF_McrLabel> macro ("MMMM");
    LabelWith<VoCLAF_TooltipLabel> tooltip ("MMMM");
    for (float scale : { 1.0f, secondScale })
    {
        for (auto* label : { &caption.label, &macro.label, &tooltip.label })
        {
            label->setEnabled (true);
            EXPECT_EQ (maxAlpha (renderComponent (*label, scale)), 255);
            // Each label is left disabled for the checks below; the next pass re-enables it before
            // rendering.
            label->setEnabled (false);
        }
        EXPECT_NEAR (maxAlpha (renderComponent (caption.label, scale)), 0.38 * 255, 1.5);
        EXPECT_NEAR (maxAlpha (renderComponent (macro.label, scale)), 0.38 * 255, 1.5);
        EXPECT_EQ (maxAlpha (renderComponent (tooltip.label, scale)), 255);
    }
}

TEST (LabelLafs, UnnamedMacroShowsDashesAndSizesFollowTheProperties)
{
    // An empty macro label must render exactly like a caption reading "----".
    LabelWith<VoCLAF_McrLabel> empty ("");
    LabelWith<VoCLAF_Label> dashes ("----");
    EXPECT_GT (maxAlpha (renderComponent (empty.label)), 200);
    EXPECT_TRUE (sameImage (renderComponent (empty.label), renderComponent (dashes.label)));

    LabelWith<VoCLAF_Label> caption ("HIGH", 120, 40);
    const int defaultHeight = litBounds (renderComponent (caption.label)).getHeight();
    // Setting the fnth property to 28 is expected to double the lit text height, within 2 px.
    caption.label.getProperties().set ("fnth", 28);
    EXPECT_NEAR (litBounds (renderComponent (caption.label)).getHeight(), 2 * defaultHeight, 2);

    // The add menu's captions take half the label's height as their size.
    LabelWith<VoCLAF_Label2> half ("HIGH", 120, 28);
    // A 28 px high label gives a 14 px font, which must match the default caption height within 1
    // px.
    EXPECT_NEAR (litBounds (renderComponent (half.label)).getHeight(), defaultHeight, 1);
}

TEST (LabelLafs, VerticalTitleRunsUpTheLabel)
{
    // In a 24 x 160 label the text must be more than three times taller than wide and centred near
    // (12, 80), within a tolerance that grows with the scale.
    LabelWith<VoCLAF_VerticalLabel> title ("CHORUS", 24, 160);
    title.label.setJustificationType (juce::Justification::centred);
    for (float scale : { 1.0f, secondScale })
    {
        const auto image = renderComponent (title.label, scale);
        const auto lit = litBounds (image);
        EXPECT_GT (lit.getHeight(), 3 * lit.getWidth());
        EXPECT_NEAR (lit.getCentreX(), 12.0f * scale, 2.0f * scale);
        EXPECT_NEAR (lit.getCentreY(), 80.0f * scale, 3.0f * scale);
    }

    // Reading upwards: the start of the line (its left end) is turned to the bottom.
    LabelWith<VoCLAF_VerticalLabel> left ("LLLLLLLL", 24, 160);
    left.label.setJustificationType (juce::Justification::centredLeft);
    const auto lit = litBounds (renderComponent (left.label));
    // Left-justified text must end up in the lower part of the 160 px label, i.e. below y 100.
    EXPECT_GT (lit.getBottom(), 100);
}

TEST (LabelLafs, IconLabelsStayInTheirAreas)
{
    LabelWith<VoCLAF_InfoSvgLabel> info ("ignored", 30, 30);
    const auto infoImage = renderComponent (info.label);
    // The info icon is drawn at 0.9 alpha (about 230) and every lit pixel stays inside a 1 px
    // inset, whatever the label text.
    EXPECT_NEAR (maxAlpha (infoImage), 0.9 * 255, 1.5);
    EXPECT_TRUE (juce::Rectangle<int> (1, 1, 28, 28).contains (litBounds (infoImage, 0)));

    LabelWith<VoCLAF_CornerLabel> corner ("", 40, 40);
    const auto cornerImage = renderComponent (corner.label);
    EXPECT_GT (maxAlpha (cornerImage), 200);
    // The corner icon leaves the top 8 rows fully transparent.
    EXPECT_EQ (countPixelsUnlike (cornerImage, { 0, 0, 40, 8 }, 0), 0);
}

TEST (LabelLafs, MenuLabelFillsARoundedField)
{
    LabelWith<VoCLAF_MenuLabel> field ("Init", 200, 24);
    field.label.setColour (juce::Label::backgroundColourId, juce::Colour (0xff2a2b2c));
    field.label.setJustificationType (juce::Justification::centredLeft);
    for (float scale : { 1.0f, secondScale })
    {
        const auto image = renderComponent (field.label, scale);
        // Right of the text the field shows the background colour. Its corner pixel stays
        // transparent because of the rounding, and the text makes more than 20 pixels differ from
        // the fill near the left.
        EXPECT_TRUE (designRegionIs (image, scale, { 150, 4, 40, 16 }, 0xff2a2b2c));
        EXPECT_TRUE (pixelIs (image, 0, 0, 0));
        EXPECT_GT (countPixelsUnlike (image, coveredPixels ({ 2, 2, 60, 20 }, scale), 0xff2a2b2c, 30), 20);
    }
}

// Both backgrounds are drawn into the same image in turn; each paint is checked before the next
// overwrites it.
TEST (MenuLafs, Backgrounds)
{
    juce::SharedResourcePointer<VoCLAF_PopupMenu> classic;
    juce::SharedResourcePointer<VoCLAF_PopupMenu2> add;
    juce::Image image (juce::Image::ARGB, 80, 50, true);
    {
        juce::Graphics g (image);
        classic->drawPopupMenuBackgroundWithOptions (g, 80, 50, juce::PopupMenu::Options());
    }
    // The classic menu has a 2 px border around a darker interior.
    EXPECT_TRUE (regionIs (image, { 2, 2, 76, 46 }, 0xff282828));
    EXPECT_TRUE (regionIs (image, { 0, 0, 80, 2 }, 0xffc0c0c0));
    EXPECT_TRUE (regionIs (image, { 78, 0, 2, 50 }, 0xffc0c0c0));

    {
        juce::Graphics g (image);
        add->drawPopupMenuBackgroundWithOptions (g, 80, 50, juce::PopupMenu::Options());
    }
    EXPECT_TRUE (regionIs (image, { 2, 2, 76, 46 }, 0xff202020));
    // The add menu's edge, sampled mid-height on the left, must be a mid grey with red between
    // 0x40 and 0xcc.
    const auto edge = image.getPixelAt (0, 25);
    EXPECT_GT (edge.getRed(), 0x40);
    EXPECT_LT (edge.getRed(), 0xcc);
}

TEST (MenuLafs, ClassicItemsUseTheMenuColours)
{
    juce::SharedResourcePointer<VoCLAF_PopupMenu> classic;
    // Sets the colour on the shared instance, so other holders alive at the same time see it too.
    classic->setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff3355aa));
    juce::Image image (juce::Image::ARGB, 120, 24, true);
    {
        juce::Graphics g (image);
        classic->drawPopupMenuItem (g, { 0, 0, 120, 24 }, false, true, true, false, false, "Copy", {}, nullptr,
                                    nullptr);
    }
    // A highlighted item fills with the highlight colour, sampled near its right edge at (110, 2).
    EXPECT_TRUE (pixelIs (image, 110, 2, 0xff3355aa));

    juce::Image separator (juce::Image::ARGB, 120, 10, true);
    {
        juce::Graphics g (separator);
        classic->drawPopupMenuItem (g, { 0, 0, 120, 10 }, true, true, false, false, false, {}, {}, nullptr,
                                    nullptr);
    }
    // A separator item must paint more than 50 non-transparent pixels.
    EXPECT_GT (countPixelsUnlike (separator, separator.getBounds(), 0), 50);
}

namespace
{
// Eight shape items with ids 1 to 8. The background and outline are transparent, so what shows
// comes from the look-and-feel, and the arrow is pure green so it can be located.
struct ShapeCombo
{
    ShapeCombo()
    {
        int id = 1;
        for (auto name : { "flat", "down", "downc", "downc2", "up", "upc", "upc2", "nothing" })
            box.addItem (name, id++);
        box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
        box.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
        box.setColour (juce::ComboBox::arrowColourId, juce::Colour (0xff00ff00));
        box.setColour (juce::ComboBox::textColourId, juce::Colours::white);
        box.setLookAndFeel (&laf.get());
        box.setBounds (0, 0, 100, 30);
    }
    ~ShapeCombo() { box.setLookAndFeel (nullptr); }

    juce::SharedResourcePointer<VoCLAF_StepShapeMenu> laf;
    juce::ComboBox box;
};

// Counts pixels whose red, green and blue all exceed 200, ignoring alpha.
int countWhite (const juce::Image& image, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            n += (c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200) ? 1 : 0;
        }
    return n;
}
} // namespace

TEST (StepShapeMenu, BackgroundFromItsPropertyAndTheFlatBar)
{
    ShapeCombo combo;
    combo.box.setSelectedId (1, juce::dontSendNotification);
    for (float scale : { 1.0f, secondScale })
    {
        // Without a bgcolor property the box fills black; the property's hex text then sets the
        // fill and is removed before the next scale.
        EXPECT_TRUE (designRegionIs (renderComponent (combo.box, scale), scale, { 2, 2, 10, 5 }, 0xff000000));
        combo.box.getProperties().set ("bgcolor", "ff202020");
        const auto image = renderComponent (combo.box, scale);
        EXPECT_TRUE (designRegionIs (image, scale, { 2, 2, 10, 5 }, 0xff202020));
        combo.box.getProperties().remove ("bgcolor");

        // The flat bar: white across the middle of the icon box, nothing above or below it.
        // Icon box: L = 99 - 19.8 = 79.2, x 9.42..78.2, y 3.98..25.02; bar at 14.5 +- ~1.7.
        EXPECT_GT (countWhite (image, coveredPixels ({ 12, 13, 60, 3 }, scale)), (int) (40 * scale));
        EXPECT_EQ (countWhite (image, coveredPixels ({ 10, 4, 68, 6 }, scale)), 0);
        EXPECT_EQ (countWhite (image, coveredPixels ({ 10, 19, 68, 6 }, scale)), 0);

        // The arrow in its right-hand column, in the arrow colour.
        EXPECT_TRUE (designRegionIs (image, scale, { 86, 13, 2, 1 }, 0xff00ff00, 8));
    }
}

TEST (StepShapeMenu, ShapesDrawAndUnknownItemsDoNot)
{
    ShapeCombo combo;
    // "down", top left to bottom right, fitted as a 21-pixel square centred in the icon box.
    combo.box.setSelectedId (2, juce::dontSendNotification);
    auto image = renderComponent (combo.box);
    // The diagonal must light pixels near the square's top left and bottom right but none near its
    // top right, and nothing may be drawn in the leftmost 30 px.
    EXPECT_GT (countPixelsUnlike (image, { 33, 4, 6, 6 }, 0xff000000, 60), 3);
    EXPECT_GT (countPixelsUnlike (image, { 49, 19, 6, 6 }, 0xff000000, 60), 3);
    EXPECT_EQ (countPixelsUnlike (image, { 49, 4, 6, 6 }, 0xff000000, 60), 0);
    EXPECT_EQ (countPixelsUnlike (image, { 0, 0, 30, 30 }, 0xff000000, 60), 0);

    combo.box.setSelectedId (8, juce::dontSendNotification); // "nothing"
    image = renderComponent (combo.box);
    EXPECT_EQ (countWhite (image, { 0, 0, 80, 30 }), 0);

    // The item text never shows and the label leaves room for the arrow.
    auto* label = dynamic_cast<juce::Label*> (combo.box.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    // In a 100 px box the label spans x 2 to 92, leaving the right-hand column for the arrow.
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (2, 0, 90, 30));
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colours::transparentBlack);

    combo.box.setEnabled (false);
    combo.box.setSelectedId (1, juce::dontSendNotification);
    image = renderComponent (combo.box);
    // A disabled box draws the arrow at 0.4 strength, so green is about 102 within 3.
    EXPECT_NEAR (image.getPixelAt (87, 13).getGreen(), 0.4 * 255, 3);
}

// The cases expect waves up to 100 with index n - 1 clamped to 0..23 (0 and -40 give 0, 99 gives
// 23). Figures run from 101 to 200 with index n - 101 clamped to 0..5, and gates from 201 up with
// index n - 201 clamped to 0..9. The stroke widths are 1.5, 1.0 and 0.4, and the largest int still
// picks the last gate.
TEST (PlyFxMenu, ItemNumbersChooseTheIconSet)
{
    using Set = VoCLAF_PlyFxMenu::IconSet;
    const struct
    {
        int n;
        Set set;
        int index;
        float thickness;
    } cases[] = {
        { 0, Set::wave, 0, 1.5f },     { 1, Set::wave, 0, 1.5f },       { 24, Set::wave, 23, 1.5f },
        { 99, Set::wave, 23, 1.5f },   { -40, Set::wave, 0, 1.5f },     { 101, Set::figure, 0, 1.0f },
        { 150, Set::figure, 5, 1.0f }, { 200, Set::figure, 5, 1.0f },   { 201, Set::gate, 0, 0.4f },
        { 260, Set::gate, 9, 0.4f },   { 2147483647, Set::gate, 9, 0.4f },
    };
    for (const auto& c : cases)
    {
        const auto icon = VoCLAF_PlyFxMenu::iconFor (c.n);
        EXPECT_EQ (icon.set, c.set) << c.n;
        EXPECT_EQ (icon.index, c.index) << c.n;
        EXPECT_FLOAT_EQ (icon.thickness, c.thickness) << c.n;
    }
}

TEST (PlyFxMenu, LabelDrawsTheChosenIconAndTheBoxOnlyItsArrow)
{
    juce::SharedResourcePointer<VoCLAF_PlyFxMenu> laf;
    juce::SharedResourcePointer<VoTdWaveData> figures;
    juce::SharedResourcePointer<VoGateDirData> gates;
    juce::SharedResourcePointer<VoStepWaveData> waves;

    const struct
    {
        const char* text;
        const juce::Path* path;
        float width;
    } cases[] = { { "150", &figures->get (5), 1.0f }, { "260", &gates->get (9), 0.4f }, { "0", &waves->get (0), 1.5f },
                  { "24", &waves->get (23), 1.5f } };
    for (const auto& c : cases)
    {
        // The label text is the item number; its icon must match the reference stroked into the
        // label's area inset 1 px top and bottom.
        LabelWith<VoCLAF_PlyFxMenu> item (c.text, 60, 40);
        const auto drawn = renderComponent (item.label);
        EXPECT_TRUE (sameImage (drawn, strokedIcon (*c.path, { 0, 1, 60, 38 }, c.width, 60, 40))) << c.text;
        EXPECT_GT (maxAlpha (drawn), 100) << c.text;
        item.label.setEnabled (false);
        // A disabled icon label draws nothing at all.
        EXPECT_EQ (maxAlpha (renderComponent (item.label)), 0) << c.text;
    }

    juce::ComboBox box;
    box.addItem ("1", 1);
    box.setColour (juce::ComboBox::arrowColourId, juce::Colours::white);
    box.setLookAndFeel (&laf.get());
    box.setBounds (0, 0, 100, 40);
    box.setSelectedId (1, juce::dontSendNotification);
    auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    // 0.07 of the 100 px width (7 px) is kept for the arrow, and 2 px is trimmed from the top and
    // the bottom of the 40 px height.
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (0, 2, 93, 36)); // 0.07 of the width kept for the arrow
    // Hiding the label leaves only the box's own drawing in the render.
    label->setVisible (false);
    const auto image = renderComponent (box);
    const auto lit = litBounds (image);
    EXPECT_GE (lit.getX(), 85); // the arrow is drawn in 0.15 of the width
    EXPECT_GE (lit.getY(), 15);
    EXPECT_LE (lit.getBottom(), 25);
    // Detaches the shared look-and-feel before the box goes out of scope.
    box.setLookAndFeel (nullptr);
}

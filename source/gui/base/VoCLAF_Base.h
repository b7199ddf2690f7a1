#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Look-and-feel of the whole editor and base of every VoCLAF_ look-and-feel: pop-up
// menus, scroll bars, labels, plain linear sliders, bubbles and call-out boxes, the lasso,
// the window buttons, and the fonts, which it maps to the embedded Arimo faces. One shared
// instance per class (hold it through juce::SharedResourcePointer).
class VoCLAF_Base : public juce::LookAndFeel_V4
{
public:
    VoCLAF_Base() = default;
    ~VoCLAF_Base() override = default;

    // Draws text fitted into `area` in at most `maximumLines` lines (one unless asked): a plain
    // font of the typeface word with `size` as its point height, squeezed horizontally down to
    // `minHorizontalScale`, then truncated.
    static void drawTxt (juce::Graphics& g, const juce::String& text, const juce::String& typefaceWord,
                         juce::Rectangle<float> area, float size, juce::Colour colour,
                         juce::Justification justification, float minHorizontalScale, int maximumLines = 1);

    // Unit-box artwork of the menu tick, the sub-menu chevron and the close cross.
    static const juce::Path& svgTick();
    static const juce::Path& svgRight();
    static const juce::Path& svgClose();

    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;
    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;
    void drawLasso (juce::Graphics&, juce::Component& lasso) override;
    void drawPopupMenuBackgroundWithOptions (juce::Graphics&, int width, int height,
                                             const juce::PopupMenu::Options&) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override;
    juce::Label* createComboBoxTextBox (juce::ComboBox&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                           juce::Slider&) override;
    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;
    juce::Button* createDocumentWindowButton (int buttonType) override;
    void positionDocumentWindowButtons (juce::DocumentWindow&, int titleBarX, int titleBarY, int titleBarW,
                                        int titleBarH, juce::Button* minimiseButton,
                                        juce::Button* maximiseButton, juce::Button* closeButton,
                                        bool positionTitleBarButtonsOnLeft) override;
    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&,
                                   juce::Image& cachedImage) override;

    // Pieces of a menu item row from the left: margin, text, mark column, margin; each
    // part shrinks in that order of service when the row is narrow.
    struct MenuItemColumns
    {
        int leftMargin, text, mark, rightMargin;
    };
    static MenuItemColumns menuItemColumns (int width) noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoCLAF_Base)
};

// Title-bar button of the editor's windows: a named button with a colour and a normal and
// a toggled shape.
class LookAndFeel_V4_DocumentWindowButton : public juce::Button
{
public:
    LookAndFeel_V4_DocumentWindowButton (const juce::String& name, juce::Colour c, const juce::Path& normal,
                                         const juce::Path& toggled);

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Colour getColour() const noexcept { return colour; }

private:
    juce::Colour colour;
    juce::Path normalShape, toggledShape;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel_V4_DocumentWindowButton)
};

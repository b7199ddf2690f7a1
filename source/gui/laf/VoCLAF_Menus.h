#pragma once

#include "gui/base/VoCLAF_Base.h"
#include "gui/icons/VoShapeSets.h"

#include <array>

// Pop-up menu and icon combo-box look-and-feels; one shared instance each.

// The unit panels' menus: the framework's classic items on a dark, framed background.
class VoCLAF_PopupMenu : public VoCLAF_Base
{
public:
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    // The base look-and-feel paints its own background here; this menu keeps its own.
    void drawPopupMenuBackgroundWithOptions (juce::Graphics&, int width, int height,
                                             const juce::PopupMenu::Options&) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
};

// The add menu: the base items on a near-black background with a light outline.
class VoCLAF_PopupMenu2 : public VoCLAF_Base
{
public:
    void drawPopupMenuBackgroundWithOptions (juce::Graphics&, int width, int height,
                                             const juce::PopupMenu::Options&) override;
};

// Step-shape chooser: shows the selected item's step shape as an icon; the item text
// never shows.
class VoCLAF_StepShapeMenu : public VoCLAF_Base
{
public:
    VoCLAF_StepShapeMenu();

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    // The icon of an item text ("flat", "down", "downc", "downc2", "up", "upc", "upc2"),
    // or nullptr.
    const juce::Path* iconFor (const juce::String& itemText) const;

private:
    std::array<juce::Path, VoStepShapes::numShapes> icons;
};

// Wave-shape chooser: its items are numbers naming wave, 2-D LFO or gate icons, drawn by
// its label; the box draws only its arrow.
class VoCLAF_PlyFxMenu : public VoCLAF_Base
{
public:
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;

    enum class IconSet
    {
        wave,
        figure,
        gate
    };
    struct Icon
    {
        IconSet set;
        int index;
        float thickness;
    };
    // Item number n: 101..200 2-D figure n - 101 (at most 5), 201 and above gate icon
    // n - 201 (at most 9), anything else wave n - 1 (0..23).
    static Icon iconFor (int n) noexcept;
    const juce::Path& pathFor (const Icon&) const noexcept;

private:
    juce::SharedResourcePointer<VoStepWaveData> waves;
    juce::SharedResourcePointer<VoTdWaveData> figures;
    juce::SharedResourcePointer<VoGateDirData> gates;
};

// Arrow fill of a combo box: full alpha while enabled, alpha x 0.4 while disabled.
juce::Colour voComboArrowColour (const juce::ComboBox&);

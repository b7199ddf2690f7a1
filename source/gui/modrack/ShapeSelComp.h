#pragma once

#include "gui/base/AniControls.h"
#include "gui/base/VoCLAF_Base.h"
#include "gui/base/ZiZEDEV3_ColorTheme.h"
#include "gui/laf/VoCLAF_Buttons.h"
#include "gui/laf/VoCLAF_Menus.h"

#include <array>
#include <functional>

class ShapeSelComp;

// The transparent cover of a shape chooser: it takes the chooser's clicks (the combo box under
// it takes none) and carries its tooltip.
class ShapeSelCompOverlay : public juce::Component, public juce::SettableTooltipClient
{
public:
    ShapeSelCompOverlay();

    // Opens the chooser's popup (see ShapeSelComp::openPopup).
    void mouseDown (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShapeSelCompOverlay)
};

// A small chooser of one drawn shape out of a family, for the modulation sources' panels:
//   type 0, waves:       the 24 LFO wave shapes, ids 1..24, in a 4 x 6 popup grid;
//   type 1, figures:     the six 2-D LFO figures, ids 1..6, 2 x 3;
//   type 2, step orders: the gate sequencer's ten step orders, ids 1..10, 2 x 5.
// At rest it shows the chosen shape's icon and an arrow (no background: the panel draws a box
// behind it). A click opens a grid of the whole family in a call-out box in the editor; a
// click on a shape closes the box and selects it.
//
// The choice is an integer property of the unit tree (the entry's id, 1..count), bound by
// setAttaches and written through the undo manager: a pick is one undoable write, picking the
// current shape writes nothing, and undo, redo or a load move the selection by themselves.
// The owner gives the chooser its change action (onChange: runs after any change of the
// selection, a pick, an undo or a load) and its tooltip, and selects by position in its
// initialize() (selectEntry).
//
// Entry k of type t reads t x 100 + k ("17" is wave 17, "101" figure 1, "201" order 1): the
// look-and-feel draws that number as the icon. A disabled chooser (a unit switched off) shows
// no icon, a dimmed arrow, and opens no popup.
class ShapeSelComp : public juce::Component
{
public:
    enum Type
    {
        waves = 0,
        figures = 1,
        stepOrders = 2
    };

    // A family: its entry count, the popup's grid and the popup's size as shares of the
    // editor's size (each truncated to whole pixels).
    struct Family
    {
        int count, columns, rows;
        double widthShare, heightShare;
        // The grid's cell as a share of the grid area (the area is the popup less 2 px on the
        // left and right, 3 on top and 2 below).
        double cellWidthShare, cellHeightShare;
    };
    static const Family& familyOf (int type) noexcept;
    // The popup's size for an editor of that size.
    static juce::Point<int> popupSizeFor (int type, juce::Rectangle<int> editorBounds) noexcept;

    // Tooltip of a chooser whose owner gives it none.
    static const char* const defaultTooltip; // "Tooltip"

    explicit ShapeSelComp (int type);
    ~ShapeSelComp() override;

    // Binds the selection to `property` of the unit tree: a missing property is created with
    // `defaultId` outside the history; the stored id is then selected (with the change action).
    // Binding the same tree and property again keeps the binding.
    void setAttaches (juce::ValueTree tree, juce::UndoManager& undo, const juce::Identifier& property, int defaultId);

    // Selects the entry at `position` (0-based), or none (id 0) when the family is shorter;
    // the change action follows asynchronously. For an owner's initialize().
    void selectEntry (int position);
    // The selected id (0: none, when the stored id names no entry).
    int getSelectedId() const { return box.getSelectedId(); }
    int getType() const noexcept { return type; }

    void setTooltip (const juce::String& text) { overlay.setTooltip (text); }
    juce::String getTooltip() { return overlay.getTooltip(); }

    // Runs after the selection changed, whatever changed it.
    std::function<void()> onChange;

    // What a click does: opens the family's grid in a call-out box parented to the editor's
    // popup parent, pointing at the chooser, the current entry lit. Nothing opens while the
    // chooser is disabled or outside an editor; false then.
    bool openPopup();
    // The open popup's box, while it is open (for the tests and the driver).
    juce::CallOutBox* getOpenPopup() const { return openBox.getComponent(); }

    void resized() override;
    void enablementChanged() override;

    juce::SharedResourcePointer<VoCLAF_PlyFxMenu> menuLaf;
    juce::SharedResourcePointer<ZiZEDEV3_ColorTheme> colours;
    const int type;
    juce::ComboBox box;
    ShapeSelCompOverlay overlay;

private:
    juce::ValueTree boundTree;
    juce::Identifier boundProperty;
    juce::Component::SafePointer<juce::CallOutBox> openBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShapeSelComp)
};

// The content of a chooser's popup: one button per entry of the family in a grid, the current
// one lit. A click on a button closes the popup and selects its entry in the chooser. The
// popup holds its chooser weakly: when the chooser is gone meanwhile (its panel rebuilt by a
// state load), a click only closes the popup.
class PlyFxPanel : public juce::Component
{
public:
    static constexpr int maxButtons = 24;
    static constexpr int radioGroup = 1000;
    static constexpr juce::uint32 textOnColour = 0xff101010, textOffColour = 0xff888888;
    static constexpr float onHoverBrighten = 0.6f, offHoverBrighten = 0.1f;

    // `currentIndex`: the index of the chooser's selected entry (-1 for none, which lights
    // the first button).
    PlyFxPanel (int type, int currentIndex, ShapeSelComp& chooser);
    ~PlyFxPanel() override;

    void resized() override;

    // What a click on button i does.
    void pick (int index);

    AniButton& getButton (int i) { return buttons[(size_t) i]; }
    int getType() const noexcept { return type; }

    // The look of the call-out box that holds the panel: kept here, since the box goes before
    // its content.
    juce::SharedResourcePointer<VoCLAF_Base> boxLook;

private:
    juce::SharedResourcePointer<VoCLAF_PlyFxButton> buttonLaf;
    juce::SharedResourcePointer<ZiZEDEV3_ColorTheme> colours;
    std::array<AniButton, maxButtons> buttons;
    const int type;
    juce::Component::SafePointer<ShapeSelComp> chooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlyFxPanel)
};

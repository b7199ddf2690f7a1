#pragma once

#include "core/FxNameData.h"
#include "gui/base/ZiZEDEV3_ColorTheme.h"
#include "gui/laf/VoCLAF_Buttons.h"
#include "gui/laf/VoCLAF_Labels.h"
#include "gui/laf/VoCLAF_Menus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class AddComp;

// The effect chooser: the pop-up content an add slot of a lane opens, one column per effect
// category with one button per effect type. A button's click hands its type to the slot that
// opened the chooser and closes the pop-up; a slot that is gone by then (its rack rebuilt
// while the pop-up was open) gets nothing.
class FxAddMenuContent : public juce::PopupMenu::CustomComponent
{
public:
    static constexpr int firstType = FxNameData::firstType, lastType = FxNameData::lastType;
    static constexpr int numTypeCodes = lastType + 1; // buttons 0..9 are never shown
    static constexpr int numCategories = 9;

    struct Category
    {
        const char* label;
        int firstType, lastType;
    };
    // The columns in order, each with its run of type codes.
    static constexpr std::array<Category, numCategories> categories { {
        { "DELAY", 10, 14 },
        { "MOD", 15, 23 },
        { "FILTER", 24, 28 },
        { "DRIVE", 29, 34 },
        { "PTCH/FREQ", 35, 36 },
        { "DYNAMIC", 37, 40 },
        { "REVERB", 41, 43 },
        { "BUFFER", 44, 47 },
        { "UTIL", 48, 51 },
    } };
    // The button text of an effect type 10..51, empty for any other code.
    static juce::String buttonText (int typeCode);

    // `enabled`: one flag per type code (0..51); a disabled type's button does not react.
    // The colour sets nothing visible.
    FxAddMenuContent (int idealWidth, int idealHeight, juce::Colour, AddComp& owningSlot,
                      const std::array<bool, numTypeCodes>& enabled);
    ~FxAddMenuContent() override;

    void getIdealSize (int& idealWidth, int& idealHeight) override;
    void resized() override;

    // What a type button's click does: the slot's resultFromCallOut, then the pop-up closes.
    void typeChosen (int typeCode);

    juce::TextButton& getTypeButton (int typeCode) { return typeButtons[(size_t) typeCode]; }
    juce::Label& getCategoryLabel (int column) { return categoryLabels[(size_t) column]; }
    const juce::DrawablePath& getBackground() const noexcept { return backgroundPath; }
    AddComp* getOwnerSlot() const noexcept { return ownerSlot.getComponent(); }

    juce::SharedResourcePointer<ZiZEDEV3_ColorTheme> colours;
    juce::SharedResourcePointer<VoCLAF_Label2> labelLaf;
    juce::SharedResourcePointer<VoCLAF_ModSelButton> typeButtonLaf;
    // The pop-up's look, held while it is open (its slot may go before it closes).
    juce::SharedResourcePointer<VoCLAF_PopupMenu2> popupLaf;

private:
    void closePopup();

    std::array<juce::TextButton, numTypeCodes> typeButtons;
    std::array<juce::Label, numCategories> categoryLabels;
    const juce::Colour textColour { 0xffc5c5c5 };
    int idealW = 0, idealH = 0;
    juce::DrawablePath backgroundPath;
    // A state load or an undo may rebuild the slots while the pop-up is open.
    juce::Component::SafePointer<AddComp> ownerSlot;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxAddMenuContent)
};

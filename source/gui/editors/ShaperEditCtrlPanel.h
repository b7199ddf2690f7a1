#pragma once

#include "gui/base/AniControls.h"
#include "gui/base/VoGuiBase.h"
#include "gui/laf/VoCLAF_Buttons.h"
#include "gui/laf/VoCLAF_Labels.h"
#include "gui/laf/VoCLAF_PathButtons.h"

#include <array>

// The edit-mode selector of the shaper editor: two joined toggles, "Double-click" (mode 0) and
// "Right-click" (mode 1), that choose how the curve editor of the enclosing editor adds and
// deletes points. The editor starts in mode 0, so "Double-click" is lit when built.
class addDelButtonOption : public VoGuiBase, private juce::Button::Listener
{
public:
    static constexpr int radioGroup = 1000;

    addDelButtonOption();
    ~addDelButtonOption() override;

    int getMode() const noexcept { return mode; }
    juce::TextButton& getToggle (int index) { return toggles[(size_t) index]; }

    void resized() override;

private:
    void buttonClicked (juce::Button*) override;

    juce::SharedResourcePointer<VoCLAF_DirButton> dirLaf;
    std::array<juce::TextButton, 2> toggles;
    int mode = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (addDelButtonOption)
};

// The control column right of the shaper's curve editor: the dice across its top (a left click
// draws a random shape as one undo step, a right click returns to the default shape), under it
// the edit-mode selector and the hint that continues its caption. The column shows no shaper
// presets. The shape itself lives in the unit's editor tree and in the curve editor.
class ShaperEditCtrlPanel : public VoGuiBase
{
public:
    static constexpr int selectorHeight = 20, hintHeight = 60, gap = 6;
    static constexpr const char* hintText = "to add/delete a control point. You can't delete the first one.";

    ShaperEditCtrlPanel();
    ~ShaperEditCtrlPanel() override;

    void resized() override;

    RndButton& getDice() noexcept { return dice; }
    addDelButtonOption& getModeSelector() noexcept { return modeSelector; }
    juce::Label& getHint() noexcept { return hint; }

private:
    void diceClicked();

    juce::SharedResourcePointer<VoCLAF_IconButton> iconLaf;
    juce::SharedResourcePointer<VoCLAF_Label> labelLaf;
    RndButton dice;
    addDelButtonOption modeSelector;
    juce::Label hint;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShaperEditCtrlPanel)
};

#pragma once

#include "Mod_UnitPanelBase.h"
#include "SweepTraceDispPanel.h"

#include "gui/base/AniControls.h"
#include "gui/base/MKnobPanel.h"
#include "gui/laf/VoCLAF_Buttons.h"

#include <array>
#include <functional>

// The filter type of an envelope follower: four buttons in a column, "--" (none), "LP", "BP"
// and "HP", one of them on. The choice is the integer property bound to the hidden slider
// (0..3): a click writes it; a change made elsewhere (undo, redo, a load) lights its button one
// asynchronous update later. `onIndexChanged` hears every change of the shown index.
class EnvFiltButton : public VoGuiBase, private juce::Button::Listener, private juce::AsyncUpdater
{
public:
    static constexpr int radioGroup = 1000;

    EnvFiltButton();
    ~EnvFiltButton() override;

    // Binds the hidden slider to the property and lights the stored type at once.
    void setAttaches (juce::ValueTree tree, juce::UndoManager& undo, const juce::Identifier& property);
    int getIndex() const noexcept { return index; }

    void resized() override;

    juce::SharedResourcePointer<VoCLAF_TxtButton> textLaf;
    std::array<juce::TextButton, 4> buttons;
    juce::Slider value; // never on screen
    std::function<void()> onIndexChanged;

private:
    void buttonClicked (juce::Button*) override;
    void handleAsyncUpdate() override;
    void showIndex (int newIndex);

    int index = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvFiltButton)
};

// The panel of an envelope follower (type 14), 200 wide: the trace of its envelope; the "SC"
// (side-chain, "b") and "DYN" (dynamic mode, "g") switches; the filter type ("i"); the
// modulatable InGain, Freq, Rise, Fall and Thresh knobs ("c", "d", "e", "f", "h": 0.5, 0.5, 0,
// 0.3, 0.8728; their rings read the offsets the engine publishes under id x 100 + 0..4). In
// dynamic mode Rise and Fall read "Atk/Rel" and "Hold" and Thresh can be used; Freq can be
// used while a filter is chosen. Power off disables every control, the display and the title
// strip's drag handle.
class Mod_EnvfPanel : public Mod_UnitPanelBase
{
public:
    static constexpr int width = 200;
    static constexpr int displayHeightCap = 41;
    // The share of the inner width of the left and middle columns (in single precision).
    static constexpr float columnShare = 0.333333f;

    Mod_EnvfPanel (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&, MasterData&);
    ~Mod_EnvfPanel() override;

    void initialize() override;
    using Mod_UnitPanelBase::setAttaches;
    void setAttaches (juce::ValueTree tree) override;
    void checkMacroAssignState (std::array<int, 8>& macrosInUse) override;
    void pwrStateChanged() override;
    void undoRedoTrigged() override;
    void resized() override;

    // Captions, tooltips and Thresh follow "DYN".
    void dynBtnClicked();

    bool isPowerOn() const { return titleBar.powerButton.getToggleState(); }

    juce::SharedResourcePointer<VoCLAF_TxtButton> textButtonLaf;
    EnvfDispPanel display;
    EnvFiltButton filterType;
    AniButton scButton, dynButton;
    MKnobPanel thresh, freq, inGain, rise, fall;

private:
    void updateFreqEnablement();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_EnvfPanel)
};

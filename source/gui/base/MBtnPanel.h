#pragma once


#include "AsgmKnob.h"

#include <array>
#include "gui/laf/VoCLAF_Buttons.h"
#include "gui/laf/VoCLAF_Knobs.h"
#include "VoGuiBase.h"
#include "VoGuiTiming.h"
#include "engine/SharedFuncs.h"

class MasterData;

// Text toggle button of a button panel. In trigger mode it is momentary: on while held.
class BtnBase : public juce::TextButton
{
public:
    static constexpr int stateRefreshDelayMs = 400;

    BtnBase();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    bool isTrigger = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BtnBase)
};

// A modulatable switch of a unit panel: the button bound to letter + "0" and three
// modulation slots below it. The caption is lit when the switch plus the modulation offset
// the engine publishes under dispKey exceeds 0.5. The slots show while one is in use or
// while a source is being dragged.
class MBtnPanel : public VoGuiBase, public VoSharedTimer, public juce::Value::Listener, public VoShownAware
{
public:
    static constexpr int slotsChangedCommand = 1000;
    static constexpr int pollMs = 60, enableDelayMs = 300, listenDelayMs = 1000;
    static constexpr int numSlots = 3;
    static constexpr juce::uint32 litText = 0xffd83473, unlitText = 0xff202020;

    MBtnPanel (MasterData&, juce::UndoManager*, const juce::String& name);
    ~MBtnPanel() override;

    void setAttaches (juce::ValueTree unitTree, juce::UndoManager*, const juce::String& letter);
    // A new unit's switch: off (written through the undo manager) and its slots cleared.
    void initialize (juce::UndoManager*);
    // Marks the macros that drive any of its slots; never clears.
    void checkMacroAssignState (std::array<int, 8>& macrosInUse) const;
    // For the panel it sits in, as that panel's visibility changes: once showing, connects to the
    // editor's values (unless it already has) and redraws.
    void panelVisibilityChanged (bool panelShowing);
    // While showing: connects to the editor's values.
    void updateListeners();
    // Connects the two values to the editor's (nothing without an editor).
    void connectToEditor();
    bool slotsShown() const;

    void resized() override;
    void enablementChanged() override;
    void handleCommandMessage (int commandId) override;
    void timerCallback() override;
    void valueChanged (juce::Value&) override;
    // The caption's poll runs while a slot has a source and the panel is enabled and on screen.
    void shownChanged() override;

    juce::SharedResourcePointer<VoCLAF_Knob> knobLaf;
    juce::SharedResourcePointer<SharedFuncs> sharedFuncs;
    bool slotsShownByDrag = false;
    bool listenersAttached = false;
    int dispKey = 1000;
    juce::SharedResourcePointer<VoCLAF_PauseButton> pauseLaf;
    BtnBase button;
    juce::OwnedArray<AsgmKnob> slots;
    MasterData& masterData;
    juce::Value modChainValue, srcDragValue;

private:
    void setCaptionColours (juce::Colour on, juce::Colour off);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MBtnPanel)
};

#pragma once

#include "gui/laf/VoCLAF_Knobs.h"
#include "VoGuiBase.h"

#include <array>

// One modulation slot of a modulatable parameter: a small depth knob bound to the slot's
// source id (a property letter + "1", "3" or "5") and depth in per cent, -100..100 (letter +
// "2", "4" or "6"). A source is assigned by dropping a drag whose description is "MA" + the
// source id, removed through the right-click menu or when the source leaves the modulation
// rack. The slot takes its source type's accent, blinks while that source's drag handle is
// hovered, and its value bubble names the source, the depth and the range swept.
// The owner (a knob or button panel) receives command 1000 whenever the display changes.
class AsgmKnob : public VoGuiBase,
                 public juce::DragAndDropTarget,
                 public juce::MultiTimer,
                 public juce::Value::Listener,
                 public juce::ValueTree::Listener
{
public:
    static constexpr int displayChangedCommand = 1000;
    static constexpr int blinkTimer = 1;
    static constexpr int linkDelayMs = 2000, blinkStartMs = 10, blinkPeriodMs = 350;

    // The depth knob: a right click opens the slot's menu.
    class PopupSlider : public juce::Slider
    {
    public:
        void mouseDown (const juce::MouseEvent&) override;
    };

    AsgmKnob (juce::Component& owner, juce::UndoManager* undoManager);
    ~AsgmKnob() override;

    void setAttachment (juce::ValueTree unitTree, juce::UndoManager* undoManager, const juce::Identifier& sourceName,
                        const juce::Identifier& depthName);

    // Refreshes everything that depends on the source id.
    void updateModTargetDisp();
    bool isModActive() const;
    // Marks entry id mod 10 when the source is macro 20000..20999 with id mod 10 below 8.
    void checkMacroAssignState (std::array<int, 8>& macrosInUse) const;
    void openPopupMenu();
    // Result of the slot menu: any chosen item clears the slot (source 0, then depth 0).
    void menuItemChosen (int result);

    // Connects the three values to the editor's, once attached; the delayed set-up calls it
    // while the slot is showing.
    void linkToEditor();
    bool isLinked() const noexcept { return linked; }

    // Source id read from the tree (a missing or non-numeric value reads 0).
    int getSourceId() const;
    // Bubble text of depth d (per cent) for source id.
    juce::String depthText (int sourceId, double d) const;
    static juce::String sourceName (int sourceId);
    // False for the source types the modulation rack does not list in "Z_b" (macros and
    // the mod wheel): such slots are never cleared by the order check.
    static bool isListedInModRack (int sourceId) noexcept;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void resized() override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

    void valueChanged (juce::Value&) override;
    void timerCallback (int timerID) override;
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;

    juce::SharedResourcePointer<VoCLAF_ModKnob> modKnobLaf;
    bool linked = false, attached = false, hovered = false;
    juce::DrawablePath dropHighlight;
    PopupSlider depthKnob;
    juce::Identifier srcProperty;
    juce::ValueTree unitTree;
    juce::Value modChainValue, hoverSrcValue, modOrderValue;
    juce::Component& owner;
    juce::UndoManager* undoManager;

private:
    void resetIndicator();
    void checkStillInRack();
    void onDepthChanged();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AsgmKnob)
};

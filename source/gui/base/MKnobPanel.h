#pragma once

#include "AsgmKnob.h"
#include "gui/laf/VoCLAF_Knobs.h"
#include "VoGuiBase.h"
#include "VoGuiTiming.h"
#include "engine/SharedTable.h"

class MasterData;

// The rotary knob of a parameter knob panel: body and gradient disc, the track ring, the
// caption under it and the modulation ring from the value to the modulated value.
class KnobBase : public juce::Slider
{
public:
    static constexpr int refreshCommand = 1000;

    KnobBase();
    ~KnobBase() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void handleCommandMessage (int commandId) override;

    // Shows the modulation ring for a published offset m (0 hides it); a ring that would not
    // move is not drawn again.
    void setModVal (float m);
    // Target value of the ring for offset m: value + sign(m)|m|^0.95 within 0..1.
    double modulatedValue (float m) const;

    juce::SharedResourcePointer<SharedTable> table;
    juce::SharedResourcePointer<VoCLAF_Base> baseLaf;
    juce::Path bodyPath, innerPath;
    juce::Point<float> centre;
    float radius = 0.0f;
    juce::ColourGradient innerGradient;
    juce::DrawablePath caption, trackRing, modRing;
    float captionHeight = 10.5f;

private:
    void updatePath();

    // The ring last drawn (from and to as values; -1 for none); invalid after a layout.
    double ringFrom = -1.0, ringTo = -1.0;
    bool ringValid = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobBase)
};

// A modulatable knob of a unit panel: the knob bound to letter + "0" (0..1), its caption,
// and three modulation slots bound to letter + "1".."6". While a slot has a source and the
// panel is enabled and on screen, the modulation offset the engine publishes under dispKey is
// polled every 60 ms and drawn as a ring. The slots take a column beside the knob only while
// one is in use or while a source is being dragged; otherwise two thin bars frame the knob.
class MKnobPanel : public VoGuiBase, public VoSharedTimer, public juce::Value::Listener, public VoShownAware
{
public:
    static constexpr int slotsChangedCommand = 1000;
    static constexpr int pollMs = 60, enableDelayMs = 400, connectDelayMs = 1000, knobRefreshDelayMs = 350;
    static constexpr int numSlots = 3;

    MKnobPanel (MasterData&, juce::UndoManager*, const juce::String& name, int dispKey);
    ~MKnobPanel() override;

    void setAttaches (juce::ValueTree unitTree, juce::UndoManager*, const juce::String& letter, double defaultValue,
                      juce::NormalisableRange<double> range, bool readFromModSourceMap);
    // For a newly added unit: the default value and empty slots, through the undo manager (a
    // missing slot source is created as 0 outside the history).
    void init();
    // Connects to the editor's modulation-chain and source-drag values (the delayed set-up
    // calls it 1000 ms after construction).
    void connectToEditor();
    bool slotsShown() const;

    void enablementChanged() override;
    void resized() override;
    void handleCommandMessage (int commandId) override;
    void timerCallback() override;
    void valueChanged (juce::Value&) override;
    void shownChanged() override;

    juce::SharedResourcePointer<VoCLAF_Knob> knobLaf;
    bool readFromModSourceMap = true;
    bool slotsShownByDrag = false;
    int dispKey;
    KnobBase knob;
    juce::OwnedArray<AsgmKnob> slots;
    juce::String paramName;
    juce::DrawablePath sideBars;
    MasterData& masterData;
    juce::Value modChainValue, srcDragValue;

private:
    // Starts (restarting it when `restart`) or stops the ring's poll: it runs while a slot has
    // a source and the panel is enabled and on screen; without a source or while disabled the
    // ring is cleared.
    void updatePoll (bool restart);

    juce::ValueTree unitTree;
    juce::UndoManager* undoManager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MKnobPanel)
};

// Shared by the knob and button panels.
namespace VoSlotPanel
{
// Whether a panel's modulation poll can show anything: a slot has a source and the panel is
// enabled and on screen.
bool pollWanted (const juce::Component& panel, const juce::OwnedArray<AsgmKnob>& slots);
// Slot i of three: source letter + (2i + 1), depth letter + (2i + 2).
void attachSlots (juce::OwnedArray<AsgmKnob>& slots, juce::ValueTree tree, juce::UndoManager*,
                  const juce::String& letter);
bool anySlotActive (const juce::OwnedArray<AsgmKnob>& slots);
// Empties every slot for a new unit: source 0 through the undo manager (a missing one is
// created as 0 outside the history, one already 0 records no change), the depth back to its
// default, the display refreshed.
void clearSlots (juce::OwnedArray<AsgmKnob>& slots, juce::UndoManager*);
void refreshSlots (juce::OwnedArray<AsgmKnob>& slots);
// The processor's source-drag flag as the editor sees it (false without an editor).
bool readDragFlag (const juce::Component&);
// Outline of every slot: 0x99ffffff while a source is being dragged, else transparent.
void outlineSlots (juce::OwnedArray<AsgmKnob>& slots, bool dragging);
// A panel's modulation-chain value changed: refresh the slots; its source-drag value
// changed: re-read the drag flag, outline the slots and lay the panel out again.
void sharedValueChanged (juce::Component& panel, juce::Value& changed, const juce::Value& modChain,
                         const juce::Value& srcDrag, juce::OwnedArray<AsgmKnob>& slots, bool& slotsShownByDrag);
// Makes the two values refer to the editor's modulation-chain and source-drag values,
// listens to them and sets the source-drag value to 0.2 so that every panel re-reads the
// drag flag. False without an editor among the parents.
bool connectValues (juce::Component& panel, juce::Value& modChain, juce::Value& srcDrag,
                    juce::Value::Listener& listener);
} // namespace VoSlotPanel

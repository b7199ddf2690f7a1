#pragma once

#include "MidiValPanel.h"
#include "Mod_UnitPanelBase.h"

#include "gui/base/AniControls.h"
#include "gui/laf/VoCLAF_Buttons.h"
#include "gui/laf/VoCLAF_Knobs.h"

#include <functional>
#include <vector>

// What the three MIDI source panels share (note, velocity, controller): 89 pixels wide, the
// value display at the top of the body and, stacked below it from the bottom up, an optional
// Bi toggle ("b") and the number boxes, each a row of at most 23 pixels whose top pixel is a
// gap. The power ("a") enables or disables the display and every control; Initialize switches
// the power on, unfolds and turns Bi off, leaving the number boxes as they are (they take their
// defaults only when their property is missing).
class Mod_MidiPanelBase : public Mod_UnitPanelBase
{
public:
    static constexpr int width = 89;
    static constexpr int rowHeight = 23;

    // A number box bound to a bare letter: whole numbers 0..maxValue.
    struct BoxDef
    {
        juce::String letter, name;
        int maxValue = 0, defaultValue = 0;
        std::function<juce::String (double)> text;
        juce::String tooltip;
    };

    // `boxes` top to bottom as shown (the Bi toggle, when there is one, lies below them).
    Mod_MidiPanelBase (int unitId, const juce::String& name, const juce::ValueTree& unitTree, juce::UndoManager&,
                       MasterData&, const juce::String& presetExtension, bool withBipolar, std::vector<BoxDef> boxes);
    ~Mod_MidiPanelBase() override;

    void initialize() override;
    using Mod_UnitPanelBase::setAttaches;
    void setAttaches (juce::ValueTree tree) override;
    void pwrStateChanged() override;
    void undoRedoTrigged() override;
    void resized() override;

    MidiValPanel& getDisplay() noexcept { return display; }
    bool hasBipolar() const noexcept { return withBi; }
    AniButton& getBipolarButton() noexcept { return biButton; }
    int getNumBoxes() const noexcept { return boxes.size(); }
    juce::Slider& getBox (int i) { return *boxes[i]; }
    juce::String boxText (int i) { return getBox (i).getTextFromValue (getBox (i).getValue()); }

    juce::String presetExtension;

    juce::SharedResourcePointer<VoCLAF_IconButton> iconButtonLaf;
    juce::SharedResourcePointer<VoCLAF_Numbox2> numboxLaf;

private:
    void setUpNumberBox (juce::Slider&, const BoxDef&);

    const bool withBi;
    const std::vector<BoxDef> boxDefs;
    MidiValPanel display;
    AniButton biButton;
    juce::OwnedArray<juce::Slider> boxes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_MidiPanelBase)
};

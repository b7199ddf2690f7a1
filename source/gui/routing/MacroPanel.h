#pragma once

#include "gui/base/DdItem.h"
#include "gui/base/VoGuiBase.h"
#include "gui/base/VoGuiTiming.h"
#include "gui/laf/VoCLAF_Knobs.h"
#include "gui/laf/VoCLAF_Labels.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class MasterData;

// One macro: its name (master-tree property "D_a".."D_h", renamed by a click on it), its
// knob (host parameter "A_a".."A_h", the knob's component id) and the drag handle that
// assigns it to a modulation slot ("MA" + its source id, 20100..20107). A macro that no slot
// uses is dimmed: its knob disabled (it keeps its value and follows the host), its header
// and name darker.
class MacroUnit : public VoGuiBase,
                  private juce::ValueTree::Listener
{
public:
    static constexpr int firstId = 20100;
    static constexpr juce::uint32 nameColourArgb = 0xffdddddd, handleColour = 0xffb0b0b0,
                                  editingBackground = 0xff101010, editingText = 0xffd0d0d0;
    static constexpr float bodyAlpha = 0.06f, headerDarkening = 0.8f, dimming = 0.7f;
    static constexpr const char* tooltip = "Sets the macro know value.";

    MacroUnit (int unitId, juce::AudioProcessorValueTreeState&, juce::ValueTree& masterTree, MasterData&,
               juce::UndoManager&);
    ~MacroUnit() override;

    void resized() override;

    // Lights or dims the unit.
    void setActive (bool isActive);

    // "Macro " + the macro's number; the name property and the knob's parameter.
    static juce::String defaultName (int unitId);
    static juce::Identifier nameProperty (int unitId);
    static juce::String parameterId (int unitId);

    const int unitId;
    bool isActive() const noexcept { return active; }
    juce::Colour getHeaderColour() const noexcept { return headerColour; }

    juce::Label& getNameLabel() noexcept { return nameLabel; }
    juce::Slider& getKnob() noexcept { return knob; }
    DdItem& getDragHandle() noexcept { return dragHandle; }
    const juce::DrawablePath& getHeaderPath() const noexcept { return headerPath; }
    const juce::DrawablePath& getBodyPath() const noexcept { return bodyPath; }

private:
    // A name the tree does not hold (a new project, or a loaded state saved before any
    // editor wrote the names) is created with its default, outside the undo history.
    void ensureName();
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;

    juce::ValueTree masterTree;
    juce::SharedResourcePointer<VoCLAF_McrLabel> labelLaf;
    juce::SharedResourcePointer<VoCLAF_Knob2_flat> knobLaf;
    bool active = false;
    const juce::Colour headerColour, nameColour;
    juce::DrawablePath bodyPath, headerPath;
    DdItem dragHandle;
    juce::Label nameLabel;
    juce::Slider knob;
    std::unique_ptr<juce::SliderParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacroUnit)
};

// The row of eight macros under the spectrum view. Every 500 ms, from one second after it
// is built and while it is shown, it asks every unit panel of the modulation rack and of the
// three lanes which macros their slots use, and dims the macros that none uses.
class MacroPanel : public VoGuiBase
{
public:
    static constexpr int numMacros = 8;
    static constexpr int checkMs = 500, firstCheckDelayMs = 500;

    MacroPanel (juce::AudioProcessorValueTreeState&, juce::ValueTree masterTree, MasterData&, juce::UndoManager&);
    ~MacroPanel() override;

    // Asks the unit panels of the content panel above which macros they use and lights
    // those; outside a content panel no macro counts as used.
    void checkActiveMacro();

    void resized() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    MacroUnit& getUnit (int index) noexcept { return *units[(size_t) index]; }
    bool isChecking() const { return check.isRunning(); }

private:
    std::array<std::unique_ptr<MacroUnit>, numMacros> units;
    VoShownPoll check { *this, [this] { checkActiveMacro(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacroPanel)
};

#pragma once

#include "gui/base/VoGuiBase.h"
#include "gui/laf/VoCLAF_Buttons.h"

#include <array>
#include <memory>

class Mslider;
class StepShapeMenuPanel;

// What the step choosers and join toggles talk back to: the full-size step editor, which holds
// the wide grid and the row of shape choosers. Found as an ancestor; without one, a click
// still writes its property but redraws nothing.
class StepGridHost
{
public:
    virtual ~StepGridHost() = default;
    virtual Mslider& getStepGrid() = 0;
    virtual StepShapeMenuPanel& getShapeRow() = 0;
};

// The shape chooser of one step: seven radio toggles "0".."6" (flat, down, down curve, down
// curve2, up, up curve, up curve2) over a hidden slider that the editor binds to the step's
// shape property ("i" + (step + 10)). A click writes the property once through the slider and
// redraws the step in the grid at once; a change of the property made elsewhere (undo, Dice,
// a preset) is shown after an asynchronous update, without writing it again.
class StepShapeButton : public VoGuiBase,
                        private juce::Slider::Listener,
                        private juce::Value::Listener,
                        private juce::AsyncUpdater
{
public:
    static constexpr int numShapes = 7, radioGroup = 1000, cellWidth = 52;

    explicit StepShapeButton (int step);
    ~StepShapeButton() override;

    // The slider the editor binds to "i" + (step + 10) (range 0..6, step 1).
    juce::Slider& getShapeSlider() noexcept { return shapeSlider; }
    juce::TextButton& getButton (int k) { return *buttons[(size_t) k]; }
    int getSelectedShape() const noexcept { return selected; }
    // Lights button clamp(trunc(value), 0, 6) of the hidden slider without notification.
    void showSliderValue();

    void resized() override;

private:
    void shapeClicked();
    void sliderValueChanged (juce::Slider*) override;
    void valueChanged (juce::Value&) override;
    void handleAsyncUpdate() override;
    void select (int shape);

    const int step;
    int selected = 0;
    juce::SharedResourcePointer<VoCLAF_ShapeButton> laf;
    std::array<std::unique_ptr<juce::TextButton>, numShapes> buttons;
    juce::Slider shapeSlider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepShapeButton)
};

// The row of sixteen shape choosers, one under each 52 px step of the editor's grid.
class StepShapeMenuPanel : public VoGuiBase, private juce::Value::Listener
{
public:
    static constexpr int numSteps = 16;

    StepShapeMenuPanel();

    StepShapeButton& getChooser (int step) { return *choosers[(size_t) step]; }
    void resized() override;

private:
    void valueChanged (juce::Value&) override {}

    std::array<std::unique_ptr<StepShapeButton>, numSteps> choosers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepShapeMenuPanel)
};

// The row of join toggles: toggle k (0..14, bound by the editor to "j" + (10 + k)) joins step
// k + 2 to step k + 1; the cell of step 1, which cannot be joined, holds a plain filler. Any
// change of a toggle (a click, undo, a preset) lays the grid out again and disables the shape
// chooser of every joined step, which has no shape of its own.
class StepConnectButtonPanel : public VoGuiBase, private juce::Value::Listener
{
public:
    static constexpr int numJoins = 15, cellWidth = 52;
    static constexpr juce::uint32 fillerColour = 0xff393838;

    StepConnectButtonPanel();
    ~StepConnectButtonPanel() override;

    juce::TextButton& getJoin (int k) { return *joins[(size_t) k]; }
    const juce::DrawablePath& getFiller() const noexcept { return filler; }
    // Reads the toggles and passes them to the editor's grid and shape row.
    void applyJoins();

    void resized() override;

private:
    void valueChanged (juce::Value&) override;

    juce::SharedResourcePointer<VoCLAF_IconButton> laf;
    juce::DrawablePath filler;
    std::array<std::unique_ptr<juce::TextButton>, numJoins> joins;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepConnectButtonPanel)
};

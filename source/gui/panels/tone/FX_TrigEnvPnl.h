#pragma once

#include "gui/base/MBtnPanel.h"
#include "gui/panels/FX_EffectPanelBase.h"

// The trigger envelope's outline: attack, hold and decay side by side from the left of the
// drawing rectangle (0.3, 0.35 and 0.35 of its width at their maxima), the attack rising and
// the decay falling along a curve whose bend follows Shape (1: the control points at the
// segment starts; 0: at 95 % of the segment). Drawn from the panel's own control values,
// stroked 1 pixel wide as a filled outline.
class EnvDispPanel : public juce::Component
{
public:
    static constexpr juce::uint32 outlineColour = 0xffdddddd;

    EnvDispPanel();

    // The stored 0..1 values, in this order.
    void setValues (float shape, float decay, float hold, float attack);
    // Rebuilds the curve and its outline from the values and the drawing rectangle.
    void createPath();
    void resized() override;

    juce::Rectangle<float> getDrawingArea() const { return { drawX, drawY, drawW, drawH }; }

    float drawX = 0, drawY = 0, drawW = 0, drawH = 0;
    float top = 0, bottom = 0; // the peak line and the base line
    float shape = 0.5f, decay = 0.5f, hold = 0.3f, attack = 0.0f;
    juce::Path curve; // the envelope's centre line, before stroking
    juce::DrawablePath outline;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvDispPanel)
};

// The trigger envelope's panel (type 47), 262 wide: the trigger (a momentary "trig" button
// with three modulation slots, "h0", display key unit id x 100) in an outlined box at the top
// left, the envelope display at the top right, the Shape and Gain boxes in a row below them
// and Attack, Hold, Decay and Mix in the knob row at the bottom.
//
// A click on the trigger writes "h0" = 1 and then 0, so it fires the envelope once. The
// display is redrawn 3 ms after the last change of Shape or a knob (a burst once; the Gain box
// never redraws it), at once after an undo or redo, and first 100 ms after binding. The
// trigger's slots mark macros as the knobs' do.
class FX_TrigEnvPnl : public FX_EffectPanelBase, public juce::MultiTimer
{
public:
    static constexpr int width = 262;
    static constexpr int redrawTimer = 0, redrawMs = 3, firstDrawMs = 100;
    static constexpr int knobRowHeight = 52, boxRowHeight = 25;
    enum KnobIndex
    {
        attackKnob,
        holdKnob,
        decayKnob,
        mixKnob
    };
    enum BoxIndex
    {
        shapeBox,
        gainBox
    };

    FX_TrigEnvPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                   MasterData&);
    ~FX_TrigEnvPnl() override;

    using FX_EffectPanelBase::setAttaches;
    void setAttaches (juce::ValueTree tree) override;
    void initialize() override;
    void checkMacroAssignState (std::array<int, 8>& macrosInUse) override;
    void visibilityChanged() override;
    void resized() override;
    void timerCallback (int timerId) override;

    MBtnPanel trigger;
    juce::DrawablePath triggerOutline; // the 1-pixel frame around the trigger
    EnvDispPanel display;

protected:
    void refreshAfterUndo() override;

private:
    // The display takes Shape, Decay, Hold and Attack and redraws.
    void drawEnvelope();
    void redrawSoon();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_TrigEnvPnl)
};

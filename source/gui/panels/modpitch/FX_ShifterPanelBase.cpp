/*
 * Shared base for the shifter panels. A subclass passes its four knob definitions through
 * buildShifterControls. From startStep on, a 50 ms tick polls the shift the engine publishes, and
 * rebuilds the readout's glyph outline and accessible title only when the value moved. resized()
 * recomputes the readout box from the top box and then redraws the readout.
 */
#include "FX_ShifterPanelBase.h"

#include "core/MasterData.h"
#include "gui/base/VoCompare.h"
#include "gui/panels/FxValueTexts.h"

using namespace juce;

FX_ShifterPanelBase::FX_ShifterPanelBase (int id, const String& title, const ValueTree& tree, UndoManager& undo,
                                          MasterData& hub, ReadoutForm readoutForm)
    : FX_EffectPanelBase (id, title, tree, undo, hub), form (std::move (readoutForm))
{
}

FX_ShifterPanelBase::~FX_ShifterPanelBase()
{
    // The tick's callback captures this, so it is stopped before any member or base part is torn
    // down.
    readoutPoll.stopTimer();
}

void FX_ShifterPanelBase::buildShifterControls (std::vector<FxKnobDef> knobDefs)
{
    FxPanelControls c;
    c.width = width;
    c.knobs = std::move (knobDefs);
    buildControls (std::move (c));
}

void FX_ShifterPanelBase::startStep()
{
    FX_EffectPanelBase::startStep();
    // The base's start step runs first. The poll then runs from here until destruction, whatever
    // the power state.
    readoutPoll.startTimer (readoutMs);
}

void FX_ShifterPanelBase::pollReadout()
{
    // The key is unitId x 100 + 50, so unit 7 reads key 750.
    const float v = masterData.fxDispSigMap.get (unitId * 100 + 50);
    // A value within float rounding of the shown one leaves the glyphs as they are.
    if (VoCompare::nearlyEqual (v, shown))
        return;
    shown = v;
    updateReadout();
}

String FX_ShifterPanelBase::readoutText() const
{
    return vo::fxtext::readoutText ((double) shown, form.decimals, form.unit);
}

void FX_ShifterPanelBase::updateReadout()
{
    const auto text = readoutText();
    Path glyphs;
    FxLayout::addTextOutline (glyphs, text, "Regular", form.pointHeight, readoutArea, Justification::centred);
    captionPath.setPath (glyphs);
    captionPath.setTitle (text);
}

void FX_ShifterPanelBase::resized()
{
    // The readout area is recomputed only when the frame yields a top box. It is the box inset by
    // 1 on every side, clamped at 0: a 140 x 30 box becomes 138 x 28, moved by +1, +1.
    if (const auto box = layOutKnobsUnderTopBox (2, { 0, 1 }, { 2, 3 }))
    {
        const auto area = box->toFloat();
        readoutArea = { area.getX() + 1.0f, area.getY() + 1.0f, jmax (0.0f, area.getWidth() - 2.0f),
                        jmax (0.0f, area.getHeight() - 2.0f) };
    }
    updateReadout(); // folded or not
}

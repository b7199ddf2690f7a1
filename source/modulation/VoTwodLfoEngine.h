#pragma once

#include "VoModEngineBase.h"
#include "VoSourceClock.h"
#include "core/SourceRecords.h"

// The 2-D LFO (type 11, ids 11100..11103). It moves a point around one of six closed
// figures and publishes the point's coordinates as two bipolar values (-0.5..0.5): X under
// its own id and Y under its id + 1000 (type 12, which has no engine of its own). Shape
// distorts the figure (through a 512-sample ramp), Size scales it, and the rate is free
// (0.01..20 Hz) or tempo-synced, with the host alignment of the LFO.
//
// Tree properties: "a" power, "b" sync, "c" figure (1..6; values outside select the nearest
// figure), "d" Rate, "e" Shape, "f" Size (modulatable; knobs k = 0, 1, 2).
// Display keys: id x 100 + 50 X, + 51 Y of the block's last sample, before halving.
class VoTwodLfoEngine : public VoModEngineBase
{
public:
    static constexpr int typeCode = 11;
    static constexpr int numFigures = 6;

    VoTwodLfoEngine (int modId, juce::ValueTree& masterTree, MasterData& masterData, const SharedTablesHandle& tables);
    ~VoTwodLfoEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override;
    void updateDispSig() override;
    void syncToHost (double ppq, bool force) override;
    void setParamVal (const juce::String& name, float value) override;

    int getYId() const noexcept { return yId; }
    const TwodLfoData& getRecord() const noexcept { return record; }
    const VoSimdPhasor& getPhasor() const noexcept { return clock.phasor; }

    // Point of figure f (1..6) at phase p (0..1) with the shape amount s (already scaled by
    // the figure's shape factor). Unscaled: the coordinates lie within -1..1.
    static void figurePoint (int figure, double phase, double s, double& x, double& y) noexcept;
    // The factor by which figure f scales the Shape value.
    static float shapeFactor (int figure) noexcept;

private:
    const int yId;
    float dispX = 0.0f, dispY = 0.0f;
    vo::clock::SourceClock clock;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> shapeRamp;
    TwodLfoData record;
};

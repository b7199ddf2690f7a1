#pragma once

#include "VoModEngineBase.h"
#include "core/SourceRecords.h"

// The XY pad (type 15, ids 15100..15103). Two knobs (or the pad, which writes the same two
// properties) set a point whose coordinates the source publishes as two bipolar values in
// -0.5..0.5: X under its own id, Y under id + 1000 (type 16, which has no engine of its own).
// Every new position is reached by a linear glide of 512 samples (floor(0.064 x fs) at
// 8000 Hz or below), restarted from where it is by each later change. Both coordinates are
// modulatable; modulation pushes the point at most to the pad's edges.
//
// Tree properties: "a" power, "b" X, "c" Y (modulatable; knobs k = 0, 1).
// Display keys: id x 100 + 50 / 51 the gliding X / Y position in 0..1, + 52 / 53 the
// unmodulated X / Y knob values.
class VoXyEngine : public VoModEngineBase
{
public:
    static constexpr int typeCode = 15;
    static constexpr int yTypeCode = 16;

    VoXyEngine (int modId, juce::ValueTree& masterTree, MasterData& masterData, const SharedTablesHandle& tables);
    ~VoXyEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override;
    void updateDispSig() override;
    void setParamVal (const juce::String& name, float value) override;

    // Position in -1..1 of a knob value plus modulation: 2 x clamp(v, 1e-7, 0.9999999) - 1.
    static float positionOf (float v) noexcept;

    int getYId() const noexcept { return yId; }
    const XyData& getRecord() const noexcept { return record; }

private:
    using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    // n samples of the ramp into `out`, then x 0.5.
    static void render (Ramp& ramp, float* out, int n) noexcept;

    const int yId;
    Ramp xRamp, yRamp;
    XyData record;
};

#pragma once

#include "VoModEngineBase.h"
#include "VoSourceClock.h"
#include "core/SourceRecords.h"

// The random source (type 13, ids 13100..13103). A phase ramp runs at a free rate
// (0.01..20 Hz) or at a tempo division; every time it wraps, a new uniform random value is
// drawn. The output jumps to it (sample and hold) or glides to it linearly over one cycle
// ("lin"), is optionally smoothed by a one-pole low-pass (Smooth), scaled by Level and
// published unipolar (0..1) or bipolar (-0.5..0.5).
//
// A draw happens at most once per block and no sooner than 512 samples after the previous
// one. Tree properties: "a" power, "b" sync, "c" bipolar, "d" linear glide, "e" Rate,
// "f" Smooth, "g" Level (modulatable; knobs k = 0, 1, 2).
// Display keys: id x 100 + 50 the phase, + 51 the output moved into 0..1 (with a jitter
// below 1e-7 so that it differs from block to block).
class VoRndEngine : public VoModEngineBase
{
public:
    static constexpr int typeCode = 13;
    static constexpr int refractorySamples = 512;

    VoRndEngine (int modId, juce::ValueTree& masterTree, MasterData& masterData, const SharedTablesHandle& tables);
    ~VoRndEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override;
    void updateDispSig() override;
    void syncToHost (double ppq, bool force) override;
    void setParamVal (const juce::String& name, float value) override;

    const RndData& getRecord() const noexcept { return record; }
    const VoSimdPhasor& getPhasor() const noexcept { return clock.phasor; }
    float getHeldValue() const noexcept { return heldValue; }
    // Reseeds the draws (tests make them reproducible with it).
    void setSeed (juce::int64 seed) noexcept { random.setSeed (seed); }

private:
    // Fills out[from..to) with the held value (stepped) or the running glide ("lin").
    void renderHeld (float* out, int from, int to, bool linear) noexcept;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> valueGlide;
    float previousPhase = 0.0f;
    float heldValue = 0.0f;
    int refractory = 0;
    float dispPhase = 0.0f, dispValue = 0.0f;
    vo::clock::SourceClock clock;
    vo::clock::OnePole smoother;
    juce::Random random;
    RndData record;
};

#pragma once

#include "VoModEngineBase.h"
#include "VoSourceClock.h"
#include "core/SourceRecords.h"

#include <vector>

// The LFO source (type 10, ids 10100..10107). A phase ramp at a free rate (0.01..20 Hz) or
// at a tempo division reads two of the forty wave shapes at their own phase offsets,
// crossfades them by Morph, scales the result by Level and publishes it unipolar (0..1) or
// bipolar (-0.5..0.5). Synced, not rate-modulated and with the host playing, its phase is
// placed from the host position at the start of every block, so it never drifts.
//
// Tree properties: "a" power, "b" sync, "c" bipolar, "d"/"e" wave 1/2 (1..40), "f" Rate,
// "g" Morph, "h" Level (modulatable; knobs k = 0, 1, 2), "i"/"j" phase offset of wave 1/2.
// Display keys: id x 100 + 50 the phase, + 51 the output moved into 0..1, + 52 bipolar.
class VoLfoEngine : public VoModEngineBase
{
public:
    static constexpr int typeCode = 10;

    VoLfoEngine (int modId, juce::ValueTree& masterTree, MasterData& masterData, const SharedTablesHandle& tables);
    ~VoLfoEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override;
    void updateDispSig() override;
    void syncToHost (double ppq, bool force) override;
    void setParamVal (const juce::String& name, float value) override;

    const LfoData& getRecord() const noexcept { return record; }
    const VoSimdPhasor& getPhasor() const noexcept { return clock.phasor; }

private:
    // The second wave's lane: the shared scratch block when it holds n samples, else the
    // engine's own buffer.
    float* secondLane (int n) noexcept;

    const WaveTables& waves;
    float displayValue = 0.0f;
    vo::clock::SourceClock clock;
    LfoData record;
    std::vector<float> ownLane;
};

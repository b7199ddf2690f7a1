#pragma once

#include "StepShapeGenerator.h"
#include "VoSourceClock.h"
#include "VoStepSourceBase.h"
#include "core/SourceRecords.h"

// The step sequencer (type 17, ids 17100..17103). Sixteen steps play in a loop from the
// first step "k" to the last step "l"; every step has a value, one of seven shapes and a
// connection to the next step, and connected steps play as one long shape (the shape of the
// step where the chain is entered, spread over the whole chain). The step clock runs free
// (0.01..64 steps per second) or one step per tempo division, placed from the host position
// while the host plays. Gate shortens every shape (to half its steps at the lowest setting)
// and holds 0 after it; fully open, every shape lasts until the next one. Jitter offsets
// each new shape by a random amount, Level scales the output; the output is unipolar (0..1)
// or bipolar (-0.5..0.5) and passes a one-pole smoother.
//
// Tree properties: "a" power, "b" sync, "c" bipolar, "d" Rate, "e" Jitter, "f" Gate, "g" Level
// (modulatable; knobs k = 0..3), "h10".."h25" step values, "i10".."i25" shapes (0..6),
// "j10".."j24" connections, "k"/"l" first/last step (0..15).
// Display keys: id x 100 + 50 the first step of the chain being played.
class VoStepSeqEngine : public VoStepSourceBase
{
public:
    static constexpr int typeCode = 17;
    static constexpr int numSteps = StepSeqData::numSteps;

    VoStepSeqEngine (int modId, juce::ValueTree& masterTree, MasterData& masterData, const SharedTablesHandle& tables);
    ~VoStepSeqEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override;
    void loopBackToStart() override;
    void setParamVal (const juce::String& name, float value) override;

    const StepSeqData& getRecord() const noexcept { return record; }
    const StepShapeGenerator& getShapes() const noexcept { return shapes; }
    // Step (0..15) of the loop range being played; -1 before the first step.
    int getPlayedStep() const noexcept { return playedStep; }
    // First step of the chain being played; -1 when none yet.
    int getChainStart() const noexcept { return chainStart; }

private:
    const MyParam<float>& clockRate() const noexcept override { return record.rate; }

    // Loads the shape of step `step` into the generator and restarts it, spread over the
    // chain that starts at chainStart and shortened by the gate g.
    void prepareNewStepShape (float g, int step) noexcept;

    // Handles a change of the clock step; the new step becomes active at sample i of the
    // n-sample block.
    void enterStep (int i, int n, float g) noexcept;

    bool connected (int step) const noexcept;

    int playedStep = -1;
    int chainStart = -1;
    bool chainEnded = false;
    float jitterOffset = 0.0f;
    // Output smoother: the one pole's default coefficients (200 Hz at 44.1 kHz), the same at
    // every rate.
    vo::clock::OnePole smoother;
    StepShapeGenerator shapes;
    juce::Random random;
    StepSeqData record;
};

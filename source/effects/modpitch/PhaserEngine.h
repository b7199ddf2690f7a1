#pragma once

#include "VoPhaser.h"
#include "effects/FxUnitFrame.h"

// Effect type 20, the phaser (see VoPhaser).
//
// Properties: "a" power, "b" LFO shape (0 sine, 1 rounded triangle), knobs "c" rate
// (0.05..20 Hz, or a tempo division with "j"), "d" centre (lowest point of the sweep),
// "e" depth (extent 0.5 v above the centre), "f" feedback (loop gain 0.4..0.975),
// "g" stereo (right LFO offset 0..0.5 cycle), "h" mix (wet share); "i" stages
// (2i + 4: 4..12), "j" tempo sync. Shape and stage letters are limited to their tables on
// intake. Display keys 0..5: the knobs' modulation offsets.
class PhaserEngine : public FxUnitFrame
{
public:
    PhaserEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);

    void setParamVal (const juce::String& name, float value) override;
    double getTailSeconds() override;

    const VoPhaser& getProcessor() const noexcept { return phaser; }

private:
    void prepareUnit (const juce::dsp::ProcessSpec& s) override { phaser.prepare (s); }
    void resetUnit() override { phaser.reset(); }
    float readControls() override;
    void lockToHost (bool afterStart) override;
    void powerOff() override;
    void processPiece (const juce::dsp::AudioBlock<float>& block) override { phaser.process (block); }
    // Resting in silence: the processor moves on by the skipped samples (a synced LFO keeps its
    // lock to the host's position).
    void skipSilence (int numSamples) noexcept override;
    // The processor's mixer ramp does not skip: a modulated mix keeps the unit running.
    bool glidesSkipAtRest() const noexcept override { return ! mix.modulated.load(); }

    vo::Relaxed<bool> sync { false };
    vo::Relaxed<int> shape { 0 }, stageLetter { 0 };
    MyParam<float> rate { 0.4f }, centre { 0.481f }, depth { 0.5f }, feedback { 0.4f }, stereo { 0.1f }, mix { 1.0f };
    VoLookupTable<float> rateTable; // 0.05 + 19.95 (64^v - 1) / 63 Hz
    VoPhaser phaser;
};

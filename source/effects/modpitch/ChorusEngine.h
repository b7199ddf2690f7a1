#pragma once

#include "ModDelayEngine.h"
#include "VoChorus.h"

// Effect type 15, the chorus: VoChorus driven by the unit's controls.
//
// Controls: a power; b LFO shape (0 sine, 1 triangle); knobs c rate (0.1 to 3 Hz), d delay
// (2 to 20 ms), e depth (0.01 + 0.98 v), f feedback (0.9 v^2), g stereo (right LFO 0.5 v
// cycles behind), h mix (wet share 0.5 v); i high-pass box (20 to 1000 Hz), j low-pass box
// (800 to 20 000 Hz). Knobs are limited to 0.00001..1 with their modulation, whose offsets
// are published under display keys 0 to 5. Power off fades the output to the dry input.
class ChorusEngine : public ModDelayEngine<VoChorus, 6>
{
public:
    ChorusEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);

    // The feedback loop's decay at the highest feedback the knob can reach.
    double getTailSeconds() override;

    enum Knobs { rate, delay, depth, feedback, stereo, mix };

private:
    void applySettings() override;
};

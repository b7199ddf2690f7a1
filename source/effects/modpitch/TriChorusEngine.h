#pragma once

#include "ModDelayEngine.h"
#include "VoTriChorus.h"

// Effect type 16, the tri-chorus: VoTriChorus driven by the unit's controls.
//
// Controls: a power; b shape (stored: every voice keeps its own shape); knobs c left
// depth, d right depth, e centre depth (each v: its voice swings up by 3.5 ms x v), f rate
// (0.1 to 3 Hz), g stereo (stored: the voices share one phase), h mix (wet share 0.5 v);
// i high-pass box (20 to 1000 Hz), j low-pass box (800 to 20 000 Hz). Knobs are limited to
// 0.00001..1 with their modulation, whose offsets are published under display keys 0 to 5.
// Power off fades the output to the dry input.
class TriChorusEngine : public ModDelayEngine<VoTriChorus, 6>
{
public:
    TriChorusEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);

    // The longest voice and the filters (no feedback).
    double getTailSeconds() override;

    enum Knobs { leftDepth, rightDepth, centreDepth, rate, stereo, mix };

private:
    void applySettings() override;
};

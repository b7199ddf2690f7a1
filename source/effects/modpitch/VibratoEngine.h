#pragma once

#include "ModDelayEngine.h"
#include "VoVibrato.h"

// Effect type 17, the vibrato: VoVibrato driven by the unit's controls.
//
// Controls: a power; b LFO shape (0 the lifted sine, 1 the curved triangle); knobs c rate
// (0.1 to 10 Hz), d depth (0.01 + 0.98 v: the delay swings from 1 ms up to 7 ms x depth),
// e stereo (right LFO 0.5 v cycles behind), f output gain (24 v - 12 dB); g high-pass box
// (20 to 1000 Hz), h low-pass box (800 to 20 000 Hz). Knobs are limited to 0.00001..1 with
// their modulation, whose offsets are published under display keys 0 to 3.
//
// The output is fully wet (the delayed, filtered signal times the gain). The gain acts on
// the wet path ahead of the mixer, so that the power switch works like every unit's: off
// fades to the dry input, and a unit that starts off passes its input from the first block.
class VibratoEngine : public ModDelayEngine<VoVibrato, 4>
{
public:
    VibratoEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);

    // The longest delay and the filters (no feedback).
    double getTailSeconds() override;

    enum Knobs { rate, depth, stereo, gain };

private:
    void applySettings() override;
};

#pragma once

#include "ModDelayEngine.h"
#include "VoFlanger.h"

// Effect type 18, the flanger: VoFlanger driven by the unit's controls.
//
// Controls: a power; b LFO shape (0 sine, 1 raised triangle); knobs c rate (free 0.1 to
// 3 Hz, or synced: one of 26 tempo divisions), d delay (2 to 20 ms, plus 31 samples),
// e depth (0.01 + 0.98 v), f feedback (-0.95 to +0.95, none at 0.5), g stereo (right LFO
// 0.5 v^2 cycles behind), h mix (wet share v); i loop high-pass box (20 to 1000 Hz), j loop
// low-pass box (800 to 20 000 Hz); k tempo sync. Knobs are limited to 0.00001..1 (the synced
// rate to 0..1) with their modulation, whose offsets are published under display keys 0
// to 5. While synced, unmodulated and the host playing, the LFO phase follows the song
// position from the second synced block on. Power off fades the output to the dry input.
class FlangerEngine : public ModDelayEngine<VoFlanger, 6>
{
public:
    FlangerEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);

    // The feedback loop's decay at the strongest feedback the knob can reach.
    double getTailSeconds() override;

    enum Knobs { rate, delay, depth, feedback, stereo, mix };

private:
    void applySettings() override;
    void lockToHost (bool afterStart) override;
    void setOtherParam (juce::juce_wchar letter, float value) override;

    vo::Relaxed<bool> sync { false };
};

#pragma once

#include "PlateReverbBase.h"

// Effect type 41, the plate reverb.
//
// Controls: a power, b pre-delay (0 to 0.5 s), c damping, d decay, e high-pass (20 to
// 1300 Hz), f low-pass (300 to 20000 Hz, at most 0.495 x sample rate), g mix, h ducking
// sensitivity (0: no ducking), i ducking release (20 ms to 1.5 s), j output gain
// (-12 to +12 dB). The modulation offsets of b to g are published under display keys 0 to 5.
class ReverbEngine : public PlateReverbBase
{
public:
    ReverbEngine (int fxId, juce::ValueTree& masterTree, MasterData& md);
};

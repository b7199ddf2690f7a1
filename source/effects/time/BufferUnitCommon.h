#pragma once

#include "core/Intake.h"
#include "core/MasterData.h"
#include "effects/FxCommon.h"

#include <algorithm>

// What the buffer units (tape stop, reverse, repeat) share: their time limits, the tempo
// they compute with and the trigger rule.
namespace vo::buffer
{
// The longest stop or capture time at any tempo, and the extra samples every buffer holds
// beyond it. Buffers are sized for this once, in prepare.
inline constexpr float longestSeconds = 5.0f;
inline constexpr int guardSamples = 512;

// Samples a buffer needs for the longest time at a sample rate.
inline int bufferSamples (double sampleRate) noexcept
{
    return (int) std::ceil ((double) longestSeconds * sampleRate) + guardSamples;
}

// The host tempo as the buffer units use it: 10 BPM or less counts as 10 BPM; NaN reads
// 120 BPM.
inline float tempoOf (const MasterData& md) noexcept
{
    return vo::clampFinite (md.bpm.load(), 10.0f, 10000.0f, 120.0f);
}

// Upper limit of a tempo-synced time: three bars' worth of beats at four beats per bar
// (720 / BPM seconds), kept within 2..5 s.
inline float maxTimeFor (float bpm) noexcept
{
    return std::clamp (720.0f / bpm, 2.0f, longestSeconds);
}

// A trigger (switch value plus modulation) is on from 0.5 upwards.
inline bool triggerIsOn (float x) noexcept { return x >= 0.5f; }
} // namespace vo::buffer

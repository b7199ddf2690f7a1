#include "VoAHDR.h"

#include "core/Intake.h"

#include <cmath>

namespace vo::env
{
namespace
{
// ln((1 + r) / r): the number of time constants from the start of a segment to its crossing.
double spanOf (double r) noexcept { return std::log ((1.0 + r) / r); }
} // namespace

Segment attackSegment (double n, double r) noexcept
{
    if (! (n > 0.0))
        return { 0.0, 1.0 + r };
    const double c = std::exp (-spanOf (r) / n);
    return { c, (1.0 - c) * (1.0 + r) };
}

Segment decaySegment (double n, double r) noexcept
{
    if (! (n > 0.0))
        return { 0.0, -r };
    const double c = std::exp (-spanOf (r) / n);
    return { c, -r * (1.0 - c) };
}

float intakeSeconds (float t) noexcept { return vo::clampFinite (t, 0.0f, 100.0f, 0.0f); }
float intakeRatio (float r, float fallback) noexcept { return vo::clampFinite (r, 1.0e-8f, 100.0f, fallback); }

double intakeRate (double fs) noexcept
{
    if (! (fs > 0.0) || ! std::isfinite (fs))
        return 44100.0;
    return std::clamp (fs, 1.0, 1.0e7);
}
} // namespace vo::env

using namespace vo::env;

//==============================================================================
void VoAHDR2::takeSettings() noexcept
{
    takeSharedSettings (0.89024365f);
    holdSec = intakeSeconds (holdSec);
    decayEndLevel = vo::clamp01 (decayEndLevel);
}

float VoAHDR2::recalculateRates() noexcept
{
    takeSettings();
    const double r = targetRatio;
    const float fs = (float) sampleRate; // segment lengths in single precision
    attackSeg = attackSegment (attackSec * fs, r);
    decaySeg = decaySegment (decaySec * fs, r);
    releaseStep = releaseSec > 0.0f ? 1.0 / (sampleRate * (double) releaseSec) : -1.0;
    correctState (holdSamples, decayEndLevel);
    return (float) releaseStep;
}

void VoAHDR2::trigger() noexcept
{
    takeSettings();
    // The hold length of this trigger decides the state below.
    holdSamples = (int) ((double) holdSec * sampleRate); // both taken in: at most 1e9
    start (holdSamples, heldLevel);
}

void VoAHDR2::goToNextState() noexcept
{
    switch (state)
    {
        case attack: state = stateAfterAttack (holdSamples); break;
        case hold: state = decay; break;
        case decay:
        case heldLevel: state = release; break;
        case release: reset(); break;
        default: break;
    }
}

float VoAHDR2::next() noexcept
{
    switch (state)
    {
        case attack:
            if (stepAttack (0.9999))
                goToNextState();
            break;
        case decay:
            // The decay runs to 0, then the value becomes the decay end level.
            if (stepDecay (0.0))
            {
                value = decayEndLevel;
                goToNextState();
            }
            break;
        case hold:
            if (--holdSamples <= 0)
                goToNextState();
            break;
        case heldLevel: state = release; break;
        case release:
            // A release without a step (no release time) ends at once.
            value = releaseStep > 0.0 ? value - releaseStep : 0.0;
            if (value <= 0.0)
                goToNextState();
            break;
        default: return 0.0f;
    }
    return (float) value;
}

//==============================================================================
float VoAHDR::recalculateRates() noexcept
{
    takeSharedSettings (defaultRatio);
    sustainLevel = vo::clamp01 (sustainLevel);
    const double r = targetRatio;
    attackSeg = attackSegment ((double) attackSec * sampleRate, r);
    decaySeg = decaySegment ((double) decaySec * sampleRate, r);
    releaseStep = releaseSec > 0.0f ? (double) sustainLevel / (sampleRate * (double) releaseSec) : -1.0;
    correctState (holdSamples, sustainLevel);
    return (float) releaseStep;
}

void VoAHDR::trigger() noexcept
{
    start (holdSamples, release);
}

void VoAHDR::startRelease (float seconds) noexcept
{
    if (state == idle)
        return;
    const double t = intakeSeconds (seconds);
    releaseStep = t > 0.0 ? value / (sampleRate * t) : -1.0;
    state = release;
}

float VoAHDR::next() noexcept
{
    switch (state)
    {
        case attack:
            if (stepAttack (1.0))
            {
                state = stateAfterAttack (holdSamples);
                return 1.0f;
            }
            break;
        case decay:
            // The decay hands over where it meets the sustain level, so a sustain level
            // above 0 is reached without a jump.
            if (stepDecay (sustainLevel))
            {
                value = sustainLevel;
                state = release;
            }
            break;
        case hold:
            if (--holdSamples <= 0)
                state = decay;
            break;
        case heldLevel: value = sustainLevel; break;
        case release:
        {
            // A release without a step (no release time or no sustain level) ends at once.
            const double v = value - releaseStep;
            if (releaseStep <= 0.0 || v <= 0.0)
            {
                reset();
                return 0.0f;
            }
            value = v;
            break;
        }
        default: return 0.0f;
    }
    return value > 0.0 ? (float) value : 0.0f;
}

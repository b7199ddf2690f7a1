#pragma once

#include <algorithm>

// Attack-hold-decay-release envelopes with exponential attack and decay segments and a
// linear release.
//
// The exponential segments use an overshoot ratio r (`targetRatio`): the attack approaches
// 1 + r and crosses 1 after the attack time, the decay approaches -r and crosses 0 after the
// decay time. A small r gives strongly curved segments, a large r nearly straight ones.
//
// The owner writes the public settings, calls `recalculateRates` (which also moves a running
// envelope out of a segment that no longer exists), fires `trigger` and advances the
// envelope per sample with `next` or per block with `render`. Settings are clamped when
// `recalculateRates` or `trigger` takes them in: times to 0..100 s (NaN reads 0), levels to
// 0..1, r to 1e-8..100 (NaN reads the default), the sample rate to 1 Hz..10 MHz (NaN and
// values of 0 or less read 44100). The running value and the coefficients are held in double
// precision so that long segments at high sample rates neither stall below their end nor
// stop moving.
namespace vo::env
{
enum State : int
{
    idle = 0,
    attack = 1,
    decay = 2,
    hold = 3,
    heldLevel = 4, // VoAHDR2: end of an attack without hold or decay; VoAHDR: sustain
    release = 5
};

// One exponential segment: value = value x coef + base per sample.
struct Segment
{
    double coef = 0.0;
    double base = 0.0;
};

// Approach to 1 + r that crosses 1 after n samples; n <= 0 jumps (coef 0, base 1 + r).
Segment attackSegment (double n, double r) noexcept;
// Approach to -r that crosses 0 after n samples; n <= 0 jumps (coef 0, base -r).
Segment decaySegment (double n, double r) noexcept;

// The running state and the segment arithmetic both envelopes share. `Env` provides
// `next()`.
template <typename Env>
class Core
{
public:
    float attackSec = 0.0f;
    float decaySec = 0.0f;
    float releaseSec = 0.0f;
    double sampleRate = 44100.0;
    float targetRatio = 0.89024365f; // overshoot ratio r of the exponential segments

    // n samples; once the envelope is idle the rest of the block is 0.
    void render (float* out, int n) noexcept
    {
        for (int j = 0; j < n; ++j)
        {
            if (state == idle)
            {
                std::fill (out + j, out + n, 0.0f);
                return;
            }
            out[j] = static_cast<Env&> (*this).next();
        }
    }

    // Idle, value 0.
    void reset() noexcept
    {
        state = idle;
        value = 0.0;
    }

    int getState() const noexcept { return state; }
    float getValue() const noexcept { return (float) value; }

protected:
    // Takes the shared settings in; a NaN ratio reads `ratioFallback`.
    void takeSharedSettings (float ratioFallback) noexcept;

    // Where an ended attack goes: hold while hold samples remain, else decay when it has a
    // time, else release.
    int stateAfterAttack (int holdLeft) const noexcept
    {
        return holdLeft > 0 ? hold : (decaySeg.coef > 0.0 ? decay : release);
    }

    // A trigger: an attack from the current value when there is an attack time; otherwise
    // full level and hold while hold samples remain, else decay when it has a time, else
    // `withoutDecay`.
    void start (int holdLeft, int withoutDecay) noexcept
    {
        if (attackSeg.coef > 0.0)
        {
            state = attack;
            return;
        }
        value = 1.0;
        state = holdLeft >= 1 ? hold : (decaySeg.coef > 0.0 ? decay : withoutDecay);
    }

    // After new coefficients: an attack without attack time, a hold without samples left, a
    // decay without decay time (or already at or below `level`) and a release without a step
    // move on.
    void correctState (int holdLeft, double level) noexcept
    {
        if (state == attack && attackSeg.coef <= 0.0)
            state = stateAfterAttack (holdLeft);
        if (state == hold && holdLeft <= 0)
            state = decay;
        if (state == decay && (decaySeg.coef <= 0.0 || level >= value))
            state = release;
        if (state == release && releaseStep <= 0.0)
            reset();
    }

    // One attack step; true when the value has reached `fullAt` (it is then exactly 1).
    bool stepAttack (double fullAt) noexcept
    {
        const double v = value * attackSeg.coef + attackSeg.base;
        value = v >= fullAt ? 1.0 : v;
        return v >= fullAt;
    }

    // One decay step; true when the value has come within the end margin of `endLevel`.
    bool stepDecay (double endLevel) noexcept
    {
        value = value * decaySeg.coef + decaySeg.base;
        return value - 0.00011 <= endLevel;
    }

    int state = idle;
    double value = 0.0;
    Segment attackSeg, decaySeg;
    double releaseStep = -1.0;
};

// Settings intake shared by both envelopes: times 0..100 s (NaN 0), the ratio 1e-8..100
// (NaN `fallback`), the sample rate 1 Hz..10 MHz (NaN and 0 or less 44100).
float intakeSeconds (float t) noexcept;
float intakeRatio (float r, float fallback) noexcept;
double intakeRate (double fs) noexcept;

template <typename Env>
void Core<Env>::takeSharedSettings (float ratioFallback) noexcept
{
    attackSec = intakeSeconds (attackSec);
    decaySec = intakeSeconds (decaySec);
    releaseSec = intakeSeconds (releaseSec);
    targetRatio = intakeRatio (targetRatio, ratioFallback);
    sampleRate = intakeRate (sampleRate);
}
} // namespace vo::env

// The triggered envelope of the envelope follower: full level is reached at 0.9999, the
// decay ends at `decayEndLevel`, and the release falls from there by 1 / (fs x releaseSec)
// per sample.
class VoAHDR2 : public vo::env::Core<VoAHDR2>
{
public:
    VoAHDR2() { recalculateRates(); }

    // Besides the shared times, sample rate and ratio (default 0.89024365):
    float decayEndLevel = 0.0f;
    float holdSec = 0.0f;

    // Coefficients from the times, the sample rate and r; then the state correction (the
    // decay's level is `decayEndLevel`). Returns the release step.
    float recalculateRates() noexcept;

    // Starts the envelope: an attack from the current value, or (no attack time) full level
    // and hold, decay or the end-of-attack state. The hold length is taken from `holdSec`.
    void trigger() noexcept;

    // The transition at the end of a segment.
    void goToNextState() noexcept;

    // One sample: advances the envelope and returns its value after the step.
    float next() noexcept;

    int getHoldSamples() const noexcept { return holdSamples; }

private:
    void takeSettings() noexcept;

    int holdSamples = 0;
};

// The envelope of the envelope-trigger unit: full level is reached at 1, the decay hands over
// to the release at `sustainLevel`, and the release falls from the sustain level to 0 over
// `releaseSec`. Output values of 0 or below are written as 0.
class VoAHDR : public vo::env::Core<VoAHDR>
{
public:
    VoAHDR()
    {
        targetRatio = defaultRatio;
        recalculateRates();
    }

    // Besides the shared times, sample rate and ratio (default 0.00000001):
    float sustainLevel = 0.0f;
    int holdSamples = 0; // remaining hold samples; the owner sets the hold length before a trigger

    // Coefficients and the state correction (the decay's level is `sustainLevel`). Returns
    // the release step.
    float recalculateRates() noexcept;

    // Starts the envelope: an attack from the current value, or (no attack time) full level
    // and hold, decay or release.
    void trigger() noexcept;

    // Moves a running envelope into a release that reaches 0 after `seconds`.
    void startRelease (float seconds) noexcept;

    // One sample: advances the envelope and returns its value after the step (0 or above).
    float next() noexcept;

private:
    static constexpr float defaultRatio = 0.00000001f;
};

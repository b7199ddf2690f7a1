#include "VoWowFlutter.h"

#include "core/Intake.h"
#include "effects/FxCommon.h"
#include "effects/FourLanes.h"
#include "modulation/RampSkip.h"

#include <algorithm>
#include <cmath>

namespace
{
using vo::lanes::Int4;
using vo::lanes::Vec4;

// sin (2 pi p) in four lanes for phases p in cycles (|p| below 2^22): the phase less its
// nearest whole cycle, folded into a quarter cycle (sin (+-0.5 - a) = sin a), all exact, then
// an odd polynomial within 4e-9 of the sine. In single precision it stays within 2.1e-7 of
// the true sine, closer than std::sin of 2 pi p rounded to a float (4e-7); no library call.
[[gnu::always_inline]] inline Vec4 sinCycles (Vec4 x) noexcept
{
    const Vec4 round = vo::lanes::splat (12582912.0f); // 1.5 x 2^23: x + it rounds x to whole
    x -= (x + round) - round;                           // [-0.5, 0.5]
    const Int4 sign = (Int4) x & vo::lanes::splat ((int) 0x80000000);
    const Int4 fold = (Vec4) ((Int4) x ^ sign) > 0.25f;                     // |x| > 0.25
    const Vec4 mirror = (Vec4) (sign | (Int4) vo::lanes::splat (0.5f)) - x; // +-0.5 - x
    x = (Vec4) ((fold & (Int4) mirror) | (~fold & (Int4) x));
    const Vec4 x2 = x * x;
    return x * (6.2831851600852f + x2 * (-41.341655030416f + x2 * (81.601004013732f + x2 * (-76.549781003955f + x2 * 39.536696818315f))));
}

// The wow sine with its phase bent by k x the flutter sine (k in radians), 0..1.
[[gnu::always_inline]] inline Vec4 wobble (Vec4 w, Vec4 f, Vec4 k) noexcept
{
    constexpr float invTwoPi = 1.0f / juce::MathConstants<float>::twoPi;
    return 0.5f + 0.5f * sinCycles (w + k * invTwoPi * sinCycles (f));
}
} // namespace

VoWowFlutter::VoWowFlutter() = default;

void VoWowFlutter::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto fs = std::max ((float) spec.sampleRate, 1.0f);
    numChannels = (int) std::max<juce::uint32> (1, spec.numChannels);
    maxBlock = (int) std::max<juce::uint32> (1, spec.maximumBlockSize);

    ring.allocate (numChannels, memorySamples);
    ringRest.prepare (ring);
    wow.prepare (spec);
    flutter.prepare (spec);

    // Coefficient of the modulation smoother (the same rising and falling); at very low
    // rates it is kept at or below 1 so the smoother cannot oscillate.
    smoothCoef = 1.0f / 500.0f;
    if (fs <= 8000.0f)
        smoothCoef = std::min (std::max (16.0f / fs, 0.1f), 1.0f);

    // (1 - c)^k below 1e-9: a smoother state k samples back no longer matters.
    replaySamples = smoothCoef >= 1.0f ? 1 : (int) std::ceil (std::log (1.0e-9) / std::log1p (-(double) smoothCoef));

    modulationScale = 0.1f * std::min (0.05f * fs, 10000.0f);
    scratch.setSize (2, maxBlock);
    scratch.clear();

    const auto steps = vo::fx::rampSteps (0.05, fs);
    depthRamp.reset (steps);
    flutterIndexRamp.reset (steps);
    reset();
}

void VoWowFlutter::reset()
{
    wow.reset();
    flutter.reset();
    depthRamp.setCurrentAndTargetValue (depthRamp.getTargetValue());
    flutterIndexRamp.setCurrentAndTargetValue (flutterIndexRamp.getTargetValue());
    smoothed = 0.0f;
    skippedCount = 0;
    skippedSamples = 0;
}

void VoWowFlutter::setWowRateHz (float hz) noexcept
{
    catchUp();
    wow.setRate (std::abs (vo::finiteOr0 (hz)));
}

void VoWowFlutter::setFlutterRateHz (float hz) noexcept
{
    catchUp();
    flutter.setRate (std::abs (vo::finiteOr0 (hz)));
}

void VoWowFlutter::setDepth (float depth) noexcept
{
    catchUp();
    depthRamp.setTargetValue (vo::clamp01 (depth));
}

void VoWowFlutter::setFlutterIndex (float index) noexcept
{
    catchUp();
    flutterIndexRamp.setTargetValue (vo::clampFinite (index, 0.0f, 0.9f, 0.0f));
}

void VoWowFlutter::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto& block = context.getOutputBlock();
    if (context.isBypassed || block.getNumChannels() == 0)
        return;

    juce::ScopedNoDenormals noDenormals;
    catchUp();
    vo::fx::forEachPiece (block, (size_t) numChannels, (size_t) maxBlock, [this] (auto piece) { processChunk (piece); });
}

void VoWowFlutter::skipSilence (int n) noexcept
{
    vo::fx::forEachPieceLength (n, (size_t) maxBlock, [this] (int length) { skipPiece (length); });
}

float VoWowFlutter::skipWave (VoSimdPhasor& wave, float* scratchSamples, int n) noexcept
{
    // A settled periodic wave takes its runs of steps at once; otherwise its own skip.
    if (wave.isGliding() || wave.isOneShot())
    {
        wave.skip (scratchSamples, n);
        return scratchSamples[n - 1];
    }
    const float i = std::fmin (wave.getTargetIncrement(), vo::phase::maxIncrement);
    const auto skipped = vo::phase::skipSettled (wave.getPhase(), i, n);
    wave.setPhase (vo::phase::reduce (skipped.running));
    return skipped.lastWritten;
}

void VoWowFlutter::skipPiece (int n) noexcept
{
    if (skippedCount == maxSkippedPieces)
        replayOldestPiece();
    skipped[(size_t) ((skippedFirst + skippedCount) % maxSkippedPieces)] = { wow.getPhase(), flutter.getPhase(), n };
    ++skippedCount;
    skippedSamples += n;
    // Pieces older than the stretch the smoother is run over are dropped.
    while (skippedCount > 1 && skippedSamples - skipped[(size_t) skippedFirst].length >= replaySamples)
    {
        skippedSamples -= skipped[(size_t) skippedFirst].length;
        skippedFirst = (skippedFirst + 1) % maxSkippedPieces;
        --skippedCount;
    }

    // The wow phase of the piece's last sample, as processing would leave it for the display.
    lastWowPhase = skipWave (wow, scratch.getWritePointer (0), n);
    skipWave (flutter, scratch.getWritePointer (1), n);

    ringRest.skip (ring, n);
}

void VoWowFlutter::replayOldestPiece() noexcept
{
    const auto piece = skipped[(size_t) skippedFirst];
    skippedFirst = (skippedFirst + 1) % maxSkippedPieces;
    --skippedCount;
    skippedSamples -= piece.length;

    const float wowNow = wow.getPhase(), flutterNow = flutter.getPhase();
    wow.setPhase (piece.wowPhase);
    flutter.setPhase (piece.flutterPhase);
    auto* mod = scratch.getWritePointer (0);
    const float depth = computeModulation (mod, piece.length);
    const auto coef = smoothCoef;
    auto s = smoothed;
    for (int i = 0; i < piece.length; ++i)
        s += (mod[i] * depth - s) * coef;
    smoothed = std::abs (s) <= 1.0e-8f ? 0.0f : s;
    wow.setPhase (wowNow);
    flutter.setPhase (flutterNow);
}

float VoWowFlutter::computeModulation (float* mod, int n) noexcept
{
    auto* flt = scratch.getWritePointer (1);
    wow.process (mod, n);
    flutter.process (flt, n);
    lastWowPhase = mod[n - 1];

    // The wow sine, four samples at a time; a moving flutter index and the last samples
    // run through a padded group.
    int done = 0;
    if (! flutterIndexRamp.isSmoothing())
    {
        const Vec4 k = vo::lanes::splat (flutterIndexRamp.getTargetValue());
        for (; done + 4 <= n; done += 4)
            vo::lanes::store (mod + done, wobble (vo::lanes::load (mod + done), vo::lanes::load (flt + done), k));
    }
    for (; done < n; done += 4)
    {
        const int m = std::min (4, n - done);
        alignas (16) float w[4] {}, f[4] {}, k[4] {};
        for (int j = 0; j < m; ++j)
        {
            w[j] = mod[done + j];
            f[j] = flt[done + j];
            k[j] = flutterIndexRamp.getNextValue();
        }
        vo::lanes::store (w, wobble (vo::lanes::load (w), vo::lanes::load (f), vo::lanes::load (k)));
        for (int j = 0; j < m; ++j)
            mod[done + j] = w[j];
    }

    // Depth (while it ramps, applied here; else in the loop below).
    auto depth = depthRamp.getTargetValue();
    if (depthRamp.isSmoothing())
    {
        for (int i = 0; i < n; ++i)
            mod[i] *= depthRamp.getNextValue();
        depth = 1.0f;
    }
    return depth;
}

void VoWowFlutter::processChunk (juce::dsp::AudioBlock<float> block)
{
    const auto n = (int) block.getNumSamples();
    if (n == 0)
        return;
    auto smoother = startBlock (n);
    runDelay<true> (block, smoother);
}

VoWowFlutter::Smoother VoWowFlutter::startBlock (int n) noexcept
{
    jassert (n > 0 && n <= maxBlock);
    catchUp();
    auto* mod = scratch.getWritePointer (0);
    const auto depth = computeModulation (mod, n);
    return { mod, depth, smoothCoef, smoothed };
}

void VoWowFlutter::finishBlock (const juce::dsp::AudioBlock<float>& block, const Smoother& smoother) noexcept
{
    runDelay<false> (block, smoother);
}

template <bool Steps>
void VoWowFlutter::runDelay (const juce::dsp::AudioBlock<float>& block, Smoother smoother) noexcept
{
    // Per frame: the smoothed modulation becomes the delay in samples, the same for every
    // channel. Four frames at a time: their four writes, then their four reads (a read lies
    // at most the memory's longest delay + 1 back, never on the three frames after its own).
    using vo::lanes::Int4;
    using vo::lanes::Vec4;
    const auto n = (int) block.getNumSamples();
    const auto channels = std::min ((int) block.getNumChannels(), numChannels);
    const float* sm = smoother.mod;
    const auto scale = modulationScale;
    const Vec4 scale4 = vo::lanes::splat (scale), top = vo::lanes::splat (ring.getMaxDelay()), zero = vo::lanes::splat (0.0f);
    const int mask = ring.getMask();
    const Int4 mask4 = vo::lanes::splat (mask);
    for (int ch = 0; ch < channels; ++ch)
    {
        // With Steps the first channel steps the smoother; the others read what it left.
        const bool steps = Steps && ch == 0;
        float* x = block.getChannelPointer ((size_t) ch);
        float* m = ring.channel (ch);
        int i = 0;
        for (; i + 4 <= n; i += 4)
        {
            Vec4 d;
            if (steps)
            {
                for (int j = 0; j < 4; ++j)
                    d[j] = smoother.next (i + j);
                vo::lanes::store (smoother.mod + i, d);
            }
            else
                d = vo::lanes::load (sm + i);
            d *= scale4;
            d = d > zero ? (d < top ? d : top) : zero; // as DelayRing::tap (NaN reads 0)
            const Int4 whole = __builtin_convertvector (d, Int4);
            const Vec4 frac = d - __builtin_convertvector (whole, Vec4);
            const int at0 = ring.frameIndex (i);

            Vec4 in = vo::lanes::load (x + i);
            const Vec4 limited = vo::lanes::limit (in, -vo::fx::kMaxSignal, vo::fx::kMaxSignal);
            in = in == in ? limited : zero; // as vo::fx::limitInput
            const bool straight = at0 + 4 <= mask + 1;
            if (straight)
                vo::lanes::store (m + at0, in);
            else
                for (int j = 0; j < 4; ++j)
                    m[(at0 + j) & mask] = in[j];

            // Four reads the same whole frames back, none across the end of the memory, lie
            // side by side (the delay moves by far less than a frame per frame).
            const int ia0 = (at0 - whole[0]) & mask;
            Vec4 a, b;
            if (straight && vo::lanes::allZero (whole - whole[0]) && ia0 >= 1 && ia0 + 4 <= mask + 1)
            {
                a = vo::lanes::load (m + ia0);
                b = vo::lanes::load (m + ia0 - 1);
            }
            else
            {
                const Int4 ia = (vo::lanes::countFrom (at0) - whole) & mask4;
                const Int4 ib = (ia - 1) & mask4;
                a = Vec4 { m[ia[0]], m[ia[1]], m[ia[2]], m[ia[3]] };
                b = Vec4 { m[ib[0]], m[ib[1]], m[ib[2]], m[ib[3]] };
            }
            vo::lanes::store (x + i, a + frac * (b - a));
        }
        for (; i < n; ++i)
        {
            if (steps)
                smoother.mod[i] = smoother.next (i);
            const auto tap = ring.tap (sm[i] * scale);
            const int at = ring.frameIndex (i);
            m[at] = vo::fx::limitInput (x[i]);
            x[i] = ring.read (m, at, tap);
        }
    }
    smoothed = std::abs (smoother.s) <= 1.0e-8f ? 0.0f : smoother.s;
    ring.advance (n);
    ringRest.written();
}

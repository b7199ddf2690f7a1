#pragma once

#include "core/MyParam.h"
#include "effects/FxCommon.h"
#include "effects/FxEngineFrame.h"
#include "effects/FourLanes.h"
#include "effects/time/VoDucker.h"
#include "engine/VoDryWetMixer.h"
#include "engine/VoFxEngineBase.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

// The properties "a" to "o" that every delay unit shares. Written by the property intake
// (message thread), read by the engine at its next block.
struct DelayDataBase
{
    vo::Relaxed<bool> power { true };        // "a": off mutes the wet signal
    vo::Relaxed<float> duckSens { 0.0f };    // "m": ducking sensitivity 0..1, 0 = no ducking
    vo::Relaxed<float> duckRelease { 0.5f }; // "n": ducking release 0..1
    vo::Relaxed<bool> sync { true };         // "b": time follows the host tempo
    vo::Relaxed<int> divType { 0 };          // "o": 0 straight, 1 triplet, 2 dotted (others: straight)
    vo::Relaxed<bool> pingPong { false };    // "c"
    vo::Relaxed<bool> reverse { false };     // "d"
    MyParam<float> time { 0.3f };            // "e": delay time, normalised
    MyParam<float> offset { 0.5f };          // "f": time factor of both channels
    MyParam<float> lrOffset { 0.5f };        // "g": extra time factor of the right channel
    MyParam<float> feedback { 0.3f };        // "h"
    MyParam<float> hpFreq { 0.0f };          // "i": feedback high-pass, 20..1200 Hz
    MyParam<float> lpFreq { 0.8f };          // "j": feedback low-pass, 500 Hz..20 kHz
    MyParam<float> gain { 0.5f };            // "k": wet gain, 24x - 12 dB
    MyParam<float> wetMix { 0.3f };          // "l": dry/wet mix

    // Stores one property whose name starts with "a".."o"; false for any other name.
    bool setParamVal (const juce::String& name, float value);
};

// Two-channel delay memory with linear interpolation, run a block at a time: frame f of a
// block lives at index writeIndex() + f (wrapped at getSize()); each channel runs its
// frames in order (the channels one after the other, or side by side), then advance (n).
// `reset` is O(1): the line forgets what it holds (reads see silence until the frames
// are written again), so a transport start never clears seconds of memory; for the same
// reason the memory is never cleared, nor read before it is written.
class DlDelayLine
{
public:
    // Makes room for delays up to maxDelaySamples (prepare only; allocates when the size
    // changes) and resets.
    void allocate (int numChannels, int maxDelaySamples);
    void reset() noexcept;

    int writeIndex() const noexcept { return writePos; }
    int getSize() const noexcept { return size; }
    float* channelPointer (int channel) const noexcept { return data.get() + (size_t) channel * (size_t) size; }
    // Frames completed before the block (reads further back than this see silence).
    int getFramesWritten() const noexcept { return framesWritten; }

    // The sample `delay` frames back from index `at` (the frame's own index; 0 = the sample
    // written in that frame), the delay limited to 0..getMaxDelay(), NaN reads 0. `written`
    // is the number of frames completed before this frame. Checked false when every read of
    // the block lies within the frames written before it (see holds).
    template <bool Checked>
    float readAt (const float* buf, int at, float delay, int written) const noexcept
    {
        delay = delay > 0.0f ? (delay < maxDelay ? delay : maxDelay) : 0.0f;
        const int whole = (int) delay;
        const float frac = delay - (float) whole;
        int ia = at - whole;
        ia += ia < 0 ? size : 0;
        int ib = ia - 1;
        ib += ib < 0 ? size : 0;
        if constexpr (Checked)
        {
            const float a = whole <= written ? buf[ia] : 0.0f;
            const float b = whole < written ? buf[ib] : 0.0f;
            return a + frac * (b - a);
        }
        else
        {
            const float a = buf[ia], b = buf[ib];
            return a + frac * (b - a);
        }
    }

    // True when reads up to `delay` frames back (limited as in readAt) need no check in the
    // next block.
    bool holds (float delay) const noexcept
    {
        delay = delay > 0.0f ? (delay < maxDelay ? delay : maxDelay) : 0.0f;
        return (int) delay < framesWritten;
    }

    // Whole frames back of the shortest read among delays that are all at least `delay`
    // (limited as in readAt).
    int wholeFrames (float delay) const noexcept
    {
        delay = delay > 0.0f ? (delay < maxDelay ? delay : maxDelay) : 0.0f;
        return (int) delay;
    }

    // readAt for m frames in a row from index `at` (frame k at at + k, wrapped), delay k
    // min (delays[k], limit), into out[k]: the same values, four frames at a time where
    // no read needs the check.
    template <bool Checked>
    void readRun (const float* buf, int at, const float* delays, float limit, int written, float* out, int m) const noexcept
    {
        using vo::lanes::Int4;
        using vo::lanes::Vec4;
        int k = 0;
        if constexpr (! Checked)
            if (m >= 4 && standsStill (delays, m))
            {
                // One delay for the run: neighbouring frames read neighbouring samples, four
                // at a time where they do not cross the line's end.
                float d = limit < delays[0] ? limit : delays[0];
                d = d > 0.0f ? (d < maxDelay ? d : maxDelay) : 0.0f;
                const int whole = (int) d;
                const float frac = d - (float) whole;
                for (; k + 4 <= m; k += 4)
                {
                    int ia = at - whole;
                    ia += ia < 0 ? size : 0;
                    if (ia >= 1 && ia + 3 < size)
                    {
                        const Vec4 a = vo::lanes::load (buf + ia), b = vo::lanes::load (buf + ia - 1);
                        vo::lanes::store (out + k, a + frac * (b - a));
                    }
                    else
                        for (int q = 0; q < 4; ++q)
                        {
                            const int pos = at + q < size ? at + q : at + q - size;
                            out[k + q] = readAt<false> (buf, pos, d, written + k + q);
                        }
                    at += 4;
                    at -= at >= size ? size : 0;
                }
            }
        if constexpr (! Checked)
        {
            const Vec4 lim = vo::lanes::splat (limit), top = vo::lanes::splat (maxDelay), zero = vo::lanes::splat (0.0f);
            const Int4 wrap = vo::lanes::splat (size);
            for (; k + 4 <= m; k += 4)
            {
                Vec4 d = vo::lanes::load (delays + k);
                d = lim < d ? lim : d;                          // juce::jmin (t, limit)
                d = d > zero ? (d < top ? d : top) : zero;      // NaN reads 0
                const Int4 whole = __builtin_convertvector (d, Int4);
                const Vec4 frac = d - __builtin_convertvector (whole, Vec4);
                Int4 pos = vo::lanes::countFrom (at);
                pos -= (pos >= wrap) & wrap;
                Int4 ia = pos - whole;
                ia += (ia < 0) & wrap;
                Int4 ib = ia - 1;
                ib += (ib < 0) & wrap;
                const Vec4 a { buf[ia[0]], buf[ia[1]], buf[ia[2]], buf[ia[3]] };
                const Vec4 b { buf[ib[0]], buf[ib[1]], buf[ib[2]], buf[ib[3]] };
                vo::lanes::store (out + k, a + frac * (b - a));
                at += 4;
                at -= at >= size ? size : 0;
            }
        }
        for (; k < m; ++k)
        {
            out[k] = readAt<Checked> (buf, at, juce::jmin (delays[k], limit), written + k);
            if (++at == size)
                at = 0;
        }
    }

    // Every one of the m delays is the first (bit for bit).
    static bool standsStill (const float* delays, int m) noexcept
    {
        using vo::lanes::Int4;
        const Int4 first = vo::lanes::splat (std::bit_cast<int> (delays[0]));
        int k = 0;
        for (; k + 4 <= m; k += 4)
        {
            Int4 v;
            std::memcpy (&v, delays + k, sizeof (v));
            if (! vo::lanes::allZero (v != first))
                return false;
        }
        for (; k < m; ++k)
            if (std::bit_cast<int> (delays[k]) != first[0])
                return false;
        return true;
    }

    // buf[at + k] = x[k] + add[k] for m frames from index `at` (wrapped).
    void writeRun (float* buf, int at, const float* x, const float* add, int m) const noexcept
    {
        const int first = std::min (m, size - at);
        for (int k = 0; k < first; ++k)
            buf[at + k] = x[k] + add[k];
        for (int k = first; k < m; ++k)
            buf[k - first] = x[k] + add[k];
    }

    // buf[at + k] = x[k] for m frames from index `at` (wrapped).
    void copyRun (float* buf, int at, const float* x, int m) const noexcept
    {
        const int first = std::min (m, size - at);
        std::copy_n (x, first, buf + at);
        std::copy_n (x + first, m - first, buf);
    }

    void advance (int frames) noexcept
    {
        writePos = (int) (((int64_t) writePos + frames) % size);
        framesWritten = (int) std::min<int64_t> (size, (int64_t) framesWritten + frames);
        silentFrames = 0;
    }

    // `frames` frames of silence written in every channel, as the frame loop would write them.
    // Once a run of them has filled the whole line, later ones only move the position.
    void writeSilence (int frames) noexcept
    {
        if (size <= 0 || frames <= 0)
            return;
        const int zeros = std::min (frames, size - silentFrames);
        for (int left = zeros; left > 0;)
        {
            const int run = std::min (left, size - writePos);
            for (int ch = 0; ch < numChannels; ++ch)
                std::fill_n (channelPointer (ch) + writePos, run, 0.0f);
            writePos = writePos + run == size ? 0 : writePos + run;
            left -= run;
        }
        if (frames > zeros)
            writePos = (int) (((int64_t) writePos + frames - zeros) % size);
        silentFrames += zeros;
        framesWritten = (int) std::min ((int64_t) size, (int64_t) framesWritten + frames);
    }

    float getMaxDelay() const noexcept { return maxDelay; }
    int getNumChannels() const noexcept { return numChannels; }
    // The memory the line holds.
    size_t getNumBytes() const noexcept { return (size_t) numChannels * (size_t) size * sizeof (float); }

private:
    juce::HeapBlock<float> data;
    int numChannels = 0;
    int size = 0;
    int writePos = 0;
    int framesWritten = 0; // frames completed since the last reset (capped at the size)
    int silentFrames = 0;  // frames before the position known to hold silence (up to the size)
    float maxDelay = 0.0f;
};

// Common engine of the delay units (simple, grain, filter, modulated and tape delay).
//
// It owns the shared delay: one two-channel line, the delay times (tempo-synced divisions
// with straight, triplet and dotted variants, or free 30 ms .. 1 s), the time offsets, a
// 0.6 Hz glide of every time change, the feedback path's high-pass, low-pass and soft
// saturation, the reverse pre-processor, the wet gain, the ducker and the unit's dry/wet
// mixer (square-root rule, mix shaped as x^1.8).
//
// An engine implements `processDelayBlock`, framed always the same way:
//     preProcess (block);                      // ducker, times, parameters, dry push, reverse
//     const float g = nextFeedbackGain();
//     smoothDelayTime (numSamples);
//     ... the engine's own steps, then runDelayLoop (block, g, pre, post) ...
//     postProcess (block);                     // wet gain, ducking, dry/wet mix
// The base's `prepare` readies everything shared, calls `prepareOwn` for the engine's own
// processors, hands the mixer its dry store and ends with `reset`; `reset` clears the
// shared state, calls `resetOwn` and raises needsUpdate. An engine's `setParamVal` passes
// names it does not own to handleDelayParam, and its constructor ends with
// loadUnitStateFromVt (unitVt).
class DlEngineBase : public VoFxEngineBase
{
public:
    DlEngineBase (int fxId, juce::ValueTree& masterTree, MasterData& md);
    ~DlEngineBase() override;

    // The scratch slots, the shared delay for the spec (the line sized for the current
    // tempo, see below), prepareOwn, the mixer's dry store (slot 5), then reset. Allocates.
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    // Transport start and power-on: clears the line, the feedback path, the mixer, the
    // ducker and the reverse buffer, takes the maximum delay from the current tempo, calls
    // resetOwn and raises needsUpdate (the next block starts at the exact targets).
    void reset() override;

    // Limits the input to finite values (at most +-1e6), then runs processDelayBlock on
    // the first two channels in pieces of at most the prepared block size. Channels beyond
    // two pass unchanged.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) final;

    // Runs the delay loop frame by frame in every block, as it runs only for very short
    // delays otherwise (tests compare the two).
    void setSampleLoopsOnly (bool on) noexcept { sampleLoopsOnly = on; }

    // The dry store of the unit's mixer.
    void setDryBlk (juce::dsp::AudioBlock<float>& blk) override { unitMixer.setDryBlock (blk); }

    // An upper estimate from the current settings and their modulation ranges: the time
    // for the feedback loop to bring a full-scale input below -120 dBFS. Infinity when the
    // loop's gain may reach 1. Safe from any thread (reads atomics only).
    double getTailSeconds() override;

    //==============================================================================
    // Memory. The longest delay follows the tempo (540 / BPM seconds, at least 1.5 s), so
    // the line is sized when the unit is prepared, on the message thread, for the tempo of
    // that moment with room to spare: lineHeadroom times that longest delay, at most what
    // the 10 BPM floor needs (about 2.6 MB at 120 BPM and 48 kHz). When the host tempo later
    // falls so far that the delay times of the current settings no longer fit the line, the
    // engine plays the longest time that fits and asks its lane for a new engine
    // (requestRebuild); the new one is prepared for the tempo it finds, and every time is
    // exact again once the lane has swapped it in.
    // The line holds at most this many samples per channel: 54 s (the 10 BPM floor) up to
    // 192 kHz, 27 s at 384 kHz.
    static constexpr int maxLineSamples = 10368000;
    static constexpr float minBpm = 10.0f;
    static constexpr float lineHeadroom = 1.5f;

    // Samples per channel of the line for a tempo and sample rate (without the 128 spare).
    static int lineSamplesFor (float bpm, double rate) noexcept;

    float getMaxDelaySec() const noexcept { return maxDelaySec; }
    float getMaxDelaySamples() const noexcept { return maxDelaySamples; }
    float getTimeSecL() const noexcept { return timeSecL; }
    float getTimeSecR() const noexcept { return timeSecR; }
    float getLineCapacity() const noexcept { return delayLine.getMaxDelay(); }
    size_t getLineBytes() const noexcept { return delayLine.getNumBytes(); }

    // Tempo-synced delay time in seconds of division 0..7 (1/128 .. 1/1) and variant
    // (0 straight, 1 triplet, 2 dotted, anything else straight).
    static float syncedSeconds (int division, int variant, float bpm) noexcept;

protected:
    // Silence does not hold a reversing window's position, the ducker's envelope or a time
    // glide that has not arrived: a delay keeps running through silence while any is active.
    // At rest the line goes on taking silence, so that a longer time set later reads the
    // silence it would have read, not what the line held before the rest. Time knobs that
    // follow modulation are read block by block and the time glide moves on towards them.
    void advanceWhileResting (int numSamples) noexcept override;

    bool keepsRunningInSilence() const noexcept override
    {
        const bool arrived = std::abs (glide.state[0] - (double) (timeSecL * sampleRateF)) < 1.0e-3
                          && std::abs (glide.state[1] - (double) (timeSecR * sampleRateF)) < 1.0e-3;
        const bool glideSkips = followsModulation() && followsControlsAtRest();
        return data.reverse.load() || data.duckSens.load() > 0.0f || ! (arrived || glideSkips);
    }

    // Only the time knobs (time, offset, right offset) follow sources, and the unit is on:
    // their glide moves on at rest. Other knobs' smoothing does not skip.
    bool followsControlsAtRest() const noexcept override;
    // Some knob of the engine's own follows a source; an engine that does not answer for its
    // own knobs keeps running while any follows one.
    virtual bool ownKnobsModulated() const noexcept { return true; }

    // What an engine's own processor adds to the feedback loop, for the tail estimate.
    struct LoopTraits
    {
        double leadSeconds = 0.0;  // added once before the first echo
        double passSeconds = 0.0;  // added to every pass through the line
        float leadGain = 1.0f;     // largest gain before the line
        float passGain = 1.0f;     // largest gain added to every pass
    };
    virtual LoopTraits getLoopTraits() const { return {}; }

    // One piece of at most the prepared size, one or two channels, finite input.
    virtual void processDelayBlock (const juce::dsp::AudioBlock<float>& block) = 0;
    // The engine's own processors: prepared (for two channels) and reset with the engine.
    virtual void prepareOwn (const juce::dsp::ProcessSpec&) {}
    virtual void resetOwn() {}

    // Names "a".."o" into `data`; false for other names.
    bool handleDelayParam (const juce::String& name, float value) { return data.setParamVal (name, value); }

    // Ducker detection, delay times, parameters (once per block), dry push, reverse.
    void preProcess (const juce::dsp::AudioBlock<float>& block);
    // The block's two delay times into the time block (called by preProcess).
    void updateDelayTime (int numSamples);
    // Glides the time block (or sets the glide after a reset). Expects the block as
    // updateDelayTime filled it: one value per channel.
    void smoothDelayTime (int numSamples);
    // The time glide moved on by numSamples as smoothDelayTime would move it over a piece
    // of silence after updateDelayTime (numSamples).
    void skipTimeGlide (int numSamples) noexcept;
    // Wet gain, ducking, dry/wet mix.
    void postProcess (const juce::dsp::AudioBlock<float>& block);

    // The feedback amount, advanced one step (once per block).
    float nextFeedbackGain() noexcept { return fbGainSm.getNextValue(); }

    // Sum of a parameter's modulation slots from the bus (0 when unmodulated).
    float modSum (const MyParam<float>& p) const noexcept { return vo::fx::modOffset (masterData, p); }

    // A knob of this block: publishes its modulation sum under display key k and returns
    // base value + sum limited to lo..hi (NaN reads lo).
    float knobValue (const MyParam<float>& p, int k, float lo, float hi) noexcept { return evalKnob (p, k, lo, hi).v; }

    // True when the loop of this block runs ping-pong (two channels, ping-pong on).
    bool isPingPongBlock (const juce::dsp::AudioBlock<float>& block) const noexcept
    {
        return pingPongOn && block.getNumChannels() >= 2;
    }

    // The per-sample delay times (samples) of the current block, channel 0 left, 1 right.
    float* timeChannel (int ch) const noexcept { return timeBlk.getChannelPointer ((size_t) ch); }

    // A pre or post step may also offer run (x, channels, from, m): the step over frames
    // from .. from + m - 1 of the channels, x[c][k] being frame from + k of channel c, in
    // place (the same values as the frame calls).
    template <typename Step>
    static constexpr bool HasRunForm = requires (std::decay_t<Step>& s, float* const* x) { s.run (x, 0, 0, 0); };

    // The "leave the sample as it is" step of runDelayLoop.
    struct Identity
    {
        float operator() (int, int, float x) const noexcept { return x; }
    };
    static constexpr Identity identity {};

    // The feedback saturation: the rational tanh approximation, its argument limited to
    // +-5 (where the approximation reaches 1; beyond, the rational function would grow
    // again and overflow for loud signals).
    static float saturate (float x) noexcept { return vo::fx::saturate (x); }

    // The delay loop over the block, in place. `pre (ch, i, x)` transforms the sample read
    // from the line in frame i before the feedback filters, `post (ch, i, y)` the filtered
    // sample.
    //   plain:     line c <- x_c + fb_c; y_c = post (filters (pre (read c))); fb_c = tanh (g y_c)
    //              (the channels are independent: each runs over the whole block in turn, or
    //              both side by side where pre and post leave the samples as they are)
    //   ping-pong: line 0 <- 0.707 (x_L + x_R) + fb_1; y_L = post (filters (pre (read 0)));
    //              line 1 <- y_L; y_R = post (filters (pre (read 1))); fb_1 = tanh (g y_R)
    //              (frame by frame, channel 0 before channel 1)
    template <typename Pre, typename Post>
    void runDelayLoop (const juce::dsp::AudioBlock<float>& block, float g, Pre&& pre, Post&& post) noexcept
    {
        const int n = (int) block.getNumSamples();
        const int channels = juce::jmin (2, (int) block.getNumChannels());

        // Once the line has been written further back than the block reads, no read needs
        // the check for memory not yet written since the last reset. Where every read lies
        // at least `run` frames back, runs of that many frames read only what was written
        // before them.
        using vo::lanes::Vec4;
        Vec4 longest4 = vo::lanes::splat (0.0f), shortest4 = vo::lanes::splat (maxDelaySamples);
        float longest = 0.0f, shortest = maxDelaySamples;
        for (int c = 0; c < 2; ++c)
        {
            const float* t = timeChannel (c);
            int i = 0;
            for (; i + 4 <= n; i += 4)
            {
                const Vec4 v = vo::lanes::load (t + i);
                const Vec4 d = v > 0.0f ? v : 0.0f; // NaN reads 0
                longest4 = v > longest4 ? v : longest4;
                shortest4 = d < shortest4 ? d : shortest4;
            }
            for (; i < n; ++i)
            {
                const float d = t[i] > 0.0f ? t[i] : 0.0f;
                longest = t[i] > longest ? t[i] : longest;
                shortest = d < shortest ? d : shortest;
            }
        }
        for (int k = 0; k < 4; ++k)
        {
            longest = std::max (longest, longest4[k]);
            shortest = std::min (shortest, shortest4[k]);
        }
        const bool holds = delayLine.holds (juce::jmin (longest, maxDelaySamples));
        const int run = juce::jmin (n, delayLine.wholeFrames (shortest));
        const bool pingPong = channels == 2 && pingPongOn;

        if (run >= 4 && ! sampleLoopsOnly)
        {
            if (holds)
                runLoop<false> (block, channels, pingPong, run, g, pre, post);
            else
                runLoop<true> (block, channels, pingPong, run, g, pre, post);
        }
        else if (pingPong)
        {
            if (holds)
                pingPongLoop<false> (block, g, pre, post);
            else
                pingPongLoop<true> (block, g, pre, post);
        }
        else
        {
            for (int c = 0; c < channels; ++c)
            {
                if (holds)
                    plainLoop<false> (block, c, g, pre, post);
                else
                    plainLoop<true> (block, c, g, pre, post);
            }
        }
        delayLine.advance (n);
    }

    void runDelayLoop (const juce::dsp::AudioBlock<float>& block, float g) noexcept
    {
        runDelayLoop (block, g, identity, identity);
    }

    template <bool Checked, typename Pre, typename Post>
    void plainLoop (const juce::dsp::AudioBlock<float>& block, int c, float g, Pre& pre, Post& post) noexcept
    {
        const int n = (int) block.getNumSamples();
        const int size = delayLine.getSize();
        const int written = delayLine.getFramesWritten();
        const float limit = maxDelaySamples;
        float* buf = delayLine.channelPointer (c);
        float* x = block.getChannelPointer ((size_t) c);
        const float* t = timeChannel (c);
        auto filter = feedbackFilters.lane (c);
        float fb = fbSample[(size_t) c];

        int at = delayLine.writeIndex();
        for (int i = 0; i < n; ++i)
        {
            buf[at] = x[i] + fb;
            const float read = delayLine.readAt<Checked> (buf, at, juce::jmin (t[i], limit), written + i);
            const float y = post (c, i, filter.processSample (pre (c, i, read)));
            x[i] = y;
            fb = saturate (g * y);
            if (++at == size)
                at = 0;
        }

        feedbackFilters.store (c, filter);
        fbSample[(size_t) c] = fb;
    }

    template <bool Checked, typename Pre, typename Post>
    void pingPongLoop (const juce::dsp::AudioBlock<float>& block, float g, Pre& pre, Post& post) noexcept
    {
        const int n = (int) block.getNumSamples();
        const int size = delayLine.getSize();
        const int written = delayLine.getFramesWritten();
        const float limit = maxDelaySamples;
        float *bufL = delayLine.channelPointer (0), *bufR = delayLine.channelPointer (1);
        float *l = block.getChannelPointer (0), *r = block.getChannelPointer (1);
        const float *t0 = timeChannel (0), *t1 = timeChannel (1);
        auto filterL = feedbackFilters.lane (0);
        auto filterR = feedbackFilters.lane (1);
        float fb = fbSample[1];
        float yL = fbSample[0];

        int at = delayLine.writeIndex();
        for (int i = 0; i < n; ++i)
        {
            bufL[at] = (l[i] + r[i]) * 0.707f + fb;
            yL = post (0, i, filterL.processSample (pre (0, i, delayLine.readAt<Checked> (bufL, at, juce::jmin (t0[i], limit), written + i))));
            l[i] = yL;
            bufR[at] = yL;
            const float yR = post (1, i, filterR.processSample (pre (1, i, delayLine.readAt<Checked> (bufR, at, juce::jmin (t1[i], limit), written + i))));
            r[i] = yR;
            fb = saturate (g * yR);
            if (++at == size)
                at = 0;
        }

        feedbackFilters.store (0, filterL);
        feedbackFilters.store (1, filterR);
        fbSample[0] = yL;
        fbSample[1] = fb;
    }

    // The loops above in runs of at most `run` frames, where every read lies at least `run`
    // frames back: a run's reads come first, then pre, the filters and post frame by frame
    // (each channel's frames in order, the channels side by side), the saturations four at
    // a time, then the run's writes. The same values.
    template <bool Checked, typename Pre, typename Post>
    void runLoop (const juce::dsp::AudioBlock<float>& block, int channels, bool pingPong, int run, float g, Pre& pre, Post& post) noexcept
    {
        const int n = (int) block.getNumSamples();
        const int size = delayLine.getSize();
        const float limit = maxDelaySamples;
        float* y[2] = { loopScratch.get(), loopScratch.get() + scratchStride };
        float* fb[2] = { loopScratch.get() + 2 * scratchStride, loopScratch.get() + 3 * scratchStride };
        float* buf[2] = { delayLine.channelPointer (0), delayLine.channelPointer (1) };
        float* x[2] = { block.getChannelPointer (0), channels > 1 ? block.getChannelPointer (1) : nullptr };
        auto filterL = feedbackFilters.lane (0);
        auto filterR = feedbackFilters.lane (1);

        for (int from = 0; from < n; from += run)
        {
            const int m = juce::jmin (run, n - from);
            const int at = (int) (((int64_t) delayLine.writeIndex() + from) % size);
            for (int c = 0; c < channels; ++c)
                delayLine.readRun<Checked> (buf[c], at, timeChannel (c) + from, limit, delayLine.getFramesWritten() + from, y[c], m);

            // A step with a run form takes the run at once; the rest frame by frame, the
            // channels side by side so that their recursions overlap.
            constexpr bool preRuns = HasRunForm<Pre>, postRuns = HasRunForm<Post>;
            auto preStep = [&pre] (int c, int i, float v) noexcept { return preRuns ? v : pre (c, i, v); };
            auto postStep = [&post] (int c, int i, float v) noexcept { return postRuns ? v : post (c, i, v); };
            if constexpr (preRuns)
                pre.run (y, channels, from, m);
            for (int k = 0; k < m; ++k)
            {
                y[0][k] = postStep (0, from + k, filterL.processSample (preStep (0, from + k, y[0][k])));
                if (channels > 1)
                    y[1][k] = postStep (1, from + k, filterR.processSample (preStep (1, from + k, y[1][k])));
            }
            if constexpr (postRuns)
                post.run (y, channels, from, m);

            if (pingPong)
            {
                float* sum = fb[0] + 1; // the folded input of the run
                for (int k = 0; k < m; ++k)
                    sum[k] = (x[0][from + k] + x[1][from + k]) * 0.707f;
                saturateRun (y[1], fb[1], 1, g, m);
                delayLine.writeRun (buf[0], at, sum, fb[1], m);
                delayLine.copyRun (buf[1], at, y[0], m);
                fbSample[0] = y[0][m - 1];
                fbSample[1] = fb[1][m];
            }
            else
            {
                for (int c = 0; c < channels; ++c)
                {
                    saturateRun (y[c], fb[c], c, g, m);
                    delayLine.writeRun (buf[c], at, x[c] + from, fb[c], m);
                    fbSample[(size_t) c] = fb[c][m];
                }
            }
            for (int c = 0; c < channels; ++c)
                std::copy_n (y[c], m, x[c] + from);
        }

        feedbackFilters.store (0, filterL);
        if (channels > 1)
            feedbackFilters.store (1, filterR);
    }

    // out[0] = fbSample[c], out[k + 1] = saturate (g y[k]).
    void saturateRun (const float* yIn, float* out, int c, float g, int m) const noexcept
    {
        out[0] = fbSample[(size_t) c];
        int k = 0;
        for (; k + 4 <= m; k += 4)
            vo::lanes::store (out + 1 + k, vo::lanes::saturate (vo::lanes::splat (g) * vo::lanes::load (yIn + k)));
        for (; k < m; ++k)
            out[1 + k] = saturate (g * yIn[k]);
    }

    //==============================================================================
    DelayDataBase data;

    bool snapGlide = false;
    float maxDelaySec = 2.0f;
    float maxDelaySamples = 44100.0f;
    float timeSecL = 0.0f, timeSecR = 0.0f;
    bool pingPongOn = false;
    bool duckOn = false;
    bool duckWasOn = false;
    bool reverseWasOn = false;
    DlDelayLine delayLine;
    vo::fx::ToneFilters feedbackFilters; // the feedback path's high-pass, then low-pass
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> fbGainSm, hpSm, lpSm;
    VoDryWetMixer<float> unitMixer { 0 }; // the delays add no latency: no dry delay
    VoDucker_Engine ducker;
    juce::dsp::Gain<float> outGain;
    std::array<float, 2> fbSample {};
    float sampleRateF = 44100.0f;
    int revLength = 44100;
    int revWritePos = 0;
    juce::AudioBuffer<float> revBuffer;

    // Reverse window w(x) = 1 - |2a - 1|^25 with a = 1 - |2x - 1|: exactly 0 at x = 0, 0.5
    // and 1 (where the reversed pieces turn), 1 at 0.25 and 0.75, steep edges.
    static float reverseWindow (float x) noexcept
    {
        x = x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
        const float a = 1.0f - std::abs (2.0f * x - 1.0f);
        const float t = std::abs (2.0f * a - 1.0f);
        const float t2 = t * t, t4 = t2 * t2, t8 = t4 * t4, t16 = t8 * t8;
        return 1.0f - t16 * t8 * t;
    }

private:
    void prepareGlobalStuff (const juce::dsp::ProcessSpec& newSpec);
    void resetGlobalStuff();

    struct Times
    {
        float left, right; // seconds
    };
    // The two delay times for the given modulation sums of time, offset and lrOffset.
    Times computeTimes (float timeSum, float offsetSum, float lrSum, float bpm, float maxSec) const noexcept;
    float currentBpm() const noexcept;
    void updateMaxDelay() noexcept;
    void processReverse (const juce::dsp::AudioBlock<float>& block) noexcept;
    void clearReverse() noexcept;
    float cutoffHz (int curve, float control) const noexcept;

    // 0.6 Hz one-pole (topology-preserving) low-pass of the delay times, in double
    // precision so that long delays still reach their exact target.
    struct Glide
    {
        double coef = 0.0;
        std::array<double, 2> state {};
        double process (int ch, double x) noexcept
        {
            const double v = (x - state[(size_t) ch]) * coef;
            const double y = v + state[(size_t) ch];
            state[(size_t) ch] = y + v;
            return y;
        }
    } glide;

    juce::dsp::AudioBlock<float> timeBlk;  // workBlk3, or ownTimeBuffer when that is too small
    juce::AudioBuffer<float> ownTimeBuffer;
    juce::HeapBlock<float> loopScratch; // runLoop's reads and saturations: 4 x scratchStride
    int scratchStride = 0;
    bool sampleLoopsOnly = false;
    bool prepared = false;
    bool longerLineRequested = false; // requestRebuild was called for a longer line

    // Asks for a longer line when the times that the settings give at the current tempo do
    // not fit this one.
    void checkLineFits (float timeSum, float offsetSum, float lrSum) noexcept;

    // What getTailSeconds needs of the audio thread's state, written once per block.
    struct TailState
    {
        vo::Relaxed<float> fbGain { 0.0f }, hpCtl { 0.0f }, lpCtl { 1.0f }, gain { 1.0f };
        vo::Relaxed<float> longestSec { 0.0f };  // the longer of the two current (glided) times
        vo::Relaxed<float> maxSec { 1.5f };      // maxDelaySec
        vo::Relaxed<float> limitSec { 1.5f };    // maxDelaySamples in seconds
        vo::Relaxed<bool> reversing { false };   // the reverse buffer holds input
        vo::Relaxed<double> sampleRate { 44100.0 };
    } tailState;
};

/*
 * Plays test signals through a plug-in in real time on an audio thread of its own, as a DAW's
 * engine would. The message thread calls play to hand over a signal and MIDI schedule, capture to
 * record the output, and stop to end the thread. Each hand-over goes through atomics: the
 * requested/taken counters for signals, and the captureState steps free, armed, running and done
 * for captures. run loops block by block: it takes any pending signal, fills the input, schedules
 * MIDI, processes, times the block, keeps captured output and sleeps until the block is due.
 */
#include "LivePlayback.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <ctime>
#include <pthread.h>

namespace vohost
{
namespace
{
// Waits on the message thread until `ready` holds, running `idle` meanwhile; false on timeout.
template <typename Ready>
bool waitFor (Ready&& ready, const std::function<void()>& idle, int timeoutMs)
{
    // The deadline is checked only after `ready` fails, so a condition that becomes true at the
    // deadline still returns true; with no `idle` the loop sleeps 1 ms per turn instead.
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (! ready())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        if (idle)
            idle();
        else
            juce::Thread::sleep (1);
    }
    return true;
}
} // namespace

juce::String TestSignal::parse (const juce::String& text, double sampleRate, TestSignal& out)
{
    // Tokens split on ':', e.g. "sine:440:-6" gives frequency 440 and amplitude decibelsToGain(-6)
    // ≈ 0.501; the frequency must lie strictly between 0 and half the rate (24000 at 48 kHz).
    const auto parts = juce::StringArray::fromTokens (text.trim(), ":", "");
    TestSignal s;
    if (parts.size() == 1 && parts[0] == "silence")
        s.kind = Kind::silence;
    else if (parts.size() == 1 && parts[0] == "noise")
        s.kind = Kind::noise;
    else if (parts.size() == 1 && parts[0] == "impulse")
        s.kind = Kind::impulse;
    else if (parts[0] == "sine" && (parts.size() == 2 || parts.size() == 3))
    {
        s.kind = Kind::sine;
        // Written as !(in range) so that a NaN, which fails both comparisons, is rejected too.
        if (! isNumberText (parts[1]) || ! (parts[1].getDoubleValue() > 0.0 && parts[1].getDoubleValue() < sampleRate / 2.0))
            return "the sine's frequency must be a number of Hz between 0 and " + juce::String (sampleRate / 2.0);
        s.frequency = parts[1].getDoubleValue();
        if (parts.size() == 3)
        {
            if (! isNumberText (parts[2]) || parts[2].getDoubleValue() < -120.0 || parts[2].getDoubleValue() > 12.0)
                return "the sine's level must be a number of dBFS from -120 to 12";
            // The -1000 floor keeps -120 dBFS at a gain of 1e-6, where the library's default floor
            // of -100 dB would turn it into 0.
            s.amplitude = juce::Decibels::decibelsToGain ((float) parts[2].getDoubleValue(), -1000.0f);
        }
    }
    else
        return "unknown signal " + text + " (sine:HZ[:DB], noise, impulse or silence)";
    // `out` is written only on success, so a bad text leaves the caller's signal unchanged.
    out = s;
    return {};
}

juce::String MidiSchedule::add (const juce::String& text)
{
    MidiEventSpec event;
    if (auto error = MidiEventSpec::parse (text, event); error.isNotEmpty())
        return error;
    // The event is parsed before the capacity check, so a full schedule rejects even a valid
    // event; `events` is a fixed array.
    if (size >= maxEvents)
        return "at most " + juce::String (maxEvents) + " MIDI events per play";
    events[(size_t) size++] = event;
    return {};
}

LivePlayback::LivePlayback (juce::AudioPluginInstance& p, double sampleRate, int block)
    : plugin (p), rate (sampleRate), blockSize (block), playHead (sampleRate)
{
    // At least two channels, because generate and keepCapture always use channels 0 and 1.
    io.setSize (juce::jmax (2, p.getTotalNumInputChannels(), p.getTotalNumOutputChannels()), blockSize);
    // Reserves room up front so that filling the buffer on the audio thread does not have to grow
    // it for moderate event counts.
    midi.ensureSize (4096);
}

LivePlayback::~LivePlayback()
{
    // The thread reads members through `this`, so it must be joined before they go.
    stop();
}

juce::String LivePlayback::play (const TestSignal& signal, const MidiSchedule& midiEvents, const std::function<void()>& idle,
                                int timeoutMs)
{
    // The previous hand-over was taken (play waits for that), so `pending` is ours.
    if (requested.load (std::memory_order_acquire) != taken.load (std::memory_order_acquire))
        return "the audio thread did not take the previous signal";
    pending = signal;
    pendingMidi = midiEvents;
    // The release increment publishes `pending` and `pendingMidi` to the acquire load in
    // takeSignal.
    requested.fetch_add (1, std::memory_order_release);

    // Only the first play resets the transport and state and starts the thread; the writes happen
    // before the thread starts, so it sees them. Later plays only hand over.
    if (! thread.joinable())
    {
        quit.store (false);
        playHead.rewind();
        phase = 0.0;
        current = {};
        currentMidi = {};
        playedSamples = 0;
        plugin.setPlayHead (&playHead);
        thread = std::thread ([this] { run(); });
    }

    // Returns once the audio thread has taken this request, so its first block with the new signal
    // is under way.
    if (! waitFor ([this] { return taken.load (std::memory_order_acquire) == requested.load (std::memory_order_relaxed); },
                   idle, timeoutMs))
        return "the audio thread did not start playing within " + juce::String (timeoutMs) + " ms";
    return {};
}

juce::String LivePlayback::capture (int numSamples, juce::AudioBuffer<float>& out, const std::function<void()>& idle, int timeoutMs)
{
    if (! thread.joinable())
        return "no audio is playing (play starts it)";
    // A capture may start only from free or done; armed or running means one is still in progress.
    const int state = captureState.load (std::memory_order_acquire);
    if (state != captureFree && state != captureDone)
        return "an earlier capture has not finished";

    captureBuffer.setSize (2, juce::jmax (1, numSamples), false, true, false);
    captureLength = captureBuffer.getNumSamples();
    captured = 0;
    // Armed is stored last, with release, so the audio thread sees the new buffer size and the
    // cleared count.
    captureState.store (captureArmed, std::memory_order_release);

    if (! waitFor ([this] { return captureState.load (std::memory_order_acquire) == captureDone; }, idle, timeoutMs))
        return "the capture did not finish within " + juce::String (timeoutMs) + " ms";

    // The buffer is copied out before the state goes back to free, since only free or done lets
    // the next capture resize it.
    out.makeCopyOf (captureBuffer);
    captureState.store (captureFree, std::memory_order_release);
    return {};
}

void LivePlayback::stop()
{
    if (! thread.joinable())
        return;
    quit.store (true, std::memory_order_release);
    thread.join();
    // Cleared after the join, so the plug-in never processes with a play head that is gone.
    plugin.setPlayHead (nullptr);
    // An unfinished capture is dropped; an untaken signal is forgotten.
    captureState.store (captureFree);
    // Marks the last request as taken, so the next play's pending check passes.
    taken.store (requested.load());
}

std::vector<float> LivePlayback::blockMicrosFrom (std::uint64_t first) const
{
    const auto last = blocksPlayed();
    // blockMicros is a ring of the last timedBlocks timings; older blocks are overwritten, so
    // `first` moves up to the oldest one still kept.
    if (last > timedBlocks)
        first = std::max (first, last - timedBlocks);
    std::vector<float> out;
    for (auto n = first; n < last; ++n)
        out.push_back (blockMicros[(size_t) (n % timedBlocks)]);
    return out;
}

double LivePlayback::audioThreadCpuSeconds() const
{
    clockid_t clock {};
    timespec t {};
    // Reads the audio thread's own CPU clock; 0 when no thread runs or the clock cannot be read.
    // native_handle is non-const, hence the cast.
    if (! thread.joinable() || pthread_getcpuclockid (const_cast<std::thread&> (thread).native_handle(), &clock) != 0
        || clock_gettime (clock, &t) != 0)
        return 0.0;
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

void LivePlayback::takeSignal() noexcept
{
    const auto r = requested.load (std::memory_order_acquire);
    if (r == taken.load (std::memory_order_relaxed))
        return;
    // The phase is reset only when the kind changes, so a new sine frequency continues from the
    // current phase without a jump.
    if (pending.kind != current.kind)
        phase = 0.0;
    current = pending;
    currentMidi = pendingMidi;
    midiSent.fill (false);
    // MIDI event times count from the sample at which this signal was taken.
    midiStart = playedSamples;
    taken.store (r, std::memory_order_release);
}

void LivePlayback::generate (int n) noexcept
{
    auto* left = io.getWritePointer (0);
    auto* right = io.getWritePointer (1);
    switch (current.kind)
    {
        case TestSignal::Kind::sine:
        {
            // Radians per sample, e.g. 1000 Hz at 48 kHz gives 2π·1000/48000 ≈ 0.1309.
            const double step = juce::MathConstants<double>::twoPi * current.frequency / rate;
            for (int i = 0; i < n; ++i)
            {
                left[i] = right[i] = current.amplitude * (float) std::sin (phase);
                phase += step;
                if (phase >= juce::MathConstants<double>::twoPi)
                    phase -= juce::MathConstants<double>::twoPi;
            }
            break;
        }
        case TestSignal::Kind::noise:
            for (int i = 0; i < n; ++i)
            {
                // Uniform in [-0.5, 0.5) on each channel independently.
                left[i] = 0.5f * (2.0f * random.nextFloat() - 1.0f);
                right[i] = 0.5f * (2.0f * random.nextFloat() - 1.0f);
            }
            break;
        case TestSignal::Kind::impulse:
        {
            const auto beat = (juce::int64) playHead.samplesPerBeat();
            const auto start = playHead.getTimeInSamples();
            for (int i = 0; i < n; ++i)
                left[i] = right[i] = (start + i) % beat == 0 ? 1.0f : 0.0f;
            break;
        }
        case TestSignal::Kind::silence:
            juce::FloatVectorOperations::clear (left, n);
            juce::FloatVectorOperations::clear (right, n);
            break;
    }
}

void LivePlayback::scheduleMidi (int n) noexcept
{
    midi.clear();
    for (int i = 0; i < currentMidi.size; ++i)
    {
        const auto& e = currentMidi.events[(size_t) i];
        // `e.at` is in ms: an event at 250 ms with 48 kHz lands 12000 samples after midiStart, and
        // goes out in the block that contains that sample.
        const auto at = midiStart + (juce::int64) std::llround (e.at * rate / 1000.0);
        if (! midiSent[(size_t) i] && at < playedSamples + n)
        {
            // An event whose time has passed (the thread fell behind) goes at the block's start.
            midi.addEvent (e.message(), (int) juce::jlimit ((juce::int64) 0, (juce::int64) n - 1, at - playedSamples));
            midiSent[(size_t) i] = true;
        }
    }
}

bool LivePlayback::outputIsFinite() const noexcept
{
    for (int ch = 0; ch < juce::jmin (2, io.getNumChannels()); ++ch)
    {
        // By the bits, whatever the compiler assumes of floating point: an all-ones exponent is
        // a NaN or an infinity.
        const auto* samples = io.getReadPointer (ch);
        for (int i = 0; i < blockSize; ++i)
            if ((std::bit_cast<std::uint32_t> (samples[i]) & 0x7f800000u) == 0x7f800000u)
                return false;
    }
    return true;
}

void LivePlayback::keepCapture (int n) noexcept
{
    // The last block is copied only in part; a mono output fills both capture channels through
    // jmin(ch, channels - 1).
    const int count = juce::jmin (n, captureLength - captured);
    for (int ch = 0; ch < 2; ++ch)
        captureBuffer.copyFrom (ch, captured, io, juce::jmin (ch, io.getNumChannels() - 1), 0, count);
    captured += count;
    if (captured >= captureLength)
        captureState.store (captureDone, std::memory_order_release);
}

// The audio thread. Per block it does what a DAW's engine does: fills the input, lets the
// plug-in process it with the transport's position, moves the transport on and sleeps until
// the block's time is up. It allocates nothing, takes no lock and waits on nothing but the
// clock; the message thread's requests come in through atomics.
void LivePlayback::run() noexcept
{
    juce::Thread::setCurrentThreadName ("vohost audio");
    juce::ScopedNoDenormals noDenormals;
    using Clock = std::chrono::steady_clock;
    // E.g. 512 samples at 48 kHz: about 10666667 ns per block.
    const double blockNs = 1.0e9 * blockSize / rate;
    auto start = Clock::now();
    juce::int64 blocks = 0;

    while (! quit.load (std::memory_order_acquire))
    {
        takeSignal();
        generate (blockSize);
        scheduleMidi (blockSize);

        // A capture starts with the output of a block the plug-in has yet to process.
        int captureNow = captureState.load (std::memory_order_acquire);
        // The armed-to-running step happens before processBlock, so a capture always starts with
        // this block's output.
        if (captureNow == captureArmed)
        {
            captured = 0;
            captureState.store (captureNow = captureRunning, std::memory_order_relaxed);
        }
        const auto began = Clock::now();
        plugin.processBlock (io, midi);
        const auto n = played.load (std::memory_order_relaxed);
        blockMicros[(size_t) (n % timedBlocks)] = (float) std::chrono::duration<double, std::micro> (Clock::now() - began).count();
        if (! outputIsFinite())
        {
            // Only the first bad block's index is kept; later ones only raise the count.
            if (nonFinite.load (std::memory_order_relaxed) == 0)
                firstNonFinite.store (n, std::memory_order_relaxed);
            nonFinite.fetch_add (1, std::memory_order_release);
        }
        // Stored with release after the timing is written, so a reader that sees the new count
        // also sees that block's time.
        played.store (n + 1, std::memory_order_release);
        if (captureNow == captureRunning)
            keepCapture (blockSize);
        playHead.advance (blockSize);
        playedSamples += blockSize;

        ++blocks;
        // Each due time is counted from `start` rather than from the last sleep, so rounding and
        // oversleeping do not add up: block 3 is due 32 ms after start.
        const auto due = start + std::chrono::nanoseconds ((juce::int64) std::llround ((double) blocks * blockNs));
        const auto now = Clock::now();
        // More than 8 blocks late (about 85 ms at 48 kHz and 512 samples) restarts the schedule;
        // `continue` skips the sleep.
        if (now - due > std::chrono::nanoseconds ((juce::int64) (8.0 * blockNs)))
        {
            // Far behind (a busy machine): go on from now, as an engine does after a dropout.
            start = now;
            blocks = 0;
            continue;
        }
        std::this_thread::sleep_until (due);
    }
}
} // namespace vohost

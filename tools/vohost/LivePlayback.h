#pragma once

// Audio beside the open editor, as a DAW's audio engine runs it: the plug-in processes blocks
// on an audio thread of its own, paced in real time, with a test signal at its input and the
// host's transport playing.
#include "HostCore.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace vohost
{
// A test signal for the plug-in's main input (both channels).
struct TestSignal
{
    enum class Kind
    {
        silence,
        sine,    // `frequency`, peak `amplitude`, the same on both channels
        noise,   // white, uniform within +-0.5, the channels independent
        impulse, // one sample at 1.0 on every beat of the transport (120 BPM: every 0.5 s)
    };

    Kind kind = Kind::silence;
    double frequency = 1000.0;
    float amplitude = 0.5f;

    // "sine:HZ[:DB]" (DB: the sine's peak in dBFS, -6 when left out), "noise", "impulse" or
    // "silence". Returns an error text, empty on success.
    static juce::String parse (const juce::String& text, double sampleRate, TestSignal& out);
};

// MIDI events a `play` sends, each at its time in milliseconds after the audio thread began
// playing that request.
struct MidiSchedule
{
    static constexpr int maxEvents = 64;
    std::array<MidiEventSpec, maxEvents> events {};
    int size = 0;

    // Adds an event parsed from "note:N:VEL@MS" or "cc:N:VAL@MS". Returns an error text,
    // empty on success.
    juce::String add (const juce::String& text);
};

class LivePlayback
{
public:
    // The plug-in must be prepared for `sampleRate` and `blockSize` and stay so while this plays.
    LivePlayback (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize);
    ~LivePlayback();

    LivePlayback (const LivePlayback&) = delete;
    LivePlayback& operator= (const LivePlayback&) = delete;

    // Message thread. Starts the audio thread (and the transport) if it is not running yet and
    // hands it `signal` and `midi`; returns once the audio thread has started playing them, so
    // the next capture holds only the new signal at the input. The MIDI events go to the
    // plug-in in the blocks their times fall into, from the block that starts playing the
    // request; they replace the events of an earlier request that were not sent yet. `idle`
    // runs while it waits (the message loop). Returns an error text, empty on success.
    juce::String play (const TestSignal& signal, const MidiSchedule& midi, const std::function<void()>& idle, int timeoutMs);

    // Message thread. Records the plug-in's next `numSamples` output samples (both channels),
    // from the start of the next block the audio thread begins, into `out`; `idle` runs while
    // it waits. Returns an error text, empty on success.
    juce::String capture (int numSamples, juce::AudioBuffer<float>& out, const std::function<void()>& idle, int timeoutMs);

    // Message thread. Stops the audio thread and the transport; the next play starts from zero.
    void stop();

    // Timing of the blocks played so far, for the editor's cost benchmark: the number of
    // blocks processed, the time each of the blocks from number `first` on took in its
    // processBlock call (microseconds; only the last `timedBlocks` are kept), and the audio
    // thread's CPU time (seconds, 0 while no audio plays).
    static constexpr int timedBlocks = 1 << 16;
    std::uint64_t blocksPlayed() const noexcept { return played.load (std::memory_order_acquire); }
    std::vector<float> blockMicrosFrom (std::uint64_t first) const;
    double audioThreadCpuSeconds() const;

    // Blocks played so far whose output held a sample that is not finite (NaN or infinite),
    // and the number of the first such block (meaningless while there is none).
    std::uint64_t nonFiniteBlocks() const noexcept { return nonFinite.load (std::memory_order_acquire); }
    std::uint64_t firstNonFiniteBlock() const noexcept { return firstNonFinite.load (std::memory_order_acquire); }

private:
    enum CaptureState : int
    {
        captureFree,    // the capture buffer belongs to the message thread
        captureArmed,   // handed over: the audio thread starts filling it at its next block
        captureRunning, // being filled
        captureDone,    // filled: back to the message thread
    };

    void run() noexcept;
    void takeSignal() noexcept;
    void generate (int numSamples) noexcept;
    // Puts the scheduled events that fall into the next `numSamples` into `midi`.
    void scheduleMidi (int numSamples) noexcept;
    void keepCapture (int numSamples) noexcept;
    bool outputIsFinite() const noexcept;

    juce::AudioPluginInstance& plugin;
    const double rate;
    const int blockSize;

    // The audio thread's own: made on the message thread while it is not running.
    juce::AudioBuffer<float> io;
    juce::MidiBuffer midi;
    TransportPlayHead playHead;
    TestSignal current;
    MidiSchedule currentMidi;
    std::array<bool, MidiSchedule::maxEvents> midiSent {};
    juce::int64 playedSamples = 0, midiStart = 0; // samples since the thread started; when the MIDI began
    double phase = 0.0;
    juce::Random random { 1 };

    // The signal handed over: `pending` is written by the message thread only while
    // `requested` == `taken`, and read by the audio thread only while they differ.
    TestSignal pending;
    MidiSchedule pendingMidi;
    std::atomic<std::uint32_t> requested { 0 }, taken { 0 };

    // The capture: the buffer and its length belong to whichever thread the state says.
    juce::AudioBuffer<float> captureBuffer;
    int captureLength = 0, captured = 0;
    std::atomic<int> captureState { captureFree };

    std::vector<float> blockMicros = std::vector<float> ((size_t) timedBlocks);
    std::atomic<std::uint64_t> played { 0 };
    std::atomic<std::uint64_t> nonFinite { 0 }, firstNonFinite { 0 };

    std::atomic<bool> quit { false };
    std::thread thread;
};
} // namespace vohost

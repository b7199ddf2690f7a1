#pragma once

#include <juce_dsp/juce_dsp.h>

#include <semaphore.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>

// Spectrum analyser for the editor's spectrum view. The audio thread writes the (summed)
// input into a lock-free one-second FIFO; the thread cuts the stream into 4096-point
// Hann-windowed frames with 50 % overlap and keeps the average of the last four magnitude
// spectra. A full-scale sine on a bin reads about 1.0 once four frames passed.
//
// The thread looks for new samples every 10 ms while sound comes. It rests, woken by nothing
// but the audio thread, while its average is exactly 0 and only silence has been written
// since the last frame it took in (an editor open on a silent project), and while nothing at
// all has been written for 100 ms (no editor open, or the host stopped). The audio thread
// wakes it with the first block that has something to show: a block that is not silent, or
// any block while the average still holds sound. The wake is a semaphore post: no lock, no
// wait on the audio thread.
template <typename SampleType>
class Analyser : public juce::Thread
{
public:
    static constexpr int fftOrder = 12;
    static constexpr int fftSize = 1 << fftOrder; // 4096
    static constexpr int numBins = fftSize / 2;  // 2048
    static constexpr int hopSize = fftSize / 2;
    static constexpr int numAveraged = 4;

    Analyser() : juce::Thread ("ZORVE3_Analyser"), fft (fftOrder)
    {
        ::sem_init (&wakeSemaphore, 0, 0);
        double sum = 0.0;
        for (int i = 0; i < fftSize; ++i)
        {
            window[(size_t) i] = (SampleType) (0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / (fftSize - 1)));
            sum += (double) window[(size_t) i];
        }
        const auto norm = (SampleType) (fftSize / sum);
        for (auto& w : window)
            w *= norm;

        fftData.clear();
        avgSpectrum.clear();
        fifoData.setSize (1, defaultCapacity);
        fifoData.clear();
    }

    ~Analyser() override
    {
        stop();
        ::sem_destroy (&wakeSemaphore);
    }

    // Message or audio thread while no block is processed (the owner's prepare): stops the
    // thread, sizes the FIFO to one second of audio, empties it and starts the thread again.
    // The FIFO is only ever resized while the thread is stopped.
    void setUp (double newSampleRate)
    {
        stop();

        sampleRate.store ((float) newSampleRate);
        const int capacity = std::max (hopSize + fftSize, (int) newSampleRate);
        if (capacity != fifo.getTotalSize())
        {
            fifoData.setSize (1, capacity, false, true, false);
            fifo.setTotalSize (capacity);
        }
        fifo.reset();
        fifoData.clear();
        written = 0;
        loudEnd = 0;
        analysedEnd = 0;
        released = 0;

        startThread (juce::Thread::Priority::normal);
    }

    void stop()
    {
        signalThreadShouldExit();
        ::sem_post (&wakeSemaphore); // a resting thread wakes to see it
        stopThread (stopTimeoutMs);
    }

    // Audio thread. Writes the sum of `numChannels` channels (n samples each) into the FIFO.
    // A block that does not fit whole is dropped, and so is silence while the thread rests on
    // a silent average; returns whether it was written.
    bool pushSum (const SampleType* const* channels, int numChannels, int n) noexcept
    {
        if (n <= 0 || numChannels <= 0 || fifo.getFreeSpace() < n)
            return false;

        int start1, size1, start2, size2;
        fifo.prepareToWrite (n, start1, size1, start2, size2);
        const bool loud = writeSum (channels, numChannels, 0, start1, size1) | writeSum (channels, numChannels, size1, start2, size2);
        const int mode = restMode.load();

        // Silence while the thread rests on silence changes nothing it shows: it is left out,
        // so the FIFO never fills while nobody reads it.
        if (! loud && mode == restingOnSilence)
            return false;

        fifo.finishedWrite (size1 + size2);
        written += (std::uint64_t) (size1 + size2);
        if (loud)
            loudEnd.store (written);
        // Sequentially consistent with the thread's own store of its mode and its checks after
        // it (see rest): either the thread sees this block before it sleeps, or this sees it
        // resting.
        if (mode != awake && (loud || mode == restingUntilAnything) && restMode.exchange (awake) != awake)
            ::sem_post (&wakeSemaphore);
        return true;
    }

    // Whether the thread is resting until the audio thread wakes it, and how often it has
    // woken so far (tests).
    bool isResting() const noexcept { return restMode.load() != awake; }
    int getNumWakes() const noexcept { return wakes.load(); }

    // Audio thread: whether silence would be left out now (the thread rests on a silent
    // average), so a caller that knows its block is silent need not hand it over.
    bool leavesSilenceOut() const noexcept { return restMode.load() == restingOnSilence; }

    // Reader (message thread): when a new average exists since the last call, calls
    // fn (const SampleType* spectrum, int numBins) under the spectrum lock and returns true.
    template <typename Fn>
    bool readNewSpectrum (Fn&& fn)
    {
        if (! hasNewSpectrum.exchange (false))
            return false;
        const juce::ScopedLock sl (spectrumLock);
        fn (avgSpectrum.getReadPointer (0), numBins);
        return true;
    }

    // Frequency of bin i in Hz.
    float binFrequency (int bin) const noexcept { return (float) bin * sampleRate.load() / (float) fftSize; }
    float getSampleRate() const noexcept { return sampleRate.load(); }
    int getFifoCapacity() const noexcept { return fifo.getTotalSize(); }
    int getFifoFreeSpace() const noexcept { return fifo.getFreeSpace(); }

    // Analyses every complete frame in the FIFO and returns how many: the thread's work,
    // for a caller that drives the analyser while its thread is stopped.
    int processPendingFrames()
    {
        int frames = 0;
        for (; fifo.getNumReady() >= fftSize; ++frames)
            analyseFrame();
        return frames;
    }

    void run() override
    {
        int lastReady = 0, quietPolls = 0;
        while (! threadShouldExit())
        {
            wakes.fetch_add (1, std::memory_order_relaxed);
            const int ready = fifo.getNumReady();
            while (fifo.getNumReady() >= fftSize && ! threadShouldExit())
                analyseFrame();
            quietPolls = ready == lastReady ? std::min (quietPolls + 1, pollsBeforeIdle) : 0;
            lastReady = fifo.getNumReady();

            // Silence on a silent average, or nothing written for a while: nothing to show
            // until the audio thread brings something.
            const bool silenceOnly = silentFrames > numAveraged && loudEnd.load() <= analysedEnd;
            if (silenceOnly || quietPolls >= pollsBeforeIdle)
            {
                rest (silenceOnly ? restingOnSilence : restingUntilAnything, lastReady);
                quietPolls = 0;
                continue;
            }
            wait (pollIntervalMs); // stopThread wakes this at once
        }
    }

private:
    static constexpr int defaultCapacity = 48000;
    static constexpr int stopTimeoutMs = 1000;
    static constexpr int pollIntervalMs = 10;
    static constexpr int pollsBeforeIdle = 10;

    // Returns whether the part written holds anything but zeros.
    bool writeSum (const SampleType* const* channels, int numChannels, int srcOffset, int dst, int len) noexcept
    {
        if (len <= 0)
            return false;
        auto* out = fifoData.getWritePointer (0, dst);
        juce::FloatVectorOperations::copy (out, channels[0] + srcOffset, len);
        for (int ch = 1; ch < numChannels; ++ch)
            juce::FloatVectorOperations::add (out, channels[ch] + srcOffset, len);
        const auto range = juce::FloatVectorOperations::findMinAndMax (out, len);
        return range.getStart() != SampleType (0) || range.getEnd() != SampleType (0);
    }

    // The thread sleeps until the audio thread (or stop) wakes it. A block written between the
    // checks in run and the mode's store is looked at again here, after the store: the audio
    // thread reads the mode after it wrote (both sequentially consistent), so one of the two
    // always sees the other.
    void rest (int mode, int lastReady)
    {
        restMode.store (mode);
        const bool cameMeanwhile = mode == restingOnSilence ? loudEnd.load() > analysedEnd : fifo.getNumReady() != lastReady;
        if ((cameMeanwhile || threadShouldExit()) && restMode.exchange (awake) != awake)
            return; // nobody posted
        while (::sem_wait (&wakeSemaphore) != 0 && errno == EINTR)
        {
        }
        restMode.store (awake);
    }

    void analyseFrame()
    {
        auto* data = fftData.getWritePointer (0);
        std::fill (data, data + 2 * fftSize, SampleType (0));

        int start1, size1, start2, size2;
        fifo.prepareToRead (fftSize, start1, size1, start2, size2);
        std::copy_n (fifoData.getReadPointer (0, start1), size1, data);
        if (size2 > 0)
            std::copy_n (fifoData.getReadPointer (0, start2), size2, data + size1);
        fifo.finishedRead (hopSize); // the next frame overlaps this one by half
        analysedEnd = released + (std::uint64_t) fftSize;
        released += (std::uint64_t) hopSize;

        // A silent frame once the four averaged spectra are silent too leaves the average at
        // exactly 0: it is announced again without the transform (an editor at rest in silence).
        const bool silent = std::all_of (data, data + fftSize, [] (SampleType s) { return s == SampleType (0); });
        silentFrames = silent ? std::min (silentFrames + 1, numAveraged + 1) : 0;
        if (silentFrames > numAveraged)
        {
            hasNewSpectrum.store (true);
            return;
        }

        juce::FloatVectorOperations::multiply (data, window.data(), fftSize);
        fft.performFrequencyOnlyForwardTransform (data);
        std::fill (data + fftSize, data + 2 * fftSize, SampleType (0));

        const juce::ScopedLock sl (spectrumLock);
        juce::FloatVectorOperations::multiply (avgSpectrum.getWritePointer (avgSlot), data,
                                               (SampleType) 1 / (SampleType) (numBins * numAveraged), numBins);
        // The average is summed afresh from the four spectra, so no rounding drift builds up
        // and it returns to exactly 0 four frames after the input fell silent.
        auto* avg = avgSpectrum.getWritePointer (0);
        juce::FloatVectorOperations::copy (avg, avgSpectrum.getReadPointer (1), numBins);
        for (int slot = 2; slot <= numAveraged; ++slot)
            juce::FloatVectorOperations::add (avg, avgSpectrum.getReadPointer (slot), numBins);
        avgSlot = avgSlot % numAveraged + 1;
        hasNewSpectrum.store (true);
    }

    juce::CriticalSection spectrumLock;
    std::atomic<float> sampleRate { 0.0f };
    juce::dsp::FFT fft;
    std::array<SampleType, (size_t) fftSize> window {};
    juce::AudioBuffer<SampleType> fftData { 1, 2 * fftSize };
    juce::AudioBuffer<SampleType> avgSpectrum { 1 + numAveraged, numBins };
    int avgSlot = 1;
    int silentFrames = numAveraged + 1; // silent frames in a row, up to numAveraged + 1 (the thread's own); the average starts at 0
    std::uint64_t released = 0, analysedEnd = 0; // stream positions of the thread's own: samples let go, the end of the last frame
    std::uint64_t written = 0;                   // stream position of the audio thread's own: samples written
    std::atomic<std::uint64_t> loudEnd { 0 };    // the end of the last block written that was not silent
    // What the thread waits for: nothing (it looks every 10 ms), a block that is not silent
    // (silence is then left out), or any block.
    static constexpr int awake = 0, restingOnSilence = 1, restingUntilAnything = 2;
    std::atomic<int> restMode { awake };
    std::atomic<int> wakes { 0 };
    sem_t wakeSemaphore;
    juce::AbstractFifo fifo { defaultCapacity };
    juce::AudioBuffer<SampleType> fifoData;
    std::atomic<bool> hasNewSpectrum { false };
};

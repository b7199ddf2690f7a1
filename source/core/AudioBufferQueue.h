#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cstddef>

// Hand-off of fixed-size sample frames from the audio thread (one writer) to the message
// thread (one reader). Five frame slots with one always free, so at most four frames
// wait; a frame pushed into a full queue is dropped. Neither side allocates or waits.
template <typename SampleType>
class AudioBufferQueue
{
public:
    static constexpr int numBuffers = 5;
    static constexpr size_t bufferSize = 512;

    AudioBufferQueue() = default;

    // Writer only. Copies up to bufferSize samples into the next free slot (the rest of a
    // short frame reads 0); drops the frame when four frames already wait.
    void push (const SampleType* data, size_t numSamples) noexcept
    {
        int start1, size1, start2, size2;
        fifo.prepareToWrite (1, start1, size1, start2, size2);
        if (size1 <= 0)
            return;

        auto& frame = buffers[(size_t) start1];
        const auto n = std::min (numSamples, bufferSize);
        std::copy (data, data + n, frame.begin());
        std::fill (frame.begin() + (std::ptrdiff_t) n, frame.end(), SampleType {});
        fifo.finishedWrite (1);
    }

    // Reader only. Copies the oldest waiting frame (bufferSize samples) into `out` and
    // returns true; with nothing waiting `out` is left untouched and false is returned.
    bool pop (SampleType* out) noexcept
    {
        int start1, size1, start2, size2;
        fifo.prepareToRead (1, start1, size1, start2, size2);
        if (size1 <= 0)
            return false;

        const auto& frame = buffers[(size_t) start1];
        std::copy (frame.begin(), frame.end(), out);
        fifo.finishedRead (1);
        return true;
    }

    int getNumReady() const noexcept { return fifo.getNumReady(); }

private:
    juce::AbstractFifo fifo { numBuffers };
    std::array<std::array<SampleType, bufferSize>, (size_t) numBuffers> buffers {};

    JUCE_DECLARE_NON_COPYABLE (AudioBufferQueue)
};

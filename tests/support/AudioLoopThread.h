#pragma once

// A host's audio thread for tests that drive a processor (ours, or the bundle's instance) from
// other threads at the same time: blocks of 512 back to back (or `pauseMicroseconds` apart),
// each filled by `fill` (given the buffer, which holds the last block's output, and the
// block's number) and checked for non-finite output, until the object goes.
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

namespace vo::test
{
class AudioLoopThread
{
public:
    static constexpr int blockSize = 512;
    using Fill = std::function<void (juce::AudioBuffer<float>&, long)>;

    AudioLoopThread (juce::AudioProcessor& p, Fill fillBlock, int pauseMicroseconds)
        : fill (std::move (fillBlock)),
          thread ([this, &p, pauseMicroseconds] {
              const int channels = juce::jmax (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels());
              juce::AudioBuffer<float> buffer (channels, blockSize);
              buffer.clear();
              juce::MidiBuffer midi;
              while (! stop.load())
              {
                  fill (buffer, blocks.load());
                  p.processBlock (buffer, midi);
                  for (int ch = 0; ch < juce::jmin (2, channels); ++ch)
                      for (int i = 0; i < blockSize; ++i)
                          if (! std::isfinite (buffer.getSample (ch, i)))
                              nonFinite.fetch_add (1);
                  blocks.fetch_add (1);
                  if (pauseMicroseconds > 0)
                      std::this_thread::sleep_for (std::chrono::microseconds (pauseMicroseconds));
              }
          })
    {
    }

    ~AudioLoopThread()
    {
        stop = true;
        thread.join();
    }

    // Noise at -20 dBFS on the main input's two channels, silence on the others.
    static void fillNoise (juce::AudioBuffer<float>& buffer, long block)
    {
        juce::Random rnd (block);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, ch < 2 ? 0.2f * rnd.nextFloat() - 0.1f : 0.0f);
    }

    std::atomic<bool> stop { false };
    std::atomic<long> blocks { 0 }, nonFinite { 0 };

private:
    Fill fill;
    std::thread thread;
};
} // namespace vo::test

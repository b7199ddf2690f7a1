// libFuzzer target: a host state blob into a fresh processor, then one processed block and a
// save. Any crash, sanitizer report or non-finite output sample is a finding.
//
// With VO_FUZZ_SEED_DIR set, the initialisation writes the seed corpus into that folder
// first: saved states of a default and of a rich configuration, and the table of malformed
// blobs that the unit tests refuse.

#include "core/PluginProcessor.h"

#include "RichState.h"
#include "StateTestInputs.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceInit;
std::unique_ptr<AudioPluginAudioProcessor> keeper; // holds the shared tables for the whole run

void writeSeed (const juce::File& dir, const juce::String& name, const void* data, size_t size)
{
    dir.getChildFile (name).replaceWithData (data, size);
}

void writeSeeds (const juce::File& dir)
{
    dir.createDirectory();

    AudioPluginAudioProcessor plain;
    juce::MemoryBlock blob;
    plain.getStateInformation (blob);
    writeSeed (dir, "seed-default", blob.getData(), blob.getSize());

    AudioPluginAudioProcessor rich;
    vo::test::makeRichState (rich);
    rich.getStateInformation (blob);
    writeSeed (dir, "seed-rich", blob.getData(), blob.getSize());

    const auto valid = vo::test::frameBlob (vo::test::validStateText());
    writeSeed (dir, "seed-small", valid.data(), valid.size());

    int n = 0;
    for (const auto& input : vo::test::malformedStateBlobs())
        if (input.bytes.size() < 4096)
            writeSeed (dir, "seed-malformed-" + juce::String (n++), input.bytes.data(), input.bytes.size());
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    juceInit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    keeper = std::make_unique<AudioPluginAudioProcessor>();

    if (const char* dir = std::getenv ("VO_FUZZ_SEED_DIR"))
        writeSeeds (juce::File (juce::String::fromUTF8 (dir)));

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    AudioPluginAudioProcessor p;
    p.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    p.prepareToPlay (sampleRate, blockSize);

    p.setStateInformation (data, (int) size);

    juce::AudioBuffer<float> buffer (3, blockSize);
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, 0.5f * (float) std::sin (0.05 * i + ch));
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    p.processBlock (buffer, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                __builtin_trap();

    juce::MemoryBlock saved;
    p.getStateInformation (saved);

    p.releaseResources();
    return 0;
}

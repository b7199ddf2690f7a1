// libFuzzer target: a host state blob into a prepared processor, then the blocks in which the
// engine rebuilds from it, and a save. Any crash, sanitizer report or non-finite output sample is a finding. The processor
// lives for the whole run, as in a host; before every input it is put back into its default
// state, so that a finding reproduces from its input alone.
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

// Never destroyed: they live until the process ends (the framework's shutdown objects are
// gone by the time static destructors would run).
juce::ScopedJuceInitialiser_GUI* juceInit = nullptr;
AudioPluginAudioProcessor* processor = nullptr;
juce::MemoryBlock* defaultState = nullptr;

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
    for (const auto& input : vo::test::hazardousStateBlobs())
        writeSeed (dir, "seed-hazardous-" + juce::String (n++), input.bytes.data(), input.bytes.size());
    for (const auto& input : vo::test::malformedStateBlobs())
        if (input.bytes.size() < 4096)
            writeSeed (dir, "seed-malformed-" + juce::String (n++), input.bytes.data(), input.bytes.size());
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    juceInit = new juce::ScopedJuceInitialiser_GUI();
    processor = new AudioPluginAudioProcessor();
    processor->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    defaultState = new juce::MemoryBlock();
    processor->getStateInformation (*defaultState);

    if (const char* dir = std::getenv ("VO_FUZZ_SEED_DIR"))
        writeSeeds (juce::File (juce::String::fromUTF8 (dir)));

    return 0;
}

namespace
{
// What the engine does after a load: the lanes and the rack build their units and sources on
// the message thread (from the loaded trees), and the audio side fades them in over the next
// blocks. Every output sample must stay finite.
void settle (AudioPluginAudioProcessor& p)
{
    auto& engine = p.getEngine();
    engine.handleMessageThreadWork();
    engine.getModEngine().updateModChain();

    juce::AudioBuffer<float> buffer (3, blockSize);
    juce::MidiBuffer midi;
    for (int block = 0; block < 8; ++block)
    {
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 0.5f * (float) std::sin (0.05 * (i + block * blockSize) + ch));
        midi.clear();
        if (block == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        p.processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                if (! std::isfinite (buffer.getSample (ch, i)))
                    __builtin_trap();
    }

    engine.handleMessageThreadWork();
    engine.getModEngine().updateModChain();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    auto& p = *processor;
    p.setStateInformation (defaultState->getData(), (int) defaultState->getSize());
    settle (p);

    p.setStateInformation (data, (int) size);
    settle (p);

    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    return 0;
}

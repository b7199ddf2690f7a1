/*
 * Loads a VST3 bundle and prepares it, pushes audio through it block by block, and converts state
 * blobs between the plug-in's own format and the host's XML wrapper. Small helpers for test
 * signals, WAV files, parameter lookup, MIDI event text and levels sit alongside. loadPrepared
 * builds on loadPlugin and setStandardLayout, and render can re-prepare the instance itself when
 * spec.prepare is set. State goes from saveState through unwrapPluginState to pluginStateXml,
 * while wrapPluginState and asHostState go the other way. TransportPlayHead derives its whole
 * position from its sample counter, rate and fixed tempo.
 */
#include "HostCore.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <cmath>
#include <limits>

namespace vohost
{
// Every registered format (only VST3 here) is asked for the types in the path. Errors from
// createPluginInstance land in result.error and leave instance null.
Loaded loadPlugin (const juce::String& path, double sampleRate, int blockSize)
{
    Loaded result;
    juce::AudioPluginFormatManager formats;
    formats.addFormat (new juce::VST3PluginFormat());

    juce::OwnedArray<juce::PluginDescription> found;
    for (auto* format : formats.getFormats())
        format->findAllTypesForFile (found, path);

    if (found.isEmpty())
    {
        result.error = "no plug-in found in " + path;
        return result;
    }

    // If a bundle holds several plug-in types, only the first one is instantiated.
    result.description = *found[0];
    result.instance = formats.createPluginInstance (result.description, sampleRate, blockSize, result.error);
    return result;
}

// Only buses that exist are changed, and the second input bus is treated as the side-chain.
// Returns whether the plug-in accepted the whole layout.
bool setStandardLayout (juce::AudioPluginInstance& p, bool withSidechain)
{
    auto layout = p.getBusesLayout();
    if (layout.inputBuses.size() > 0)
        layout.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    if (layout.outputBuses.size() > 0)
        layout.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    if (layout.inputBuses.size() > 1)
        layout.inputBuses.getReference (1) = withSidechain ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::disabled();
    return p.setBusesLayout (layout);
}

Loaded loadPrepared (const juce::String& path, double sampleRate, int blockSize)
{
    auto loaded = loadPlugin (path, sampleRate, blockSize);
    if (auto* p = loaded.instance.get())
    {
        // The result is ignored, so a plug-in that refuses stereo is still prepared with the
        // layout it keeps.
        setStandardLayout (*p, false);
        p->setRateAndBufferSizeDetails (sampleRate, blockSize);
        p->prepareToPlay (sampleRate, blockSize);
    }
    return loaded;
}

juce::AudioBuffer<float> render (juce::AudioPluginInstance& p, const juce::AudioBuffer<float>& input,
                                 const juce::AudioBuffer<float>* sidechain, const juce::MidiBuffer& midi,
                                 const RenderSpec& spec)
{
    const int total = input.getNumSamples();
    // jmax keeps a zero or negative block size from turning the loop below into an endless one.
    const int block = juce::jmax (1, spec.blockSize);

    if (spec.prepare)
    {
        p.setRateAndBufferSizeDetails (spec.sampleRate, block);
        p.prepareToPlay (spec.sampleRate, block);
    }

    const int mainIns = p.getMainBusNumInputChannels();
    // A side-chain buffer is only fed when a second input bus exists and is enabled; otherwise it
    // is ignored.
    const int scIns = p.getBusCount (true) > 1 && p.getBus (true, 1)->isEnabled() ? p.getBus (true, 1)->getNumberOfChannels() : 0;
    // processBlock works in place, so the buffer needs as many channels as the larger of the input
    // and output counts.
    const int channels = juce::jmax (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels());

    juce::AudioBuffer<float> out (2, total);
    out.clear();
    juce::AudioBuffer<float> io (channels, block);
    juce::MidiBuffer blockMidi;

    // Example: 1100 samples with blocks of 512 run as blocks of 512, 512 and 76 samples.
    for (int pos = 0; pos < total; pos += block)
    {
        const int n = juce::jmin (block, total - pos);
        // avoidReallocating keeps the memory when the last, shorter block shrinks the buffer.
        io.setSize (channels, n, false, false, true);
        io.clear();

        for (int ch = 0; ch < mainIns; ++ch)
            io.copyFrom (ch, 0, input, juce::jmin (ch, input.getNumChannels() - 1), pos, n);

        if (sidechain != nullptr && scIns > 0)
            for (int ch = 0; ch < scIns; ++ch)
                io.copyFrom (mainIns + ch, 0, *sidechain, juce::jmin (ch, sidechain->getNumChannels() - 1), pos, n);

        blockMidi.clear();
        // Each block rescans all events and rebases the ones inside it. An event at 600 with
        // blocks of 512 arrives in the second block at offset 88. Events at or after the end of
        // the input are never delivered.
        for (const auto m : midi)
            if (m.samplePosition >= pos && m.samplePosition < pos + n)
                blockMidi.addEvent (m.getMessage(), m.samplePosition - pos);

        p.processBlock (io, blockMidi);

        // A plug-in with fewer than two channels leaves the remaining output channel silent.
        for (int ch = 0; ch < 2 && ch < io.getNumChannels(); ++ch)
            out.copyFrom (ch, pos, io, ch, 0, n);
    }
    return out;
}

juce::MemoryBlock saveState (juce::AudioPluginInstance& p)
{
    juce::MemoryBlock mb;
    p.getStateInformation (mb);
    return mb;
}

void restoreState (juce::AudioPluginInstance& p, const juce::MemoryBlock& state)
{
    p.setStateInformation (state.getData(), (int) state.getSize());
}

juce::MemoryBlock wrapPluginState (const juce::MemoryBlock& pluginState)
{
    // The element names here are the ones unwrapPluginState looks for, so the two functions
    // round-trip.
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (pluginState.toBase64Encoding());
    juce::MemoryBlock out;
    juce::AudioProcessor::copyXmlToBinary (state, out);
    return out;
}

juce::MemoryBlock unwrapPluginState (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock out;
    // Any failure (not XML, no IComponent child) gives an empty block, which asHostState takes to
    // mean the input is not a host state.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* component = xml->getChildByName ("IComponent"))
            out.fromBase64Encoding (component->getAllSubText());
    return out;
}

std::unique_ptr<juce::XmlElement> pluginStateXml (const juce::MemoryBlock& hostState)
{
    const auto blob = unwrapPluginState (hostState);
    juce::MemoryInputStream in (blob, false);
    // readInt reads little-endian, so the 4-byte tag and the 4-byte length are compared in that
    // byte order.
    if (blob.getSize() < 8 || in.readInt() != 0x21324356) // "VC2!"
        return {};
    const auto length = in.readInt();
    // The length must fit in the bytes after the 8-byte header. Any bytes after the text are
    // ignored.
    if (length <= 0 || (size_t) length > blob.getSize() - 8)
        return {};
    return juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, length));
}

juce::File settingsFile()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .getChildFile (".config/ZA-Vedivav/VO-ZORVE3/VO-ZORVE3.ini");
}

bool writeScale (double scale)
{
    auto file = settingsFile();
    // An already existing directory counts as success.
    if (! file.getParentDirectory().createDirectory())
        return false;
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // A negative delay turns off timed saving, so the file is written by the explicit save()
    // below.
    options.millisecondsBeforeSaving = -1;
    juce::PropertiesFile props (file, options);
    // The constructor has already loaded the existing file, so other keys in it are written back
    // unchanged.
    props.setValue ("window_scalefactor", scale);
    return props.save();
}

juce::MemoryBlock asHostState (const juce::MemoryBlock& state)
{
    // A blob that does not unwrap to anything is taken to be in the plug-in's own format and
    // wrapped.
    return unwrapPluginState (state).isEmpty() ? wrapPluginState (state) : state;
}

juce::AudioBuffer<float> makeSine (double freq, double sampleRate, int numSamples, float amplitude, int channels)
{
    juce::AudioBuffer<float> b (channels, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        // The phase comes from the sample index, so the sine starts at zero. Every channel gets
        // the same value.
        const auto v = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * freq * i / sampleRate);
        for (int ch = 0; ch < channels; ++ch)
            b.setSample (ch, i, v);
    }
    return b;
}

juce::AudioBuffer<float> makeImpulse (int numSamples, int at, int channels)
{
    juce::AudioBuffer<float> b (channels, numSamples);
    b.clear();
    // An out-of-range position gives a silent buffer rather than an error.
    if (at >= 0 && at < numSamples)
        for (int ch = 0; ch < channels; ++ch)
            b.setSample (ch, at, 1.0f);
    return b;
}

juce::AudioBuffer<float> makeNoise (int numSamples, int channels, int seed, float amplitude)
{
    // A fixed seed makes the noise repeat from run to run. Channels draw consecutive values, so
    // they differ, each sample lying in [-amplitude, amplitude).
    juce::Random r (seed);
    juce::AudioBuffer<float> b (channels, numSamples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            b.setSample (ch, i, amplitude * (2.0f * r.nextFloat() - 1.0f));
    return b;
}

juce::StringArray programListNames (juce::AudioPluginInstance& p)
{
    using namespace Steinberg;
    juce::StringArray names;
    // The visitor only fills in the component for a VST3 client; for any other instance it stays
    // null.
    struct ComponentOf : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Vst::IComponent* component = nullptr;
    } visitor;
    p.getExtensions (visitor);
    auto* component = visitor.component;
    Vst::IUnitInfo* units = nullptr;
    // A successful queryInterface holds a reference, which is released once the lists have been
    // read.
    if (component == nullptr || component->queryInterface (Vst::IUnitInfo_iid, (void**) &units) != kResultOk || units == nullptr)
        return names;

    // String128 is a zero-terminated UTF-16 array.
    const auto toText = [] (const Vst::String128 s) { return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (s))); };
    for (int32 list = 0; list < units->getProgramListCount(); ++list)
    {
        Vst::ProgramListInfo info {};
        // A list whose info cannot be read is skipped entirely.
        if (units->getProgramListInfo (list, info) != kResultOk)
            continue;
        for (int32 k = 0; k < info.programCount; ++k)
        {
            Vst::String128 name {};
            // A program whose name cannot be read still adds an empty entry, so positions keep
            // matching program indices.
            names.add (units->getProgramName (info.id, k, name) == kResultOk ? toText (name) : juce::String());
        }
    }
    units->release();
    return names;
}

juce::String parameterId (juce::AudioProcessorParameter& param)
{
    // Parameters that are not hosted parameters have no ID and yield an empty string.
    if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (&param))
        return withId->getParameterID();
    return {};
}

juce::uint32 vst3IdOf (const juce::String& textId)
{
    // Masking the top bit keeps the result in 0..2^31-1, which findParameter compares in decimal
    // text form.
    return (juce::uint32) textId.hashCode() & 0x7fffffffu;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& p, const juce::String& idOrName)
{
    // An exact ID or listed name wins over the hashed form, and among duplicates the first
    // parameter wins.
    for (auto* param : p.getParameters())
        if (parameterId (*param) == idOrName || param->getName (256) == idOrName)
            return param;
    // The host sees only numbers for IDs: a text ID is looked for as the number it becomes.
    const auto asVst3Id = juce::String (vst3IdOf (idOrName));
    for (auto* param : p.getParameters())
        if (parameterId (*param) == asVst3Id)
            return param;
    return nullptr;
}

bool isNumberText (const juce::String& s)
{
    // Only the character set is checked, plus at least one digit. The actual value comes from
    // getDoubleValue later.
    return s.containsOnly ("0123456789.-+eE") && s.containsAnyOf ("0123456789");
}

juce::String MidiEventSpec::parse (const juce::String& text, MidiEventSpec& out)
{
    // "note:60:100@480" splits into note, 60 and 100, with "480" after the '@'.
    const auto parts = juce::StringArray::fromTokens (text.upToFirstOccurrenceOf ("@", false, false), ":", "");
    const auto at = text.fromFirstOccurrenceOf ("@", false, false);
    // Digits only, so signs and empty text are rejected, as are values above 127.
    const auto isByte = [] (const juce::String& s) { return s.containsOnly ("0123456789") && s.isNotEmpty() && s.getIntValue() <= 127; };
    if (parts.size() != 3 || (parts[0] != "note" && parts[0] != "cc") || ! isByte (parts[1]) || ! isByte (parts[2])
        || ! text.containsChar ('@') || ! at.containsOnly ("0123456789.") || ! isNumberText (at))
        return "a MIDI event is note:N:VEL@TIME or cc:N:VAL@TIME (N and the value 0..127), not " + text;
    out = { parts[0] == "note", parts[1].getIntValue(), parts[2].getIntValue(), at.getDoubleValue() };
    return {};
}

juce::MidiMessage MidiEventSpec::message() const
{
    // Both kinds go out on MIDI channel 1, and the note's value is used as its velocity.
    return isNote ? juce::MidiMessage::noteOn (1, number, (juce::uint8) value) : juce::MidiMessage::controllerEvent (1, number, value);
}

bool readWav (const juce::File& f, juce::AudioBuffer<float>& out, double& sampleRate)
{
    juce::AudioFormatManager fm;
    fm.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> r (fm.createReaderFor (f));
    // AudioBuffer sizes are int, so files longer than that are refused.
    if (r == nullptr || r->lengthInSamples > std::numeric_limits<int>::max())
        return false;
    out.setSize ((int) r->numChannels, (int) r->lengthInSamples);
    // Both channel flags are set so stereo files fill both channels.
    r->read (&out, 0, (int) r->lengthInSamples, 0, true, true);
    sampleRate = r->sampleRate;
    return true;
}

bool writeWav (const juce::File& f, const juce::AudioBuffer<float>& b, double sampleRate)
{
    // Deleting first stops the new data from being appended to an existing file's content.
    f.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::OutputStream> os (f.createOutputStream().release());
    if (os == nullptr)
        return false;
    // 32 bits: the framework's WAV writer stores them as IEEE float.
    std::unique_ptr<juce::AudioFormatWriter> w (wav.createWriterFor (os.get(), sampleRate, (unsigned) b.getNumChannels(), 32, {}, 0));
    if (w == nullptr)
        return false;
    // Once the writer exists it owns the stream. Releasing it here avoids a double delete, while
    // on failure os still frees it.
    os.release();
    return w->writeFromAudioSampleBuffer (b, 0, b.getNumSamples());
}

juce::Optional<juce::AudioPlayHead::PositionInfo> TransportPlayHead::getPosition() const
{
    // At 48 kHz, 96000 samples are 2 s, which is 4 quarter notes at 120 BPM. That puts the play
    // head at bar 1, with the last bar starting at 4.0.
    const double seconds = (double) samples / rate;
    const double ppq = seconds * bpm / 60.0;
    const auto bars = (juce::int64) std::floor (ppq / 4.0);
    PositionInfo info;
    info.setIsPlaying (true);
    info.setBpm (bpm);
    info.setTimeSignature (TimeSignature { 4, 4 });
    info.setTimeInSamples (samples);
    info.setTimeInSeconds (seconds);
    info.setPpqPosition (ppq);
    info.setBarCount (bars);
    info.setPpqPositionOfLastBarStart ((double) bars * 4.0);
    info.setEditOriginTime (0.0);
    return info;
}

double peakAbs (const juce::AudioBuffer<float>& b, int channel, int start, int num)
{
    // A negative count means everything from start to the end of the buffer.
    if (num < 0)
        num = b.getNumSamples() - start;
    return b.getMagnitude (channel, start, num);
}

double rmsDb (const juce::AudioBuffer<float>& b, int channel, int start, int num)
{
    if (num < 0)
        num = b.getNumSamples() - start;
    const double r = b.getRMSLevel (channel, start, num);
    // Silence reports -400 dB instead of taking log10 of zero.
    return r > 0.0 ? 20.0 * std::log10 (r) : -400.0;
}
} // namespace vohost

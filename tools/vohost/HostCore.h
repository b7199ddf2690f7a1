#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// A small headless VST3 host: loads a bundle the way a DAW does and runs audio through it.
namespace vohost
{
// Call first in main(), before anything touches X: makes Xlib thread-safe and tolerant of
// errors when a display is present (a no-op without one).
void prepareDisplayConnection();

struct Loaded
{
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::PluginDescription description;
    juce::String error;
};

// Loads the bundle at `path` (message thread). On failure `instance` is null and `error` says why.
Loaded loadPlugin (const juce::String& path, double sampleRate, int blockSize);

// The plug-in's settings file under the current home directory ($HOME), and the editor's
// opening scale written into it (before the plug-in loads).
juce::File settingsFile();
bool writeScale (double scale);

// Enables the main stereo input and output and, when present, a mono side-chain.
bool setStandardLayout (juce::AudioPluginInstance& p, bool withSidechain);

// Loads the bundle as loadPlugin does, with the stereo layout and no side-chain, ready to play
// at the given rate and block size.
Loaded loadPrepared (const juce::String& path, double sampleRate, int blockSize);

struct RenderSpec
{
    double sampleRate = 48000.0;
    int blockSize = 512;
    bool prepare = true; // call prepareToPlay before rendering
};

// Runs `input` (1 or 2 channels) through the plug-in in blocks of spec.blockSize and returns
// the two output channels. `sidechain` may be null. MIDI events are given in sample positions
// of the whole render and are delivered in the block they fall into.
juce::AudioBuffer<float> render (juce::AudioPluginInstance& p, const juce::AudioBuffer<float>& input,
                                 const juce::AudioBuffer<float>* sidechain, const juce::MidiBuffer& midi,
                                 const RenderSpec& spec);

// Plug-in state as the host stores it in a project (the hosting framework wraps the
// plug-in's own state blob in a small XML document of its own).
juce::MemoryBlock saveState (juce::AudioPluginInstance& p);
void restoreState (juce::AudioPluginInstance& p, const juce::MemoryBlock& state);

// The same wrapping for a state blob in the plug-in's own format, made by a test, and back.
juce::MemoryBlock wrapPluginState (const juce::MemoryBlock& pluginState);
juce::MemoryBlock unwrapPluginState (const juce::MemoryBlock& hostState);
// The XML document inside a state as the host keeps it (the plug-in's own blob: "VC2!", the
// text's length, the text); null when it holds none.
std::unique_ptr<juce::XmlElement> pluginStateXml (const juce::MemoryBlock& hostState);
// A state as the host keeps it: a host state as it is, a blob in the plug-in's own format
// (a golden state) wrapped.
juce::MemoryBlock asHostState (const juce::MemoryBlock& state);

// A MIDI event a host sends: "note:N:VEL@AT" (a note-on) or "cc:N:VAL@AT" (a controller), on
// channel 1, N and the value 0..127, AT a non-negative time whose unit is the caller's
// (samples for `process`, milliseconds for the GUI driver's `play`).
struct MidiEventSpec
{
    bool isNote = true;
    int number = 0, value = 0;
    double at = 0.0;

    // Returns an error text, empty on success.
    static juce::String parse (const juce::String& text, MidiEventSpec& out);
    juce::MidiMessage message() const;
};

// Test signals.
juce::AudioBuffer<float> makeSine (double freq, double sampleRate, int numSamples, float amplitude = 0.5f, int channels = 2);
juce::AudioBuffer<float> makeImpulse (int numSamples, int at = 0, int channels = 2);
juce::AudioBuffer<float> makeNoise (int numSamples, int channels = 2, int seed = 1, float amplitude = 0.5f);

// The names in the plug-in's VST3 program list, read from its unit information as a
// validator does (the hosting framework only lists programs behind a program-change
// parameter, which a plug-in with a single program does not have).
juce::StringArray programListNames (juce::AudioPluginInstance& p);

// Finds a parameter by the host's ID of it (the VST3 parameter ID, a number), by its name as the
// host lists it ("Master Mix"), or by the plug-in's own text ID ("Z_p"), which the framework's
// VST3 wrapper turns into the VST3 ID (see vst3IdOf).
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& p, const juce::String& idOrName);
juce::String parameterId (juce::AudioProcessorParameter& param);

// The VST3 parameter ID that the framework's VST3 wrapper gives a parameter with the text ID
// `textId`: the text's hash code with the top bit cleared (some hosts refuse negative IDs).
juce::uint32 vst3IdOf (const juce::String& textId);

// Whether a text of a script is a plain number (digits, sign, point, exponent).
bool isNumberText (const juce::String& s);

// Audio files: any format the framework reads | stereo or mono WAV, 32-bit float.
bool readWav (const juce::File& f, juce::AudioBuffer<float>& out, double& sampleRate);
bool writeWav (const juce::File& f, const juce::AudioBuffer<float>& b, double sampleRate);

// The transport of a DAW that plays from the start of its project at 120 BPM in 4/4, as the
// plug-in's play head. Belongs to the thread that renders: advance() after each block, and the
// plug-in reads it during that thread's processBlock calls.
class TransportPlayHead : public juce::AudioPlayHead
{
public:
    static constexpr double bpm = 120.0;

    explicit TransportPlayHead (double sampleRate) : rate (sampleRate) {}

    juce::Optional<PositionInfo> getPosition() const override;

    void advance (int numSamples) noexcept { samples += numSamples; }
    void rewind() noexcept { samples = 0; }
    juce::int64 getTimeInSamples() const noexcept { return samples; }
    int samplesPerBeat() const noexcept { return juce::roundToInt (rate * 60.0 / bpm); }

private:
    double rate;
    juce::int64 samples = 0;
};

// Levels.
double rmsDb (const juce::AudioBuffer<float>& b, int channel, int start = 0, int num = -1);
double peakAbs (const juce::AudioBuffer<float>& b, int channel, int start = 0, int num = -1);
} // namespace vohost

// vohost: a headless VST3 host for testing the plug-in the way a DAW loads it.
//
//   vohost info <bundle>
//   vohost process <bundle> [--in file.wav | --gen sine:HZ | impulse | noise | silence]
//                  [--sc file.wav | --sc-gen sine:HZ|noise] [--sr 48000] [--block 512]
//                  [--seconds 1] [--set NAME=VALUE]... [--midi note:N:VEL@SAMPLE | cc:N:VAL@SAMPLE]...
//                  [--state-in file] [--state-out file] [--out file.wav]
//   vohost gui <bundle> [options] [actions]   (see GuiMode.cpp)
//   vohost editor-cost <bundle> --heavy STATE [--heavy STATE]... [--preset FILE] [--reps R] [--seconds S] [--scale X] [--actions-only]
//                  (see EditorCost.h)
//   vohost idle-cost <bundle> --heavy STATE [--heavy STATE]... [--anchor BUNDLE] [--reps R] [--seconds S] [--warmup W]
//                  (see IdleCost.h)
#include "EditorCost.h"
#include "GuiMode.h"
#include "HostCore.h"
#include "IdleCost.h"

#include <iostream>

namespace
{
// Prints the description's identity fields, then the instance's latency, MIDI input, buses,
// programs and each parameter's index, name, default value, its text and, for discrete ones, the
// step count.
void printInfo (juce::AudioPluginInstance& p, const juce::PluginDescription& d)
{
    std::cout << "name: " << d.name << "\n"
              << "vendor: " << d.manufacturerName << "\n"
              << "version: " << d.version << "\n"
              << "latency: " << p.getLatencySamples() << "\n"
              << "accepts midi: " << (p.acceptsMidi() ? "yes" : "no") << "\n";

    // Inputs are listed first, then outputs, each bus with its default layout.
    for (const bool isInput : { true, false })
        for (int i = 0; i < p.getBusCount (isInput); ++i)
            if (auto* bus = p.getBus (isInput, i))
                std::cout << (isInput ? "input bus: " : "output bus: ") << bus->getName() << " ("
                          << bus->getDefaultLayout().getDescription() << ")\n";

    for (const auto& program : vohost::programListNames (p))
        std::cout << "program: \"" << program << "\"\n";

    const auto& params = p.getParameters();
    std::cout << "parameters: " << params.size() << "\n";
    for (auto* param : params)
        std::cout << "  " << param->getParameterIndex() << " | " << param->getName (128) << " | default "
                  << param->getDefaultValue() << " | " << param->getText (param->getDefaultValue(), 64)
                  << (param->isDiscrete() ? " | discrete " + juce::String (param->getNumSteps()) : juce::String())
                  << "\n";
}

// Text that matches none of the forms ("silence" included) gives a cleared buffer. A sine is
// always at 0.5 peak, and its frequency is the number after the first colon.
juce::AudioBuffer<float> generate (const juce::String& what, double sr, int n, int channels)
{
    if (what.startsWith ("sine:"))
        return vohost::makeSine (what.fromFirstOccurrenceOf (":", false, false).getDoubleValue(), sr, n, 0.5f, channels);
    if (what == "impulse")
        return vohost::makeImpulse (n, 0, channels);
    if (what == "noise")
        return vohost::makeNoise (n, channels);
    juce::AudioBuffer<float> b (channels, n);
    b.clear();
    return b;
}

// Parses the options, loads the plug-in, restores the state and applies the parameter settings,
// builds the input, sidechain and MIDI, renders, and then prints and writes the results. It
// returns 2 for bad usage and 1 for a failed load, read or write.
int process (const juce::String& bundle, const juce::StringArray& args)
{
    double sr = 48000.0, seconds = 1.0;
    int block = 512;
    juce::String inFile, gen = "impulse", scFile, scGen, outFile, stateIn, stateOut;
    juce::StringArray sets, midiSpecs;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];
        // When a flag is the last argument its value is empty and parses as 0. A trailing "--sr"
        // therefore gives a rate of 0, which the range check rejects. A trailing "--in" leaves the
        // file name empty, so the generated input is used instead.
        const auto next = [&] { return i + 1 < args.size() ? args[++i] : juce::String(); };
        if (a == "--in") inFile = next();
        else if (a == "--gen") gen = next();
        else if (a == "--sc") scFile = next();
        else if (a == "--sc-gen") scGen = next();
        else if (a == "--sr") sr = next().getDoubleValue();
        else if (a == "--block") block = next().getIntValue();
        else if (a == "--seconds") seconds = next().getDoubleValue();
        else if (a == "--set") sets.add (next());
        else if (a == "--midi") midiSpecs.add (next());
        else if (a == "--state-in") stateIn = next();
        else if (a == "--state-out") stateOut = next();
        else if (a == "--out") outFile = next();
        else { std::cerr << "unknown option " << a << "\n"; return 2; }
    }

    // Limits the rate to 8 to 384 kHz, the block size to 1 to 16384 samples and the length to at
    // most 10 minutes.
    if (sr < 8000.0 || sr > 384000.0 || block < 1 || block > 16384 || seconds <= 0.0 || seconds > 600.0)
    {
        std::cerr << "bad rate, block or length\n";
        return 2;
    }

    auto loaded = vohost::loadPlugin (bundle, sr, block);
    if (loaded.instance == nullptr)
    {
        std::cerr << loaded.error << "\n";
        return 1;
    }
    auto& p = *loaded.instance;
    const bool withSc = scFile.isNotEmpty() || scGen.isNotEmpty();
    // The layout (with a sidechain bus only when one was asked for) is set before the state is
    // restored and before any audio is built.
    vohost::setStandardLayout (p, withSc);

    if (stateIn.isNotEmpty())
    {
        juce::MemoryBlock mb;
        if (! juce::File (stateIn).loadFileAsData (mb))
        {
            std::cerr << "cannot read " << stateIn << "\n";
            return 1;
        }
        vohost::restoreState (p, vohost::asHostState (mb));
    }

    for (const auto& s : sets)
    {
        // The name is the text before the first '='. With no '=' the whole text is the name and
        // the value is empty, which gives 0.
        auto* param = vohost::findParameter (p, s.upToFirstOccurrenceOf ("=", false, false));
        if (param == nullptr)
        {
            std::cerr << "no parameter " << s << "\n";
            return 1;
        }
        // The value is normalised (0 to 1), as setValueNotifyingHost expects. It is applied after
        // the restored state, so it overrides it.
        param->setValueNotifyingHost (s.fromFirstOccurrenceOf ("=", false, false).getFloatValue());
    }

    juce::AudioBuffer<float> input, sc;
    // The length applies only to generated signals: 1.5 s at 48000 Hz gives 72000 samples. A WAV
    // input keeps its own length.
    const int n = (int) (seconds * sr);
    if (inFile.isNotEmpty())
    {
        double fileSr = sr;
        if (! vohost::readWav (juce::File (inFile), input, fileSr))
        {
            std::cerr << "cannot read " << inFile << "\n";
            return 1;
        }
    }
    else
        input = generate (gen, sr, n, 2);

    if (scFile.isNotEmpty())
    {
        double fileSr = sr;
        if (! vohost::readWav (juce::File (scFile), sc, fileSr))
            return 1;
    }
    else if (scGen.isNotEmpty())
        sc = generate (scGen, sr, input.getNumSamples(), 1);

    juce::MidiBuffer midi;
    for (const auto& m : midiSpecs)
    {
        vohost::MidiEventSpec event;
        if (const auto error = vohost::MidiEventSpec::parse (m, event); error.isNotEmpty())
        {
            std::cerr << error << "\n";
            return 2;
        }
        // The time after '@' is a sample offset into the rendered buffer.
        midi.addEvent (event.message(), (int) event.at);
    }

    // The sidechain buffer is passed only when a file or generator was given; otherwise nullptr is
    // passed.
    auto out = vohost::render (p, input, withSc ? &sc : nullptr, midi, { sr, block, true });
    p.releaseResources();

    std::cout << "latency: " << p.getLatencySamples() << "\n";
    // Only channels 0 and 1 are reported, because the standard layout is stereo.
    for (int ch = 0; ch < 2; ++ch)
        std::cout << "channel " << ch << ": peak " << vohost::peakAbs (out, ch) << " rms " << vohost::rmsDb (out, ch) << " dB\n";

    if (outFile.isNotEmpty() && ! vohost::writeWav (juce::File (outFile), out, sr))
        return 1;

    if (stateOut.isNotEmpty() && ! juce::File (stateOut).replaceWithData (vohost::saveState (p).getData(), vohost::saveState (p).getSize()))
        return 1;

    return 0;
}
} // namespace

namespace
{
// A crash prints where it happened, so a failure seen once on a busy machine can be read
// from the test's output (addresses resolve with addr2line against the host or the bundle).
void reportCrash (void*)
{
    std::cerr << "vohost crashed; stack:\n" << juce::SystemStats::getStackBacktrace() << std::endl;
}
} // namespace

int main (int argc, char** argv)
{
    // The crash handler is installed first, so a crash during display setup or JUCE initialisation
    // is reported too.
    juce::SystemStats::setApplicationCrashHandler (reportCrash);
    // The display connection is prepared before JUCE's GUI initialiser runs.
    vohost::prepareDisplayConnection();
    juce::ScopedJuceInitialiser_GUI juceInit;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // Every command needs at least the command word and a bundle path.
    if (args.size() < 2)
    {
        std::cerr << "usage: vohost info|process|gui|editor-cost|idle-cost <bundle> [options]\n";
        return 2;
    }

    // A relative bundle path is resolved against the working directory; an absolute one stays as
    // it is.
    const auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile (args[1]).getFullPathName();

    if (args[0] == "info")
    {
        // Info always loads at 48000 Hz with 512-sample blocks, so the latency it prints is the
        // latency at that setup.
        auto loaded = vohost::loadPlugin (bundle, 48000.0, 512);
        if (loaded.instance == nullptr)
        {
            std::cerr << loaded.error << "\n";
            return 1;
        }
        printInfo (*loaded.instance, loaded.description);
        return 0;
    }

    // The arguments after the command and the bundle are handed on as the subcommand's options.
    if (args[0] == "process")
        return process (bundle, juce::StringArray (args.begin() + 2, args.size() - 2));

    if (args[0] == "editor-cost")
        return vohost::runEditorCost (bundle, juce::StringArray (args.begin() + 2, args.size() - 2));

    if (args[0] == "idle-cost")
        return vohost::runIdleCost (bundle, juce::StringArray (args.begin() + 2, args.size() - 2));

    // This command is not listed in the usage line, yet it is dispatched like the others.
    if (args[0] == "idle-cost-instance")
        return vohost::runIdleCostInstance (bundle, juce::StringArray (args.begin() + 2, args.size() - 2));

    if (args[0] == "gui")
        return vohost::runGui (bundle, juce::StringArray (args.begin() + 2, args.size() - 2));

    std::cerr << "unknown command " << args[0] << "\n";
    return 2;
}

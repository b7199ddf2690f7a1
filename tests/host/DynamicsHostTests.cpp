// The dynamics units and the envelope trigger through the VST3 bundle: each alone in a
// lane (one band, lanes in series, the other lanes empty), restored as a host restores a
// project, measured at the plug-in's output.
#include "HostStateLoad.h"
#include "MessagePump.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// One band, serial routing, `unit` (the tree "F<id> ...") alone in lane 0, and a MIDI
// controller source on controller 20 in the modulation rack.
juce::String stateXml (int fxId, const juce::String& props)
{
    return "<ZIZEDEV3 pluginVersion=\"1.022\" pname=\"dyn\">"
           "<mainparams><PARAM id=\"Z_a\" value=\"0\"/><PARAM id=\"Z_h\" value=\"1\"/></mainparams>"
           "<mastertree Z_c0=\"FX:" + juce::String (fxId) + "\" Z_b=\"MOD:23100\">"
           "<F" + juce::String (fxId) + " a=\"1\" " + props + "/><M23100 a=\"1\" b=\"0\" c=\"20\"/></mastertree></ZIZEDEV3>";
}

// Knob positions of a threshold in dB (66 t^0.7 - 60) and of a compressor ratio (1 + 9 L(r)).
double thresholdKnob (double db) { return std::pow ((db + 60.0) / 66.0, 1.0 / 0.7); }
double ratioKnob (double ratio) { return std::log (1.0 + 19.0 * (ratio - 1.0) / 9.0) / std::log (20.0); }

double dbOf (double x) { return 20.0 * std::log10 (x); }

class DynamicsHost : public ::testing::Test
{
protected:
    static constexpr int block = 512;

    void load (int fxId, const juce::String& props, double sampleRate = 48000.0)
    {
        rate = sampleRate;
        vo::test::loadWithState (loaded, stateXml (fxId, props), rate, block);
        if (loaded.instance == nullptr)
            return;
        // The first blocks build the unit.
        run (vohost::makeSine (1000.0, rate, (int) rate / 4, 0.0f));
    }

    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& in, const juce::MidiBuffer& midi = {})
    {
        return vohost::render (*loaded.instance, in, nullptr, midi, { rate, block, false });
    }

    // The latency a host reads after the plug-in announced a change and the host prepared it
    // again: prepared and read again until it is `expected` (the announcement comes from the
    // plug-in's own message thread), or the wait gives up.
    int hostLatency (int expected)
    {
        int latency = -1;
        vo::test::pumpUntil ([&]
                             {
                                 loaded.instance->releaseResources();
                                 loaded.instance->prepareToPlay (rate, block);
                                 latency = loaded.instance->getLatencySamples();
                                 return latency == expected;
                             },
                             vo::test::waitTimeoutMs, 50);
        return latency;
    }

    int samples (double seconds) const { return (int) std::lround (seconds * rate); }

    double rate = 48000.0;
    vohost::Loaded loaded;
};
} // namespace

TEST_F (DynamicsHost, CompressorReducesAndMakeupLifts)
{
    // -20 dB threshold, 4:1, a -8 dBFS sine: -17 dBFS out; with make-up 3.75 times that.
    double peaks[2] {};
    for (const bool makeup : { false, true })
    {
        juce::String props;
        props << "b0=\"" << thresholdKnob (-20.0) << "\" c0=\"" << ratioKnob (4.0) << "\" d0=\"0.5\" e0=\"1\" h=\""
              << (makeup ? 1 : 0) << "\"";
        load (37100, props);
        const auto out = run (vohost::makeSine (1000.0, rate, samples (1.5), std::pow (10.0f, -8.0f / 20.0f)));
        peaks[makeup ? 1 : 0] = vohost::peakAbs (out, 0, samples (1.0), samples (0.5));
    }
    EXPECT_NEAR (dbOf (peaks[0]), -17.0, 0.15);
    EXPECT_NEAR (peaks[1] / peaks[0], 3.75, 0.04);
}

TEST_F (DynamicsHost, GatePassesLoudAndShutsQuietSignals)
{
    load (38100, "b0=\"0.5\" c0=\"1\"");
    const auto loudIn = vohost::makeSine (1000.0, rate, samples (1.0), std::pow (10.0f, -10.0f / 20.0f));
    const auto loud = run (loudIn);
    EXPECT_NEAR (vohost::rmsDb (loud, 0, samples (0.5)) - vohost::rmsDb (loudIn, 0, samples (0.5)), 0.0, 0.01);

    const auto quietIn = vohost::makeSine (1000.0, rate, samples (1.0), std::pow (10.0f, -40.0f / 20.0f));
    const auto quiet = run (quietIn);
    EXPECT_LT (vohost::rmsDb (quiet, 0, samples (0.5)) - vohost::rmsDb (quietIn, 0, samples (0.5)), -90.0);
}

TEST_F (DynamicsHost, EnvelopeShaperAtItsNeutralSettingsIs1Point1TimesTheInput)
{
    load (39100, "b0=\"0.5\" c0=\"0.5\" d0=\"1\"");
    const auto in = vohost::makeNoise (samples (0.5), 2, 3, 0.3f);
    const auto out = run (in);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < in.getNumSamples(); ++i)
            ASSERT_NEAR (out.getSample (ch, i), 1.1f * in.getSample (ch, i), 1.0e-6f) << "channel " << ch << " sample " << i;
}

TEST_F (DynamicsHost, LimiterReportsItsLookAheadAndCatchesSpikes)
{
    for (const auto& [sampleRate, latency] : { std::pair { 44100.0, 88 }, std::pair { 48000.0, 96 } })
    {
        load (40100, "b0=\"1\" c0=\"0.5\"", sampleRate);
        EXPECT_EQ (hostLatency (latency), latency) << sampleRate;
    }

    // +6 dBFS single-sample spikes every 0.1 s.
    juce::AudioBuffer<float> in (2, samples (1.0));
    in.clear();
    const int every = samples (0.1);
    for (int at = every; at < in.getNumSamples(); at += every)
        for (int ch = 0; ch < 2; ++ch)
            in.setSample (ch, at, 2.0f);
    const auto out = run (in);
    for (int at = every; at + every <= out.getNumSamples(); at += every)
    {
        int peakAt = at;
        for (int i = at; i < at + every; ++i)
            if (std::abs (out.getSample (0, i)) > std::abs (out.getSample (0, peakAt)))
                peakAt = i;
        EXPECT_EQ (peakAt, at + 96);
        EXPECT_LE (std::abs (out.getSample (0, peakAt)), 1.0052f);
    }
}

TEST_F (DynamicsHost, EnvelopeTriggerFiresOncePerRiseOfItsTrigger)
{
    // The trigger driven by controller 20 (depth 100 %): up, down, up again.
    load (47100, "b0=\"0\" c0=\"0\" d0=\"0\" e0=\"1\" f=\"1\" g=\"0.5\" h0=\"0\" h1=\"23100\" h2=\"100\"");
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, 127), samples (0.5));
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, 0), samples (0.7));
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, 127), samples (0.9));
    const auto out = run (vohost::makeSine (1000.0, rate, samples (1.2), 0.5f), midi);

    EXPECT_LT (vohost::peakAbs (out, 0, 0, samples (0.5) - block), 1.0e-6) << "silent until triggered";
    EXPECT_GT (vohost::peakAbs (out, 0, samples (0.5) - block, block + samples (0.01)), 0.3);
    EXPECT_LT (vohost::peakAbs (out, 0, samples (0.55), samples (0.9) - block - samples (0.55)), 1.0e-6)
        << "one burst for the first rise; the fall fires nothing";
    EXPECT_GT (vohost::peakAbs (out, 0, samples (0.9) - block, block + samples (0.01)), 0.3);
    EXPECT_LT (vohost::peakAbs (out, 0, samples (0.95), samples (0.25)), 1.0e-6);
}

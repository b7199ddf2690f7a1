// The drive units through the VST3 bundle: each type alone in the first lane of a restored
// state (one band, lanes in series), measured at the plug-in's output.
#include "HostCore.h"
#include "MessagePump.h"
#include "ToneScan.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class DriveUnitHost : public ::testing::Test
{
protected:
    // Restores a state whose first lane holds the unit `unitXml` (an element "F<id>") with id `fxId`.
    void load (int fxId, const juce::String& unitXml, double sampleRate, int blockSize)
    {
        rate = sampleRate;
        block = blockSize;
        loaded = vohost::loadPlugin (VO_BUNDLE_PATH, rate, block);
        ASSERT_NE (loaded.instance, nullptr) << loaded.error;
        auto& p = *loaded.instance;
        ASSERT_TRUE (vohost::setStandardLayout (p, false));
        p.setRateAndBufferSizeDetails (rate, block);
        p.prepareToPlay (rate, block);

        const auto xml = juce::parseXML ("<ZIZEDEV3 pluginVersion=\"1.022\" pname=\"drive\"><mainparams>"
                                         "<PARAM id=\"Z_a\" value=\"0\"/><PARAM id=\"Z_h\" value=\"1\"/></mainparams>"
                                         "<mastertree Z_c0=\"FX:" + juce::String (fxId) + "\">" + unitXml
                                         + "</mastertree></ZIZEDEV3>");
        ASSERT_NE (xml, nullptr);
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (*xml, blob);
        vohost::restoreState (p, vohost::wrapPluginState (blob));
        ASSERT_TRUE (unitIsInPlace()) << "the lane was not rebuilt with unit " << fxId;
    }

    // The lanes are rebuilt on the plug-in's own message thread, later under load: waits until
    // a loud probe sine comes out changed by more than an empty lane (or a crossover) would.
    bool unitIsInPlace()
    {
        const auto probe = vohost::makeSine (700.0, rate, 4800, 0.9f);
        return vo::test::pumpUntil ([&]
                                    {
                                        const auto out = render (probe);
                                        float diff = 0.0f;
                                        for (int i = 2400; i < probe.getNumSamples(); ++i)
                                            diff = std::max (diff, std::abs (out.getSample (0, i) - probe.getSample (0, i)));
                                        return diff > 0.1f;
                                    },
                                    vo::test::waitTimeoutMs, 100);
    }

    // The output for `in`, rendered without preparing again.
    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& in)
    {
        return vohost::render (*loaded.instance, in, nullptr, {}, { rate, block, false });
    }

    // Amplitude at `freq` over the second half of channel 0, by correlation.
    double amplitude (const juce::AudioBuffer<float>& b, double freq) const
    {
        double re = 0.0, im = 0.0;
        const int from = b.getNumSamples() / 2;
        for (int i = from; i < b.getNumSamples(); ++i)
        {
            const double ph = juce::MathConstants<double>::twoPi * freq * i / rate;
            re += b.getSample (0, i) * std::cos (ph);
            im += b.getSample (0, i) * std::sin (ph);
        }
        return 2.0 * std::sqrt (re * re + im * im) / (b.getNumSamples() - from);
    }

    vohost::Loaded loaded;
    double rate = 48000.0;
    int block = 512;
};
} // namespace

// Rate 0.5 at 44.1 kHz: images of a 1 kHz sine at 8140 -/+ 1000 Hz (blocks of 2205 samples
// keep the two channels' sampling instants in step).
TEST_F (DriveUnitHost, LofiFoldsImagesAroundItsReducedRate)
{
    load (29100, "<F29100 a=\"1\" b=\"0\" c0=\"0.5\" d0=\"1\" e0=\"1\" f0=\"1\" g=\"0\" h=\"1\"/>", 44100.0, 2205);
    const auto out = render (vohost::makeSine (1000.0, rate, 44100, 0.5f));
    const double image = amplitude (out, 7140.0);
    EXPECT_GT (image, 0.05);
    EXPECT_GT (amplitude (out, 9140.0), 0.02);
    EXPECT_LT (amplitude (out, 5000.0), 0.01 * image);
}

// The clipper alone reports the 2x stage's 2 samples to the host, and its dry signal (mix 0)
// leaves the plug-in exactly that late; curve 2 on a 0.5 sine gives 0.46875 at the
// fundamental and 0.010417 at the third harmonic.
TEST_F (DriveUnitHost, ClipperReportsItsLatencyAndShapesByCurveTwo)
{
    load (30100, "<F30100 a=\"1\" b=\"2\" c0=\"0\" d0=\"0.5\" e0=\"1\" f=\"0\" g=\"1\"/>", 48000.0, 512);
    const auto out = render (vohost::makeSine (1000.0, rate, 48000, 0.5f));
    EXPECT_NEAR (amplitude (out, 1000.0), 0.46875, 0.003);
    EXPECT_NEAR (amplitude (out, 3000.0), 0.010417, 0.0004);
    vo::test::pumpUntil ([&] { return loaded.instance->getLatencySamples() == 2; });
    EXPECT_EQ (loaded.instance->getLatencySamples(), 2);

    // At mix 0 the dry path: the 2x stage's all-pass response, 2.34 samples late at low
    // frequencies (the whole plug-in runs 2 samples late), with no loss.
    load (30100, "<F30100 a=\"1\" b=\"2\" e0=\"0\"/>", 48000.0, 512);
    const auto dry = render (vohost::makeImpulse (24000, 12000));
    const auto figures = vo::test::allPassFigures (dry.getReadPointer (0), 12000, 4096);
    EXPECT_NEAR (figures.dcGain, 1.0, 1.0e-4);
    EXPECT_NEAR (figures.energy, 1.0, 1.0e-3);
    EXPECT_NEAR (figures.delay, 2.34, 0.05);
}

// OD at full drive folds an input of 1 to sin(1.6 pi) = -0.951 (flat EQ, unity gain).
TEST_F (DriveUnitHost, OverdriveAtFullDriveFoldsOne)
{
    load (31100, "<F31100 a=\"1\" b=\"0\" c0=\"1\" d0=\"0.5\" e0=\"1\" f=\"0.5\" g=\"0.5\" h=\"0.5\"/>", 48000.0, 512);
    juce::AudioBuffer<float> in (2, 24000);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (in.getWritePointer (ch), 1.0f, in.getNumSamples());
    const auto out = render (in);
    EXPECT_NEAR (out.getSample (0, 23999), -0.951f, 0.003f);
    EXPECT_NEAR (out.getSample (1, 23999), -0.951f, 0.003f);
}

// The wavefolder at drive 0 lifts a quiet sine by 64 x 0.9671 x 0.025 = 1.55.
TEST_F (DriveUnitHost, WavefolderSmallSignalGain)
{
    load (32100, "<F32100 a=\"1\" b0=\"0\" c0=\"0.5\" d0=\"1\" e=\"0\" f=\"1\"/>", 48000.0, 512);
    const auto out = render (vohost::makeSine (500.0, rate, 48000, 0.01f));
    EXPECT_NEAR (amplitude (out, 500.0) / 0.01, 1.54, 0.015);
}

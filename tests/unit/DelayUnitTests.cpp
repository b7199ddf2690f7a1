// The shared delay engine, measured through the simple delay (type 10): delay ranges,
// synced and free times, echo positions, feedback, ducking, reverse, power and reset.
#include "DelayTestSupport.h"
#include "RtCheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace
{
using vo::test::DelayUnit;
using vo::test::dB;
using vo::test::Props;
using vo::test::wetOnly;

constexpr int simple = 10;
constexpr double twoPi = 2.0 * juce::MathConstants<double>::pi;
constexpr float centreFactor = 0.666666f + 0.666667f * 0.5f; // offset 0.5: 0.9999995

float sine (double hz, int i, double rate, float amp = 1.0f) { return amp * (float) std::sin (twoPi * hz * i / rate); }
} // namespace

TEST (DelayBase, MaximumDelayFollowsTheTempoWithinTheLine)
{
    struct Case { float bpm; double rate; float seconds; float samples; };
    const Case cases[] = {
        { 120.0f, 44100.0, 4.5f, 198434.0f },               // 540 / 120
        { 400.0f, 44100.0, 1.5f, 66134.0f },                // 540 / 400 = 1.35, raised to 1.5
        { 10.0f, 44100.0, 54.0f, 54.0f * 44100.0f - 16.0f }, // the slowest tempo fits the line
        { 4.0f, 48000.0, 54.0f, 54.0f * 48000.0f - 16.0f },  // slower tempos count as 10 BPM
        { 10.0f, 192000.0, 54.0f, 54.0f * 192000.0f - 16.0f }, // the line holds the slowest tempo up to 192 kHz
        { 10.0f, 384000.0, 27.0f, 10368000.0f - 16.0f },       // above, it is capped by the line's memory
    };
    for (const auto& c : cases)
    {
        DelayUnit u (simple, {}, c.rate, 64, c.bpm);
        EXPECT_NEAR (u.delay->getMaxDelaySec(), c.seconds, 1.0e-4f) << c.bpm << " BPM at " << c.rate;
        EXPECT_EQ (u.delay->getMaxDelaySamples(), c.samples) << c.bpm << " BPM at " << c.rate;
    }
}

TEST (DelayBase, TempoChangeTakesEffectAtResetWithoutReallocating)
{
    DelayUnit u (simple, {}, 44100.0, 64, 120.0f);
    const float capacity = u.delay->getLineCapacity();
    u.runSilence (640);

    u.rig.md.bpm = 400.0f;
    u.runSilence (64);
    EXPECT_EQ (u.delay->getMaxDelaySec(), 4.5f) << "the maximum follows the tempo only at reset";

    vo::test::ScopedRtCheck check;
    u.engine->reset();
    const auto violations = check.stop();
    EXPECT_EQ (violations.total(), 0);
    EXPECT_EQ (u.delay->getMaxDelaySec(), 1.5f);
    EXPECT_EQ (u.delay->getLineCapacity(), capacity);
}

TEST (DelayBase, TempoSyncedTimes)
{
    struct Case { float time; int variant; float bpm; float seconds; };
    const Case cases[] = {
        { 0.3f, 0, 120.0f, 0.0625f },                  // index 2: 1/32
        { 0.0f, 0, 120.0f, 1.875f / 120.0f },          // 1/128
        { 1.0f, 0, 120.0f, 2.0f },                     // 1/1
        { 1.0f, 2, 120.0f, 3.0f },                     // dotted 1/1
        { 0.3f, 1, 120.0f, 7.5f * 0.666667f / 120.0f }, // triplet 1/32
        { 0.3f, 2, 120.0f, 11.25f / 120.0f },          // dotted 1/32
        { 0.3f, 7, 120.0f, 0.0625f },                  // unknown variant: straight
        { 0.6f, 0, 90.0f, 30.0f / 90.0f },             // index 4: 1/8
    };
    for (const auto& c : cases)
    {
        DelayUnit u (simple, { { "e0", c.time }, { "o", (float) c.variant } }, 48000.0, 64, c.bpm);
        u.runSilence (64);
        EXPECT_NEAR (u.delay->getTimeSecL(), c.seconds * centreFactor, 1.0e-6f) << "time " << c.time << " variant " << c.variant;
        EXPECT_EQ (u.delay->getTimeSecR(), u.delay->getTimeSecL());
    }
}

TEST (DelayBase, FreeTimesAndOffsets)
{
    struct Case { Props props; float left; float right; };
    const Case cases[] = {
        { { { "b", 0 }, { "e0", 1.0f } }, 1.0f * centreFactor, 1.0f * centreFactor },
        { { { "b", 0 }, { "e0", 0.0f } }, 0.030134f * centreFactor, 0.030134f * centreFactor },
        // offset 1: x1.3333323; lrOffset 1: right x1.3333334, lrOffset 0: right x0.67
        { { { "b", 0 }, { "e0", 1.0f }, { "f0", 1.0f } }, 1.3333323f, 1.3333323f },
        { { { "b", 0 }, { "e0", 1.0f }, { "f0", 0.0f }, { "g0", 1.0f } }, 0.6666727f, 0.6666727f * 1.3333334f },
        { { { "b", 0 }, { "e0", 1.0f }, { "g0", 0.0f } }, centreFactor, centreFactor * 0.67f },
        // dotted bar at 120 BPM, both offsets up: the right time stops at the 4.5 s maximum
        { { { "e0", 1.0f }, { "o", 2 }, { "f0", 1.0f }, { "g0", 1.0f } }, 3.0f * 1.3333323f, 4.5f },
    };
    for (const auto& c : cases)
    {
        DelayUnit u (simple, c.props);
        u.runSilence (64);
        EXPECT_NEAR (u.delay->getTimeSecL(), c.left, 2.0e-5f * c.left);
        EXPECT_NEAR (u.delay->getTimeSecR(), c.right, 2.0e-5f * c.right);
    }
}

TEST (DelayBase, NegativeModulationCannotShortenAFreeTimeBelow30Ms)
{
    DelayUnit u (simple, { { "b", 0 }, { "e0", 0.0f }, { "e1", 10100 }, { "e2", -100.0f } });
    u.rig.md.modSigMap.set (10100, 1.0f);
    u.runSilence (64);
    EXPECT_NEAR (u.delay->getTimeSecL(), 0.03f * centreFactor, 1.0e-7f);
    EXPECT_EQ (u.rig.md.fxDispSigMap.get (u.fxId * 100 + 0), -1.0f) << "the time's modulation sum is published";
}

TEST (DelayBase, EchoPositionsOfAnImpulse)
{
    // Plain: 1/8 at 120 BPM with offset 1 -> left 0.3333 s; lrOffset 0 -> right x0.67.
    {
        DelayUnit u (simple, wetOnly ({ { "e0", 0.55f }, { "f0", 1.0f }, { "g0", 0.0f } }));
        u.run (u.samples (0.5), [] (int, int i) { return i == 0 ? 1.0f : 0.0f; });
        const float left = 0.25f * 1.3333323f * 48000.0f;
        EXPECT_NEAR (u.peakIndex (0, 1, u.samples (0.5)), left, 1.0f);
        EXPECT_NEAR (u.peakIndex (1, 1, u.samples (0.5)), left * 0.67f, 1.0f);
        EXPECT_GT (u.peak (0, 1, u.samples (0.5)), 0.75f); // the 20 kHz low-pass takes the top off
    }

    // Ping-pong: 100 ms left, lrOffset 1 (right x1.3333334), an impulse on the left only:
    // heard left at 100 ms, right at 233.3 ms, left again at 333.3 ms.
    {
        DelayUnit u (simple, wetOnly ({ { "c", 1 }, { "e0", 0.4667f }, { "g0", 1.0f }, { "h0", 0.5f } }), 48000.0, 256, 150.0f);
        u.run (u.samples (0.4), [] (int ch, int i) { return ch == 0 && i == 0 ? 1.0f : 0.0f; });
        EXPECT_NEAR (u.peakIndex (0, 1, 8000), 4800, 1);
        EXPECT_NEAR (u.peak (0, 1, 8000), 0.707f * 0.787f, 0.01f); // folded to 0.707, low-passed at 20 kHz
        EXPECT_LT (u.peak (1, 0, 11000), 1.0e-3f) << "nothing on the right before the first crossing";
        EXPECT_NEAR (u.peakIndex (1, 1, 14000), 11200, 1);
        EXPECT_LT (u.peak (0, 8000, 15500), 1.0e-3f);
        EXPECT_NEAR (u.peakIndex (0, 8000, 19000), 16000, 3); // four filter passes later
    }
}

TEST (DelayBase, MonoBlocksRunThePlainLoopEvenWithPingPongOn)
{
    DelayUnit u (simple, wetOnly ({ { "c", 1 }, { "e0", 0.3f } }));
    juce::AudioBuffer<float> buf (1, 256);
    std::vector<float> out;
    for (int b = 0; b < 20; ++b)
    {
        buf.clear();
        if (b == 0)
            buf.setSample (0, 0, 1.0f);
        juce::dsp::AudioBlock<float> block (buf);
        u.engine->process (juce::dsp::ProcessContextReplacing<float> (block));
        out.insert (out.end(), buf.getReadPointer (0), buf.getReadPointer (0) + 256);
    }
    const auto peakAt = std::max_element (out.begin() + 1, out.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); }) - out.begin();
    EXPECT_NEAR ((float) peakAt, 0.0625f * centreFactor * 48000.0f, 1.0f);
    EXPECT_GT (std::abs (out[(size_t) peakAt]), 0.75f) << "the input is not folded to 0.707 as in ping-pong";
}

// Stereo blocks run both channels' loops side by side, mono blocks the one channel alone: with
// strong feedback, gliding times and the line still filling up, the left channel of a stereo
// run is the mono run's output, sample for sample, and the right one follows its own input.
TEST (DelayBase, StereoLoopsGiveEachChannelWhatItsOwnLoopGives)
{
    const Props props = wetOnly ({ { "e0", 0.02f }, { "h0", 0.9f }, { "i0", 0.3f }, { "j0", 0.7f } });
    const auto input = [] (int ch, int i) { return 0.5f * std::sin (0.011f * (float) i * (1.0f + 0.3f * (float) ch)) * ((i / 700) % 2 == 0 ? 1.0f : 0.2f); };
    DelayUnit stereo (simple, props);
    stereo.run (8192, input);
    stereo.set ({ { "e0", 0.05f } });
    stereo.run (32000 - 8192, input);

    // The same settings and changes in mono blocks, fed one channel's input.
    const auto monoRun = [&] (int ch) {
        DelayUnit unit (simple, props);
        juce::AudioBuffer<float> buf (1, 256);
        std::vector<float> out;
        for (int done = 0; done < 32000; done += 256)
        {
            for (int i = 0; i < 256; ++i)
                buf.setSample (0, i, input (ch, done + i));
            if (done == 8192)
                unit.set ({ { "e0", 0.05f } });
            juce::dsp::AudioBlock<float> block (buf);
            unit.engine->process (juce::dsp::ProcessContextReplacing<float> (block));
            out.insert (out.end(), buf.getReadPointer (0), buf.getReadPointer (0) + 256);
        }
        return out;
    };
    EXPECT_EQ (stereo.out[0], monoRun (0));
    EXPECT_EQ (stereo.out[1], monoRun (1)) << "the right channel's times equal the left's at these settings";
}

// Where every read of a block lies further back than a run of frames, the loop reads the
// run first and writes it last; it gives what the frame-by-frame loop gives, sample for
// sample, in every delay unit: plain and ping-pong, the line still filling up, times that
// glide or stand (reads of neighbouring samples, also where they pass the line's end: a low
// rate keeps the line short), runs shorter than the block, and each unit's own step in the
// loop.
TEST (DelayBase, RunsOfFramesGiveWhatTheFrameLoopGives)
{
    struct Case
    {
        const char* name;
        int type;
        Props props;
        int block = 256;
        double rate = 48000.0;
    };
    const Props strong { { "h0", 0.9f }, { "i0", 0.3f }, { "j0", 0.7f }, { "l0", 0.8f } };
    const auto with = [&strong] (Props extra) {
        Props p = strong;
        p.insert (p.end(), extra.begin(), extra.end());
        return p;
    };
    const Case cases[] = {
        { "simple", 10, with ({}) },
        { "simple ping-pong", 10, with ({ { "c", 1 }, { "g0", 0.8f } }) },
        { "simple, runs shorter than the block", 10, with ({ { "b", 0 }, { "e0", 0.0f }, { "f0", 0.0f }, { "g0", 0.0f } }), 2048 },
        { "simple ping-pong, short runs", 10, with ({ { "c", 1 }, { "b", 0 }, { "e0", 0.0f }, { "f0", 0.0f }, { "g0", 0.0f } }), 2048 },
        { "grain in front", 11, with ({ { "s", 0 }, { "p0", 0.7f }, { "r0", 0.3f } }) },
        { "grain in the loop", 11, with ({ { "s", 1 }, { "p0", 0.3f }, { "r0", 0.6f } }) },
        { "grain in the loop, ping-pong", 11, with ({ { "s", 1 }, { "c", 1 }, { "p0", 0.7f } }) },
        { "filter", 12, with ({ { "p0", 0.4f }, { "q0", 0.2f } }) },
        { "filter ping-pong", 12, with ({ { "c", 1 }, { "p0", 0.6f } }) },
        { "modulated times", 13, with ({ { "p0", 0.6f }, { "q0", 0.8f }, { "r0", 0.5f } }) },
        { "modulated level", 13, with ({ { "s", 1 }, { "q0", 0.8f } }) },
        { "tape", 14, with ({ { "q0", 0.7f }, { "s0", 0.6f } }) },
        { "tape ping-pong, short runs", 14, with ({ { "c", 1 }, { "b", 0 }, { "e0", 0.0f }, { "f0", 0.0f }, { "g0", 0.0f }, { "q0", 0.7f } }), 2048 },
        { "simple, past the line's end", 10, with ({}), 256, 8000.0 },
        { "simple ping-pong, past the line's end", 10, with ({ { "c", 1 }, { "g0", 0.8f } }), 100, 8000.0 },
        { "grain in the loop, past the line's end", 11, with ({ { "s", 1 }, { "p0", 0.3f }, { "r0", 0.6f } }), 256, 8000.0 },
        { "tape, past the line's end", 14, with ({ { "q0", 0.7f }, { "s0", 0.6f } }), 100, 8000.0 },
    };
    const auto input = [] (int ch, int i) {
        return 0.6f * std::sin (0.013f * (float) i * (1.0f + 0.4f * (float) ch)) * ((i / 900) % 3 == 0 ? 1.0f : 0.1f);
    };
    for (const auto& c : cases)
    {
        const auto render = [&] (bool framesOnly) {
            DelayUnit u (c.type, c.props, c.rate, c.block);
            u.delay->setSampleLoopsOnly (framesOnly);
            u.run (20000, input);
            u.set ({ { "e0", 0.25f }, { "h0", 0.95f } }); // the times glide, the feedback ramps
            u.run (40000, input);
            return std::array<std::vector<float>, 2> { u.out[0], u.out[1] };
        };
        const auto runs = render (false);
        const auto frames = render (true);
        EXPECT_GT (*std::max_element (runs[0].begin(), runs[0].end()), 0.05f) << c.name;
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (runs[ch], frames[ch]) << c.name << ", channel " << ch;
    }
}

TEST (DelayBase, FeedbackSetsTheDecayOfTheRepeats)
{
    // A quiet 1 kHz burst repeating every 0.25 s: each repeat lies 20 log10 (feedback) below the
    // last (the widest filters take about 0.01 dB at 1 kHz, the saturation is linear this quiet).
    for (const float fb : { 0.25f, 0.5f, 0.8f })
    {
        DelayUnit u (simple, wetOnly ({ { "e0", 0.55f }, { "h0", fb } }));
        const int burst = u.samples (0.02), period = u.samples (0.25);
        u.run (u.samples (1.3), [&] (int, int i) { return i < burst ? sine (1000.0, i, 48000.0, 0.05f) : 0.0f; });

        float last = 0.0f;
        for (int k = 1; k <= 4; ++k)
        {
            const float level = u.rms (0, k * period - 100, k * period + burst + 100);
            if (k > 1)
            {
                EXPECT_NEAR (dB (level / last), dB (fb), 0.08f) << "feedback " << fb << ", repeat " << k;
            }
            last = level;
        }
    }
}

TEST (DelayBase, MinimumFeedbackStillFeedsBackSlightly)
{
    DelayUnit u (simple, wetOnly ({ { "e0", 0.55f } }));
    const int burst = u.samples (0.02), period = u.samples (0.25);
    u.run (u.samples (0.6), [&] (int, int i) { return i < burst ? sine (1000.0, i, 48000.0, 0.5f) : 0.0f; });
    const float first = u.rms (0, period, period + burst);
    const float second = u.rms (0, 2 * period, 2 * period + burst);
    EXPECT_NEAR (dB (second / first), -100.0f, 1.0f); // feedback 0 counts as 0.00001
}

TEST (DelayBase, LoudFeedbackStaysBounded)
{
    DelayUnit u (simple, wetOnly ({ { "h0", 1.0f }, { "e0", 0.0f } }));
    vo::test::TestRandom rnd (3);
    u.run (u.samples (2.0), [&] (int, int) { return rnd.bipolar(); });
    u.runSilence (u.samples (1.0));
    EXPECT_LT (u.peak (0, 0, (int) u.out[0].size()), 4.0f);
    EXPECT_GT (u.rms (0, u.samples (2.5), u.samples (3.0)), 0.01f) << "full feedback keeps repeating";
}

TEST (DelayBase, DuckingDepthOnASteadyInput)
{
    // Full-scale stereo 1 kHz sine, fully wet: the detector reads an RMS near 1, a little
    // more while the release (142 ms at 0.5) smooths the ripple, so sensitivity 0.1 (x0.501)
    // leaves the wet a little below half; sensitivity 1 silences it.
    auto settledLevel = [] (float sens) {
        DelayUnit u (simple, wetOnly ({ { "m", sens }, { "n", 0.5f } }));
        u.run (u.samples (3.0), [] (int, int i) { return sine (1000.0, i, 48000.0); });
        return u.rms (0, u.samples (2.5), u.samples (3.0));
    };
    const float open = settledLevel (0.0f);
    EXPECT_NEAR (open, 0.7071f, 0.01f);
    const float half = settledLevel (0.1f) / open;
    EXPECT_GT (half, 0.4f);
    EXPECT_LT (half, 0.5f);
    EXPECT_LT (dB (settledLevel (1.0f) / open), -60.0f);
}

TEST (DelayBase, DuckingReleasesAfterTheInputStops)
{
    DelayUnit u (simple, wetOnly ({ { "m", 1.0f }, { "n", 0.0f }, { "e0", 1.0f } })); // 2 s echo, 20 ms release
    const int burst = u.samples (0.5);
    u.run (u.samples (2.6), [&] (int, int i) { return i < burst ? sine (500.0, i, 48000.0) : 0.0f; });
    // The echo arrives long after the input stopped: the ducker has let go.
    EXPECT_NEAR (u.rms (0, u.samples (2.1), u.samples (2.4)), 0.7071f, 0.02f);
}

TEST (DelayBase, ReverseIsSilentForTheFirstHalfSecond)
{
    // Reversed half seconds: the first one plays the cleared buffer; from then on each
    // half second plays the one before it backwards.
    DelayUnit u (simple, wetOnly ({ { "d", 1 }, { "e0", 0.0f } })); // 1/128: 15.6 ms
    const int echo = (int) std::lround (1.875f / 120.0f * centreFactor * 48000.0f);
    vo::test::TestRandom rnd (5);
    u.run (u.samples (1.5), [&] (int, int) { return 0.5f * rnd.bipolar(); });
    // (the last few ms before the turn may read the block's own newest samples, faded by the window)
    EXPECT_LT (u.peak (0, 0, u.samples (0.49) + echo), 1.0e-3f); // only the dry residue of mix 1
    EXPECT_GT (u.rms (0, u.samples (0.6), u.samples (1.4)), 0.1f);

    // An impulse at 0.1 s comes back at 0.9 s (0.8 s later), plus the echo time.
    DelayUnit v (simple, wetOnly ({ { "d", 1 }, { "e0", 0.0f } }));
    v.run (v.samples (1.2), [&] (int, int i) { return i == v.samples (0.1) ? 1.0f : 0.0f; });
    EXPECT_NEAR (v.peakIndex (0, v.samples (0.2), v.samples (1.2)), v.samples (0.9) + echo, 1);
    EXPECT_GT (v.peak (0, v.samples (0.2), v.samples (1.2)), 0.75f);
}

TEST (DelayBase, TransportResetClearsTheEchoes)
{
    DelayUnit u (simple, wetOnly ({ { "h0", 0.7f }, { "e0", 0.3f }, { "d", 1 } }));
    vo::test::TestRandom rnd (9);
    u.run (u.samples (0.8), [&] (int, int) { return rnd.bipolar(); });
    ASSERT_GT (u.rms (0, u.samples (0.7), u.samples (0.8)), 0.1f);

    u.engine->reset(); // what the lane does on a transport start
    const int from = (int) u.out[0].size();
    u.runSilence (u.samples (1.0));
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (u.peak (ch, from, from + u.samples (1.0)), 0.0f);
}

// The line's memory is not cleared on a reset, only forgotten: once it has been written all
// the way round, every position holds old input, and the reads of the first seconds after
// the reset (each delay time, in every loop variant) must still hear silence.
TEST (DelayBase, ResetForgetsALineWrittenAllTheWayRound)
{
    const Props variants[] = { {}, { { "c", 1.0f } }, { { "e0", 1.0f } }, { { "b", 0.0f }, { "e0", 0.2f } } };
    for (const auto& extra : variants)
    {
        auto props = wetOnly ({ { "h0", 0.7f } });
        props.insert (props.end(), extra.begin(), extra.end());
        DelayUnit u (simple, props, 16000.0, 64, 400.0f); // a 2.25 s line
        ASSERT_LT (u.delay->getLineCapacity(), (float) u.samples (2.5));

        vo::test::TestRandom rnd (4);
        u.run (u.samples (2.6), [&] (int, int) { return rnd.bipolar(); });
        ASSERT_GT (u.rms (0, u.samples (2.0), u.samples (2.6)), 0.1f);

        u.engine->reset();
        const int from = (int) u.out[0].size();
        u.runSilence (u.samples (2.5));
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (u.peak (ch, from, from + u.samples (2.5)), 0.0f) << "variant " << (&extra - variants);
    }
}

TEST (DelayBase, PowerOffFadesTheWetOutAndPowerOnStartsClean)
{
    DelayUnit u (simple, wetOnly ({ { "h0", 0.9f }, { "e0", 0.3f } }));
    u.run (u.samples (0.5), [] (int, int i) { return sine (440.0, i, 48000.0, 0.5f); });
    u.set ({ { "a", 0 } });
    u.runSilence (u.samples (0.2));
    const int offAt = u.samples (0.5);
    EXPECT_GT (u.rms (0, offAt, offAt + u.samples (0.02)), 0.01f) << "the wet part ramps out, it is not cut";
    EXPECT_EQ (u.peak (0, offAt + u.samples (0.06), offAt + u.samples (0.2)), 0.0f);

    u.set ({ { "a", 1 } });
    u.runSilence (u.samples (0.5));
    EXPECT_EQ (u.peak (0, u.samples (0.7), u.samples (1.2)), 0.0f) << "old repeats must not come back";
}

TEST (DelayBase, TailEstimateCoversTheRepeats)
{
    struct Case { int type; const char* what; Props props; };
    const Case cases[] = {
        { simple, "defaults", {} },
        { simple, "feedback 0.8", wetOnly ({ { "h0", 0.8f }, { "e0", 0.3f } }) },
        { simple, "ping-pong, offsets", wetOnly ({ { "c", 1 }, { "h0", 0.6f }, { "e0", 0.2f }, { "f0", 1.0f }, { "g0", 1.0f } }) },
        { simple, "reverse, loud", { { "d", 1 }, { "h0", 0.5f }, { "k0", 1.0f }, { "l0", 1.0f } } },
        { simple, "modulated feedback", wetOnly ({ { "h0", 0.5f }, { "h1", 10100 }, { "h2", 40.0f } }) },
        { 11, "grain, shifted in front", wetOnly ({ { "s", 0 }, { "h0", 0.6f }, { "p0", 0.75f }, { "q0", 0.5f }, { "r0", 1.0f } }) },
        { 11, "grain, shifted in the loop", wetOnly ({ { "s", 1 }, { "h0", 0.4f }, { "p0", 0.4f }, { "q0", 0.5f }, { "r0", 1.0f } }) },
    };
    for (const auto& c : cases)
    {
        DelayUnit u (c.type, c.props);
        u.rig.md.modSigMap.set (10100, 1.0f);
        vo::test::TestRandom rnd (11);
        u.run (u.samples (0.5), [&] (int, int) { return rnd.bipolar(); });

        const double tail = u.engine->getTailSeconds();
        ASSERT_TRUE (std::isfinite (tail)) << c.what;
        EXPECT_LT (tail, 20.0) << c.what;
        const int from = (int) u.out[0].size() + u.samples (tail);
        u.runSilence (u.samples (tail + 0.3));
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_LE (u.peak (ch, from, (int) u.out[0].size()), 1.0e-6f) << c.what;
    }

    DelayUnit full (simple, { { "h0", 1.0f } });
    full.runSilence (64);
    EXPECT_GT (full.engine->getTailSeconds(), 60.0) << "full feedback repeats for a long time";

    // The shifter inside the loop can add gain (its two grain windows sum to up to sqrt 2).
    DelayUnit grainLoop (11, { { "s", 1 }, { "h0", 0.9f } });
    grainLoop.runSilence (64);
    EXPECT_EQ (grainLoop.engine->getTailSeconds(), std::numeric_limits<double>::infinity());
}

TEST (DelayBase, FiltersStayStableAtLowSampleRates)
{
    // The low-pass's top (20 kHz) lies above Nyquist at these rates; cutoffs are held below it.
    for (const double rate : { 22050.0, 32000.0 })
        for (const float lp : { 1.0f, 0.9f })
        {
            DelayUnit u (simple, { { "j0", lp }, { "i0", 1.0f }, { "h0", 0.95f }, { "l0", 1.0f }, { "e0", 0.0f } }, rate, 128);
            vo::test::TestRandom rnd (13);
            u.run (u.samples (1.0), [&] (int, int) { return rnd.bipolar(); });
            const float p = u.peak (0, 0, u.samples (1.0));
            EXPECT_TRUE (std::isfinite (p)) << rate;
            EXPECT_LT (p, 10.0f) << rate;
            EXPECT_GT (u.rms (0, u.samples (0.5), u.samples (1.0)), 0.01f) << rate;
        }
}

TEST (DelayBase, PublishesTheModulationSumsOfItsKnobs)
{
    // Keys 0..7: time, offset, lrOffset, feedback, hpFreq, lpFreq, gain, wetMix.
    const char* names[] = { "e", "f", "g", "h", "i", "j", "k", "l" };
    Props props;
    for (int k = 0; k < 8; ++k)
    {
        static std::string slots[16];
        slots[2 * k] = std::string (names[k]) + "1";
        slots[2 * k + 1] = std::string (names[k]) + "2";
        props.push_back ({ slots[2 * k].c_str(), 10100.0f });
        props.push_back ({ slots[2 * k + 1].c_str(), 10.0f * (float) (k + 1) });
    }
    DelayUnit u (simple, props);
    u.rig.md.modSigMap.set (10100, 0.5f);
    u.runSilence (64);
    for (int k = 0; k < 8; ++k)
        EXPECT_NEAR (u.rig.md.fxDispSigMap.get (u.fxId * 100 + k), 0.05f * (float) (k + 1), 1.0e-6f) << "key " << k;
}

#pragma once

#include "FourLanes.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

// The 2x oversampling of the units whose non-linear stage runs at twice the host rate: one
// polyphase IIR half-band stage (up: transition 0.06 at -70 dB; down: 0.075 at -60 dB), no
// integer-latency compensation. Rebuilt on every prepare; the latency the unit reports is
// the stage's latency at the host rate, truncated to whole samples.
//
//     oversampler.process (block, [&] (juce::dsp::AudioBlock<float>& up) { ...at 2 fs... });
//
// The stage is the framework's (juce::dsp::Oversampling, filterHalfBandPolyphaseIIR): its
// filter design, its latency, and its arithmetic sample for sample, with its states snapped
// to zero after each block as it does. The two channels and the two all-pass paths run side
// by side in four lanes, instead of one after the other.
class FxOversampler
{
public:
    static constexpr int factor = 2;

    // Allocates (message thread / prepare only). Two channels, blocks up to the spec's size.
    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        hostRate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
        maxBlock = std::max (1u, spec.maximumBlockSize);
        // The framework's stage tells the latency (it is not run).
        juce::dsp::Oversampling<float> stage (2);
        stage.addOversamplingStage (juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                    transitionUp, stopbandUp, transitionDown, stopbandDown);
        stage.setUsingIntegerLatency (false);
        latency = (int) stage.getLatencyInSamples();
        up.design (transitionUp, stopbandUp);
        down.design (transitionDown, stopbandDown);
        buffer.setSize (2, (int) maxBlock * factor, false, true, false);
        pairs.assign (2 * factor * maxBlock, 0.0f);
        prepared = true;
        reset();
    }

    void reset() noexcept
    {
        up.clear();
        down.clear();
        delayDown = {};
    }

    // Upsamples the block's first two channels, runs fn on the oversampled block, and
    // downsamples the result back into the block. Blocks longer than the prepared size run
    // in pieces; an unprepared oversampler leaves the block as it is.
    template <typename Fn>
    void process (const juce::dsp::AudioBlock<float>& block, Fn&& fn)
    {
        if (! prepared)
            return;
        const auto channels = std::min<size_t> (2, block.getNumChannels());
        if (channels == 0)
            return;
        const auto own = block.getSubsetChannelBlock (0, channels);
        for (size_t start = 0; start < own.getNumSamples(); start += maxBlock)
        {
            auto piece = own.getSubBlock (start, std::min<size_t> (maxBlock, own.getNumSamples() - start));
            auto upBlock = processSamplesUp (piece);
            fn (upBlock);
            processSamplesDown (piece);
        }
    }

    // The same with the oversampled signal as (left, right) pairs side by side, in chunks:
    // fn (float* pairs, size_t n) runs in place on the n oversampled samples of each run of at
    // most `chunk` host samples, in order. In a one-channel block both of a pair start as the
    // left channel, and the right one is not read back. For the stage's own section counts
    // the up stage of the next chunk and the down stage of the last one run in one loop: each
    // stage's samples wait on its own previous sample only, so the two go side by side.
    template <typename Fn>
    void processInterleaved (const juce::dsp::AudioBlock<float>& block, size_t chunk, Fn&& fn)
    {
        if (! prepared)
            return;
        const auto channels = std::min<size_t> (2, block.getNumChannels());
        if (channels == 0)
            return;
        chunk = std::max<size_t> (1, chunk);
        const auto own = block.getSubsetChannelBlock (0, channels);
        float* lr = pairs.data();
        for (size_t start = 0; start < own.getNumSamples(); start += maxBlock)
        {
            auto piece = own.getSubBlock (start, std::min<size_t> (maxBlock, own.getNumSamples() - start));
            if (up.shapeIs (3, 2) && down.shapeIs (2, 2))
            {
                interleavedSideBySide<3, 2, 2, 2> (piece, chunk, fn);
                continue;
            }
            // One sample's four lanes are the two pairs it becomes.
            upSamples (piece, [lr] (size_t i, Lanes y) { vo::lanes::store (lr + 4 * i, y); });
            for (size_t from = 0; from < piece.getNumSamples(); from += chunk)
                fn (lr + 4 * from, factor * std::min (chunk, piece.getNumSamples() - from));
            downSamples (piece, [lr] (size_t i) { return vo::lanes::load (lr + 4 * i); });
        }
    }

    // Whole samples of delay at the host rate (0 before prepare).
    int getLatencySamples() const noexcept { return prepared ? latency : 0; }

    double getOversampledRate() const noexcept { return hostRate * factor; }
    double getHostRate() const noexcept { return hostRate; }

private:
    static constexpr float transitionUp = 0.06f, stopbandUp = -70.0f, transitionDown = 0.075f, stopbandDown = -60.0f;
    using Lanes = vo::lanes::Vec4;

    // One direction's cascades of first-order all-passes, y = a x + v, v' = x - a y: the
    // direct path in lanes 0 and 1 (left, right), the delayed path in lanes 2 and 3. The
    // delayed path has one section fewer when the count is odd; its lanes then pass that
    // section by.
    struct Cascades
    {
        static constexpr int maxSections = 16;
        std::array<Lanes, maxSections> alpha {}, state {};
        std::array<bool, maxSections> bothPaths {};
        int sections = 0;

        void design (float transition, float stopbandDb)
        {
            auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (transition, stopbandDb);
            std::array<float, 2 * maxSections> coefficients {};
            int count = 0;
            for (int i = 0; i < structure.directPath.size() && count < 2 * maxSections; ++i)
                coefficients[(size_t) count++] = structure.directPath.getObjectPointer (i)->coefficients[0];
            for (int i = 1; i < structure.delayedPath.size() && count < 2 * maxSections; ++i)
                coefficients[(size_t) count++] = structure.delayedPath.getObjectPointer (i)->coefficients[0];
            const int delayed = count / 2;
            sections = std::min (count - delayed, maxSections);
            for (int k = 0; k < sections; ++k)
            {
                const float d = coefficients[(size_t) k];
                bothPaths[(size_t) k] = k < delayed;
                const float l = bothPaths[(size_t) k] ? coefficients[(size_t) (sections + k)] : 0.0f;
                alpha[(size_t) k] = Lanes { d, d, l, l };
            }
            clear();
        }

        void clear() noexcept { state = {}; }

        Lanes run (Lanes x) noexcept
        {
            for (int k = 0; k < sections; ++k)
            {
                const Lanes a = alpha[(size_t) k];
                const Lanes y = a * x + state[(size_t) k];
                state[(size_t) k] = x - a * y;
                x = bothPaths[(size_t) k] ? y : Lanes { y[0], y[1], x[2], x[3] };
            }
            return x;
        }

        // N sections, the first D on both paths (bothPaths), with their states held in
        // registers while it runs.
        template <size_t N, size_t D>
        struct Fixed
        {
            Lanes a[N], s[N];

            explicit Fixed (const Cascades& c) noexcept
            {
                for (size_t k = 0; k < N; ++k)
                {
                    a[k] = c.alpha[k];
                    s[k] = c.state[k];
                }
            }

            Lanes run (Lanes x) noexcept
            {
                for (size_t k = 0; k < N; ++k)
                {
                    const Lanes y = a[k] * x + s[k];
                    s[k] = x - a[k] * y;
                    x = k < D ? y : Lanes { y[0], y[1], x[2], x[3] };
                }
                return x;
            }

            void keep (Cascades& c) const noexcept
            {
                for (size_t k = 0; k < N; ++k)
                    c.state[k] = s[k];
            }
        };

        bool shapeIs (int n, int d) const noexcept
        {
            return sections == n && (int) std::count (bothPaths.begin(), bothPaths.begin() + sections, true) == d;
        }

        // run over n samples: in (i) gives sample i's lanes, out (i, y) takes its result. For
        // the section counts the stage has (2 and 3, with or without the delayed path's last
        // section), the states stay in registers and the passed-by lanes are known: the same
        // arithmetic in fewer instructions.
        template <typename In, typename Out>
        void runSamples (size_t n, In&& in, Out&& out) noexcept
        {
            if (shapeIs (2, 2))
                runFixed<2, 2> (n, in, out);
            else if (shapeIs (2, 1))
                runFixed<2, 1> (n, in, out);
            else if (shapeIs (3, 3))
                runFixed<3, 3> (n, in, out);
            else if (shapeIs (3, 2))
                runFixed<3, 2> (n, in, out);
            else
                for (size_t i = 0; i < n; ++i)
                    out (i, run (in (i)));
        }

        template <size_t N, size_t D, typename In, typename Out>
        void runFixed (size_t n, In& in, Out& out) noexcept
        {
            Fixed<N, D> f (*this);
            for (size_t i = 0; i < n; ++i)
                out (i, f.run (in (i)));
            f.keep (*this);
        }

        // The framework's snap to zero of its states after each block.
        void snapToZero() noexcept
        {
            for (int k = 0; k < sections; ++k)
            {
                auto& v = state[(size_t) k];
                v = (v < -1.0e-8f || v > 1.0e-8f) ? v : Lanes {};
            }
        }
    };

    // The up stage of a piece: store (i, y) takes sample i's lanes (left and right of the
    // two oversampled samples it becomes, the even one first).
    template <typename Store>
    void upSamples (const juce::dsp::AudioBlock<float>& piece, Store&& store) noexcept
    {
        const bool stereo = piece.getNumChannels() > 1;
        const float* l = piece.getChannelPointer (0);
        const float* r = stereo ? piece.getChannelPointer (1) : l;
        const auto kept = up.state; // a mono block leaves the right channel's states alone
        up.runSamples (piece.getNumSamples(), [&] (size_t i) { return Lanes { l[i], r[i], l[i], r[i] }; }, store);
        if (! stereo)
            keepRightLanes (up, kept);
        up.snapToZero();
    }

    // The down stage of a piece: load (i) gives the lanes of the two oversampled samples that
    // become sample i, laid out as upSamples stores them.
    template <typename Load>
    void downSamples (const juce::dsp::AudioBlock<float>& piece, Load&& load) noexcept
    {
        const bool stereo = piece.getNumChannels() > 1;
        float* outL = piece.getChannelPointer (0);
        float* outR = stereo ? piece.getChannelPointer (1) : nullptr;
        const auto kept = down.state;
        float dl = delayDown[0], dr = delayDown[1];
        down.runSamples (piece.getNumSamples(), load, [&] (size_t i, Lanes y) {
            outL[i] = (dl + y[0]) * 0.5f;
            dl = y[2];
            if (outR != nullptr)
                outR[i] = (dr + y[1]) * 0.5f;
            dr = y[3];
        });
        delayDown[0] = dl;
        if (stereo)
            delayDown[1] = dr;
        else
            keepRightLanes (down, kept);
        down.snapToZero();
    }

    // processInterleaved's piece for up and down stages of UN / DN sections (UD / DD on both
    // paths): the same arithmetic, sample by sample, as upSamples, fn and downSamples.
    template <size_t UN, size_t UD, size_t DN, size_t DD, typename Fn>
    void interleavedSideBySide (const juce::dsp::AudioBlock<float>& piece, size_t chunk, Fn& fn) noexcept
    {
        const size_t n = piece.getNumSamples();
        const bool stereo = piece.getNumChannels() > 1;
        float* l = piece.getChannelPointer (0);
        float* r = stereo ? piece.getChannelPointer (1) : l;
        float* lr = pairs.data();
        const auto keptUp = up.state, keptDown = down.state; // a mono block keeps the right lanes'
        typename Cascades::template Fixed<UN, UD> u (up);
        typename Cascades::template Fixed<DN, DD> d (down);
        float dl = delayDown[0], dr = delayDown[1];
        const auto upAt = [&] (size_t i) noexcept { vo::lanes::store (lr + 4 * i, u.run (Lanes { l[i], r[i], l[i], r[i] })); };
        const auto downAt = [&] (size_t i) noexcept {
            const Lanes y = d.run (vo::lanes::load (lr + 4 * i));
            l[i] = (dl + y[0]) * 0.5f;
            dl = y[2];
            if (stereo)
                r[i] = (dr + y[1]) * 0.5f;
            dr = y[3];
        };

        for (size_t i = 0; i < std::min (chunk, n); ++i)
            upAt (i);
        for (size_t from = 0; from < n; from += chunk)
        {
            const size_t len = std::min (chunk, n - from), next = from + len;
            const size_t nextLen = next < n ? std::min (chunk, n - next) : 0;
            fn (lr + 4 * from, factor * len);
            // This chunk goes down while the next one comes up (different samples of the piece).
            const size_t both = std::min (len, nextLen);
            for (size_t k = 0; k < both; ++k)
            {
                upAt (next + k);
                downAt (from + k);
            }
            for (size_t k = both; k < nextLen; ++k)
                upAt (next + k);
            for (size_t k = both; k < len; ++k)
                downAt (from + k);
        }

        u.keep (up);
        d.keep (down);
        delayDown[0] = dl;
        if (stereo)
        {
            delayDown[1] = dr;
        }
        else
        {
            keepRightLanes (up, keptUp);
            keepRightLanes (down, keptDown);
        }
        up.snapToZero();
        down.snapToZero();
    }

    juce::dsp::AudioBlock<float> processSamplesUp (const juce::dsp::AudioBlock<float>& piece) noexcept
    {
        float* outL = buffer.getWritePointer (0);
        float* outR = buffer.getWritePointer (1);
        upSamples (piece, [&] (size_t i, Lanes y) {
            outL[2 * i] = y[0];
            outR[2 * i] = y[1];
            outL[2 * i + 1] = y[2];
            outR[2 * i + 1] = y[3];
        });
        return juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, piece.getNumChannels()).getSubBlock (0, piece.getNumSamples() * factor);
    }

    void processSamplesDown (const juce::dsp::AudioBlock<float>& piece) noexcept
    {
        const float* inL = buffer.getReadPointer (0);
        const float* inR = piece.getNumChannels() > 1 ? buffer.getReadPointer (1) : inL;
        downSamples (piece, [&] (size_t i) { return Lanes { inL[2 * i], inR[2 * i], inL[2 * i + 1], inR[2 * i + 1] }; });
    }

    static void keepRightLanes (Cascades& c, const std::array<Lanes, Cascades::maxSections>& kept) noexcept
    {
        for (size_t k = 0; k < kept.size(); ++k)
        {
            c.state[k][1] = kept[k][1];
            c.state[k][3] = kept[k][3];
        }
    }

    Cascades up, down;
    std::array<float, 2> delayDown {};
    juce::AudioBuffer<float> buffer;
    std::vector<float> pairs; // processInterleaved's oversampled pairs
    double hostRate = 44100.0;
    size_t maxBlock = 512;
    int latency = 0;
    bool prepared = false;
};

namespace vo::fx
{
// The dry path that lines a unit's unprocessed signal up with its 2x stage (FxOversampler):
// a delay of one or two samples, then a first-order and a second-order all-pass whose phase
// follows the stage's within 1.1 degrees up to 0.42 x the host rate (the stage's filters are
// fixed in normalised frequency, so this holds at every rate; the coefficients were fitted to
// the stage's measured response). At low frequencies it delays by the stage's 2.34 samples;
// at 18 kHz and 44.1 kHz it is 191 degrees behind a plain 2-sample delay, as the stage is. So
// a partial mix of the stage's output with this path does not comb, and the path adds no
// latency to the 2 samples the units report. A second tuning follows the stage with a shaper
// that takes the mean over each step at the doubled rate (the clipper's anti-aliased hard
// clip: half an oversampled sample more, within 2.4 degrees).
//
// The all-pass sections forget their past within `historyLength` samples (below -150 dB),
// so a path that was passed by for a while (`remember` only) resumes exactly enough from
// the last input samples it remembers (`resume`), and so does a change of tuning.
class StageDryPath
{
public:
    static constexpr int historyLength = 32;

    struct Tuning
    {
        int delay;                  // 1 or 2 samples
        float firstOrder;           // (a + z^-1) / (1 + a z^-1)
        float second1, second2;     // (a2 + a1 z^-1 + z^-2) / (1 + a1 z^-1 + a2 z^-2)

        bool operator== (const Tuning&) const = default;
    };
    // Pole radius 0.56525 at 0.441064 x the rate.
    static constexpr Tuning stage { 1, 0.111429f, 1.053871f, 0.3195076f };
    // Pole radius 0.55 at 0.437286 x the rate.
    static constexpr Tuning stageWithStepMean { 2, 0.888133f, 1.0157006f, 0.3025f };

    void reset() noexcept { channels = {}; }

    // Another tuning: the state is rebuilt from the remembered input.
    void setTuning (const Tuning& t) noexcept
    {
        if (t == tuning)
            return;
        tuning = t;
        resume();
    }

    // n samples of channel ch (0 or 1) from in to out.
    void process (int ch, const float* in, float* out, int n) noexcept
    {
        auto& c = channels[(size_t) ch];
        run (c, in, out, n);
        remember (c, in, n);
    }

    // The path is passed by: only the last input samples are kept.
    void remember (int ch, const float* in, int n) noexcept { remember (channels[(size_t) ch], in, n); }

    // The state the path would have now, from the remembered input.
    void resume() noexcept
    {
        for (auto& c : channels)
        {
            const auto history = c.history;
            c = {};
            std::array<float, historyLength> unused;
            run (c, history.data(), unused.data(), historyLength);
            c.history = history;
        }
    }

private:
    struct Channel
    {
        float previous1 = 0.0f, previous2 = 0.0f, first = 0.0f, second1 = 0.0f, second2 = 0.0f;
        std::array<float, historyLength> history {}; // oldest first
    };

    void run (Channel& c, const float* in, float* out, int n) const noexcept
    {
        const auto [delay, a, a1, a2] = tuning;
        float p1 = c.previous1, p2 = c.previous2, s = c.first, s1 = c.second1, s2 = c.second2;
        for (int i = 0; i < n; ++i)
        {
            const float x = delay == 1 ? p1 : p2;
            p2 = p1;
            p1 = in[i];
            const float y1 = a * x + s;
            s = x - a * y1;
            const float y = a2 * y1 + s1;
            s1 = a1 * (y1 - y) + s2;
            s2 = y1 - a2 * y;
            out[i] = y;
        }
        c.previous1 = p1;
        c.previous2 = p2;
        c.first = flushTiny (s);
        c.second1 = flushTiny (s1);
        c.second2 = flushTiny (s2);
    }

    static float flushTiny (float x) noexcept { return std::abs (x) < 1.0e-15f ? 0.0f : x; }

    static void remember (Channel& c, const float* in, int n) noexcept
    {
        if (n >= historyLength)
        {
            std::copy (in + n - historyLength, in + n, c.history.begin());
            return;
        }
        std::copy (c.history.begin() + n, c.history.end(), c.history.begin());
        std::copy (in, in + n, c.history.end() - n);
    }

    Tuning tuning = stage;
    std::array<Channel, 2> channels {};
};
} // namespace vo::fx

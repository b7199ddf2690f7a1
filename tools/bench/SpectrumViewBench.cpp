// The spectrum view with noise playing: a new spectrum every frame, taken in (the outline
// rebuilt, the bins in each of the device's pixel columns merged) and painted at the design
// size, at 1x (argument 1) and 1.5x (2). The anchor rows draw the outline through every bin
// with the framework's own stroke and fill, as the view first did; `points` counts the
// outline's points in either. The last rows split a frame into taking the spectrum in,
// painting it (beside the framework's fill of the same paths) and the grid alone.
// The analyser's own rows: a frame of noise beside a frame of silence.
#include "engine/Analyser.h"
#include "gui/base/VoCLAF_Base.h"
#include "gui/routing/AnalyzDispPanel.h"

#include "core/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr int W = 734, H = 150;

// Spectra of white noise at the level the editor benchmark plays (+-0.5 on both channels),
// as the analyser averages them: a few of them, handed over in turn so each frame is new.
struct NoiseSpectra : SpectrumFeed
{
    NoiseSpectra()
    {
        Analyser<float> analyser;
        analyser.setUp (48000.0);
        analyser.stop();
        juce::Random random (47);
        std::vector<float> block (512);
        while ((int) spectra.size() < 8)
        {
            for (auto& s : block)
                s = (random.nextFloat() - 0.5f) + (random.nextFloat() - 0.5f);
            const float* channels[] = { block.data() };
            analyser.pushSum (channels, 1, (int) block.size());
            if (analyser.processPendingFrames() > 0)
                analyser.readNewSpectrum ([&] (const float* m, int n) { spectra.emplace_back (m, m + n); });
        }
        spectra.erase (spectra.begin(), spectra.begin() + 4); // from four averaged frames on
    }

    bool readNewSpectrum (const std::function<void (const float*, int)>& fn) override
    {
        const auto& s = spectra[(size_t) (next++ % spectra.size())];
        fn (s.data(), (int) s.size());
        return true;
    }
    float getSampleRate() const override { return 48000.0f; }
    int getFftSize() const override { return Analyser<float>::fftSize; }

    std::vector<std::vector<float>> spectra;
    size_t next = 0;
};

struct View
{
    explicit View (float s) : scale (s)
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&laf.get());
        display.feed = &feed;
        display.displayScale = [s] { return (double) s; };
        display.setSize (W, H);
        display.setVisible (true);
        image = juce::Image (juce::Image::ARGB, (int) std::ceil (W * s), (int) std::ceil (H * s), true,
                             juce::SoftwareImageType());
    }
    ~View() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    void paint()
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        display.paintEntireComponent (g, true);
    }

    float scale;
    juce::ScopedJuceInitialiser_GUI init;
    juce::SharedResourcePointer<VoCLAF_Base> laf;
    AudioPluginAudioProcessor processor;
    NoiseSpectra feed;
    AnalyzDispPanel display { processor.apvts };
    juce::Image image;
};

// The points of an outline as drawn.
double pointsOf (const juce::Path& outline)
{
    int n = 0;
    for (juce::Path::Iterator it (outline); it.next();)
        n += it.elementType == juce::Path::Iterator::lineTo ? 1 : 0;
    return (double) n;
}

float scaleOf (const benchmark::State& state)
{
    return state.range (0) == 1 ? 1.0f : 1.5f;
}

// A new spectrum taken in and painted, as each frame with noise playing.
void BM_SpectrumNewFrame (benchmark::State& state)
{
    View v (scaleOf (state));
    for (auto _ : state)
    {
        v.display.refresh();
        v.paint();
        benchmark::DoNotOptimize (v.image.getPixelAt (400, 100));
    }
    state.counters["points"] = pointsOf (v.display.getSpectrumFill().getPath());
}
BENCHMARK (BM_SpectrumNewFrame)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);

// The outline through every bin, stroked and filled by the framework, set on the same drawables.
void BM_SpectrumNewFrameEveryBinAnchor (benchmark::State& state)
{
    View v (scaleOf (state));
    auto& fill = const_cast<VoDrawablePath&> (v.display.getSpectrumFill());
    auto& line = const_cast<VoDrawablePath&> (v.display.getSpectrumLine());
    fill.frameworkFill = line.frameworkFill = true;
    for (auto _ : state)
    {
        juce::Path every, stroke;
        v.feed.readNewSpectrum (
            [&] (const float* m, int n)
            {
                const float binHz = v.feed.getSampleRate() / (float) v.feed.getFftSize();
                const auto pointOf = [&] (int i)
                {
                    const float x = (float) i * binHz > 0.01f ? AnalyzDispPanel::xForFrequency ((float) i * binHz, W) : 0.0f;
                    return juce::Point<float> (x, AnalyzDispPanel::yForMagnitude (m[i], H));
                };
                // No bin lies right of an endless width.
                AnalyzDispPanel::addBins (every, n, std::numeric_limits<float>::infinity(), pointOf);
            });
        for (auto corner : { juce::Point<float> (W, H), juce::Point<float> (0, H), juce::Point<float> (0, 0) })
            every.lineTo (corner);
        juce::PathStrokeType (AnalyzDispPanel::lineThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
            .createStrokedPath (stroke, every);
        every.closeSubPath();
        fill.setPath (every);
        line.setPath (stroke);
        v.paint();
        benchmark::DoNotOptimize (v.image.getPixelAt (400, 100));
    }
    state.counters["points"] = pointsOf (fill.getPath());
}
BENCHMARK (BM_SpectrumNewFrameEveryBinAnchor)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);

// Silence: the analyser announces the same spectrum of zeros every frame.
void BM_SpectrumSilentFrame (benchmark::State& state)
{
    View v (1.0f);
    for (auto& spectrum : v.feed.spectra)
        std::fill (spectrum.begin(), spectrum.end(), 0.0f);
    v.display.refresh();
    for (auto _ : state)
    {
        v.display.refresh();
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_SpectrumSilentFrame)->Unit (benchmark::kMicrosecond);

// The analyser's work per frame (2048 new samples at 48 kHz): noise, and silence once the
// averaged spectra are silent (announced without the transform).
void BM_AnalyserFrame (benchmark::State& state)
{
    Analyser<float> analyser;
    analyser.setUp (48000.0);
    analyser.stop();
    std::vector<float> block (2048, 0.0f);
    juce::Random random (47);
    const bool noise = state.range (0) == 1;
    const float* channels[] = { block.data() };
    for (auto _ : state)
    {
        if (noise)
            for (auto& s : block)
                s = random.nextFloat() - 0.5f;
        analyser.pushSum (channels, 1, (int) block.size());
        benchmark::DoNotOptimize (analyser.processPendingFrames());
        analyser.readNewSpectrum ([] (const float* m, int) { benchmark::DoNotOptimize (m[0]); });
    }
}
BENCHMARK (BM_AnalyserFrame)->ArgName ("noise")->Arg (1)->Arg (0)->Unit (benchmark::kMicrosecond);

// The parts of a frame: taking a spectrum in, painting it, the grid alone under it.
void BM_SpectrumTakeIn (benchmark::State& state)
{
    View v (scaleOf (state));
    for (auto _ : state)
    {
        v.display.refresh();
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_SpectrumTakeIn)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);

// A spectrum taken in once, then painted every round: by the view's own fill, or by the
// framework's fill of the same paths (the same pixels).
void paintRounds (benchmark::State& state, bool frameworkFill)
{
    View v (scaleOf (state));
    const_cast<VoDrawablePath&> (v.display.getSpectrumFill()).frameworkFill = frameworkFill;
    const_cast<VoDrawablePath&> (v.display.getSpectrumLine()).frameworkFill = frameworkFill;
    v.display.refresh();
    for (auto _ : state)
    {
        v.paint();
        benchmark::DoNotOptimize (v.image.getPixelAt (400, 100));
    }
}

void BM_SpectrumPaintOnly (benchmark::State& state)
{
    paintRounds (state, false);
}
BENCHMARK (BM_SpectrumPaintOnly)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);

void BM_SpectrumPaintOnlyFrameworkFillAnchor (benchmark::State& state)
{
    paintRounds (state, true);
}
BENCHMARK (BM_SpectrumPaintOnlyFrameworkFillAnchor)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);

void BM_SpectrumGridOnly (benchmark::State& state)
{
    View v (scaleOf (state));
    const_cast<VoDrawablePath&> (v.display.getSpectrumFill()).setVisible (false);
    const_cast<VoDrawablePath&> (v.display.getSpectrumLine()).setVisible (false);
    for (auto _ : state)
    {
        v.paint();
        benchmark::DoNotOptimize (v.image.getPixelAt (400, 100));
    }
}
BENCHMARK (BM_SpectrumGridOnly)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
} // namespace

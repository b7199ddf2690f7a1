// The editor's snapshot blur: our stack blur against the framework's convolution kernel
// (a Gaussian of comparable reach) on a design-size ARGB snapshot.
#include "gui/base/VoStackBlur.h"

#include <benchmark/benchmark.h>

namespace
{
// Fills the image opaque and then draws 200 random 40 x 20 rectangles, also opaque. The fixed seed
// of 7 gives both blur rows the same picture at a given size.
juce::Image makeSnapshot (int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff303335));
    juce::Random rng (7);
    for (int i = 0; i < 200; ++i)
    {
        g.setColour (juce::Colour (rng.nextInt()).withAlpha (1.0f));
        g.fillRect (rng.nextInt (w), rng.nextInt (h), 40, 20);
    }
    return image;
}

void BM_StackBlurRadius6 (benchmark::State& state)
{
    const auto source = makeSnapshot ((int) state.range (0), (int) state.range (1));
    for (auto _ : state)
    {
        // Each iteration blurs a fresh copy, so it never blurs an already blurred image; the copy
        // is timed in both rows.
        auto image = source.createCopy();
        VoStackBlur::apply (image, 6);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }
}
BENCHMARK (BM_StackBlurRadius6)->Args ({ 1276, 836 })->Args ({ 5104, 3344 })->Unit (benchmark::kMillisecond);

void BM_ConvolutionKernelGaussian13 (benchmark::State& state)
{
    const auto source = makeSnapshot ((int) state.range (0), (int) state.range (1));
    // Thirteen taps span 2 * 6 + 1 pixels, the same reach as the stack blur's radius of 6.
    juce::ImageConvolutionKernel kernel (13);
    kernel.createGaussianBlur (3.0f);
    for (auto _ : state)
    {
        auto image = source.createCopy();
        kernel.applyToImage (image, source, image.getBounds());
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }
}
BENCHMARK (BM_ConvolutionKernelGaussian13)->Args ({ 1276, 836 })->Unit (benchmark::kMillisecond);
} // namespace

#include "VoStackBlur.h"

#include <vector>

namespace
{
// Blurs one line of `count` pixels, `channels` bytes each, `stride` bytes apart.
void blurLine (juce::uint8* line, int count, int stride, int channels, int radius,
               std::vector<juce::uint32>& src, std::vector<juce::uint32>& stack)
{
    const int div = 2 * radius + 1;
    const juce::uint32 weightSum = (juce::uint32) ((radius + 1) * (radius + 1));

    for (int c = 0; c < channels; ++c)
    {
        for (int i = 0; i < count; ++i)
            src[(size_t) i] = line[(size_t) (i * stride + c)];

        juce::uint32 sum = 0, sumIn = 0, sumOut = 0;
        for (int i = -radius; i <= radius; ++i)
        {
            const auto px = src[(size_t) juce::jlimit (0, count - 1, i)];
            stack[(size_t) (i + radius)] = px;
            sum += px * (juce::uint32) (radius + 1 - std::abs (i));
            if (i <= 0)
                sumOut += px;
            else
                sumIn += px;
        }

        int sp = radius;
        for (int x = 0; x < count; ++x)
        {
            line[(size_t) (x * stride + c)] = (juce::uint8) (sum / weightSum);

            sum -= sumOut;
            const int start = (sp + div - radius) % div;
            sumOut -= stack[(size_t) start];
            stack[(size_t) start] = src[(size_t) juce::jmin (x + radius + 1, count - 1)];
            sumIn += stack[(size_t) start];
            sum += sumIn;

            sp = (sp + 1) % div;
            sumOut += stack[(size_t) sp];
            sumIn -= stack[(size_t) sp];
        }
    }
}
} // namespace

void VoStackBlur::apply (juce::Image& image, int radius)
{
    if (radius <= 0 || ! image.isValid())
        return;
    radius = juce::jmin (radius, maxRadius);

    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    const int w = data.width, h = data.height;
    const int channels = data.pixelStride; // 4 ARGB, 3 RGB, 1 single channel

    std::vector<juce::uint32> src ((size_t) juce::jmax (w, h)), stack ((size_t) (2 * radius + 1));

    for (int y = 0; y < h; ++y)
        blurLine (data.getLinePointer (y), w, data.pixelStride, channels, radius, src, stack);

    for (int x = 0; x < w; ++x)
        blurLine (data.getPixelPointer (x, 0), h, data.lineStride, channels, radius, src, stack);
}

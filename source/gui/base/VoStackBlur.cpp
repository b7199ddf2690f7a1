/*
 * Blurs an image in place: apply caps the radius, locks the pixels read-write and picks the
 * channel count from the pixel stride, then blurImage blurs each row and afterwards all columns at
 * once. Each pass keeps, per channel, a triangle-weighted sum, the sum of the window's newer half,
 * and the sum of its older half with the centre, so each step costs a few additions whatever the
 * radius.
 */
#include "VoStackBlur.h"

#include <algorithm>
#include <vector>

namespace
{
// sum / weightSum by a multiply and shift: exact for every sum a line can reach
// (below 256 x weightSum) while weightSum stays below 2^16, that is radius <= 254.
struct Divider
{
    // The +1 rounds the reciprocal up so the truncating shift never falls one short: weightSum 4
    // gives mul 2^38 + 1, and sum 8 gives (2^41 + 8) >> 40 = 2.
    explicit Divider (juce::uint32 weightSum) : mul (((juce::uint64) 1 << 40) / weightSum + 1) {}
    juce::uint8 operator() (juce::uint32 sum) const noexcept { return (juce::uint8) (((juce::uint64) sum * mul) >> 40); }
    juce::uint64 mul;
};

// Blurs one line of `count` pixels of N channels, `stride` bytes apart, all channels in
// one sweep. `src` holds count x N values, `stack` (2 radius + 1) x N.
template <int N>
void blurLine (juce::uint8* line, int count, int stride, int radius, juce::uint32* src, juce::uint32* stack)
{
    // The weights radius + 1 - |i| sum to (radius + 1)^2: radius 2 gives 1, 2, 3, 2, 1 = 9.
    const int div = 2 * radius + 1;
    const Divider divide ((juce::uint32) ((radius + 1) * (radius + 1)));

    // The line is copied out first because the sweep writes results over it while still reading
    // pixels ahead of x.
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < N; ++c)
            src[i * N + c] = line[(size_t) (i * stride + c)];

    juce::uint32 sum[N] {}, sumIn[N] {}, sumOut[N] {};
    for (int i = -radius; i <= radius; ++i)
    {
        const auto* px = src + juce::jlimit (0, count - 1, i) * N;
        auto* slot = stack + (i + radius) * N;
        const auto weight = (juce::uint32) (radius + 1 - std::abs (i));
        for (int c = 0; c < N; ++c)
        {
            slot[c] = px[c];
            sum[c] += px[c] * weight;
            (i <= 0 ? sumOut[c] : sumIn[c]) += px[c];
        }
    }

    // sp is the ring slot of the centre pixel; the slot radius behind it holds pixel x - radius.
    int sp = radius;
    for (int x = 0; x < count; ++x)
    {
        auto* out = line + (size_t) (x * stride);
        const int start = (sp + div - radius) % div;
        auto* oldest = stack + start * N;
        const auto* incoming = src + juce::jmin (x + radius + 1, count - 1) * N;
        sp = (sp + 1) % div;
        const auto* centre = stack + sp * N;

        for (int c = 0; c < N; ++c)
        {
            // The result is taken first. Subtracting sumOut then lowers each older weight by one,
            // the oldest slot is refilled with the incoming pixel, adding sumIn raises each newer
            // weight by one, and the new centre passes from sumIn to sumOut.
            out[c] = divide (sum[c]);
            sum[c] -= sumOut[c];
            sumOut[c] -= oldest[c];
            oldest[c] = incoming[c];
            sumIn[c] += incoming[c];
            sum[c] += sumIn[c];
            sumOut[c] += centre[c];
            sumIn[c] -= centre[c];
        }
    }
}

// The vertical pass, row by row for all columns at once, so the image is read and written
// in memory order. Row h - 1 is copied first: the clamped bottom edge reads it after it
// has been overwritten.
template <int N>
void blurColumns (juce::Image::BitmapData& data, int radius)
{
    const int w = data.width, h = data.height, stride = data.pixelStride;
    const int div = 2 * radius + 1;
    const Divider divide ((juce::uint32) ((radius + 1) * (radius + 1)));
    const size_t n = (size_t) w * N;

    // The ring holds div whole rows: a 1000-pixel-wide ARGB image at radius 254 needs 4000 x 509
    // values, about 8 MB.
    std::vector<juce::uint32> sum (n), sumIn (n), sumOut (n), stack (n * (size_t) div), lastRow (n);

    const auto copyRow = [&] (int y, juce::uint32* dst)
    {
        const auto* line = data.getLinePointer (y);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < N; ++c)
                dst[x * N + c] = line[x * stride + c];
    };
    copyRow (h - 1, lastRow.data());
    const auto readRow = [&] (int y, juce::uint32* dst)
    {
        if (y >= h - 1)
            std::copy (lastRow.begin(), lastRow.end(), dst);
        else
            copyRow (y, dst);
    };

    for (int i = -radius; i <= radius; ++i)
    {
        auto* slot = stack.data() + (size_t) (i + radius) * n;
        readRow (juce::jlimit (0, h - 1, i), slot);
        const auto weight = (juce::uint32) (radius + 1 - std::abs (i));
        for (size_t v = 0; v < n; ++v)
        {
            sum[v] += slot[v] * weight;
            (i <= 0 ? sumOut[v] : sumIn[v]) += slot[v];
        }
    }

    int sp = radius;
    for (int y = 0; y < h; ++y)
    {
        auto* line = data.getLinePointer (y);
        auto* oldest = stack.data() + (size_t) ((sp + div - radius) % div) * n;
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < N; ++c)
            {
                const auto v = (size_t) (x * N + c);
                line[x * stride + c] = divide (sum[v]);
                sum[v] -= sumOut[v];
                sumOut[v] -= oldest[v];
            }

        // The incoming row goes straight into the oldest slot, which the loop above has already
        // taken out of sumOut.
        readRow (juce::jmin (y + radius + 1, h - 1), oldest);
        sp = (sp + 1) % div;
        const auto* centre = stack.data() + (size_t) sp * n;
        for (size_t v = 0; v < n; ++v)
        {
            sumIn[v] += oldest[v];
            sum[v] += sumIn[v];
            sumOut[v] += centre[v];
            sumIn[v] -= centre[v];
        }
    }
}

template <int N>
void blurImage (juce::Image::BitmapData& data, int radius)
{
    const int w = data.width;
    std::vector<juce::uint32> src ((size_t) w * N), stack ((size_t) (2 * radius + 1) * N);

    for (int y = 0; y < data.height; ++y)
        blurLine<N> (data.getLinePointer (y), w, data.pixelStride, radius, src.data(), stack.data());

    blurColumns<N> (data, radius);
}
} // namespace

void VoStackBlur::apply (juce::Image& image, int radius)
{
    if (radius <= 0 || ! image.isValid())
        return;
    // Capping keeps weightSum at most 255^2 = 65025, inside the Divider's exact range.
    radius = juce::jmin (radius, maxRadius);

    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    // Any other stride asserts in a debug build and leaves the image unchanged.
    switch (data.pixelStride) // 4 ARGB, 3 RGB, 1 single channel
    {
        case 4: blurImage<4> (data, radius); break;
        case 3: blurImage<3> (data, radius); break;
        case 1: blurImage<1> (data, radius); break;
        default: jassertfalse; break;
    }
}

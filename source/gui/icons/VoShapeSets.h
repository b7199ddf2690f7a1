#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

// The shape previews computed at run time: wave shapes, gate-sequencer directions and
// 2-D LFO figures. Each set is built once by its constructor, in a 100 x 100 box with y
// growing downwards, and never changed; hold one shared instance through
// juce::SharedResourcePointer. Readers copy a path and fit it into their own box.

class VoStepWaveData
{
public:
    static constexpr int numEntries = 40;

    VoStepWaveData();

    // Entry `index`, clamped to 0..39.
    const juce::Path& get (int index) const noexcept;

    enum class Half
    {
        left,
        right
    };

    // Curve template: a new sub-path at the bottom of the span, then one segment to each
    // sample (x0 + s t, y + h (1 - k f(t))) with t = 0.01 i for i = first..last; k is 1, or
    // 0.5 for a half-height curve. `fn` takes i and returns f.
    template <typename Fn>
    static void addCurve (juce::Path& path, juce::Rectangle<float> r, float x0, float span, bool halfHeight,
                          int first, int last, Fn&& fn)
    {
        const float k = halfHeight ? 0.5f : 1.0f;
        path.startNewSubPath (x0, r.getBottom());
        for (int i = first; i <= last; ++i)
        {
            const float t = 0.01f * (float) i;
            path.lineTo (x0 + span * t, r.getY() + r.getHeight() * (1.0f - k * fn (i)));
        }
    }

    static void createSin (juce::Path&, juce::Rectangle<float> box, bool halfHeight, Half);
    static void createSin2 (juce::Path&, juce::Rectangle<float> box, bool halfHeight); // right half
    static void createFat (juce::Path&, juce::Rectangle<float> box, bool halfHeight, Half);
    static void createBw (juce::Path&, juce::Rectangle<float> box, bool halfHeight, Half);
    static void createHtri (juce::Path&, juce::Rectangle<float> box, bool halfHeight, Half);
    static void createSinCos (juce::Path&, juce::Rectangle<float> box, int n);

    const juce::Rectangle<float> box { 0.0f, 0.0f, 100.0f, 100.0f };

private:
    std::vector<juce::Path> paths;
};

class VoGateDirData
{
public:
    static constexpr int numOrders = 4;
    static constexpr int numIcons = 10;
    using Order = std::array<int, 16>;

    VoGateDirData();

    // Step order 1..4 (clamped): the 16 cells of the 4 x 4 grid, numbered row by row.
    static const Order& order (int number) noexcept;

    // Icon `index`, clamped to 0..9.
    const juce::Path& get (int index) const noexcept;

private:
    std::vector<juce::Path> icons;
};

class VoTdWaveData
{
public:
    static constexpr int numEntries = 6;

    VoTdWaveData();

    // Figure `index`, clamped to 0..5.
    const juce::Path& get (int index) const noexcept;

private:
    std::vector<juce::Path> paths;
};

// The centre lines of the seven step shapes (0 flat, 1 down, 2 down curve, 3 down curve 2,
// 4 up, 5 up curve, 6 up curve 2) in a 100 x 100 box; `index` is clamped to 0..6.
namespace VoStepShapes
{
inline constexpr int numShapes = 7;
juce::Path centreLine (int index);
} // namespace VoStepShapes

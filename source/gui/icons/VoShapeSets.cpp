/*
 * Builds the icon path tables: step waveforms, gate-direction icons with their step orders, 2-D
 * LFO figure outlines and the centre lines of the seven step shapes. Each table is filled once, in
 * a fixed index order, and each get clamps its index. An out-of-range index therefore returns the
 * first or the last entry. Polylines and arrows use 0..100 coordinates.
 */
#include "VoShapeSets.h"

#include "TwodLfoShapeHelper.h"
#include "VoIconPaths.h"

#include <cmath>

using juce::Path;
using juce::Rectangle;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// A half sine over i 0..100: 0 at both ends and 1 at i = 50.
float hump (int i) { return std::sin (pi * 0.01f * (float) i); }
// Rises linearly to 1 at i = 50 and falls back to 0 at 100; i = 25 gives 0.5.
float triangle (int i)
{
    const float t = 0.01f * (float) i;
    return t <= 0.5f ? 2.0f * t : 2.0f - 2.0f * t;
}
// The sine to the 16th power, a narrow spike that is only about 0.004 at i = 25.
float pulse (int i) { return std::pow (std::sin (pi * 0.01f * (float) i), 16.0f); }
// A power below 1 flattens the top of the hump; i = 1 and 98 are halved and i = 99 is forced to 0.
float fatHump (int i)
{
    const float c = (i == 1 || i == 98) ? 0.5f : (i == 99 ? 0.0f : 1.0f);
    return c * std::pow (std::sin (pi * 0.01f * (float) i), 0.34482756f);
}
// A sum of cosines that is 0 at t = 0 (0.425 − 0.5 + 0.075) and 1 at t = 0.5.
float window (int i)
{
    const float t = 0.01f * (float) i;
    return 0.425f - 0.5f * std::cos (2.0f * pi * t) + 0.075f * std::cos (4.0f * pi * t);
}
// A raised cosine over 0..99, damped by the distance from the middle; near i = 49 it is about
// 0.975.
float peak (int i)
{
    return 0.5f * (1.0f - std::cos (2.0f * pi * (float) i / 99.0f))
           * std::exp (-2.5f * (float) std::abs (99 - 2 * i) / 99.0f);
}

using Half = VoStepWaveData::Half;

// Draws `fn` across one half of the box, the left half from its x and the right half from its
// middle; halfHeight is passed on unchanged.
template <typename Fn>
void halfCurve (Path& p, Rectangle<float> r, bool halfHeight, Half side, int first, int last, Fn&& fn)
{
    const float span = 0.5f * r.getWidth();
    const float x0 = side == Half::left ? r.getX() : r.getX() + span;
    VoStepWaveData::addCurve (p, r, x0, span, halfHeight, first, last, fn);
}

template <typename Fn>
void fullCurve (Path& p, Rectangle<float> r, int first, int last, Fn&& fn)
{
    VoStepWaveData::addCurve (p, r, r.getX(), r.getWidth(), false, first, last, fn);
}

Path polyline (std::initializer_list<juce::Point<float>> points)
{
    Path p;
    VoIcons::addPolyline (p, points);
    return p;
}

// Keeps the bounds of a pair of half-height curves at the full height of the box.
void addMarker (Path& p) { p.addRectangle (50.0f, 0.0f, 0.0f, 0.0f); }
} // namespace

void VoStepWaveData::createSin (Path& p, Rectangle<float> r, bool halfHeight, Half side)
{
    halfCurve (p, r, halfHeight, side, 1, 100, hump);
}

// Always the right half; the left half of the pulse is drawn with halfCurve directly.
void VoStepWaveData::createSin2 (Path& p, Rectangle<float> r, bool halfHeight)
{
    halfCurve (p, r, halfHeight, Half::right, 1, 100, pulse);
}

// Fat, window and peak sample i over 0..99, whereas hump samples 1..100.
void VoStepWaveData::createFat (Path& p, Rectangle<float> r, bool halfHeight, Half side)
{
    halfCurve (p, r, halfHeight, side, 0, 99, fatHump);
}

void VoStepWaveData::createBw (Path& p, Rectangle<float> r, bool halfHeight, Half side)
{
    halfCurve (p, r, halfHeight, side, 0, 99, window);
}

void VoStepWaveData::createHtri (Path& p, Rectangle<float> r, bool halfHeight, Half side)
{
    halfCurve (p, r, halfHeight, side, 0, 99, peak);
}

// n picks the power 2^(n + 1), from 2 to 16. The curve starts at the bottom and reaches the top
// where c^power is 0.5, near i = 79 for n = 0 and near i = 29 for n = 3. It then comes back down.
void VoStepWaveData::createSinCos (Path& p, Rectangle<float> r, int n)
{
    const float power = std::exp2 ((float) (n + 1));
    p.startNewSubPath (r.getX(), r.getBottom());
    for (int i = 0; i < 100; ++i)
    {
        const float c = i == 0 ? 1.0f : std::cos (0.01f * (float) i);
        const float x = r.getX() + 0.01f * (float) i * r.getWidth();
        p.lineTo (x, r.getY() + r.getHeight() * (1.0f - std::sin (pi * std::pow (c, power))));
    }
}

VoStepWaveData::VoStepWaveData()
{
    const auto r = box;
    paths.resize (numEntries);
    auto& e = paths;

    // Humps, triangles and pulses: full, two halves, left half low, right half low.
    const auto pairs = [&] (int base, auto fn, auto&& left, auto&& right)
    {
        fullCurve (e[(size_t) base], r, 1, 100, fn);
        left (e[(size_t) base + 1], false);
        right (e[(size_t) base + 1], false);
        left (e[(size_t) base + 2], true);
        right (e[(size_t) base + 2], false);
        left (e[(size_t) base + 3], false);
        right (e[(size_t) base + 3], true);
    };
    // Entries 0..3 are humps, 4..7 triangles and 8..11 pulses; the pulses' right halves come from
    // createSin2.
    pairs (
        0, hump, [&] (Path& p, bool low) { createSin (p, r, low, Half::left); },
        [&] (Path& p, bool low) { createSin (p, r, low, Half::right); });
    pairs (
        4, triangle, [&] (Path& p, bool low) { halfCurve (p, r, low, Half::left, 1, 100, triangle); },
        [&] (Path& p, bool low) { halfCurve (p, r, low, Half::right, 1, 100, triangle); });
    pairs (
        8, pulse, [&] (Path& p, bool low) { halfCurve (p, r, low, Half::left, 1, 100, pulse); },
        [&] (Path& p, bool low) { createSin2 (p, r, low); });

    // Entries 12..23 are polylines in pairs, each odd entry being the even one flipped top to
    // bottom. 12 and 13 are straight ramps, 14 and 15 kinked ramps, 16..21 stairs of one, two and
    // three steps, and 22 and 23 ramps with flat ends.
    e[12] = polyline ({ { 0, 100 }, { 100, 0 } });
    e[13] = polyline ({ { 0, 0 }, { 100, 100 } });
    e[14] = polyline ({ { 0, 100 }, { 35, 35 }, { 65, 65 }, { 100, 0 } });
    e[15] = polyline ({ { 0, 0 }, { 35, 65 }, { 65, 35 }, { 100, 100 } });
    e[16] = polyline ({ { 0, 100 }, { 50, 100 }, { 50, 0 }, { 100, 0 } });
    e[17] = polyline ({ { 0, 0 }, { 50, 0 }, { 50, 100 }, { 100, 100 } });
    e[18] = polyline ({ { 0, 100 }, { 33.33f, 100 }, { 33.33f, 50 }, { 66.66f, 50 }, { 66.66f, 0 }, { 100, 0 } });
    e[19] = polyline ({ { 0, 0 }, { 33.33f, 0 }, { 33.33f, 50 }, { 66.66f, 50 }, { 66.66f, 100 }, { 100, 100 } });
    e[20] = polyline ({ { 0, 100 }, { 25, 100 }, { 25, 66.66f }, { 50, 66.66f }, { 50, 33.33f }, { 75, 33.33f },
                        { 75, 0 }, { 100, 0 } });
    e[21] = polyline ({ { 0, 0 }, { 25, 0 }, { 25, 33.33f }, { 50, 33.33f }, { 50, 66.66f }, { 75, 66.66f },
                        { 75, 100 }, { 100, 100 } });
    e[22] = polyline ({ { 0, 100 }, { 33.33f, 100 }, { 66.66f, 0 }, { 100, 0 } });
    e[23] = polyline ({ { 0, 0 }, { 33.33f, 0 }, { 66.66f, 100 }, { 100, 100 } });

    // Rows of halves from 27 on: both low (with the height marker), left low, both full.
    const auto halves = [&] (int base, auto&& make)
    {
        make (e[(size_t) base], true, Half::left);
        make (e[(size_t) base], true, Half::right);
        addMarker (e[(size_t) base]);
        make (e[(size_t) base + 1], true, Half::left);
        make (e[(size_t) base + 1], false, Half::right);
        make (e[(size_t) base + 2], false, Half::left);
        make (e[(size_t) base + 2], false, Half::right);
    };

    // The hump row keeps its right half at full height in its first entry.
    createSin (e[24], r, true, Half::left);
    createSin (e[24], r, false, Half::right);
    addMarker (e[24]);
    // Entry 25 mirrors 24, with the left half full and the right half low; 26 has both halves
    // full.
    createSin (e[25], r, false, Half::left);
    createSin (e[25], r, true, Half::right);
    createSin (e[26], r, false, Half::left);
    createSin (e[26], r, false, Half::right);

    // Fat humps fill 27..29, windows 30..32 and peaks 33..35.
    halves (27, [&] (Path& p, bool low, Half side) { createFat (p, r, low, side); });
    halves (30, [&] (Path& p, bool low, Half side) { createBw (p, r, low, side); });
    halves (33, [&] (Path& p, bool low, Half side) { createHtri (p, r, low, side); });

    // Entries 36..39 are createSinCos with powers 2, 4, 8 and 16.
    for (int n = 0; n < 4; ++n)
        createSinCos (e[(size_t) (36 + n)], r, n);
}

const Path& VoStepWaveData::get (int index) const noexcept
{
    // Clamped: -3 returns entry 0, and any index past the end returns the last entry.
    return paths[(size_t) juce::jlimit (0, numEntries - 1, index)];
}

//==============================================================================
namespace
{
// Each order is a permutation of 0..15. Order 2 is order 1 with every v turned into 4 (v / 4) + 3
// − v % 4, and order 4 is order 3 turned the same way, for example 0 ↔ 3 and 7 ↔ 4.
const std::array<VoGateDirData::Order, VoGateDirData::numOrders> stepOrders { {
    { 0, 1, 2, 3, 7, 11, 15, 14, 13, 12, 8, 4, 5, 6, 10, 9 },
    { 3, 2, 1, 0, 4, 8, 12, 13, 14, 15, 11, 7, 6, 5, 9, 10 },
    { 0, 4, 8, 12, 13, 14, 15, 11, 7, 3, 2, 1, 5, 9, 10, 6 },
    { 3, 7, 11, 15, 14, 13, 12, 8, 4, 0, 1, 2, 6, 10, 9, 5 },
} };

// Outlines the centre polyline at `width`, adds a triangular arrowhead and then outlines the whole
// shape at 2 units, so the icon is a hollow border.
Path gateIcon (std::initializer_list<juce::Point<float>> centre, float width, juce::Point<float> a,
               juce::Point<float> b, juce::Point<float> c)
{
    auto shape = VoIcons::strokeOutline (polyline (centre), width);
    shape.addTriangle (a, b, c);
    return VoIcons::strokeOutline (shape, 2.0f);
}

// Flips x to 70 − x and leaves y alone: 15 goes to 55 and 85 to −15.
void mirror (Path& p) { p.applyTransform (juce::AffineTransform (-1.0f, 0.0f, 70.0f, 0.0f, 1.0f, 0.0f)); }

void turnAboutCentre (Path& p, float angle)
{
    const auto centre = p.getBounds().getCentre();
    p.applyTransform (juce::AffineTransform::rotation (angle, centre.x, centre.y));
}
} // namespace

const VoGateDirData::Order& VoGateDirData::order (int number) noexcept
{
    // Numbers are 1-based and clamped: 0 gives order 1 and 7 gives order 4.
    return stepOrders[(size_t) juce::jlimit (1, numOrders, number) - 1];
}

VoGateDirData::VoGateDirData()
{
    // Each arrowhead's tip is the polyline's last point: for rows it points right, for columns
    // down, and for snake and spiral left.
    const auto rows = gateIcon ({ { 15, 20 }, { 85, 20 }, { 15, 50 }, { 85, 50 }, { 15, 80 }, { 85, 80 } }, 4.0f,
                                { 85, 80 }, { 72.4f, 87.8f }, { 72.4f, 72.2f });
    const auto columns = gateIcon ({ { 15, 20 }, { 15, 80 }, { 50, 20 }, { 50, 80 }, { 85, 20 }, { 85, 80 } }, 4.0f,
                                   { 85, 80 }, { 71, 68 }, { 99, 68 });
    const auto snake = gateIcon (
        { { 15, 20 }, { 85, 20 }, { 85, 40 }, { 15, 40 }, { 15, 60 }, { 85, 60 }, { 85, 80 }, { 15, 80 } }, 4.0f,
        { 15, 80 }, { 29, 68 }, { 29, 92 });
    const auto spiral = gateIcon ({ { 23.75f, 8.75f },
                                    { 76.25f, 8.75f },
                                    { 76.25f, 61.25f },
                                    { 23.75f, 61.25f },
                                    { 23.75f, 26.25f },
                                    { 58.75f, 26.25f },
                                    { 58.75f, 43.75f },
                                    { 32.5f, 43.75f } },
                                  3.0f, { 32.5f, 43.75f }, { 41.6f, 35.0f }, { 41.6f, 52.5f });

    // Icons 0..5 alternate each base with its mirror: rows, columns, snake.
    for (const auto* base : { &rows, &columns, &snake })
    {
        icons.push_back (*base);
        icons.push_back (*base);
        mirror (icons.back());
    }

    // The spiral fills icons 6..9: plain, mirrored, mirrored and turned by 1.5π, and turned by
    // 0.5π.
    icons.push_back (spiral);
    icons.push_back (spiral);
    mirror (icons.back());
    icons.push_back (spiral);
    mirror (icons.back());
    turnAboutCentre (icons.back(), 1.5f * pi);
    icons.push_back (spiral);
    turnAboutCentre (icons.back(), 0.5f * pi);
}

const Path& VoGateDirData::get (int index) const noexcept
{
    return icons[(size_t) juce::jlimit (0, numIcons - 1, index)];
}

//==============================================================================
VoTdWaveData::VoTdWaveData()
{
    // Each figure is drawn 100 × 100 with no offset, shape 0 and size 1, then made into a 1-unit
    // outline so that it can be filled.
    for (int k = 0; k < numEntries; ++k)
    {
        Path figure;
        TwodLfoShapeHelper::createShapePath (figure, k, 100.0f, 100.0f, 0.0f, 0.0f, 1.0f);
        paths.push_back (VoIcons::strokeOutline (figure, 1.0f));
    }
}

const Path& VoTdWaveData::get (int index) const noexcept
{
    return paths[(size_t) juce::jlimit (0, numEntries - 1, index)];
}

//==============================================================================
juce::Path VoStepShapes::centreLine (int index)
{
    Path p;
    // The index order matches the chooser buttons 0..6: flat, then three down shapes from top-left
    // to bottom-right, then three up shapes from bottom-left to top-right. The index is clamped,
    // so 9 draws shape 6.
    switch (juce::jlimit (0, numShapes - 1, index))
    {
        case 0: p.startNewSubPath (0, 48.5f); p.lineTo (100, 48.5f); break;
        case 1: p.startNewSubPath (0, 0); p.lineTo (100, 100); break;
        case 2: p.startNewSubPath (0, 0); p.quadraticTo (0, 80, 100, 100); break;
        case 3: p.startNewSubPath (0, 0); p.quadraticTo (100, 20, 100, 100); break;
        case 4: p.startNewSubPath (0, 100); p.lineTo (100, 0); break;
        case 5: p.startNewSubPath (0, 100); p.quadraticTo (100, 80, 100, 0); break;
        default: p.startNewSubPath (0, 100); p.quadraticTo (0, 20, 100, 0); break;
    }
    return p;
}

#pragma once

// The curved segment of a drawn shaper shape, shared by the shaper source, which plays it,
// and the shaper displays, which draw it. A segment runs from (x0, y0) to (x1, y1) and is
// bent by k in -1..1: 0 is straight, k > 0 starts slowly and ends steeply (an exponential
// rise), k < 0 is its mirror image. The source passes positions in thousandths of a cycle,
// the displays pass pixels; a segment is at least one unit wide.
//
// The bend stays finite over -1..1 only (at k = 1 the exponent gain is about 50.7; just
// above 1.05 it diverges), so bends are limited to that range, NaN reads 0, and x is taken
// within the segment. Stateless and real-time safe.
struct CurveShaper
{
    static constexpr float maxBend = 1.0f;
    // Bends smaller than this give a straight segment.
    static constexpr float straightBelow = 0.001f;

    // The bend of a stored curve value v (-1..1): sign(v) x (3v^2 - 2|v|^3), so 0, +-0.5 and
    // +-1 stay as they are while small values shrink. NaN reads 0.
    static float mapCurve (float v) noexcept;

    // The value at x of the segment from (x0, y0) to (x1, y1) with bend k.
    static float process (float x, float x0, float y0, float x1, float y1, float k) noexcept;

    // A segment with its bend worked out once, for evaluating many positions.
    class Segment
    {
    public:
        Segment() = default;
        Segment (float x0, float y0, float x1, float y1, float k) noexcept;

        float valueAt (float x) const noexcept;

    private:
        double x0 = 0.0, y0 = 0.0, x1 = 1.0, y1 = 0.0;
        double width = 1.0, rise = 0.0;
        double gain = 0.0, norm = 0.0; // exponent gain g and 1 / (e^g - 1)
        int direction = 0;             // 0 straight, 1 rising bend, -1 mirrored bend
    };
};

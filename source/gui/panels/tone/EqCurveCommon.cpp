/*
 * Shared helpers for the EQ displays: frequency texts, grid line positions, and the reading and
 * outlining of the magnitude curve a unit publishes. takeNewCurve consumes the unit's new-curve
 * flag, and copyCurve reads the list without touching the flag. curveOutline turns the magnitudes
 * into a stroked path, using the caller's dB-to-y mapping.
 */
#include "EqCurveCommon.h"


#include <cmath>

using namespace juce;

namespace vo::eq
{
const std::array<float, 22> thinGridLines { 18.013f,   26.565f,   33.553f,    39.461f,    44.579f,    49.093f,
                                            79.696f,   95.2356f,  106.2613f,  114.8134f,  121.801f,   127.7089f,
                                            132.8266f, 137.3407f, 167.94403f, 183.48373f, 194.50935f, 203.06148f,
                                            210.04906f, 215.95699f, 221.07468f, 225.58878f };
const std::array<float, 3> decadeGridLines { 0.2075537f, 0.5522684f, 0.8969809f };

// Truncates toward zero at each precision. f = 2345.67 in kHz form gives trunc(234.567) × 0.01 =
// 2.34 kHz; without kHz form it gives 2345.6 Hz.
String frequencyText (double x, fxtext::ExpCurve curve, bool kHzForm)
{
    const double f = std::exp (curve.a * x + curve.b);
    if (f < 100.0)
        return String (std::trunc (100.0 * f) * 0.01) + " Hz";
    if (f < 1000.0 || ! kHzForm)
        return String (std::trunc (10.0 * f) * 0.1) + " Hz";
    return String (std::trunc (f / 10.0) * 0.01) + " kHz";
}

void copyCurve (const MasterData& md, int unitId, std::vector<double>& out)
{
    // Grown to the most items an entry can hold before the read, then shrunk to the count actually
    // read; the result is empty when the unit has no entry.
    out.resize ((size_t) vo::CurveData::maxItems());
    int n = 0;
    if (const auto* published = md.curveDataMap.find (unitId))
        n = published->read (out.data());
    out.resize ((size_t) n);
}

bool takeNewCurve (MasterData& md, int unitId, std::vector<double>& out)
{
    const int flag = unitId * 100 + 50;
    // A NaN flag fails the > 0 test just as 0 does, so no curve is taken.
    if (! (md.fxDispSigMap.get (flag) > 0.0f))
        return false;
    // The flag is lowered before copying, so a publication that lands during the copy raises it
    // again and is taken next time.
    md.fxDispSigMap.set (flag, 0.0f);
    copyCurve (md, unitId, out);
    return true;
}

Path curveOutline (const std::vector<double>& magnitudes, float plotWidth, const std::function<float (float)>& yOfDb,
                   float floorY, float thickness)
{
    // Nothing published yet (a host that has not run the unit): no curve, not a stray stroke.
    if (magnitudes.empty())
        return {};
    Path line;
    line.preallocateSpace (3 * (int) magnitudes.size() + 8);
    float e = 0.0f;
    Point<float> last;
    for (size_t i = 0; i < magnitudes.size(); ++i)
    {
        const double v = magnitudes[i];
        // Zero or negative magnitudes get -1000 dB, and anything at or below -100 dB drops to
        // floorY.
        const double dB = v > 0.0 ? 20.0 * std::log10 (v) : -1000.0;
        last = { plotWidth * e, v > 0.0 && dB > -100.0 ? yOfDb ((float) dB) : floorY };
        if (i == 0)
            line.startNewSubPath (last);
        else
            line.lineTo (last);
        // The step is accumulated in float, so with 80 magnitudes the last point sits near 79 ×
        // 0.013 ≈ 1.027 of the width, just past the right edge.
        e += pointStep;
    }
    // The stroke continues level to the right by a tenth of the width; for example a 200 px plot
    // adds 20 px.
    line.lineTo (last.x + 0.1f * plotWidth, last.y);

    Path outline;
    PathStrokeType (thickness, PathStrokeType::mitered, PathStrokeType::butt).createStrokedPath (outline, line);
    return outline;
}

void addVerticalLine (Path& p, float x, float top, float bottom, float thickness)
{
    p.addLineSegment ({ x, top, x, bottom }, thickness);
}

void addHorizontalLine (Path& p, float y, float left, float right, float thickness)
{
    p.addLineSegment ({ left, y, right, y }, thickness);
}
} // namespace vo::eq

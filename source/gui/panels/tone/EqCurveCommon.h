#pragma once

#include "core/MasterData.h"
#include "gui/base/VoGuiTiming.h"
#include "gui/panels/FxValueTexts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

// What the three-band EQ and tilt EQ displays share: their frequency texts, the reading of the
// curve their units publish (linear magnitudes at the units' 80 display frequencies under the
// unit id in curveDataMap, with key unit id x 100 + 50 raised as a new-curve flag) and the
// outline drawn from it.
namespace vo::eq
{
// The band frequency knobs and the tilt's Center: f = e^(a x + b); below 100 Hz cut to two
// decimals, below 1 kHz (or always, without the kHz form) to one, in the general form + " Hz";
// from 1 kHz with the kHz form cut to hundredths of kHz + " kHz".
inline constexpr fxtext::ExpCurve lowBand { 2.995712274153972, 3.218915824068222 };
inline constexpr fxtext::ExpCurve midBand { 3.2190394478448665, 5.393627546352362 };
inline constexpr fxtext::ExpCurve highBand { 2.367179862549645, 7.313220387090301 };
inline constexpr fxtext::ExpCurve tiltCentre { 5.989807601087531, 3.4028626609812167 };
juce::String frequencyText (double x, fxtext::ExpCurve curve, bool kHzForm);

// The curve points stand 0.013 of the plot width apart, from its left edge.
inline constexpr float pointStep = 0.013f;

// When the unit has raised its new-curve flag: lowers it, then copies the curve whole into
// `out` (empty when none was published) and returns true. A curve published after the flag was
// lowered raises it again, so it is taken at the next call, never lost.
bool takeNewCurve (MasterData&, int unitId, std::vector<double>& out);
// The curve whatever the flag, which stays as it is.
void copyCurve (const MasterData&, int unitId, std::vector<double>& out);

// The stroked outline of a curve in a plot `plotWidth` wide: point i at x = plotWidth e_i
// (e_i the single-precision sum of i steps), y = yOfDb (dB) for a magnitude above 0 and above
// -100 dB, else `floorY`; one more segment 0.1 of the width right of the last point. Mitered
// joints, butt ends. Empty when no magnitudes were published yet.
juce::Path curveOutline (const std::vector<double>& magnitudes, float plotWidth, const std::function<float (float)>& yOfDb,
                         float floorY, float thickness);

// Filled thin rectangles along lines (juce::Path::addLineSegment).
void addVerticalLine (juce::Path&, float x, float top, float bottom, float thickness);
void addHorizontalLine (juce::Path&, float y, float left, float right, float thickness);

// The places of 40 .. 90, 200 .. 900 and 2000 .. 9000 Hz on the displays' axis, in 256ths of
// its width.
extern const std::array<float, 22> thinGridLines;
// 100 Hz, 1 kHz and 10 kHz, as shares of the width.
extern const std::array<float, 3> decadeGridLines;
} // namespace vo::eq

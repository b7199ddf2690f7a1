#include "FxPanelHooks.h"

#include <algorithm>

namespace FxPanelHooks
{
namespace
{
using M = Member;
constexpr auto shown = Effect::shown, enabled = Effect::enabled;

const std::vector<Row> rows {
    // Then the Gain knob shows while a shelf or the bell is selected (modes 4 to 6), whatever
    // the power (FX_BiquadPnl).
    { 24, "FX_BiquadPnl", { { M::selectors, shown }, { M::caption, shown }, { M::display, shown }, { M::knobs, enabled } },
      false, 3 },
    { 25, "FX_LadderPnl",
      { { M::selectors, shown }, { M::caption, shown }, { M::display, shown }, { M::boxes, enabled }, { M::knobs, enabled } },
      false, 3 },
    // Then the display takes the six band values again (its handles; the curve follows the
    // unit's next publication). Its HP and LP boxes are never laid out.
    { 26, "FX_3BndEQPnl",
      { { M::boxes, enabled }, { M::display, enabled }, { M::caption, shown }, { M::knobs, enabled } }, true, 6 },
    // The caption drawable holds the vowel readout's letter; the Vowel box's outline stays.
    { 27, "FX_FormantPnl", { { M::selectors, shown }, { M::caption, shown }, { M::knobs, enabled } }, false, 4 },
    { 28, "FX_TiltEqPnl", { { M::caption, shown }, { M::display, enabled }, { M::boxes, enabled }, { M::knobs, enabled } },
      false, 3 },
    { 29, "FX_LofiPnl",
      { { M::caption, shown }, { M::display, enabled }, { M::boxes, enabled }, { M::selectors, enabled }, { M::knobs, enabled } },
      false, 4 },
    // The undo's refresh redraws the curve for the restored mode.
    { 30, "FX_ClipPnl",
      { { M::curve, shown }, { M::caption, shown }, { M::boxes, enabled }, { M::selectors, enabled }, { M::knobs, enabled } },
      true, 3 },
    { 31, "FX_OdDistPnl",
      { { M::selectors, shown }, { M::caption, shown }, { M::boxes, enabled }, { M::knobs, enabled } }, false, 3 },
    { 32, "FX_FoldPnl", { { M::caption, shown }, { M::curve, shown }, { M::boxes, enabled }, { M::knobs, enabled } },
      false, 3 },
    // The undo refresh redraws the transfer curve from Thresh and Ratio.
    { 37, "FX_CompPnl",
      { { M::caption, shown }, { M::display, shown }, { M::toggles, enabled }, { M::boxes, enabled }, { M::knobs, enabled } },
      true, 4 },
    { 38, "FX_GatePnl", { { M::caption, shown }, { M::display, shown }, { M::boxes, enabled }, { M::knobs, enabled } }, true, 2 },
    // The narrow panels draw no caption: their power rule is their knobs alone.
    { 39, "FX_EnvShprPnl", { { M::knobs, enabled } }, false, 3 },
    { 40, "FX_LimiterPnl", { { M::knobs, enabled } }, false, 3 },
    // Then the envelope display takes Shape, Decay, Hold and Attack again and redraws. The
    // trigger's slots mark macros too (FX_TrigEnvPnl).
    { 47, "FX_TrigEnvPnl",
      { { M::boxes, enabled }, { M::trigger, enabled }, { M::caption, shown }, { M::display, shown }, { M::knobs, enabled } },
      true, 4 },
    { 48, "FX_UtilPnl", { { M::knobs, enabled } }, false, 3 },
    { 49, "FX_HaasPnl", { { M::knobs, enabled } }, false, 1 },
    { 50, "FX_BassMonoPnl", { { M::knobs, enabled } }, false, 2 },
    // The zoom box is the panel's one box; the source selector its one selector.
    { 51, "FX_ScopePnl", { { M::caption, shown }, { M::display, enabled }, { M::selectors, enabled }, { M::boxes, enabled } },
      false, 0 },
};
} // namespace

const std::vector<Row>& table()
{
    return rows;
}

const Row* rowFor (int typeCode)
{
    const auto it = std::find_if (rows.begin(), rows.end(), [typeCode] (const Row& r) { return r.type == typeCode; });
    return it != rows.end() ? &*it : nullptr;
}

const char* nameOf (Member m)
{
    switch (m)
    {
        case Member::selectors: return "selectors";
        case Member::caption: return "caption";
        case Member::display: return "display";
        case Member::curve: return "curve";
        case Member::boxes: return "boxes";
        case Member::toggles: return "toggles";
        case Member::trigger: return "trigger";
        case Member::knobs: return "knobs";
    }
    return "";
}
} // namespace FxPanelHooks

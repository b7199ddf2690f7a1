/*
 * Each mode selector passes its style to FxModeSelector at construction: its labels, default index
 * and tooltip, then values for its look.
 */
#include "DelayModeButtons.h"

DelayCharButton::DelayCharButton()
    : FxModeSelector ({ { "N", "T", "D" }, dotted, "Selects the synced time.", 4.0f, true, false })
{
}

// Both stacked selectors start at index 0.
PtchPosButton::PtchPosButton() : FxModeSelector ({ { "Pre", "FDBK" }, 0, "Selects the modulation target.", 3.0f, false, true })
{
}

ModTypButton::ModTypButton() : FxModeSelector ({ { "Time", "Amp" }, 0, "Selects the modulation target.", 3.0f, false, true })
{
}

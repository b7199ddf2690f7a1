#pragma once

#include "gui/panels/FxModeSelector.h"

// The delay panels' mode selectors.

// The synced time's character: "N" straight, "T" triplet, "D" dotted, side by side, each at
// most 16 wide and 1 apart; off buttons are transparent over the panel's dark backing.
class DelayCharButton : public FxModeSelector
{
public:
    enum Index
    {
        straight = 0,
        triplet = 1,
        dotted = 2
    };

    DelayCharButton();
};

// Where the grain delay shifts the pitch: "Pre" (outside the feedback loop) or "FDBK"
// (inside it), stacked.
class PtchPosButton : public FxModeSelector
{
public:
    PtchPosButton();
};

// What the modulated delay's LFO moves: "Time" or "Amp", stacked.
class ModTypButton : public FxModeSelector
{
public:
    ModTypButton();
};

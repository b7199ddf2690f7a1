#pragma once

#include "gui/base/VoGuiBase.h"

// Base of the unit panels of both racks. The effect unit panels raise the flag in their
// constructor; modulation source panels leave it down.
class RackPanelBase : public VoGuiBase
{
public:
    bool isFxUnitPanel = false;
};

#include "ReverbPosButton.h"

// The label order sets the indices that the Position enum names.
ReverbPosButton::ReverbPosButton() : FxModeButtonRow ({ "Pre", "Post" }, 11.0)
{
}

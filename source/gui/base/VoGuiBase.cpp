/*
 * Gives the panel base's two hooks empty bodies, and copies a value tree into another without
 * undo, adding missing children and removing nothing.
 */
#include "VoGuiBase.h"

void VoGuiBase::calloutBoxButtonIsClicked (int)
{
}

void VoGuiBase::localPresetIsChanged()
{
}

void VoGuiBase::syncValueTreeNotifyListeners (const juce::ValueTree& source, juce::ValueTree destination)
{
    for (int i = 0; i < source.getNumProperties(); ++i)
    {
        const auto name = source.getPropertyName (i);
        destination.setProperty (name, source.getProperty (name), nullptr);
    }

    for (const auto& child : source)
    {
        // Children match by type alone, so several source children of one type all land in the
        // destination's first child of that type.
        auto target = destination.getChildWithName (child.getType());
        if (! target.isValid())
        {
            target = juce::ValueTree (child.getType());
            destination.appendChild (target, nullptr);
        }
        syncValueTreeNotifyListeners (child, target);
    }
}

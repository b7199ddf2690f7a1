#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the framing windows ask of the editor that hosts them. The editor implements it;
// the windows find it by walking up their parents and reach it only after their own
// handler has returned, since the editor deletes the window it closes.
class VoWindowHost
{
public:
    virtual ~VoWindowHost() = default;

    // Removes the open message window (and the blur behind it) and deletes it.
    virtual void closeMessageWndw() = 0;
    // Removes the child with this component ID (a window the editor shows) and deletes it.
    virtual void removeChildWindow (const juce::String& componentId) = 0;

    // Calls `action` on the first host among the parents of `c`, after the current callback
    // has returned, if both `c` and the host still exist then; nothing without a host.
    template <typename Action>
    static void postToHostOf (juce::Component& c, Action action)
    {
        auto* host = c.findParentComponentOfClass<VoWindowHost>();
        auto* hostComponent = dynamic_cast<juce::Component*> (host);
        if (hostComponent == nullptr)
            return;
        juce::MessageManager::callAsync ([safeHost = juce::Component::SafePointer<juce::Component> (hostComponent),
                                          safeSelf = juce::Component::SafePointer<juce::Component> (&c),
                                          action]() mutable
                                         {
                                             if (safeHost == nullptr || safeSelf == nullptr)
                                                 return;
                                             if (auto* h = dynamic_cast<VoWindowHost*> (safeHost.getComponent()))
                                                 action (*h);
                                         });
    }
};

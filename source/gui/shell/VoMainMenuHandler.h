#pragma once

// The editor's menu builder: the plug-in menu, the preset menu and their results. Every
// menu result reaches menuItemSelected, which the editor overrides.
class VoMainMenuHandler
{
public:
    virtual ~VoMainMenuHandler() = default;

    virtual void menuItemSelected (int) {}
};

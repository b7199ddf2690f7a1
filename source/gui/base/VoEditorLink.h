#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MasterData;

// What the shared controls ask of the editor that hosts them. The editor implements it;
// controls find it by walking up their parents (findOf) and do nothing without it.
class VoEditorLink
{
public:
    virtual ~VoEditorLink() = default;

    // The editor window itself.
    virtual juce::Component& getEditorComponent() = 0;
    // Where menus and value bubbles are placed: the window's content, which is laid out at
    // the design size and scaled with the window, so that they scale with it too.
    virtual juce::Component& getPopupParent() = 0;

    virtual MasterData& getMasterData() = 0;
    virtual juce::ValueTree getMasterTree() = 0;

    // The editor's shared values: the modulation chain (sources created or removed), the
    // source drag (a drag started or ended), the modulation order (the rack's order
    // changed) and the hovered source (the id under a drag handle as text, "-1" for none).
    virtual juce::Value& getModChainValue() = 0;
    virtual juce::Value& getSrcDragValue() = 0;
    virtual juce::Value& getModOrderValue() = 0;
    virtual juce::Value& getHoverSrcValue() = 0;

    // Raises or clears the source-drag flag of MasterData and has the processor announce
    // it through the source-drag value shortly after.
    virtual void announceSrcDrag (bool dragging) = 0;

    // The editor's main panel (it gives the slot menu its size), or nullptr.
    virtual juce::Component* getMainPanel() = 0;
    // The modulation rack's slot menu ("Clear"), copied.
    virtual juce::PopupMenu getModSlotMenu() = 0;
    // Scrolls the modulation rack so that the panel of that source is visible.
    virtual void showModSourceInRack (int sourceId) = 0;

    static VoEditorLink* findOf (const juce::Component& c) { return c.findParentComponentOfClass<VoEditorLink>(); }
};

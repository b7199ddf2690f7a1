#pragma once

#include "gui/laf/VoCLAF_Menus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class FxAddMenuContent;

// What an add slot asks of the modulation rack content that holds it. The content implements
// it; a slot finds it among its parents (findOf).
class SourceAddRack
{
public:
    virtual ~SourceAddRack() = default;

    // Whether the rack takes one more source (the add menu's items are disabled when not).
    virtual bool canAddSource() const = 0;
    // A new source of the type at add slot `position`, initialised, scrolled into view, the
    // order text written 10 ms later. Returns its id; 0 when refused. The rack rebuilds its
    // slots meanwhile, deleting the one that asked.
    virtual int addSource (int typeCode, int position) = 0;

    static SourceAddRack* findOf (const juce::Component& c) { return c.findParentComponentOfClass<SourceAddRack>(); }
};

// The "+" slot a rack places before each unit and after the last one: slot n inserts before
// the unit at position n. A click opens the add menu of its rack (inside the editor): in a
// lane the effect chooser, in the modulation rack the source menu; the type chosen there
// becomes a new unit at the slot's place. The rack rebuilds its slots whenever its units
// change, so a slot's index always equals its position. A slot of a full lane is disabled
// and does not react to clicks.
class AddComp : public juce::Component, public juce::ComponentListener, public juce::SettableTooltipClient
{
public:
    static constexpr const char* tooltipText = "Click to insert an audio effect module here";
    static constexpr juce::uint32 plusColour = 0xff505050;
    // The chooser's size as fractions of the editor's.
    static constexpr double chooserWidthFraction = 0.6, chooserHeightFraction = 0.41;
    static juce::Point<int> chooserSizeFor (const juce::Component& editor) noexcept
    {
        return { (int) (chooserWidthFraction * editor.getWidth()), (int) (chooserHeightFraction * editor.getHeight()) };
    }
    static constexpr int chooserItemId = 1;
    // The chooser's item title (what accessibility and our host's menu listing read).
    static constexpr const char* chooserTitle = "Effect chooser";

    // The modulation rack's source menu: item ids are the source type codes, in this order,
    // each item named by its type's menu text (gui/base/ModSourceTypes.h).
    static constexpr std::array<int, 12> sourceMenuOrder { 10, 11, 13, 14, 15, 17, 18, 19, 25, 21, 22, 23 };
    // The source menu, its items enabled or all disabled; the column breaks after "SHAPER" and a
    // separator stands before the MIDI sources.
    static juce::PopupMenu sourceMenu (bool enabled);

    explicit AddComp (int index);
    ~AddComp() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    // The chooser this slot opened is gone (its pop-up closed).
    void componentBeingDeleted (juce::Component&) override;

    // Opens the add menu of the rack with the editor as its parent: the modulation rack's
    // source menu at menuAnchor, a lane's effect chooser at chooserAnchor; nothing outside a
    // rack inside an editor.
    void OpenPopupMenu();
    // A type was chosen: the rack gets a new unit of it at this slot's position. The rack
    // rebuilds its slots meanwhile, deleting this one: nothing of the slot is used after.
    void resultFromCallOut (int typeCode);

    bool isHovered() const noexcept { return hovered; }
    const juce::Component& getChooserAnchor() const noexcept { return chooserAnchor; }
    const juce::Component& getMenuAnchor() const noexcept { return menuAnchor; }
    const juce::Path& getPlusPath() const noexcept { return plusPath; }

    juce::SharedResourcePointer<VoCLAF_PopupMenu2> chooserLaf;
    const int slotIndex;

private:
    juce::Path plusPath;
    bool hovered = false;
    juce::Component chooserAnchor, menuAnchor;
    // The chooser while its pop-up is open: the slot listens to it to learn when it closes.
    juce::Component::SafePointer<FxAddMenuContent> openChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AddComp)
};

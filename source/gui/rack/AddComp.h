#pragma once

#include "gui/laf/VoCLAF_Menus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class FxAddMenuContent;

// The "+" slot a rack places before each unit and after the last one: slot n inserts before
// the unit at position n. A click opens the effect chooser of its lane (inside the editor);
// the type chosen there becomes a new unit at the slot's place. The rack rebuilds its slots
// whenever its units change, so a slot's index always equals its position. A slot of a full
// lane is disabled and does not react to clicks.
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

    explicit AddComp (int index);
    ~AddComp() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    // The chooser this slot opened is gone (its pop-up closed).
    void componentBeingDeleted (juce::Component&) override;

    // Opens the effect chooser of the lane at chooserAnchor, with the editor as its parent;
    // nothing outside a lane rack inside an editor.
    void OpenPopupMenu();
    // A type was chosen: the lane gets a new unit of it at this slot's position. The rack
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

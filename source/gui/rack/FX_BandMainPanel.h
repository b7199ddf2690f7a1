#pragma once

#include "FX_CenterContent.h"
#include "RackViewBase.h"

class MasterData;

// The full view of one lane: its rack in a horizontally scrolling viewport (the rack view
// shared with the modulation rack). The lane's scroll position is kept in "z_m", "z_n" or
// "z_o"; the view shows the drop indicator while the rack takes a drag.
class FX_BandMainPanel : public RackViewBase
{
public:
    FX_BandMainPanel (int lane, juce::AudioProcessorValueTreeState&, juce::ValueTree masterTree, juce::UndoManager&,
                      MasterData&);
    ~FX_BandMainPanel() override;

    // The master-tree property of a lane's view position.
    static juce::Identifier viewPositionProperty (int lane);
    // A lane's sideways scrolling viewport (the lane view's and the compact strip's).
    static void setUpLaneViewport (MyViewport& viewport, juce::Component& content, juce::LookAndFeel& barLaf)
    {
        setUpRackViewport (viewport, content, barLaf);
    }

    void resized() override;

    void showDropIndicator (bool show);

    FX_CenterContent& getRack() noexcept { return rack; }
    const juce::DrawablePath& getDropIndicator() const noexcept { return dropIndicator; }

private:
    std::vector<RackPanelBase*> getRackPanels() const override;
    std::vector<AddComp*> getRackSlots() const override;

    juce::DrawablePath dropIndicator;
    FX_CenterContent rack;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_BandMainPanel)
};

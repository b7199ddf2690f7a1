#pragma once

#include "ZiZEDEV3_ColorTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// Background of the editor's design area: the rounded section panels of the routing strip
// (main and side part), the modulation rack and the lanes, the lanes' frames with the
// focused lane open, the band column and the vertical section labels.
class VoBgComp : public juce::Component
{
public:
    VoBgComp();

    // The expanded lane (0, 1 or 2; any other value draws no lanes): the editor sets it and
    // calls resized() whenever the lanes apply one.
    int focusedLane = 0;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Where the lanes' frames lie (what a change of the focused lane redraws).
    juce::Rectangle<int> getLanesBounds() const noexcept { return lanesBounds; }

    // The parts of `area` (in its own coordinates) that opaque components in front of it paint
    // over entirely. Only components that show at full opacity and untransformed below its
    // siblings count; a sibling counts when it has the same transform as this background (the
    // editor scales both alike).
    juce::RectangleList<int> coveredWithin (juce::Rectangle<int> area) const;

private:
    juce::SharedResourcePointer<ZiZEDEV3_ColorTheme> colours;
    juce::Path labelGlyphs[4]; // ROUTING, MASTER, MODULATION, EFFECT, reading upwards
    juce::Path edges, sections, separators, labels;
    juce::Rectangle<int> lanesBounds;
    mutable std::vector<juce::Component::SafePointer<juce::Component>> covers;
    mutable juce::uint32 coversFoundAt = 0;
    mutable bool coversFound = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoBgComp)
};

#pragma once

#include "gui/panels/FxModeSelector.h"

// A mode selector of plain text buttons side by side, drawn by one shared look (Look), over a
// hidden slider "Waveform": a click writes its index at once; a change of the property from
// anywhere else (undo, redo, a load, initialize) lights its button at the next turn of the
// message loop, a burst of changes once. Colours: lit 0xffd0d0d0 with text 0xff393838, unlit
// the panel colour with text 0xff949494; every button's tooltip "Selects the filter type".
// A member lays its buttons out in its own resized().
template <typename Look>
class FxPlainModeSelector : public FxModeSelector
{
public:
    explicit FxPlainModeSelector (const juce::StringArray& labels) : FxModeSelector (styleOf (labels))
    {
        for (auto* b : buttons)
            b->setLookAndFeel (&look.get());
    }

    ~FxPlainModeSelector() override
    {
        // The look goes with this class, before the base lets go of the buttons.
        for (auto* b : buttons)
            b->setLookAndFeel (nullptr);
    }

private:
    static Style styleOf (const juce::StringArray& labels)
    {
        Style s;
        s.labels = labels;
        s.tooltip = "Selects the filter type";
        s.stacked = false;
        s.sliderName = "Waveform";
        s.followAfterMs = 0; // the next turn of the loop
        return s;
    }

    juce::SharedResourcePointer<Look> look;
};

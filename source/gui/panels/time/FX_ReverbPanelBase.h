#pragma once

#include "gui/panels/FX_EffectPanelBase.h"

#include <array>

// What the three reverb panels share: the plate's six knobs in two rows (PreDelay, HiDamp,
// Decay above HP, LP, Mix), the ducker's two number boxes with their drawn captions in a dark
// area above them, and the output Gain box in a strip below it. Their layout fills the whole
// work area of the plain reverb and the part left of the modulation column of the others.
// initialize() also returns the three boxes to their defaults.
class FX_ReverbPanelBase : public FX_EffectPanelBase
{
public:
    enum KnobIndex
    {
        preDelayKnob,
        hiDampKnob,
        decayKnob,
        highPassKnob,
        lowPassKnob,
        mixKnob,
        numReverbKnobs
    };
    enum BoxIndex
    {
        sensBox,
        releaseBox,
        gainBox
    };

    // Where the reverb block puts its controls, in panel coordinates.
    struct Block
    {
        std::array<juce::Rectangle<int>, numReverbKnobs> knobs; // in knob order
        juce::Rectangle<int> duckArea, gainStrip;               // gainStrip: the strip's part below its line
        juce::Rectangle<float> duckDisplay, sensCaption, releaseCaption, gainCaption;
        juce::Rectangle<int> sensBox, releaseBox, gainBox;
    };
    // The block laid out in `area` (X, Y, W, H): two knob rows from the bottom, a gap of 5, the
    // gain strip (23) and the duck area above it with its captions and boxes.
    Block layOutBlock (juce::Rectangle<int> area) const;

    FX_ReverbPanelBase (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                        MasterData&);

protected:
    // The reverb's knobs, followed by `extraKnobs`, and its boxes bound to the three letters
    // after the last knob's.
    FxPanelControls reverbControls (int width, std::vector<FxKnobDef> extraKnobs);
    // Places the block's controls and returns it; `captions` receives its three captions.
    Block placeBlock (juce::Rectangle<int> area, juce::Path& captions);
    // The block's dark backing: the duck area with its top corners rounded, the gain strip with
    // its bottom corners rounded, a line of the body colour between them.
    juce::Path blockBacking (const Block&) const;
};

#pragma once

#include "FX_DynPanelBase.h"

#include "gui/base/VoGuiTiming.h"
#include "gui/laf/VoCLAF_PathButtons.h"

#include <juce_dsp/juce_dsp.h>

// The compressor's display. Input level runs along the x axis from -60 dB (left) to +6 dB
// (right), output up the y axis; below the knee the curve is the diagonal, above it it rises
// at 1 / ratio. The dot stands at the unit's peak level (its published level / 0.65), the bar
// (1 - gain) hangs from the top of its region, 0.88 of the frame below its top 12 %.
//
// Once per frame while a supervising timer (every second) finds it showing, enabled and its
// panel unfolded, refresh() takes the largest value of the unit's latest publication (a
// lower one is approached by a tenth per frame) and the reduction (averaged with the last
// one), and redraws the dot and the bar when either changed.
class CompDispPanel : public DynDispPanel
{
public:
    // The engine publishes its detector level times this.
    static constexpr double publishedShare = 0.65;

    CompDispPanel (RackPanelBase& owner, MasterData&, int unitId);
    ~CompDispPanel() override;

    // One frame: reads, and redraws what changed.
    void refresh();
    bool isAnimating() const { return animator.isRunning(); }

    void timerCallback (int timerId) override;

    // 1 + 9 L(x), L the log-scaled map.
    static double ratioOf (float ratioKnob);

protected:
    float kneeOf (float thresholdKnob) const override;
    float slopeOf (float ratioKnob) const override;
    juce::Path transferPath (juce::Point<float> p, float thickness) const override;
    std::optional<juce::Point<float>> dotCentreOf (float level) const override;

private:
    VoStepAnimator animator { [this] { refresh(); return true; } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompDispPanel)
};

// The compressor's panel (type 37, 262 wide): the display and, right of it, the Attack and
// Release boxes over the Makeup toggle in the upper area; Thresh, Ratio, OutGain and Mix in
// the knob row. Hiding the panel clears the display's level and reduction.
class FX_CompPnl : public FX_DynPanelBase
{
public:
    static constexpr int width = 262, startDelay = 600;
    enum KnobIndex
    {
        thresholdKnob,
        ratioKnob,
        outGainKnob,
        mixKnob
    };
    enum BoxIndex
    {
        attackBox,
        releaseBox
    };

    FX_CompPnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&,
                MasterData&);
    ~FX_CompPnl() override;

    void resized() override;

    AniButton& makeup() { return getToggle (0); }

    // The texts (x the normalised value).
    static juce::String thresholdText (double x);
    juce::String ratioText (double x) const;
    static juce::String outGainText (double x);
    juce::String attackText (double x) const;
    juce::String releaseText (double x) const;

    CompDispPanel display;

private:
    juce::SharedResourcePointer<VoCLAF_DirButton> dirButtonLaf;
    // (20^x - 1) / 19 by the Pade exponential, 128 points over 0..1.
    juce::dsp::LookupTableTransform<double> logScaled;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_CompPnl)
};

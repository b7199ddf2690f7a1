#pragma once

#include "FxPlainModeSelector.h"

#include "core/AudioBufferQueue.h"
#include "gui/base/VoGuiTiming.h"
#include "gui/laf/VoCLAF_Buttons.h"
#include "gui/panels/FX_EffectPanelBase.h"

#include <array>

// The oscilloscope view: pops one frame of its queue every 33 ms for its whole life (showing
// or not, enabled or not, so frames never pile up) and draws the last frame it got, a sample of
// 1 / (2 zoom) at the top edge, levels beyond +-1 held there. An empty queue keeps the trace
// (and repaints nothing); nothing is drawn while the view is disabled.
class ScopeComponent : public juce::Component, private VoSharedTimer
{
public:
    static constexpr int popMs = 33;
    static constexpr juce::uint32 traceColour = 0xffd0d0d0;
    static constexpr int frameSize = (int) AudioBufferQueue<float>::bufferSize;

    explicit ScopeComponent (AudioBufferQueue<float>&);
    ~ScopeComponent() override;

    void setZoom (float z);
    float getZoom() const noexcept { return zoom; }
    // One pop into the frame on display (and a repaint when a frame came), as each tick does.
    void tick();

    void paint (juce::Graphics&) override;
    void enablementChanged() override;

    AudioBufferQueue<float>& queue;
    std::array<float, (size_t) frameSize> frame {};

private:
    void timerCallback() override;

    float zoom = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScopeComponent)
};

// The scope's channel: "L" and "R" over "b" (0 or 1).
class ScopeSrcButton : public FxPlainModeSelector<VoCLAF_ModeButton>
{
public:
    ScopeSrcButton();

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScopeSrcButton)
};

// The scope's panel (type 51), 200 wide: the view over the whole top, the channel selector
// and the Zoom box ("c", the view's zoom 4 x its value) in the row below. Its queue is the
// hub's for the unit (MasterData::scopeBufferFor), inside an editor or not; units whose ids
// give one slot share it, each frame shown by whichever view pops it first.
class FX_ScopePnl : public FX_EffectPanelBase
{
public:
    static constexpr int width = 200, bottomRowHeight = 23;

    FX_ScopePnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&, MasterData&);
    // The same over a given queue.
    FX_ScopePnl (int unitId, const juce::String& title, const juce::ValueTree& unitTree, juce::UndoManager&, MasterData&,
                 AudioBufferQueue<float>&);
    ~FX_ScopePnl() override;

    using FX_EffectPanelBase::setAttaches;
    void setAttaches (juce::ValueTree tree) override;
    void initialize() override;
    void resized() override;

    juce::Slider& zoomBox() { return getBox (0); }

    ScopeSrcButton source;
    ScopeComponent view;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_ScopePnl)
};

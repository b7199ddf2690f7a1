#pragma once

#include "LoopMeter.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace vohost
{
// Runs the message loop for `ms` milliseconds as our GUI driver (and the framework's own
// runDispatchLoopUntil) runs it: whatever is pending, then a 1 ms sleep.
inline void runLoopFor (double ms)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + ms;
    do
    {
        if (! dispatchCounted (true))
            juce::Thread::sleep (1);
    } while (juce::Time::getMillisecondCounterHiRes() < end);
}

// The top-level window the host puts the editor in; it follows the editor's size.
class HostWindow : public juce::Component, private juce::ComponentListener
{
public:
    HostWindow (juce::AudioProcessorEditor& e, juce::Point<int> at) : editor (e)
    {
        setOpaque (true);
        addAndMakeVisible (editor);
        editor.setTopLeftPosition (0, 0);
        editor.addComponentListener (this);
        setBounds (editor.getBounds() + at);
        addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        setVisible (true);
    }

    ~HostWindow() override { release(); }

    // Stops following the editor before it is deleted: a DAW deletes the editor while the
    // window it lives in still exists, so the plug-in's embedded X window goes before its parent.
    void release()
    {
        if (! released)
            editor.removeComponentListener (this);
        released = true;
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

private:
    void componentMovedOrResized (juce::Component&, bool, bool) override { setSize (editor.getWidth(), editor.getHeight()); }

    juce::AudioProcessorEditor& editor;
    bool released = false;
};
} // namespace vohost

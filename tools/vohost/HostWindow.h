#pragma once

#include "LoopMeter.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <atomic>
#include <memory>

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

// Watches the plug-in's editor (the host's side of it) for a move or resize made on a thread
// other than the host's message thread: a plug-in may touch the host's windows only there.
class OffThreadResizeWatch : private juce::ComponentListener
{
public:
    ~OffThreadResizeWatch() override { unwatch(); }

    void watch (juce::Component& c)
    {
        unwatch();
        watched = &c;
        c.addComponentListener (this);
    }

    void unwatch()
    {
        if (watched != nullptr)
            watched->removeComponentListener (this);
        watched = nullptr;
    }

    bool seen() const noexcept { return offThread.load(); }

private:
    void componentMovedOrResized (juce::Component&, bool, bool) override
    {
        if (! juce::MessageManager::existsAndIsCurrentThread())
            offThread = true;
    }
    void componentBeingDeleted (juce::Component&) override { unwatch(); }

    juce::Component* watched = nullptr;
    std::atomic<bool> offThread { false };
};

// Runs the message loop until every message posted before this call has run (the queue runs
// in order); false when there is no message loop.
inline bool runQueuedMessages()
{
    bool reached = false;
    if (! juce::MessageManager::callAsync ([&reached] { reached = true; }))
        return false;
    while (! reached)
        runLoopFor (1);
    return true;
}

// Lets go of every plug-in window the framework embeds in `c`, as it does first when the editor
// is deleted. The embedding queues a call to itself for each ConfigureNotify of the plug-in's
// window; once let go, the plug-in's window events reach it no more, so it queues nothing new.
inline void releaseEmbeddedWindows (juce::Component& c)
{
#if JUCE_LINUX || JUCE_BSD
    if (auto* embedding = dynamic_cast<juce::XEmbedComponent*> (&c))
        embedding->removeClient();
#endif
    for (auto* child : c.getChildren())
        releaseEmbeddedWindows (*child);
}

// Closes the editor and its window, as a DAW does: the window is hidden, the editor goes while
// its window still exists, then the window. The embedding's queued calls hold a plain pointer
// to it, so nothing is deleted before every call queued until the plug-in's window was let go
// has run; the close is over when this returns, so the editor can open again at once and the
// program can end after it.
inline void closeEditorWindow (std::unique_ptr<juce::AudioProcessorEditor>& editor, std::unique_ptr<HostWindow>& window)
{
    if (window != nullptr)
    {
        window->release();
        window->setVisible (false);
    }
    if (editor != nullptr)
        releaseEmbeddedWindows (*editor);
    runQueuedMessages();
    editor.reset();
    runQueuedMessages();
    window.reset();
}
} // namespace vohost

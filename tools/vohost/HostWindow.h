#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vohost
{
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

    ~HostWindow() override { editor.removeComponentListener (this); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

private:
    void componentMovedOrResized (juce::Component&, bool, bool) override { setSize (editor.getWidth(), editor.getHeight()); }

    juce::AudioProcessorEditor& editor;
};
} // namespace vohost

// The idle-cost anchor (vohost idle-cost): a plug-in that does nothing, built from the same
// framework as ours, with our buses (stereo in and out, a mono side-chain input, MIDI in) and an
// editor of our editor's design size that only fills its background. What an instance of it
// costs at rest is what the framework and the host cost; ours is read against it.
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
class AnchorEditor final : public juce::AudioProcessorEditor
{
public:
    explicit AnchorEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p)
    {
        setOpaque (true);
        setSize (1276, 836);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff202428)); }
};

class AnchorProcessor final : public juce::AudioProcessor
{
public:
    AnchorProcessor()
        : juce::AudioProcessor (BusesProperties()
                                    .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                    .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
                                    .withInput ("Sidechain", juce::AudioChannelSet::mono(), true))
    {
    }

    const juce::String getName() const override { return JucePlugin_Name; }

    // A pass-through: the main output as wide as the main input; a side-chain of any width, or none.
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override
    {
        return layouts.getMainInputChannelSet() == layouts.getMainOutputChannelSet();
    }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    // Pass-through: the input is the output.
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}

    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override { return new AnchorEditor (*this); }

    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new AnchorProcessor(); }

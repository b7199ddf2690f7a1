#pragma once

#include "core/MyParam.h"
#include "engine/VoDryWetMixer.h"
#include "engine/VoFxEngineBase.h"


// Capture-and-loop unit, the engine of the reverse (type 45) and repeat (type 46) units.
//
// While the trigger is on, the unit records a slice of its input (Duration: free 5 ms..1 s,
// or a tempo division, at least 1024 samples long) while the dry signal passes, then loops
// the slice (backwards or forwards) at the Play Spd, one pass every T / speed seconds, with
// a soft window over every pass, a low-pass and a high-pass, pan and volume. The Mix blends
// the looped slice with the dry input. A switch crossfades (10 ms) from the dry signal to
// that blend when the loop starts and back when the trigger is released; an idle unit
// passes its input untouched.
//
// Properties: "a" power, "b" sync, "c" Duration, "d" Play Spd, "e" Volume (0.5 is unity),
// "f" Mix, "g" Pan, "h" high-pass (20..5000 Hz), "i" low-pass (50..20000 Hz), "j" trigger.
// Display keys +0..+5: the modulation of trigger, Duration, Play Spd, Volume, Mix, Pan.
class BufferLoopEngine : public VoFxEngineBase
{
public:
    enum class Direction
    {
        backwards, // reverse: the first recorded sample is the last one of every pass
        forwards   // repeat
    };

    BufferLoopEngine (int unitId, juce::ValueTree& masterTree, MasterData& md, Direction dir);
    ~BufferLoopEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override;
    void setDryBlk (juce::dsp::AudioBlock<float>& blk) override;
    void setParamVal (const juce::String& name, float value) override;
    double getTailSeconds() override;

    // Slice duration in seconds for a Duration value y (knob plus modulation) at a tempo.
    float durationFor (float y, bool synced, float bpm) const noexcept;
    // Play speed for a Play Spd value y: 0.25 at 0, 1 at 0.5, 4 at 1.
    static float playSpeedFor (float y) noexcept;

    static constexpr int minSliceSamples = 1024;
    static constexpr int fadeInSamples = 128;
    static constexpr float switchRampSeconds = 0.01f;

private:
    void processChunk (const juce::dsp::AudioBlock<float>& block);
    void readSettings (float bpm);
    void startRecording (float y, float bpm);
    void completeRecording();
    void renderSegment (const juce::dsp::AudioBlock<float>& seg);
    void record (const juce::dsp::AudioBlock<float>& seg) noexcept;
    void play (const juce::dsp::AudioBlock<float>& seg) noexcept;
    void restartPass() noexcept;
    bool isIdle() const noexcept;

    const Direction direction;

    juce::dsp::Gain<float> volume;
    juce::dsp::Panner<float> panner;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> lowpassRamp, highpassRamp;
    VoDryWetMixer<float> switchMixer { 0 }; // dry input (0) or the played blend (1)
    juce::dsp::DryWetMixer<float> mixMixer;  // Mix: dry input against the looped slice
    size_t chunkLen = 0;

    bool triggerOn = false;
    float sampleRate = 44100.0f;
    juce::dsp::LookupTableTransform<float> window;

    // The recorder and player. The pass phase runs in double precision: summed in single
    // precision, increments as small as one over a 5 s slice drift audibly off their rate.
    struct Slot
    {
        double phase = 0.0;
        juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> increment { 0.0 }; // per sample
        juce::AudioBuffer<float> capture;
        bool recording = false; // a slice was started for the current press of the trigger
        bool playing = false;
        bool atPassStart = false; // the next played sample has phase 0
        int length = 0;           // slice length in samples
        int remaining = 0;        // samples still to record
        float passRate = 1.0f;    // passes per second at speed 1 (1 / T)
    } slot;

    juce::dsp::FirstOrderTPTFilter<float> lowpass, highpass;

    vo::Relaxed<bool> power { true };
    vo::Relaxed<bool> sync { false };
    MyParam<float> triggerParam { 0.0f };
    MyParam<float> durationParam { 0.4f };
    MyParam<float> speedParam { 0.5f };
    MyParam<float> volumeParam { 0.5f };
    MyParam<float> mixParam { 1.0f };
    MyParam<float> panParam { 0.5f };
    vo::Relaxed<float> highpassVal { 0.0f };
    vo::Relaxed<float> lowpassVal { 1.0f };
};

class ReverseEngine final : public BufferLoopEngine
{
public:
    ReverseEngine (int unitId, juce::ValueTree& masterTree, MasterData& md)
        : BufferLoopEngine (unitId, masterTree, md, Direction::backwards) {}
};

class RepeatEngine final : public BufferLoopEngine
{
public:
    RepeatEngine (int unitId, juce::ValueTree& masterTree, MasterData& md)
        : BufferLoopEngine (unitId, masterTree, md, Direction::forwards) {}
};

#pragma once

#include "Intake.h"
#include "LockFree.h"
#include "MyParam.h"
#include "SharedMaps.h"

#include <juce_core/juce_core.h>

#include <array>

class ModSrcData;

// Parameter records of the modulation sources. A record is filled one property at a time
// from the source's tree: the first character of the property name picks the field, a
// modulatable field gets the whole name (its last character picks the slot). Switches are
// on above 0.5, integers are truncated, names the record does not know are ignored.
// Every field is a relaxed atomic: the owner's setParamVal writes it on the message thread
// (or the loader), the source reads it on the audio thread.
namespace vo::records
{
// Index of a step-array property: the last two characters as a number, minus 10.
// Returns -1 when the index is outside 0..count-1.
int stepIndex (const juce::String& name, int count) noexcept;
} // namespace vo::records

struct LfoData
{
    explicit LfoData (ModSrcData& rack) : modSrcData (rack) {}

    void setParamVal (const juce::String& name, float value);

    ModSrcData& modSrcData;

    vo::Relaxed<bool> power { true };      // "a"
    vo::Relaxed<bool> bipolar { false };   // "c", also raises the rack's display refresh
    vo::Relaxed<int> wave1 { 0 };          // "d"
    vo::Relaxed<int> wave2 { 0 };          // "e"
    vo::Relaxed<float> phase1 { 0.0f };    // "i", 0..1
    vo::Relaxed<float> phase2 { 0.0f };    // "j", 0..1
    vo::Relaxed<bool> tempoSync { false }; // "b"
    MyParam<float> rate { 0.3f };          // "f"
    MyParam<float> morph { 0.0f };         // "g"
    MyParam<float> level { 1.0f };         // "h"
};

struct TwodLfoData
{
    void setParamVal (const juce::String& name, float value);

    vo::Relaxed<bool> power { true };      // "a"
    vo::Relaxed<int> figure { 0 };         // "c"
    vo::Relaxed<bool> tempoSync { false }; // "b"
    MyParam<float> rate { 0.3f };          // "d"
    MyParam<float> shape { 0.0f };         // "e"
    MyParam<float> size { 1.0f };          // "f"
};

struct RndData
{
    explicit RndData (ModSrcData& rack) : modSrcData (rack) {}

    void setParamVal (const juce::String& name, float value);

    ModSrcData& modSrcData;

    vo::Relaxed<bool> power { true };       // "a"
    vo::Relaxed<bool> bipolar { false };    // "c", also raises the rack's display refresh
    vo::Relaxed<bool> linearGlide { false }; // "d"
    vo::Relaxed<bool> tempoSync { false };  // "b"
    MyParam<float> rate { 0.3f };           // "e"
    MyParam<float> smooth { 0.0f };         // "f"
    MyParam<float> level { 1.0f };          // "g"
};

struct EnvfData
{
    void setParamVal (const juce::String& name, float value);

    vo::Relaxed<bool> power { true };        // "a"
    vo::Relaxed<bool> sideChain { false };   // "b"
    vo::Relaxed<bool> dynamicMode { false }; // "g"
    vo::Relaxed<int> filterType { 0 };       // "i", 0 none, 1 low-pass, 2 band-pass, 3 high-pass
    MyParam<float> inGain { 0.5f };          // "c"
    MyParam<float> rise { 0.0f };            // "e"
    MyParam<float> fall { 0.3f };            // "f"
    MyParam<float> filterFreq { 0.5f };      // "d"
    MyParam<float> threshold { 0.8728f };    // "h"
};

struct XyData
{
    void setParamVal (const juce::String& name, float value);

    vo::Relaxed<bool> power { true }; // "a"
    MyParam<float> x { 0.5f };        // "b"
    MyParam<float> y { 0.5f };        // "c"
};

struct StepSeqData
{
    static constexpr int numSteps = 16;

    explicit StepSeqData (ModSrcData& rack) : modSrcData (rack) {}

    void setParamVal (const juce::String& name, float value);

    ModSrcData& modSrcData;

    vo::Relaxed<bool> power { true };     // "a"
    vo::Relaxed<bool> bipolar { false };  // "c", also raises the rack's display refresh
    vo::Relaxed<bool> tempoSync { true }; // "b"
    MyParam<float> rate { 0.5f };         // "d"
    MyParam<float> gate { 1.0f };         // "f"
    MyParam<float> jitter { 0.0f };       // "e"
    MyParam<float> level { 1.0f };        // "g"
    vo::Relaxed<int> firstStep { 0 };     // "k", 0..15, never above lastStep
    vo::Relaxed<int> lastStep { 15 };     // "l", 0..15, never below firstStep
    std::array<vo::Relaxed<float>, numSteps> stepValues {};          // "h10".."h25", 0..1
    std::array<vo::Relaxed<bool>, numSteps - 1> stepConnections {};  // "j10".."j24"
    std::array<vo::Relaxed<int>, numSteps> stepShapes {};            // "i10".."i25", 0..6 (others read 0, flat)
};

struct GateSeqData
{
    static constexpr int numCells = 16;

    void setParamVal (const juce::String& name, float value);

    vo::Relaxed<bool> power { true };     // "a"
    vo::Relaxed<bool> tempoSync { true }; // "b"
    vo::Relaxed<int> walkOrder { 0 };     // "d", 0..10
    vo::Relaxed<bool> reverse { false };  // "c", stored only
    vo::Relaxed<int> lastPos { 16 };      // "h", 1..15 once set (16 only before the tree is replayed; plays as 15)
    MyParam<float> rate { 0.5f };         // "e"
    MyParam<float> probability { 1.0f };  // "f"
    std::array<vo::Relaxed<bool>, numCells> gates {}; // "g10".."g25"
};

struct ShaperData
{
    explicit ShaperData (ModSrcData& rack) : modSrcData (rack) {}

    void setParamVal (const juce::String& name, float value);

    // Source side, audio thread: true when a new point list waits in shaperPointMap.
    // Orders the reads of the map after the editor's write that preceded the flag.
    bool pointsPending() const noexcept
    {
        const bool pending = pointsChanged.load();
        std::atomic_thread_fence (std::memory_order_acquire);
        return pending;
    }

    ModSrcData& modSrcData;

    vo::Relaxed<bool> power { true };      // "a"
    vo::Relaxed<bool> bipolar { false };   // "c", also raises the rack's display refresh
    vo::Relaxed<bool> tempoSync { false }; // "b"
    MyParam<float> rate { 0.5f };          // "d"
    MyParam<float> jitter { 0.0f };        // "e"
    MyParam<float> smooth { 0.0f };        // "f"
    MyParam<float> level { 1.0f };         // "g"
    vo::Relaxed<bool> pointsChanged { true }; // "Z": any value raises it; the source clears it after copying

    // Working point list of the source (audio thread only), copied from shaperPointMap.
    std::array<vo::ShaperPoint, (size_t) vo::ShaperPoints::maxItems()> points {};
    int numPoints = 0;
};

// Spare record of the rack: a switch and four modulatable values, reachable only through
// ModSrcData::setParamVal.
struct SpareSrcData
{
    void setParamVal (const juce::String& name, float value);

    vo::Relaxed<bool> on { true }; // "a"
    MyParam<float> paramB { 0.0f }; // "b"
    MyParam<float> paramC { 0.0f }; // "c"
    MyParam<float> paramD { 0.0f }; // "d"
    MyParam<float> paramE { 0.0f }; // "e"
};

#pragma once

#include "core/MasterData.h"
#include "engine/WaveTables.h"
#include "gui/base/VoFrameFollower.h"
#include "gui/base/VoGuiBase.h"
#include "gui/base/VoMovingShape.h"

#include <array>

// What an LFO wave display draws: the owning panel's settings.
struct LfoWaveSettings
{
    bool bipolar = false;
    float level = 1.0f, phase1 = 0.0f, phase2 = 0.0f, morph = 0.0f;
    int wave1 = 1, wave2 = 1; // shape numbers 1..24
};

class LfoWaveDispOwner
{
public:
    virtual ~LfoWaveDispOwner() = default;
    virtual LfoWaveSettings lfoWaveSettings() = 0;
};

// One cycle of an LFO's output as its settings make it (the two chosen shapes, each shifted by
// its phase, crossfaded by Morph, scaled by Level, kept on the bottom or centred while bipolar),
// and a white dot that follows the running LFO: at the phase the engine publishes under unit id
// x 100 + 50 and the output under + 51 (0..1). The wave is rebuilt only when the owner says a
// setting changed (updatePath) and on layout; the dot moves once per frame while the display is
// showing and enabled (VoFrameFollower), and only when the phase moved. A disabled display (the
// unit off or folded) shows no wave and, from the follower's next check on, no dot.
// It paints nothing itself: the wave is a child drawable, the dot a child VoMovingShape.
class LfoWaveDispPanel : public VoGuiBase, public VoShownAware
{
public:
    static constexpr int numPoints = 128;
    static constexpr float step = 0.007874f; // the x step between points, summed in single precision
    static constexpr float strokeWidth = 1.5f;
    static constexpr juce::uint32 dotColour = 0xffffffff;

    LfoWaveDispPanel (LfoWaveDispOwner& owner, MasterData&, int unitId, juce::Colour accent);
    ~LfoWaveDispPanel() override;

    // Recomputes and redraws the wave from the owner's settings.
    void updatePath();
    // One frame of the dot: moves it when the published phase moved.
    void updateDot();

    // The drawing rectangle (x0, y0, w, h) and the dot's radius.
    juce::Rectangle<float> getArea() const noexcept { return area; }
    float getDotRadius() const noexcept { return dotRadius; }
    // The height (0..1) of wave point i as last computed.
    float waveValue (int i) const noexcept { return values[(size_t) juce::jlimit (0, numPoints - 1, i)]; }
    bool isFollowing() const { return follower.isFollowing(); }
    bool isActive() const noexcept { return active; }

    void resized() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    // Scrolled or folded into or out of its rack's view: the follower looks at once.
    void shownChanged() override { follower.update(); }
    void enablementChanged() override;

    const int unitId, keyBase;
    const juce::Colour accent;
    juce::DrawablePath wave;
    VoMovingShape dot;

private:
    LfoWaveDispOwner& owner;
    MasterData& masterData;
    juce::SharedResourcePointer<WaveTables> waveTables;
    // Showing and enabled: the dot follows, and shows.
    VoFrameFollower follower { *this, [this] { updateDot(); },
                               [this] (bool on)
                               {
                                   active = on;
                                   dot.setVisible (on);
                               } };
    std::array<float, numPoints> values {};
    juce::Rectangle<float> area;
    float dotRadius = 1.0f;
    float lastPhase = 0.0f;
    bool active = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoWaveDispPanel)
};

#pragma once

#include "MenuPanel.h"
#include "core/LevTracker.h"
#include "gui/base/VoGuiBase.h"
#include "gui/base/VoOverlays.h"
#include "gui/laf/VoCLAF_Buttons.h"
#include "gui/laf/VoCLAF_Labels.h"
#include "gui/modrack/Mod_MainPanel.h"
#include "gui/rack/FX_MainPanel.h"
#include "gui/routing/LaneRouteListener.h"
#include "gui/routing/RoutingMainPanel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <vector>

class MasterData;

//==============================================================================
// The status line at the bottom of the window: an info icon, the tooltip of whatever the
// mouse is over, and the corner mark.
class StatusTooltipPanel : public VoGuiBase
{
public:
    static constexpr int tooltipIntervalMs = 123;

    StatusTooltipPanel();
    ~StatusTooltipPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Label& getInfoIcon() noexcept { return infoIcon; }
    TooltipComponent& getTooltipLine() noexcept { return tooltip; }
    juce::Label& getCornerMark() noexcept { return cornerMark; }

private:
    juce::SharedResourcePointer<VoCLAF_InfoSvgLabel> infoLaf;
    juce::SharedResourcePointer<VoCLAF_TooltipLabel> tooltipLaf;
    juce::SharedResourcePointer<VoCLAF_CornerLabel> cornerLaf;
    juce::Label infoIcon;
    TooltipComponent tooltip;
    juce::Label cornerMark;
    juce::Colour statusColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StatusTooltipPanel)
};

//==============================================================================
// The editor's one content panel at the design size: the routing strip, the modulation
// rack, the lanes, the top bar, the status line, the master power button and the logos.
// Master Power switches the four sections on and off.
class Plugin_MainPanel : public VoGuiBase
{
public:
    static constexpr int enablementDelayMs = 650, routingShowDelayMs = 1000;
    static constexpr const char* versionText = "v1.0.22";
    static constexpr const char* powerTooltip = "Master Power button. When turned off, the input signal is bypassed.";

    Plugin_MainPanel (juce::AudioProcessorValueTreeState&, MasterData&, juce::ValueTree masterTree,
                      juce::UndoManager&, juce::Value& presetName, const LevTracker& inLevel,
                      const LevTracker& outLevel);
    ~Plugin_MainPanel() override;

    void resized() override;

    RoutingMainPanel& getRoutingPanel() noexcept { return *routingPanel; }
    Mod_MainPanel& getModRackView() noexcept { return *modRackView; }
    FX_MainPanel& getLaneView() noexcept { return *laneView; }
    MenuPanel& getTopBar() noexcept { return *topBar; }
    StatusTooltipPanel& getStatusLine() noexcept { return *statusLine; }
    juce::TextButton& getPowerButton() noexcept { return *powerButton; }
    const juce::DrawablePath& getLogoDrawing() const noexcept { return *logoDrawing; }
    bool isPowerBound() const noexcept { return powerAttachment != nullptr; }

    // The four sections that Master Power switches.
    std::array<juce::Component*, 4> getPoweredSections() noexcept;

    // The lane control strips of lanes 0, 1 and 2, which the band selector tells of every
    // change of the band mode or a routing (given by the lane view; none until then).
    void setLaneRouteListeners (std::array<LaneRouteListener*, 3> strips) noexcept { laneRouteListeners = strips; }
    // Tells them, lane 0 first.
    void laneRoutingChanged();

    // The product logotype and the maker's, in a unit box (own artwork).
    static juce::Path productLogo();
    static juce::Path makerLogo();

private:
    void applyPowerState();
    void layoutLogos (juce::Rectangle<float> versionBox, juce::Rectangle<float> productBox,
                      juce::Rectangle<float> makerBox);

    juce::SharedResourcePointer<VoCLAF_SvgButton> svgButtonLaf;
    std::unique_ptr<RoutingMainPanel> routingPanel;
    std::unique_ptr<Mod_MainPanel> modRackView;
    std::unique_ptr<FX_MainPanel> laneView;
    std::unique_ptr<MenuPanel> topBar;
    std::unique_ptr<StatusTooltipPanel> statusLine;
    std::unique_ptr<juce::TextButton> powerButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> powerAttachment;
    std::unique_ptr<juce::DrawablePath> logoDrawing;
    std::array<LaneRouteListener*, 3> laneRouteListeners {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Plugin_MainPanel)
};

#pragma once

#include "gui/base/VoCLAF_Base.h"
#include "gui/icons/VoShapeSets.h"

#include <array>

// Button look-and-feels. Each overrides only the two text-button operations; colours come
// from the button's four text-button colour ids, hints from its component properties, read
// afresh on every paint. One shared instance each (juce::SharedResourcePointer).

#define VO_BUTTON_LAF_OPERATIONS                                                                               \
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,           \
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;      \
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,               \
                         bool shouldDrawButtonAsDown) override;

// Step-shape buttons: the button text (0..6) names the shape.
class VoCLAF_ShapeButton : public VoCLAF_Base
{
public:
    VoCLAF_ShapeButton();
    VO_BUTTON_LAF_OPERATIONS

    // The tooltip of the step-shape button showing shape `index` (clamped to 0..6).
    static juce::String tooltipFor (int index);

private:
    std::array<juce::Path, VoStepShapes::numShapes> shapes;
};

// Two-shape toggles: sine/triangle ("wave" 0) or falling/rising ramps; the bright shape is
// the current choice.
class VoCLAF_WaveButton : public VoCLAF_Base
{
public:
    VO_BUTTON_LAF_OPERATIONS

private:
    juce::SharedResourcePointer<VoStepWaveData> waves;
};

// Gate-sequencer step cells: a dot in the cell.
class VoCLAF_GridButton : public VoCLAF_Base
{
public:
    VO_BUTTON_LAF_OPERATIONS
};

// Entries of the wave-shape chooser: "typ" picks the set (0 waves, 1 2-D figures, 2 gate
// directions) and "wave" the entry.
class VoCLAF_PlyFxButton : public VoCLAF_Base
{
public:
    VO_BUTTON_LAF_OPERATIONS

private:
    juce::SharedResourcePointer<VoStepWaveData> waves;
    juce::SharedResourcePointer<VoTdWaveData> figures;
    juce::SharedResourcePointer<VoGateDirData> gates;
};

// Title-bar and power buttons: the icon named by "svgname", scaled by "scale".
class VoCLAF_SvgButton : public VoCLAF_Base
{
public:
    VO_BUTTON_LAF_OPERATIONS
};

// The shaper editor's "<" and ">" buttons: filled triangles.
class VoCLAF_ArrowButton : public VoCLAF_Base
{
public:
    VO_BUTTON_LAF_OPERATIONS
};

// Icon toggles: the button text names the icon ("Sync", "Phi", "Exp", ...).
class VoCLAF_IconButton : public VoCLAF_Base
{
public:
    VO_BUTTON_LAF_OPERATIONS
};

// Text toggles with property-driven corners and size.
class VoCLAF_TxtButton : public VoCLAF_Base
{
public:
    VO_BUTTON_LAF_OPERATIONS
};

// The phaser's stage selector.
class VoCLAF_StgButton : public VoCLAF_Base
{
public:
    VO_BUTTON_LAF_OPERATIONS
};

// Trigger buttons: the icon named by "svgname" ("pause", "reverse", "repeat", "trig").
class VoCLAF_PauseButton : public VoCLAF_Base
{
public:
    VO_BUTTON_LAF_OPERATIONS
};

// Category and source entries of the add menu.
class VoCLAF_ModSelButton : public VoCLAF_Base
{
public:
    VO_BUTTON_LAF_OPERATIONS
};

// Top-bar buttons: "<", ">", "Undo", "Redo" and "Menu" as icons, other texts as text.
class VoCLAF_PresetButton : public VoCLAF_Base
{
public:
    VO_BUTTON_LAF_OPERATIONS
};

// Mode selectors of the effect panels: only the toggle state lights the caption.
class VoCLAF_ModeButton : public VoCLAF_Base
{
public:
    VO_BUTTON_LAF_OPERATIONS
};

// The menu button of the knob panel and the band controls ("svgname" "menu").
class VoCLAF_MenuButton2 : public VoCLAF_Base
{
public:
    VO_BUTTON_LAF_OPERATIONS
};

// Wave selectors: the button text names a wave-shape entry (0..39).
class VoCLAF_TpWavBtn : public VoCLAF_Base
{
public:
    VO_BUTTON_LAF_OPERATIONS

private:
    juce::SharedResourcePointer<VoStepWaveData> waves;
};

// Shared pieces of the button looks.
namespace VoButtonLook
{
// Toggled on, or held down.
bool isLit (const juce::Button&) noexcept;
juce::Colour buttonColour (const juce::Button&);
juce::Colour onColour (const juce::Button&);
juce::Colour textOn (const juce::Button&);
juce::Colour textOff (const juce::Button&);

// A rounded rectangle whose corners stay square where the button is connected.
juce::Path connectedRoundedRect (const juce::Button&, juce::Rectangle<float> r, float corner);
// A rounded rectangle whose corners (top-left, top-right, bottom-left, bottom-right) are
// rounded where the flag text has a character reading above 0.
juce::Path flaggedRoundedRect (juce::Rectangle<float> r, float corner, const juce::String& flags);
} // namespace VoButtonLook

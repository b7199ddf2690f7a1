#pragma once

#include "gui/base/VoCLAF_Base.h"

// Label look-and-feels. Each is one shared instance (juce::SharedResourcePointer) that a
// panel installs on its labels; fonts and sizes come from the label's properties
// ("fontface", "fnth", "fontsize"), colours from the label's colour ids.

// Captions: "fontface" (default "Medium") at point size "fnth" (default 14), in at most
// "lines" lines (default 1).
class VoCLAF_Label : public VoCLAF_Base
{
public:
    void drawLabel (juce::Graphics&, juce::Label&) override;
};

// Captions of the add menu: point size half the label's height, squeezed down to 0.8.
class VoCLAF_Label2 : public VoCLAF_Base
{
public:
    void drawLabel (juce::Graphics&, juce::Label&) override;
};

// Macro names: as VoCLAF_Label, and "----" for an unnamed macro.
class VoCLAF_McrLabel : public VoCLAF_Base
{
public:
    void drawLabel (juce::Graphics&, juce::Label&) override;
};

// The editor's tooltip line: "Regular" 13, always at full alpha.
class VoCLAF_TooltipLabel : public VoCLAF_Base
{
public:
    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;
};

// The info symbol, in the text colour at alpha 0.9.
class VoCLAF_InfoSvgLabel : public VoCLAF_Base
{
public:
    void drawLabel (juce::Graphics&, juce::Label&) override;
};

// The corner mark, turned a quarter turn, below the top 21 % of the label.
class VoCLAF_CornerLabel : public VoCLAF_Base
{
public:
    void drawLabel (juce::Graphics&, juce::Label&) override;
};

// Unit titles reading upwards: "fontface" (default "SemiBold") at a pixel height of the
// label's width x "fontsize" (default 0.6).
class VoCLAF_VerticalLabel : public VoCLAF_Base
{
public:
    void drawLabel (juce::Graphics&, juce::Label&) override;
};

// The preset name field: a rounded field in the background colour with bold text.
class VoCLAF_MenuLabel : public VoCLAF_Base
{
public:
    void drawLabel (juce::Graphics&, juce::Label&) override;
};

// The label's text colour at alpha 1 while it is enabled and 0.38 while disabled.
juce::Colour voEnabledAlphaText (const juce::Label&);

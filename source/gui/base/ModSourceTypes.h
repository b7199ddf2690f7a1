#pragma once

#include "core/TypeRows.h"

#include <array>

// The texts of the modulation source types, one row per type code in code order (10..25):
// the title its panel starts with and the item that adds one in the rack's source menu (both
// empty for the outputs and sources that have no panel: the second outputs of the 2-D LFO and
// the XY pad, the macros, the mod wheel), and the short name a modulated knob's value text
// gives a source of the type (empty: none). The modulation rack's rows of panel classes
// (gui/modrack/Mod_CenterContent.cpp) are checked against these codes when they compile.
namespace ModSourceTypes
{
struct Row
{
    int code;
    const char* title;
    const char* menuText;
    const char* knobName;
};

inline constexpr std::array<Row, 16> rows { {
    { 10, "LFO", "LFO", "LFO" },
    { 11, "2DLFO", "2DLFO", "2DLFO-X" },
    { 12, "", "", "2DLFO-Y" },
    { 13, "RND", "RND", "RND" },
    { 14, "ENVF", "ENVF", "ENV" },
    { 15, "XY", "XY", "XY-X" },
    { 16, "", "", "XY-Y" },
    { 17, "STPSQ", "STPSQ", "STPSQ" },
    { 18, "GATESQ", "GATESQ", "GATESQ" },
    { 19, "SHAPER", "SHAPER", "SHAPER" },
    { 20, "", "", "MACRO" },
    { 21, "MIDI NOTE", "MIDI Note", "M-Note" },
    { 22, "MIDI VELO", "MIDI Velo", "M-Vel" },
    { 23, "MIDI CC", "MIDI CC", "M-CC" },
    { 24, "", "", "M-MW" },
    { 25, "NOTEPAD", "NOTEPAD", "" },
} };

// The row of a type code; nullptr for any other code.
constexpr const Row* find (int typeCode) noexcept
{
    return vo::rows::find (rows, typeCode);
}

// A type whose sources have a panel in the rack.
constexpr bool hasPanel (int typeCode) noexcept
{
    const auto* row = find (typeCode);
    return row != nullptr && row->title[0] != 0;
}

} // namespace ModSourceTypes

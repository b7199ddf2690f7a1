#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's one colour and layout record: 38 colours followed by 25 layout numbers
// (pixels at the 1276 x 836 design size). Filled once by the constructor and only read
// afterwards. Holders keep a juce::SharedResourcePointer<ZiZEDEV3_ColorTheme>, so every
// panel sees the same instance and the last holder to go destroys it.
struct ZiZEDEV3_ColorTheme
{
    using C = juce::Colour;

    // Colours
    C headerArtColour      { 0xffc0c0c0 };
    C editorBgColour       { 0xff303335 };
    C sectionBgColour      = C (0xff070809).brighter (0.08f);     // 0xff191a1b
    C paleAccentColour     = C (0xffa1dab1).brighter (0.1f);      // 0xffa9ddb8
    C meterColour          = C (0xff387654).brighter (0.25f);     // 0xff5f9176
    C plateColour          = C (0xff434241).brighter (0.05f);     // 0xff4b4a4a
    C panelBodyColour      = plateColour.darker (0.23f);          // 0xff3c3c3c
    C panelBgColour        = sectionBgColour.darker (0.05f);      // 0xff171819
    C iconColour           { 0xffd0d0d0 };
    C titleBtnOnColour     { 0xffa0a0a0 };
    C titleBtnOffColour    = panelBodyColour;                     // 0xff3c3c3c
    C titleBtnTextOnColour { 0xffc0c0c0 };
    C titleBtnTextOffColour { 0xff121212 };
    C btnOnColour          { 0xffd0d0d0 };
    C btnOffColour         = plateColour.darker (0.3f);           // 0xff393838
    C btnTextOnColour      = plateColour.darker (0.3f);           // 0xff393838
    C btnTextOffColour     = C (0xffd0d0d0).darker (0.4f);        // 0xff949494
    C lfoColour            { 0xff00a960 };  // type 10, and any type outside 10..24
    C twodLfoColour        { 0xff9fc24d };  // types 11, 12
    C rndColour            { 0xfff8c100 };  // type 13
    C envfColour           { 0xffc82c55 };  // type 14
    C xyColour             { 0xfff8a39d };  // types 15, 16
    C stepSeqColour        { 0xff915da3 };  // type 17
    C gateSeqColour        { 0xff2cb4ad };  // type 18
    C shaperColour         { 0xff7ecef4 };  // type 19
    C macroColour          { 0xfffa8128 };  // type 20
    C spareSourceColour    = C (0xffeaf4fc).darker (0.15f);       // 0xffcbd4db
    C midiColour           = C (0xffeaf4fc).darker (0.15f);       // types 21..24
    C waveFillColour       { 0xffc0c0c0 };
    C overlayColour        { 0xff212223 };
    C bandOrderColour      { 0xff252525 };
    C bandOrderTextColour  { 0xffc0c0c0 };
    C spareLightColour     { 0xffcccccc };
    C spareDarkColour      { 0xff252525 };
    C windowBgColour       { 0xff101112 };
    C spareGreyColour      { 0xff808080 };
    C spareWhiteColour     { 0xffd0d0d0 };
    C windowBgLightColour  = windowBgColour.brighter (0.12f);     // 0xff292a2b

    // Layout numbers
    int topBarHeight = 32;
    int statusBarHeight = 28;
    int routingHeight = 248;
    int modRackHeight = 208;
    int spareHeight = 0;
    int routingSideWidth = 208;
    int meterFooterHeight = 24;
    int bandColumnWidth = 80;
    int outerMargin = 6;
    int sectionGap = 8;
    int laneHeaderWidth = 36;
    int laneGap = 2;
    int rackBottomGap = 8;
    int titleBarWidth = 24;
    int innerMargin = 4;
    int knobRowHeight = 52;
    int knobMaxSize = 44;
    float sectionCorner = 2.0f;
    float bgCorner = 4.0f;
    float btnCorner = 2.0f;
    float spareSize = 20.0f;
    int laneOpenHeight = 200;
    int laneClosedHeight = 58;
    float hoverFadeRate = 40.0f;
    float unitCorner = 2.0f;
};

static_assert (sizeof (ZiZEDEV3_ColorTheme) == 63 * 4, "the record is 63 four-byte fields");

// Accent of a modulation source: its type is the source id / 1000.
inline juce::Colour getSourceAccent (const ZiZEDEV3_ColorTheme& t, int sourceId) noexcept
{
    switch (sourceId / 1000)
    {
        case 11: case 12: return t.twodLfoColour;
        case 13: return t.rndColour;
        case 14: return t.envfColour;
        case 15: case 16: return t.xyColour;
        case 17: return t.stepSeqColour;
        case 18: return t.gateSeqColour;
        case 19: return t.shaperColour;
        case 20: return t.macroColour;
        case 21: case 22: case 23: case 24: return t.midiColour;
        default: return t.lfoColour;
    }
}

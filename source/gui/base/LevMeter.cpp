/*
 * Turns the tracker's two channel levels, in dB, into bar tops in pixels and paints them. A
 * delayed poll reads the tracker; a read that differs from the last one converts each level to a
 * gain and a draw level, then repaints only the strip between each bar's old and new top. Painting
 * fills the background and draws each bar down to the bottom, split at the 0 dB row into the hot
 * and normal colours. Layout splits the width into two bars with a 1 px gap.
 */
#include "LevMeter.h"

#include "VoCompare.h"
#include "VoGuiTiming.h"

#include <cmath>

LevMeter::LevMeter (const LevTracker& t)
    : tracker (t),
      normalColour (colours->meterColour.darker (0.2f)),
      hotColour (juce::Colour (0xffef857d).darker (0.2f))
{
    setInterceptsMouseClicks (false, false);
    setOpaque (true);
    VoGuiTiming::callAfterDelayIfAlive (this, startDelayMs, [this] { poll.start (pollMs); });
}

LevMeter::~LevMeter()
{
    // Stopped here so that the poll, whose callback uses this meter, cannot run during or after
    // destruction.
    poll.stop();
}

bool LevMeter::pollTracker()
{
    const float l0 = tracker.getLevel (0), l1 = tracker.getLevel (1);
    if (VoCompare::nearlyEqual (l0, lastLevel[0]) && VoCompare::nearlyEqual (l1, lastLevel[1]))
        return false;

    lastLevel = { l0, l1 };
    // Tops before the update, compared below to find the rows that changed.
    const std::array<float, 2> before { barTop (0), barTop (1) };
    for (size_t c = 0; c < 2; ++c)
    {
        const float level = lastLevel[c];
        // Levels at or below -100 dB give gain 0 and no bar; for example -6 dB gives gain ≈ 0.501
        // and a draw level of -6.
        if (level > -100.0f)
        {
            gain[c] = std::pow (10.0f, level / 20.0f);
            drawLevel[c] = juce::jmax (level, -100.0f);
        }
        else
        {
            gain[c] = 0.0f;
            drawLevel[c] = -120.0f;
        }
    }
    bool moved = false;
    for (size_t c = 0; c < 2; ++c)
    {
        const float after = barTop (c);
        // Levels below -60 dB put yOf past scaleBottom, and barTop clamps them there: -70 to -80
        // dB leaves the top unchanged and nothing is repainted.
        if (std::abs (after - before[c]) < 1.0e-3f)
            continue;
        // Only the rows between the old and the new top change (the colours split at a fixed row).
        const float x = c == 0 ? 0.0f : rightBarX;
        // Widened by one row to cover the fractional edges of the old and new tops.
        repaint (juce::Rectangle<float> (x, juce::jmin (before[c], after), barWidth, std::abs (after - before[c]))
                     .getSmallestIntegerContainer()
                     .expanded (0, 1));
        moved = true;
    }
    return moved;
}

float LevMeter::barTop (size_t c) const noexcept
{
    return gain[c] > 0.0f ? juce::jmin (yOf (drawLevel[c]), scaleBottom) : scaleBottom;
}

void LevMeter::resized()
{
    const float w = (float) getWidth();
    scaleTop = 0.0f;
    scaleBottom = (float) getHeight();
    // With a width of 40, the bars are 19.5 px wide and the right one starts at 20.5, leaving a 1
    // px gap.
    barWidth = w / 2.0f - 0.5f;
    rightBarX = w / 2.0f + 0.5f;
}

float LevMeter::yOf (float db) const noexcept
{
    // Linear from topDb at 0 to bottomDb at scaleBottom: with a height of 133, 0 dB maps to (0 −
    // 6.5)·133/(−66.5) = 13 and -60 dB to 133.
    return (db - topDb) * scaleBottom / (bottomDb - topDb);
}

void LevMeter::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff272727));
    const float h = scaleBottom;

    for (size_t c = 0; c < 2; ++c)
    {
        if (! (gain[c] > 0.0f))
            continue;
        const float x = c == 0 ? 0.0f : rightBarX;
        const float a = drawLevel[c];
        const float ya = yOf (a);

        // Above 0 dB, the hot colour runs from the bar top to the 0 dB row and the normal colour
        // from there down.
        if (a > 0.0f)
        {
            const float y0 = yOf (0.0f);
            g.setColour (hotColour);
            g.fillRect (x, ya, barWidth, y0 - ya);
            g.setColour (normalColour);
            g.fillRect (x, y0, barWidth, h - y0);
        }
        else if (ya < h)
        {
            g.setColour (normalColour);
            g.fillRect (x, ya, barWidth, h - ya);
        }
    }
}

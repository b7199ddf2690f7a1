/*
 * Implements the hover fade shared by AniButton and AniSlider, and the range dragging of
 * RangeSlider. A mouse enter or exit calls VoHoverFade::start, which resets the progress and runs
 * the component's own timer at the interval derived from the theme's hoverFadeRate. Each tick
 * calls VoHoverFade::step and stores the level in the component's "fade" property. AniButton also
 * turns that level into brightened colours, while AniSlider repaints. RangeSlider recomputes its
 * thumb pixel positions from the current values before every hit test, so the positions match the
 * current values and width.
 */
#include "AniControls.h"

#include "VoEditorLink.h"
#include "VoGuiTiming.h"

#include <cmath>

using namespace juce;

namespace
{
const Identifier fadeKey ("fade");
}

// The rate is in steps per second and the division is an integer one. A rate of 30 gives 1000 / 30
// = 33 ms, and any rate above 1000 gives 0, which means no fade.
int VoHoverFade::intervalMs (const ZiZEDEV3_ColorTheme& theme) noexcept
{
    const int rate = (int) theme.hoverFadeRate;
    return rate > 0 ? 1000 / rate : 0;
}

// Progress restarts at 0 even while the other direction is half done. A fade in at 0.5 followed by
// an exit gives 0.9 on the next tick, because fade out counts down from 1.
void VoHoverFade::start (Timer& timer, const ZiZEDEV3_ColorTheme& theme, bool out, bool& fadingOut,
                         float& progress)
{
    fadingOut = out;
    progress = 0.0f;
    if (const int ms = intervalMs (theme); ms > 0)
        timer.startTimer (ms);
    else
        timer.stopTimer();
}

// About ten ticks of 0.1 reach 1, and the tick after that returns false. The clamp keeps fade in
// just below 1 and leaves the last fade-out level just above 0 rather than exactly 0.
bool VoHoverFade::step (bool fadingOut, float& progress, double& fade) noexcept
{
    if (progress >= 1.0f)
        return false;
    progress += 0.1f;
    const float f = jlimit (0.0f, 0.9999999f, progress);
    fade = fadingOut ? 1.0 - (double) f : (double) f;
    return true;
}

//==============================================================================
AniButton::AniButton()
{
    // Starting at 0 means the look-and-feel draws no highlight before the first hover.
    getProperties().set (fadeKey, 0.0);
}

AniButton::~AniButton()
{
    stopTimer();
}

double AniButton::getFade() const
{
    return (double) getProperties()[fadeKey];
}

// Brightening scales with the fade. An onBrighten of 0.4 at fade 0.5 brightens by 0.2, and at fade
// 0 both colours equal their base colours.
void AniButton::applyColours (double fade)
{
    setColour (TextButton::buttonOnColourId, baseOnColour.brighter (onBrighten * (float) fade));
    setColour (TextButton::buttonColourId, baseColour.brighter (offBrighten * (float) fade));
}

void AniButton::startFade (bool out)
{
    // A disabled button cancels any fade and restores its base colours at once instead of fading.
    if (! isEnabled())
    {
        stopTimer();
        getProperties().set (fadeKey, 0.0);
        setColour (TextButton::buttonOnColourId, baseOnColour);
        setColour (TextButton::buttonColourId, baseColour);
        return;
    }
    VoHoverFade::start (*this, *colours, out, fadingOut, fadeProgress);
}

void AniButton::mouseEnter (const MouseEvent& e)
{
    TextButton::mouseEnter (e);
    startFade (false);
}

void AniButton::mouseExit (const MouseEvent& e)
{
    TextButton::mouseExit (e);
    startFade (true);
}

void AniButton::timerCallback()
{
    double fade = 0.0;
    // Once the fade ends, the fade property keeps its last level. A finished fade out also returns
    // the button to buttonNormal, so no hover look outlives the highlight.
    if (! VoHoverFade::step (fadingOut, fadeProgress, fade))
    {
        stopTimer();
        if (fadingOut && getState() != buttonNormal)
            setState (buttonNormal);
        return;
    }
    getProperties().set (fadeKey, fade);
    applyColours (fade);
}

void RndButton::clicked (const ModifierKeys& mods)
{
    // Set before the base call, so code run from this click afterwards reads which button was
    // used.
    lastClickWasRight = mods.isRightButtonDown();
    AniButton::clicked (mods);
}

//==============================================================================
AniSlider::AniSlider()
{
    getProperties().set (fadeKey, 0.0);
    // enablementChanged returns early without an editor among the parents, which a slider under
    // construction cannot have yet. After 300 ms it runs the set-up again, provided the slider
    // still exists.
    VoGuiTiming::callAfterDelayIfAlive (this, setUpDelayMs, [this] { enablementChanged(); });
}

AniSlider::~AniSlider()
{
    stopTimer();
}

void AniSlider::startFade (bool out)
{
    VoHoverFade::start (*this, *colours, out, fadingOut, fadeProgress);
}

void AniSlider::mouseEnter (const MouseEvent& e)
{
    Slider::mouseEnter (e);
    // Only enabled sliders start a fade; a disabled slider keeps whatever fade level it has.
    if (isEnabled())
        startFade (false);
}

void AniSlider::mouseExit (const MouseEvent& e)
{
    Slider::mouseExit (e); // also removes the value bubble
    if (isEnabled())
        startFade (true);
}

void AniSlider::timerCallback()
{
    double fade = 0.0;
    if (! VoHoverFade::step (fadingOut, fadeProgress, fade))
    {
        stopTimer();
        return;
    }
    getProperties().set (fadeKey, fade);
    repaint();
}

// Enabled, the slider shows its value bubble in the editor's popup parent and uses the
// vertical-resize cursor. Disabled, the bubble is off and the cursor is normal. Without an editor
// parent nothing changes.
void AniSlider::enablementChanged()
{
    Slider::enablementChanged();
    auto* editor = VoEditorLink::findOf (*this);
    if (editor == nullptr)
        return;
    const bool on = isEnabled();
    setPopupDisplayEnabled (on, on, on ? &editor->getPopupParent() : nullptr, -1);
    setMouseCursor (on ? MouseCursor::UpDownResizeCursor : MouseCursor::NormalCursor);
    setColour (BubbleComponent::backgroundColourId, Colours::black);
    repaint();
}

//==============================================================================
RangeSlider::RangeSlider() : Slider (Slider::TwoValueHorizontal, Slider::NoTextBox)
{
}

void RangeSlider::updateThumbs()
{
    const auto w = (float) getWidth();
    minThumbX = (float) valueToProportionOfLength (getMinValue()) * w;
    maxThumbX = (float) valueToProportionOfLength (getMaxValue()) * w;
}

double RangeSlider::valueAtPixel (float x)
{
    // jmax avoids dividing by a zero width, and the clamp maps drags past either edge to the
    // range's ends.
    const float w = (float) jmax (1, getWidth());
    return proportionOfLengthToValue (jlimit (0.0, 1.0, (double) (x / w)));
}

void RangeSlider::mouseDown (const MouseEvent& e)
{
    updateThumbs();
    const auto g = (float) grabMargin();
    // The range drags only when the press lies strictly between the two grab zones. With thumbs at
    // 40 and 200 and the narrow margin of 14, x from 54 to 186 drags the range; elsewhere the base
    // slider moves one thumb.
    rangeDragging = minThumbX + g < e.position.x && e.position.x < maxThumbX - g;
    if (! rangeDragging)
        Slider::mouseDown (e);
}

void RangeSlider::mouseDrag (const MouseEvent& e)
{
    lastMinValue = getMinValue();
    lastMaxValue = getMaxValue();
    if (! rangeDragging)
    {
        if (isEnabled())
            Slider::mouseDrag (e);
        return;
    }

    // The offset is measured from the press point and applied to the thumb positions saved at
    // mouseDown, because updateThumbs is not called during the drag.
    const auto d = (float) roundToInt (e.position.x - e.mouseDownPosition.x);
    // The lower end stops once the upper end is at the top; the upper end moves only while
    // the lower end is above 0.
    if (lastMaxValue < getMaximum())
        setMinValue (valueAtPixel (minThumbX + d), sendNotificationAsync, false);
    if (lastMinValue > 0.0)
        setMaxValue (valueAtPixel (maxThumbX + d), sendNotificationAsync, false);
}

// Values equal within a relative 1e-9 are pushed one unit apart. With both at 5 and a maximum of
// 16, the upper end becomes 6; with both at 16, the lower end becomes 15.
void RangeSlider::valueChanged()
{
    const double lo = getMinValue(), hi = getMaxValue();
    if (std::abs (hi - lo) > 1.0e-9 * jmax (1.0, std::abs (lo), std::abs (hi)))
        return;
    if (getMaximum() >= lo + 1.0)
        setMaxValue (lo + 1.0, sendNotificationAsync, false);
    else
        setMinValue (hi - 1.0, sendNotificationAsync, false);
}

void RangeSlider::mouseEnter (const MouseEvent& e)
{
    Slider::mouseEnter (e);
    updateThumbs();
    const float x = e.position.x;
    // On entry only the lower thumb's grab zone sets the resize cursor; mouseMove then tests both
    // thumbs.
    const bool onMin = minThumbX < x && x < minThumbX + (float) grabMargin();
    setMouseCursor (onMin ? MouseCursor::LeftRightResizeCursor : MouseCursor::NormalCursor);
}

void RangeSlider::mouseMove (const MouseEvent& e)
{
    Slider::mouseMove (e);
    updateThumbs();
    const float x = e.position.x, g = (float) grabMargin();
    // The grab zones lie inside the thumbs: from the lower thumb to margin pixels right of it, and
    // from margin pixels left of the upper thumb to it.
    const bool onThumb = (minThumbX <= x && x < minThumbX + g) || (maxThumbX - g < x && x <= maxThumbX);
    setMouseCursor (onThumb ? MouseCursor::LeftRightResizeCursor : MouseCursor::NormalCursor);
}

void RangeSlider::mouseExit (const MouseEvent& e)
{
    Slider::mouseExit (e);
    setMouseCursor (MouseCursor::NormalCursor);
}

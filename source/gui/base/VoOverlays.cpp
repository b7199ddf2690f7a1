#include "VoOverlays.h"

#include "VoStackBlur.h"
#include "VoTypefaces.h"
#include "VoWindowHost.h"

#include <cmath>

using namespace juce;

void TooltipComponent::timerCallback()
{
    auto source = Desktop::getInstance().getMainMouseSource();
    auto* under = source.isMouse() ? source.getComponentUnderMouse() : nullptr;
    setText (getTipFor (under), dontSendNotification);
}

String TooltipComponent::getTipFor (Component* c)
{
    if (c == nullptr || c->isCurrentlyBlockedByAnotherModalComponent())
        return {};
    if (auto* client = dynamic_cast<TooltipClient*> (c))
        return client->getTooltip();
    return {};
}

// The framework's drop shadow for a rectangle narrower than its radius shifts the shadow
// sideways by half the radius; blurring the strips ourselves keeps both sides alike.
void VoShadowPnl::resized()
{
    if (getWidth() <= 0 || getHeight() <= 0)
    {
        mask = {};
        return;
    }
    mask = Image (Image::SingleChannel, getWidth(), getHeight(), true);
    mask.clear ({ 0, 0, stripWidth, getHeight() }, Colours::white);
    mask.clear ({ getWidth() - stripWidth, 0, stripWidth, getHeight() }, Colours::white);
    VoStackBlur::apply (mask, shadowRadius);
}

void VoShadowPnl::paint (Graphics& g)
{
    if (! mask.isValid())
        return;
    g.setColour (Colours::black);
    g.drawImageAt (mask, 0, 0, true);
}

void VoWindowShadow::setShadow (Rectangle<int> covered, Rectangle<int> area, int radius, Colour c)
{
    setBounds (covered);
    shadowed = area;
    shadowRadius = jmax (1, radius);
    colour = c;

    // The shadow is smooth over its radius: it is worked out once into a mask of a pixel for
    // every `step` pixels (beneath the window as at its edge, so the mask has no edge there)
    // and shown stretched.
    step = jmax (1, shadowRadius / 32);
    const int w = jmax (1, getWidth() / step + 2), h = jmax (1, getHeight() / step + 2);
    mask = Image (Image::SingleChannel, w, h, false, SoftwareImageType());
    const auto a = (shadowed - getPosition()).toFloat();
    Image::BitmapData pixels (mask, Image::BitmapData::writeOnly);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Distance of the pixel's place from the rectangle: along an edge straight out,
            // beyond a corner from the corner.
            const float px = (float) (x * step), py = (float) (y * step);
            const float dx = jmax (a.getX() - px, 0.0f, px - a.getRight());
            const float dy = jmax (a.getY() - py, 0.0f, py - a.getBottom());
            const float opacity = alphaAt (std::hypot (dx, dy)) / jmax (colour.getFloatAlpha(), 1.0e-6f);
            *pixels.getPixelPointer (x, y) = (uint8) roundToInt (255.0f * opacity);
        }
    repaint();
}

float VoWindowShadow::alphaAt (float distance) const noexcept
{
    const float q = jlimit (0.0f, 1.0f, distance / (float) shadowRadius);
    return colour.getFloatAlpha() * (4.0f / 9.0f) * (1.0f - q) * (1.0f - q);
}

void VoWindowShadow::paint (Graphics& g)
{
    if (! mask.isValid())
        return;
    g.setColour (colour);
    g.setImageResamplingQuality (Graphics::mediumResamplingQuality);
    // Mask pixel (x, y) stands for the place (x step, y step).
    g.drawImageTransformed (mask, AffineTransform::translation (-0.5f, -0.5f).scaled ((float) step), true);
}

void BlurComp::setImage (const Image& snapshot)
{
    image = snapshot;
    repaint();
}

void BlurComp::paint (Graphics& g)
{
    g.fillAll (Colours::black);
    if (image.isValid())
        g.drawImage (image, getLocalBounds().toFloat());
}

VoMessageWindow::VoMessageWindow (const String& messageText, const String& secondText, Colour colour)
    : message (messageText), second (secondText), textColour (colour)
{
}

void VoMessageWindow::resized()
{
    const int w = getWidth(), h = getHeight();
    const int m = (int) ((float) h * 0.13f);
    const int inner = jmax (0, h - 2 * m);
    const int t = inner - (int) ((float) inner * 0.1f);
    const int width = jmax (0, w - 2 * m);

    if (second.isEmpty())
    {
        textArea = { m, m, width, t };
        secondArea = {};
        return;
    }

    const int e = jmin (t, (int) ((float) t * 0.5f));
    textArea = { m, m, width, t - e };
    secondArea = { m, m + t - e, width, e };
}

void VoMessageWindow::paint (Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (Colour (0xffdbdcd5).darker (0.3f));
    g.fillRoundedRectangle (bounds, 6.0f);
    g.setColour (Colour (0xff141516));
    g.fillRoundedRectangle (bounds.reduced (1.0f), 6.0f);

    g.setColour (textColour);
    g.setFont (VoFont::withHeight ("Regular", 20.0f));
    g.drawFittedText (message, textArea, Justification::centred, 10, 0.1f);
    if (second.isNotEmpty())
        g.drawFittedText (second, secondArea, Justification::centred, 10, 0.1f);
}

void VoMessageWindow::mouseDown (const MouseEvent&)
{
    // The editor deletes this window: ask it only after this handler has returned.
    VoWindowHost::postToHostOf (*this, [] (VoWindowHost& host) { host.closeMessageWndw(); });
}

#include "VoOverlays.h"

#include "VoStackBlur.h"
#include "VoTypefaces.h"
#include "VoWindowHost.h"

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

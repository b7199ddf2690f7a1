/*
 * Builds the band selector's radio groups, their button layouts, the fixed three-band picture and
 * the panel that switches between them. Each group lights one button index. A click writes that
 * index to the group's hidden slider, and so to the host parameter. Every slider change, whether
 * from a click or from the host, is merged into one asynchronous update. That update relights the
 * buttons and calls BandSelnPanel::bandChanged, which shows the parts of the chosen mode and
 * passes the change on to the main panel and the spectrum view.
 */
#include "BandSelnPanel.h"

#include "RoutingMainPanel.h"

#include "gui/base/VoGuiTiming.h"
#include "gui/base/VoTypefaces.h"
#include "gui/shell/MainPanel.h"

using namespace juce;

//==============================================================================
BandRadioGroup::~BandRadioGroup()
{
    // The pending update and the parameter binding go first, so no late slider notice reaches a
    // group that is being torn down. The buttons then leave the shared look-and-feel before they
    // are destroyed.
    cancelPendingUpdate();
    attachment.reset();
    dir.removeListener (this);
    for (auto& b : buttons)
        b->setLookAndFeel (nullptr);
}

// Each spec adds one button, in order, so a button's position in `buttons` is the value its
// parameter carries.
void BandRadioGroup::build (LookAndFeel& laf, std::initializer_list<ButtonSpec> specs, const Colours& c)
{
    for (const auto& spec : specs)
    {
        auto& b = *buttons.emplace_back (std::make_unique<AniButton>());
        addAndMakeVisible (b);
        b.setButtonText (spec.text);
        b.setRadioGroupId (radioGroup);
        b.setLookAndFeel (&laf);
        b.setClickingTogglesState (true);
        b.setTooltip (spec.tooltip);
        b.getProperties().set ("fnth", 13.0);
        b.getProperties().set ("fontface", "SemiBold");
        b.getProperties().set ("cnr", 0.0);
        b.setColour (TextButton::buttonOnColourId, c.on);
        b.setColour (TextButton::buttonColourId, c.off);
        b.setColour (TextButton::textColourOnId, c.textOn);
        b.setColour (TextButton::textColourOffId, c.textOff);
        b.addListener (this);
        b.baseOnColour = c.hoverOn;
        b.baseColour = c.hoverOff;
        b.onBrighten = hoverBrightOn;
        b.offBrighten = hoverBrightOff;
        // Only the routing groups give a picture index; the mode tabs pass -1 and get no "idx"
        // property.
        if (spec.idx >= 0)
            b.getProperties().set ("idx", spec.idx);
    }

    // Never shown: it only carries the parameter's index.
    dir.setName ("dir");
    dir.setSliderStyle (Slider::LinearHorizontal);
    dir.setTextBoxStyle (Slider::NoTextBox, false, 20, 20);
}

void BandRadioGroup::attach (RangedAudioParameter& parameter, UndoManager* undo)
{
    // The listener is added only after the attachment has set the slider from the parameter. That
    // first value therefore lights its button directly here, without an asynchronous update. The
    // clamp keeps the index to an existing button: a value of 5 with three buttons lights button
    // 2.
    attachment = std::make_unique<SliderParameterAttachment> (parameter, dir, undo);
    dir.addListener (this);
    currentIndex = jlimit (0, getNumButtons() - 1, (int) dir.getValue());
    buttons[(size_t) currentIndex]->setToggleState (true, dontSendNotification);
}

void BandRadioGroup::buttonClicked (Button*)
{
    // By now the radio group has lit the clicked button and cleared the others, so the first lit
    // button is the choice. The synchronous setValue writes the parameter through the attachment
    // and schedules the update. If no button is lit, nothing changes.
    for (int i = 0; i < getNumButtons(); ++i)
    {
        if (buttons[(size_t) i]->getToggleState())
        {
            // The lit button clicked again leaves the slider, and so the parameter, as it is.
            dir.setValue (i, sendNotificationSync);
            currentIndex = i;
            return;
        }
    }
}

void BandRadioGroup::sliderValueChanged (Slider*)
{
    // Cancelling and retriggering collapses a burst of changes into one update on the message
    // thread.
    cancelPendingUpdate();
    triggerAsyncUpdate();
}

void BandRadioGroup::handleAsyncUpdate()
{
    // The value is truncated to an index. An index outside the buttons, such as 3 for three
    // buttons, leaves the buttons and currentIndex as they were. Routing groups reach the selector
    // here as well, so a routing change also reaches the lanes.
    const int idx = (int) dir.getValue();
    if (idx < 0 || idx >= getNumButtons())
        return;
    for (int i = 0; i < getNumButtons(); ++i)
        buttons[(size_t) i]->setToggleState (i == idx, dontSendNotification);
    currentIndex = idx;
    if (auto* selector = findParentComponentOfClass<BandSelnPanel>())
        selector->bandChanged();
}

//==============================================================================
namespace
{
// Shared by the one-band and two-band picture groups, in the order of the Colours fields.
const BandRadioGroup::Colours pictureColours { Colour (0xffffffff), Colour (0xff303030), Colour (0xffd0d0d0),
                                               Colour (0xff5e5e5e), Colour (0xffffffff), Colour (0xff303030) };
constexpr const char* routingTip = "Selects the routing path.";
} // namespace

BandSelButton::BandSelButton()
{
    build (laf.get(),
           { { "1BAND", "Selects the single band mode.", -1 },
             { "2BAND", "Selects the two band mode.", -1 },
             { "3BAND", "Selects the three band mode.", -1 } },
           { Colour (0x00ffffff), Colour (0x00ffffff), Colour (0xffd0d0d0), Colour (0xff5e5e5e), Colour (0x00ffffff),
             Colour (0x00ffffff) });
}

void BandSelButton::resized()
{
    // Each tab takes a third of the width, inset 1 px on every side. For a width of 300, d = 99,
    // so the tabs start at x = 1, 100 and 199 and are 97 px wide.
    const int d = (int) ((float) jmax (0, getWidth()) * 0.333333f);
    for (int k = 0; k < getNumButtons(); ++k)
        getButton (k).setBounds (1 + k * d, 1, jmax (0, d - 2), jmax (0, getHeight() - 2));
}

OneBndButton::OneBndButton()
{
    build (laf.get(),
           { { "1bnd1", routingTip, 2 }, { "1bnd2", routingTip, 3 }, { "1bnd3", routingTip, 4 },
             { "1bnd4", routingTip, 5 } },
           pictureColours);
}

void OneBndButton::resized()
{
    // The buttons form a two-by-two grid inset 2 px per side. For 200 x 100: w2 = 100 and hh = 50,
    // so the buttons are 96 x 46 at (2,2), (102,2), (2,52) and (102,52).
    const int W = jmax (0, getWidth()), H = jmax (0, getHeight());
    const int w2 = (int) ((float) W * 0.5f);
    const int hh = jmin ((int) ((float) H * 0.5f), H);
    const int w = jmax (0, w2 - 4), upperH = jmax (0, hh - 4), lowerH = jmax (0, H - hh - 4);
    getButton (0).setBounds (2, 2, w, upperH);
    getButton (1).setBounds (w2 + 2, 2, w, upperH);
    getButton (2).setBounds (2, hh + 2, w, lowerH);
    getButton (3).setBounds (w2 + 2, hh + 2, w, lowerH);
}

TwoBndButton::TwoBndButton()
{
    build (laf.get(), { { "2bnd1", routingTip, 0 }, { "2bnd2", routingTip, 1 } }, pictureColours);
}

void TwoBndButton::resized()
{
    // Each picture fills half the height less 10 px above and below. For a height of 200, h = 80
    // and the pictures sit at y = 10 and y = 110.
    const int h2 = (int) ((float) jmax (0, getHeight()) * 0.5f);
    const int w = jmax (0, getWidth() - 2), h = jmax (0, h2 - 20);
    getButton (0).setBounds (1, 10, w, h);
    getButton (1).setBounds (1, h2 + 10, w, h);
}

//==============================================================================
RoutingPath::RoutingPath()
{
    // The fills are set once here; resized rebuilds only the paths.
    diagram.setFill (Colour (0xffcccccc));
    labels.setFill (Colour (0xff303030));
    for (auto* d : { &diagram, &labels })
    {
        d->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*d);
    }
}

void RoutingPath::resized()
{
    // A is the width of each outer column and M the width of the middle one. For W = 250: A = 80,
    // M = 90, x1 = 40 and x2 = 210. The main line runs at mid height. Rails at one sixth and five
    // sixths of the height join it through verticals at x1 and x2, with a dot where it splits and
    // where it joins.
    const float W = (float) getWidth(), H = (float) getHeight();
    const float A = 0.32f * W, M = W - 2.0f * A;
    const float x1 = A / 2.0f, x2 = W - A / 2.0f, ym = H / 2.0f - 0.5f;

    Path p;
    p.addRectangle (0.0f, ym, W, 1.0f);
    p.addRectangle (x1, H * 0.1666665f - 0.5f, x2 - x1, 1.0f);
    p.addRectangle (x1, H * 0.8333335f - 0.5f, x2 - x1, 1.0f);
    p.addRectangle (x1 - 0.5f, H * 0.1666665f, 1.0f, H * 0.666667f);
    p.addRectangle (x2 - 0.5f, H * 0.1666665f, 1.0f, H * 0.666667f);
    p.addEllipse (x1 - 4.5f, ym - 4.0f, 9.0f, 9.0f);
    p.addEllipse (x2 - 4.5f, ym - 4.0f, 9.0f, 9.0f);

    GlyphArrangement glyphs;
    float top = 0.0f;
    for (const char* name : { "HIGH", "MID", "LOW" })
    {
        // Each lane gets a third of the height, inset 4 px top and bottom. The jmin keeps the last
        // lane from passing the bottom through rounding. Each label is fitted to one line in the
        // middle column.
        const float q = jmin (H - top, H * 0.333333f);
        p.addRectangle (A, top + 4.0f, jmax (0.0f, M), jmax (0.0f, q - 8.0f));
        glyphs.addFittedText (VoFont::withPointHeight ("SemiBold", 13.0f), name, A, top, M, q, Justification::centred,
                              1, 0.9f);
        top += q;
    }
    diagram.setPath (p);

    Path text;
    glyphs.createPath (text);
    labels.setPath (text);
}

//==============================================================================
BandSelnPanel::BandSelnPanel (AudioProcessorValueTreeState& params)
{
    // The tabs start hidden; bandChanged shows only the tab of the current mode.
    for (auto& tab : tabs)
    {
        tab.setFill (Colour (tabColour));
        tab.setInterceptsMouseClicks (false, false);
        addChildComponent (tab);
    }

    // When a group's parameter id is absent, the group stays unbound, with currentIndex 0 and no
    // button lit.
    const auto bind = [&params] (BandRadioGroup& group, const char* id)
    {
        if (auto* parameter = params.getParameter (id))
            group.attach (*parameter, params.undoManager);
    };
    addAndMakeVisible (bandButtons);
    bind (bandButtons, "Z_a");
    addAndMakeVisible (threeBandDiagram);
    addAndMakeVisible (twoBandButtons);
    bind (twoBandButtons, "Z_g");
    addAndMakeVisible (oneBandButtons);
    bind (oneBandButtons, "Z_h");

    // The first bandChanged runs after a delay rather than here, because in the constructor no
    // parent can be found yet.
    VoGuiTiming::callAfterDelayIfAlive (this, firstUpdateDelayMs, [this] { bandChanged(); });
}

void BandSelnPanel::bandChanged()
{
    // Modes 0, 1 and 2 follow the tab order 1BAND, 2BAND, 3BAND.
    const int mode = bandButtons.getCurrentIndex();
    for (int k = 0; k < (int) tabs.size(); ++k)
        tabs[(size_t) k].setVisible (mode == k);
    threeBandDiagram.setVisible (mode == 2);
    twoBandButtons.setVisible (mode == 1);
    oneBandButtons.setVisible (mode == 0);

    // Each notice is skipped when that ancestor is not found.
    if (auto* main = findParentComponentOfClass<Plugin_MainPanel>())
        main->laneRoutingChanged();
    if (auto* strip = findParentComponentOfClass<RoutingMainPanel>())
        strip->getSpectrum().bandChanged();
}

void BandSelnPanel::resized()
{
    const int Ww = jmax (0, getWidth() - 8), Hh = jmax (0, getHeight() - 8);
    // For Ww = 300 each tab is 100 px wide, at x = 4, 104 and 204. The jmax keeps the width at
    // least 3 px.
    const int tab = jmax (Ww, 9) / 3;
    bandButtons.setBounds (4, 4, Ww, 32);

    const float X = 4.0f, bottom = 4.0f + (float) Hh, right = X + (float) Ww;
    for (int k = 0; k < (int) tabs.size(); ++k)
    {
        const float tx = 4.0f + (float) (k * tab), tr = tx + (float) tab;
        Path outline;
        outline.startNewSubPath (tx, 4.0f);
        // Each tab's outline runs down its own 32 px tab, around the whole body below the row and
        // back up. This way the lit tab and the body fill as one shape.
        for (auto pt : { Point<float> (tx, 36.0f), { X, 36.0f }, { X, bottom }, { right, bottom }, { right, 36.0f },
                         { tr, 36.0f }, { tr, 4.0f }, { tx, 4.0f }, { tx, 36.0f } })
            outline.lineTo (pt);
        outline.closeSubPath();
        tabs[(size_t) k].setPath (outline.createPathWithRoundedCorners (2.0f));
    }

    // Hb is the height under the tab row. The diagram starts lower and ends higher than the
    // routing buttons.
    const int Hb = jmax (0, Hh - 32);
    threeBandDiagram.setBounds (16, 64, jmax (0, Ww - 24), jmax (0, Hb - 56));
    twoBandButtons.setBounds (16, 42, jmax (0, Ww - 24), jmax (0, Hb - 12));
    oneBandButtons.setBounds (16, 42, jmax (0, Ww - 24), jmax (0, Hb - 12));
}

/*
 * Binds a depth knob to a source-id property and a depth property in a unit's ValueTree, and keeps
 * the knob's look in step with the assigned source. setAttachment must run before linkToEditor
 * does anything. The constructor schedules linkToEditor after linkDelayMs, and it connects three
 * Values to the editor's. Changes to the source property, the mod chain, the hovered source and
 * the modulation order lead to updateModTargetDisp, the blink timer or checkStillInRack. Sources
 * arrive by drag and drop and leave through the menu or the rack-order check; each display change
 * posts displayChangedCommand to the owner.
 */
#include "AsgmKnob.h"

#include "MKnobPanel.h"
#include "ModSourceTypes.h"
#include "VoEditorLink.h"
#include "VoGuiTiming.h"
#include "VoParamAttacher2.h"
#include "VoProps.h"
#include "core/MasterData.h"
#include "gui/rack/RackPanelBase.h"

using namespace juce;

namespace
{
const Identifier modsrcKey ("modsrc"), polindexKey ("polindex"), indicatorKey ("indicator");
// The two type constants are compared with a source id divided by 1000. The offset is subtracted
// for types 12 and 16 in the rack check.
constexpr int macroType = 20, modWheelType = 24, secondOutputOffset = 1000;
} // namespace

// A right click opens the enclosing slot's menu and does not reach the slider; other presses go to
// the slider.
void AsgmKnob::PopupSlider::mouseDown (const MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        if (auto* slot = findParentComponentOfClass<AsgmKnob>())
            slot->openPopupMenu();
        return;
    }
    Slider::mouseDown (e);
}

AsgmKnob::AsgmKnob (Component& ownerComponent, UndoManager* undo) : owner (ownerComponent), undoManager (undo)
{
    SharedGuiFuncs::initKnob (depthKnob, "Test", Colours::white, Colours::white, Colours::white, 12.0f, *this);
    depthKnob.setLookAndFeel (&modKnobLaf.get());
    depthKnob.setColour (Slider::rotarySliderOutlineColourId, Colour (0xff202020));
    depthKnob.setRotaryParameters (1.05f * MathConstants<float>::pi, 2.95f * MathConstants<float>::pi, true);
    depthKnob.setMouseCursor (MouseCursor::NormalCursor);
    // The depth knob covers the whole slot, so its mouse events reach this slot's mouseEnter and
    // mouseExit and drive the hovered flag.
    depthKnob.addMouseListener (this, false);

    addChildComponent (dropHighlight);
    dropHighlight.setFill (Colours::white);
    // The highlight ignores clicks so presses still reach the knob. It stays hidden until a
    // matching drag enters.
    dropHighlight.setInterceptsMouseClicks (false, false);

    VoGuiTiming::callAfterDelayIfAlive (this, linkDelayMs,
                                        [this]
                                        {
                                            // A slot that is not showing when the delay ends stays
                                            // unlinked until linkToEditor is called again.
                                            if (VoGuiTiming::isShowing (*this))
                                                linkToEditor();
                                        });
}

AsgmKnob::~AsgmKnob()
{
    stopTimer (blinkTimer);
    modChainValue.removeListener (this);
    hoverSrcValue.removeListener (this);
    modOrderValue.removeListener (this);
    unitTree.removeListener (this);
    depthKnob.removeMouseListener (this);
    depthKnob.setLookAndFeel (nullptr);
}

void AsgmKnob::linkToEditor()
{
    // Linking happens at most once and only after attachment. Without an editor parent it returns
    // and can be retried.
    if (linked || ! attached)
        return;
    auto* editor = VoEditorLink::findOf (*this);
    if (editor == nullptr)
        return;

    modChainValue.referTo (editor->getModChainValue());
    hoverSrcValue.referTo (editor->getHoverSrcValue());
    modOrderValue.referTo (editor->getModOrderValue());
    modChainValue.addListener (this);
    hoverSrcValue.addListener (this);
    modOrderValue.addListener (this);
    linked = true;
    updateModTargetDisp();
}

void AsgmKnob::setAttachment (ValueTree tree, UndoManager* undo, const Identifier& sourceName,
                              const Identifier& depthName)
{
    // The listener moves from the old tree to the new one, so attaching again does not leave the
    // slot listening to both.
    unitTree.removeListener (this);
    unitTree = tree;
    unitTree.addListener (this);
    srcProperty = sourceName;
    undoManager = undo;

    // The depth runs from -100 to 100 in steps of 1 and defaults to 0.
    VoParamAttacher2::attachToSlider (unitTree, undo, depthName, 0.0f, { -100.0, 100.0, 1.0, 1.0 }, depthKnob);
    depthKnob.onValueChange = [this] { onDepthChanged(); };

    updateModTargetDisp();
    attached = true;
}

void AsgmKnob::onDepthChanged()
{
    // The first depth change of a hover reveals the driving source in the modulation rack.
    if (hovered)
        if (auto* panel = findParentComponentOfClass<RackPanelBase>(); panel != nullptr && panel->isFxUnit)
            if (auto* editor = VoEditorLink::findOf (*this))
                editor->showModSourceInRack (getSourceId());
    // Any change clears the flag, so only the first change of a hover reveals the source; the next
    // mouseEnter sets it again.
    hovered = false;
}

int AsgmKnob::getSourceId() const
{
    if (! unitTree.isValid() || srcProperty.isNull())
        return 0;
    return vo::state::wholeNumberValue (unitTree.getProperty (srcProperty));
}

bool AsgmKnob::isModActive() const
{
    return getSourceId() > 0;
}

void AsgmKnob::checkMacroAssignState (std::array<int, 8>& macrosInUse) const
{
    const int id = getSourceId();
    // Id 20003 marks entry 3, while 20009 is skipped because 9 is not below 8.
    if (id >= 20000 && id <= 20999 && id % 10 < 8)
        macrosInUse[(size_t) (id % 10)] = 1;
}

String AsgmKnob::sourceName (int sourceId)
{
    // The type is the id divided by 1000, so 5102 is type 5.
    const auto* row = ModSourceTypes::find (sourceId / 1000);
    return row != nullptr ? String (row->knobName) : String();
}

bool AsgmKnob::isListedInModRack (int sourceId) noexcept
{
    const int type = sourceId / 1000;
    return type != macroType && type != modWheelType;
}

String AsgmKnob::depthText (int sourceId, double d) const
{
    // The slot number is id mod 1000 minus 99, so a depth of 25 on source 5102 reads as the name,
    // then "3: +25".
    auto text = sourceName (sourceId) + String (sourceId % 1000 - 99) + ": " + (d > 0.0 ? "+" : "")
                + String ((int) std::floor (d));

    if (auto* panel = findParentComponentOfClass<MKnobPanel>())
    {
        auto& knob = panel->knob;
        const double v = knob.getValue(), k = d / 100.0;
        auto T = [&knob] (double x) { return knob.getTextFromValue (x); };
        // With a nonzero polindex the sweep is centred on the knob's value: v 0.5 and d 40 give
        // 0.3 | 0.7. Otherwise v 0.5 and d 40 give 0.5 > 0.9. Both ends are clamped to 0..1.
        if (VoProps::integer (depthKnob, polindexKey, 0) != 0)
            text << " ( " << T (v) << " -> " << T (jlimit (0.0, 1.0, v - k / 2.0)) << " | "
                 << T (jlimit (0.0, 1.0, v + k / 2.0)) << " )";
        else
            text << " ( " << T (v) << " > " << T (jlimit (0.0, 1.0, v + k)) << " )";
    }
    return text;
}

void AsgmKnob::updateModTargetDisp()
{
    const int id = getSourceId();
    // "-" marks a slot with no source.
    depthKnob.getProperties().set (modsrcKey, id < 1 ? String ("-") : String (id));

    if (auto* editor = VoEditorLink::findOf (*this))
    {
        if (id > 0)
        {
            // The stored polarity is what depthText reads to choose between a centred and a
            // one-sided sweep.
            depthKnob.getProperties().set (polindexKey, editor->getMasterData().modPolarityMap.get (id));
            const auto accent = getSourceAccent (*colours, id);
            depthKnob.setColour (Slider::trackColourId, accent);
            depthKnob.setColour (Slider::textBoxTextColourId, accent.brighter (0.2f));
            depthKnob.setColour (Slider::textBoxBackgroundColourId, Colour (0xff000000));
            depthKnob.setMouseCursor (MouseCursor::UpDownResizeCursor);
            depthKnob.setPopupDisplayEnabled (true, true, &editor->getPopupParent(), -1);
            // The lambda captures the id, so this function is rebuilt on every source change.
            depthKnob.textFromValueFunction = [this, id] (double d) { return depthText (id, d); };
        }
        else
        {
            // Transparent colours hide the track and bubble of an empty slot.
            for (auto colourId : { Slider::trackColourId, Slider::textBoxTextColourId,
                                   Slider::textBoxBackgroundColourId })
                depthKnob.setColour (colourId, Colour (0x00000000));
            depthKnob.setMouseCursor (MouseCursor::NormalCursor);
            depthKnob.setValue (0.0, sendNotificationSync); // through the undo manager when not 0
        }
    }

    depthKnob.repaint();
    // The command is posted, not sent, so the owner reacts later on the message loop.
    owner.postCommandMessage (displayChangedCommand);
}

void AsgmKnob::openPopupMenu()
{
    if (! isEnabled())
        return;
    auto* editor = VoEditorLink::findOf (*this);
    if (editor == nullptr)
        return;
    auto* mainPanel = editor->getMainPanel();
    // The menu opens only for slots inside the editor's main panel, and its width and item height
    // are fractions of that panel.
    if (mainPanel == nullptr || ! mainPanel->isParentOf (this))
        return;

    const auto options = PopupMenu::Options()
                             .withParentComponent (&editor->getPopupParent())
                             .withTargetComponent (&depthKnob)
                             .withMinimumWidth ((int) (0.1f * (float) mainPanel->getWidth()))
                             .withStandardItemHeight ((int) (0.028f * (float) mainPanel->getHeight()))
                             .withMaximumNumColumns (8);
    editor->getModSlotMenu().showMenuAsync (options,
                                            [safe = Component::SafePointer<AsgmKnob> (this)] (int result)
                                            {
                                                if (safe != nullptr)
                                                    safe->menuItemChosen (result);
                                            });
}

void AsgmKnob::menuItemChosen (int result)
{
    if (result == 0 || ! unitTree.isValid())
        return;
    unitTree.setProperty (srcProperty, 0, undoManager);
    updateModTargetDisp();
}

void AsgmKnob::mouseEnter (const MouseEvent&)
{
    hovered = true;
}

void AsgmKnob::mouseExit (const MouseEvent&)
{
    hovered = false;
}

void AsgmKnob::resized()
{
    depthKnob.setBounds (getLocalBounds());
    Path ellipse;
    // The half-pixel inset keeps the ellipse's outline inside the bounds, and jmax prevents a
    // negative size.
    ellipse.addEllipse (0.5f, 0.5f, (float) jmax (getWidth() - 1, 0), (float) jmax (getHeight() - 1, 0));
    dropHighlight.setPath (ellipse);
}

bool AsgmKnob::isInterestedInDragSource (const SourceDetails& details)
{
    // The slot accepts only "MA" descriptions, and only while it is enabled.
    return isEnabled() && details.description.toString().startsWith ("MA");
}

void AsgmKnob::itemDragEnter (const SourceDetails& details)
{
    if (details.description.toString().startsWith ("MA"))
        dropHighlight.setVisible (true);
}

void AsgmKnob::itemDragExit (const SourceDetails&)
{
    dropHighlight.setVisible (false);
}

void AsgmKnob::itemDropped (const SourceDetails& details)
{
    // Every "MA" is removed and the rest is stored as text, so "MA5102" stores "5102", which
    // getSourceId reads as a whole number.
    if (unitTree.isValid())
        unitTree.setProperty (srcProperty, details.description.toString().replace ("MA", ""),
                              undoManager);
    dropHighlight.setVisible (false);
}

// A missing indicator counts as on, so it is written as 0 and repainted.
void AsgmKnob::resetIndicator()
{
    stopTimer (blinkTimer);
    if (VoProps::integer (depthKnob, indicatorKey, 1) == 1)
    {
        depthKnob.getProperties().set (indicatorKey, 0);
        depthKnob.repaint();
    }
}

void AsgmKnob::checkStillInRack()
{
    const int id = getSourceId();
    // Empty slots and sources the rack does not list are never cleared here.
    if (id < 1 || ! isListedInModRack (id))
        return;
    auto* editor = VoEditorLink::findOf (*this);
    if (editor == nullptr)
        return;

    const int type = id / 1000;
    // For types 12 and 16 the search is for the id minus 1000, so 12105 is looked for as 11105.
    const int lookedFor = (type == 12 || type == 16) ? id - secondOutputOffset : id;
    const auto order = editor->getMasterTree().getProperty ("Z_b", String()).toString();
    if (order.isNotEmpty())
    {
        StringArray tokens;
        // The first four characters of "Z_b" are skipped and the rest is split on whitespace. Any
        // token equal to the looked-for id keeps the source.
        tokens.addTokens (order.substring (4), " \t\r\n", {});
        for (const auto& token : tokens)
            if (token.isNotEmpty() && vo::state::wholeNumberValue (token) == lookedFor)
                return;
    }

    // With no match, or an empty order, the slot is cleared, and updateModTargetDisp then zeroes
    // the depth.
    unitTree.setProperty (srcProperty, 0, undoManager);
    updateModTargetDisp();
}

void AsgmKnob::valueChanged (Value& value)
{
    if (value.refersToSameSourceAs (modChainValue))
    {
        updateModTargetDisp();
    }
    else if (value.refersToSameSourceAs (hoverSrcValue))
    {
        if (! isEnabled())
            return;
        const int id = getSourceId();
        if (id < 1)
        {
            stopTimer (blinkTimer);
            return;
        }
        // Only the slot whose source is hovered blinks. Its first tick comes after 10 ms, and the
        // following ticks every 350 ms.
        const int hoveredId = vo::state::wholeNumberValue (hoverSrcValue.getValue());
        if (hoveredId == id)
        {
            stopTimer (blinkTimer);
            startTimer (blinkTimer, blinkStartMs);
        }
        else
            resetIndicator();
    }
    else if (value.refersToSameSourceAs (modOrderValue))
    {
        checkStillInRack();
    }
}

void AsgmKnob::timerCallback (int timerID)
{
    if (timerID != blinkTimer)
        return;
    stopTimer (blinkTimer);
    startTimer (blinkTimer, blinkPeriodMs);
    // Flips the indicator between 0 and 1; a missing value counts as 0, so the first tick turns it
    // on.
    depthKnob.getProperties().set (indicatorKey, 1 - VoProps::integer (depthKnob, indicatorKey, 0));
    depthKnob.repaint();
}

void AsgmKnob::valueTreePropertyChanged (ValueTree& tree, const Identifier& property)
{
    if (tree == unitTree && property == srcProperty)
        updateModTargetDisp();
}

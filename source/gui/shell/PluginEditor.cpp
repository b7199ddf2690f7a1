/*
 * Runs the plugin window: one design-size content panel is scaled by a single factor taken from
 * the window width. The constructor installs the default look and feel and links the processor's
 * Values. It then sizes the window from the saved scale, starts timers and defers the content
 * build until awaitsHostWindow reports false. A single multi-id timer callback handles several
 * one-shot or periodic jobs: undo grouping, debounced saving of the size, undo refresh, a single
 * history clear, undo button polling, size limits once hosted, and the delayed blur behind a
 * message window. Message windows are centred and scaled like the content; a blurred snapshot
 * appears beneath them after blurMs, and closeMessageWndw removes the window, shadow and overlay.
 */
#include "PluginEditor.h"

#include "core/PluginProcessor.h"
#include "gui/base/VoGuiTiming.h"
#include "gui/base/VoStackBlur.h"

#include <cmath>

using namespace juce;

AudioPluginAudioProcessorEditor::AudioPluginAudioProcessorEditor (AudioPluginAudioProcessor& p, MasterData& md,
                                                                  ValueTree tree, UndoManager& undo,
                                                                  Value& sourceDisplay, Value& startupPulse,
                                                                  Value& sourceOrder, Value& presetName,
                                                                  const LevTracker& in, const LevTracker& out)
    : AudioProcessorEditor (p),
      processor (p),
      masterData (md),
      masterTree (tree),
      undoManager (undo),
      inLevel (in),
      outLevel (out),
      presence (p.getEditorPresence())
{
    // The overlay stays hidden until the blur timer fires after a message window opens.
    blurOverlay.setVisible (false);

    auto& laf = baseLaf.get();
    // Every window already on the desktop is told about the change, so it picks up the new default
    // look and feel.
    LookAndFeel::setDefaultLookAndFeel (&laf);
    for (int i = Desktop::getInstance().getNumComponents(); --i >= 0;)
        if (auto* c = Desktop::getInstance().getComponent (i))
            c->sendLookAndFeelChange();
    laf.setColour (PopupMenu::backgroundColourId, Colour (0x0040434a));
    laf.setColour (ScrollBar::thumbColourId, Colour (0xff505050));

    // referTo makes these Values share the processor's sources, so changes show up on both sides.
    sourceDisplayValue.referTo (sourceDisplay);
    startupPulseValue.referTo (startupPulse);
    sourceOrderValue.referTo (sourceOrder);
    presetNameValue.referTo (presetName);

    float scale = getSettings().getScaleFactor();
    // A NaN, infinite or too-small saved factor falls back to openingScaleFloor.
    if (! std::isfinite (scale) || scale <= openingScaleFloor)
        scale = openingScaleFloor;
    const auto size = sizeForScale (scale);
    setSize (size.x, size.y);

    startSharedTimer (undoGroupTimer, undoGroupMs);
    startTimer (limitsTimer, limitsMs);
    startTimer (firstUndoPollTimer, firstUndoPollMs);

    addAndMakeVisible (background);
    background.toBack();

    // The content is built later, after the constructor, and only once a host window exists.
    VoGuiTiming::callAfterDelayIfAlive (this, contentBuildDelayMs, [this] { buildContentOnceHosted(); });
}

AudioPluginAudioProcessorEditor::~AudioPluginAudioProcessorEditor()
{
    // All eight timers are stopped before any member they touch is released.
    for (const int id : { undoGroupTimer, saveSizeTimer, undoRefreshTimer, clearUndoTimer, firstUndoPollTimer,
                          undoButtonsTimer, limitsTimer, blurTimer })
        stopTimer (id);
    dropShadow.reset();
    fileChooser.reset();
    removeChildComponent (&blurOverlay);
    blurOverlay.setImage ({});
    blurImage = {};
    messageWindow.reset();
    // Taken out of the window first: each of its thousands of components leaves its parent as
    // it goes, and while the window shows, the framework asks the X server for every one
    // whether the window is minimised.
    if (mainPanel != nullptr)
        removeChildComponent (mainPanel.get());
    mainPanel.reset();
}

PluginSettingState& AudioPluginAudioProcessorEditor::getSettings() noexcept { return processor; }

//==============================================================================
Point<int> AudioPluginAudioProcessorEditor::sizeForScale (float factor) noexcept
{
    // Each side is truncated toward zero: factor 0.9 on a 1001 px side gives 900.
    return { (int) ((float) designWidth * factor), (int) ((float) designHeight * factor) };
}

Point<int> AudioPluginAudioProcessorEditor::minimumSize() noexcept { return sizeForScale (minLimitScale); }

Point<int> AudioPluginAudioProcessorEditor::maximumSize() noexcept
{
    return sizeForScale (maxLimitScale);
}

Point<int> AudioPluginAudioProcessorEditor::fittedSize (int w, int h, int userWidth, int userHeight) noexcept
{
    // Example with reserve 40: a 2000×1300 window on a 1920×1040 user area gives byHeight = 1 −
    // 300/1300 ≈ 0.769 and byWidth = 0.96. So k ≈ 0.769 and the result is 1538×1000, with 1000 +
    // 40 = 1040.
    if (h <= 0 || w <= 0 || (h + displayReserve <= userHeight && w <= userWidth))
        return { w, h };
    // Shrink in proportion so that the height leaves the reserve free and the width fits.
    // A user area no taller than the reserve (or of no width) would give nothing (or less):
    // the window never goes below its minimum size.
    const double byHeight = 1.0 - (double) (h - userHeight + displayReserve) / (double) h;
    const double byWidth = (double) userWidth / (double) w;
    // The cap at 1.0 means fitting only ever shrinks.
    const double k = jmin (byHeight, byWidth, 1.0);
    const auto minSize = minimumSize();
    return { jmax (minSize.x, (int) std::lround ((double) w * k)), jmax (minSize.y, (int) std::lround ((double) h * k)) };
}

bool AudioPluginAudioProcessorEditor::defaultAnyMouseButtonDown()
{
    // Any pointer source with a button down counts, and the global modifier state is checked as a
    // fallback.
    for (const auto& source : Desktop::getInstance().getMouseSources())
        if (source.getCurrentModifiers().isAnyMouseButtonDown())
            return true;
    return ModifierKeys::currentModifiers.isAnyMouseButtonDown();
}

std::optional<Rectangle<int>> AudioPluginAudioProcessorEditor::defaultDisplayUserArea (Rectangle<int> screenBounds)
{
    const auto& displays = Desktop::getInstance().getDisplays();
    // With no displays, or none under the rectangle, there is no area and resizePanel skips the
    // fitting.
    if (displays.displays.isEmpty())
        return std::nullopt;
    if (const auto* display = displays.getDisplayForRect (screenBounds))
        return display->userArea;
    return std::nullopt;
}

//==============================================================================
void AudioPluginAudioProcessorEditor::paint (Graphics& g)
{
    g.fillAll (Colours::black);
}

void AudioPluginAudioProcessorEditor::resized()
{
    resizePanel();
}

void AudioPluginAudioProcessorEditor::layoutScaled (Component& c)
{
    // Children always lay out in design units; only the transform follows the window.
    c.setBounds (0, 0, designWidth, designHeight);
    c.setTransform (AffineTransform::scale (currentScale));
}

void AudioPluginAudioProcessorEditor::resizePanel()
{
    if (mainPanel != nullptr)
    {
        int w = getWidth();
        const int h = getHeight();
        if (displayUserArea)
            if (const auto area = displayUserArea (getScreenBounds()))
            {
                const auto fitted = fittedSize (w, h, area->getWidth(), area->getHeight());
                // setSize re-enters resized through the size change, and w is read again because
                // the fitted width replaces it.
                if (fitted != Point<int> (w, h))
                    setSize (fitted.x, fitted.y);
                w = getWidth();
            }

        // Only the width sets the scale; the aspect ratio is held by the constrainer once limits
        // apply.
        currentScale = (float) w / (float) jmax (designWidth, 10);
        layoutScaled (background);
        layoutScaled (*mainPanel);
        layoutScaled (blurOverlay);
    }
    else
    {
        // Before the content exists only the background shows: it follows the size as well.
        currentScale = (float) getWidth() / (float) designWidth;
        layoutScaled (background);
    }

    // Each resize pushes the save back, so the size is stored saveSizeMs after the last one.
    restartTimer (saveSizeTimer, saveSizeMs);
}

void AudioPluginAudioProcessorEditor::restartTimer (int timerID, int intervalMs)
{
    stopTimer (timerID);
    startTimer (timerID, intervalMs);
}

void AudioPluginAudioProcessorEditor::buildContentOnceHosted()
{
    // Retries every hostWindowRetryMs until the host window is there.
    if (awaitsHostWindow())
        VoGuiTiming::callAfterDelayIfAlive (this, hostWindowRetryMs, [this] { buildContentOnceHosted(); });
    else
        buildContent();
}

void AudioPluginAudioProcessorEditor::buildContent()
{
    // A second build first drops the old panel.
    mainPanel.reset();
    mainPanel = std::make_unique<Plugin_MainPanel> (processor.apvts, masterData, masterTree, undoManager,
                                                    presetNameValue, inLevel, outLevel);
    // Focusing a lane redraws only the lane area of the background, and only when the focus moves.
    mainPanel->getLaneView().onFocusApplied = [this] (int lane)
    {
        if (background.focusedLane == lane)
            return; // its frames stand as they are
        background.focusedLane = lane;
        background.resized();
        background.repaint (background.getLanesBounds()); // nothing else of it changes
    };
    addAndMakeVisible (*mainPanel);
    // The overlay is kept above the new content if it is already attached.
    if (blurOverlay.getParentComponent() == this)
        blurOverlay.toFront (false); // a message window opened before stays over the content
    resizePanel();
    startClearUndo();

    // The top bar's save buttons get their final captions and become usable.
    mainPanel->getTopBar().setSaveButtonsReady();
}

//==============================================================================
void AudioPluginAudioProcessorEditor::timerCallback (int timerID)
{
    switch (timerID)
    {
        case undoGroupTimer:
            // Starts a new undo transaction each tick unless a mouse button is down, so a drag
            // stays one step. If the hook is unset, grouping never waits.
            if (! (isAnyMouseButtonDown && isAnyMouseButtonDown()))
                undoManager.beginNewTransaction();
            break;

        case saveSizeTimer:
            // One-shot: the restarts in resizePanel make it fire once after resizing stops.
            stopTimer (saveSizeTimer);
            saveWindowSize();
            break;

        case undoRefreshTimer:
            stopTimer (undoRefreshTimer);
            refreshAfterUndoRedo();
            break;

        case clearUndoTimer:
            // History is not cleared while an undo or redo is running; the timer simply ticks
            // again.
            if (undoManager.isPerformingUndoRedo())
                break; // try again next period
            stopTimer (clearUndoTimer);
            undoManager.clearUndoHistory();
            break;

        case firstUndoPollTimer:
            stopTimer (firstUndoPollTimer);
            // The first poll goes through the command, which starts the repeating
            // undoButtonsTimer.
            handleCommandMessage (undoButtonsCommand);
            break;

        case undoButtonsTimer:
            pollUndoButtons();
            // The first poll after a restart comes a whole period after it; the polls after
            // that go on with the shared clock's ticks.
            startSharedTimer (undoButtonsTimer, undoButtonsMs);
            break;

        case limitsTimer:
            // Limits are applied only once, after the host window exists.
            if (awaitsHostWindow())
                break; // the next period tries again
            stopTimer (limitsTimer);
            applySizeLimits();
            break;

        case blurTimer:
            stopTimer (blurTimer);
            // A window closed before its blur was due gets no overlay.
            if (messageWindow == nullptr)
                break; // closed before the blur was due
            blurOverlay.setImage (blurImage);
            layoutScaled (blurOverlay);
            addAndMakeVisible (blurOverlay);
            blurOverlay.setVisible (true);
            break;

        default:
            break;
    }
}

void AudioPluginAudioProcessorEditor::saveWindowSize()
{
    auto& settings = getSettings();
    const int w = getWidth(), h = getHeight();
    // Only the width is compared; the height follows the fixed aspect ratio. jmax keeps the scale
    // above zero for a width of 0.
    if (w != settings.getWindowWidth())
        settings.setWindowSize (w, h);
    settings.setScaleFactor ((float) jmax (w, 1) / (float) designWidth);
    settings.updateAndSaveSettingFile();
}

void AudioPluginAudioProcessorEditor::applySizeLimits()
{
    setResizable (true, true);
    const auto minSize = minimumSize(), maxSize = maximumSize();
    setResizeLimits (minSize.x, minSize.y, maxSize.x, maxSize.y);
    if (auto* c = getConstrainer())
        c->setFixedAspectRatio ((double) designWidth / (double) designHeight); // not the float constant: its rounding moves the smallest height by one
    // Re-applies the new limits and ratio to the current bounds.
    setBoundsConstrained (getBounds());
}

void AudioPluginAudioProcessorEditor::pollUndoButtons()
{
    // Values are stored even before the content exists, and passed to the top bar once it does.
    polledCanUndo = undoManager.canUndo();
    polledCanRedo = undoManager.canRedo();
    if (mainPanel != nullptr)
        mainPanel->getTopBar().setUndoRedoEnabled (polledCanUndo, polledCanRedo);
}

void AudioPluginAudioProcessorEditor::refreshAfterUndoRedo()
{
    if (mainPanel != nullptr)
    {
        // The unit panels whose trees the undo or redo left alone show what they held.
        mainPanel->getLaneView().undoRedoRefresh (&undoChanges);
        mainPanel->getModRackView().undoRedoRefresh (&undoChanges);
        mainPanel->getRoutingPanel().undoRedoRefresh();
    }
    // Cleared whether or not the panel exists, so changes never carry over to the next undo.
    undoChanges.clear();
}

void AudioPluginAudioProcessorEditor::rebuildFromModel()
{
    if (mainPanel == nullptr)
        return; // the racks restore from the model when they are built

    auto& lanes = mainPanel->getLaneView();
    mainPanel->getModRackView().rebuildFromModel();
    lanes.updateCompactStrips();
    for (int lane = 0; lane < FX_MainPanel::numLanes; ++lane)
    {
        const auto property = FX_MainPanel::orderProperty (lane);
        // A lane with no stored order gets "FX:" written in, with no undo manager, so that write
        // is not undoable.
        if (! masterTree.hasProperty (property))
            masterTree.setProperty (property, "FX:", nullptr);
        lanes.rebuildLane (lane, masterTree.getProperty (property, "FX:").toString());
    }
    // Re-setting the same band re-applies focus to the rebuilt lanes.
    lanes.setCurFocusedBandIdx (lanes.getCurFocusedBandIdx());
}

void AudioPluginAudioProcessorEditor::handleCommandMessage (int commandId)
{
    if (commandId == rebuildCommand)
        rebuildFromModel();
    else if (commandId == undoButtonsCommand)
        restartTimer (undoButtonsTimer, undoButtonsMs);
}

void AudioPluginAudioProcessorEditor::menuItemSelected (int itemId)
{
    // Preset items take precedence; any other id not listed below is ignored.
    if (handlePresetMenuItem (itemId))
        return;
    if (itemId >= idZoomFirst && itemId <= idZoomLast)
    {
        // A zoom item of 150% gives factor 1.5 and a window at 1.5× the design size, and the
        // factor is stored at once.
        const float factor = (float) zoomPercent (itemId) / 100.0f;
        const auto size = sizeForScale (factor);
        setSize (size.x, size.y);
        getSettings().setScaleFactor (factor);
    }
    else if (itemId == idResetWindowSize)
    {
        // No factor is stored here; the save timer restarted by the resize stores width /
        // designWidth.
        setSize (designWidth, designHeight);
    }
    else if (itemId == idAbout)
    {
        openAboutWndw();
    }
}

//==============================================================================
void AudioPluginAudioProcessorEditor::announceSrcDrag (bool dragging)
{
    masterData.srcDragging = dragging;
    // Restarts the processor timer so it fires 10 ms after the latest announcement.
    processor.stopTimer (AudioPluginAudioProcessor::startupValueTimer);
    processor.startTimer (AudioPluginAudioProcessor::startupValueTimer, 10);
}

Component& AudioPluginAudioProcessorEditor::getPopupParent()
{
    // Before the content exists nothing pops up; the window itself is scaled by the host.
    return mainPanel != nullptr ? static_cast<Component&> (*mainPanel) : *this;
}

PopupMenu AudioPluginAudioProcessorEditor::getModSlotMenu()
{
    PopupMenu menu;
    // One item, id 1, for clearing the slot.
    menu.addItem (1, "Clear");
    return menu;
}

void AudioPluginAudioProcessorEditor::showModSourceInRack (int sourceId)
{
    if (mainPanel != nullptr)
        mainPanel->getModRackView().trigAutoScrl (sourceId);
}

//==============================================================================
String AudioPluginAudioProcessorEditor::aboutText()
{
    return String ("VO-ZORVE3 by ZA-Vedivav, 2026") + "\n " + "\nVST is a trademark of Steinberg Media Technologies GmbH"
           + "\nAudio Units is a trademark of Apple Inc";
}

void AudioPluginAudioProcessorEditor::createBlurImg()
{
    // The overlay of a window being replaced stays out of the new snapshot.
    const bool overlayShown = blurOverlay.isVisible();
    blurOverlay.setVisible (false);
    // The whole editor is captured at scale 1, children included.
    blurImage = createComponentSnapshot (getLocalBounds(), true, 1.0f);
    blurOverlay.setVisible (overlayShown);
    // Blurs the snapshot in place; it is shown only when blurTimer fires.
    VoStackBlur::apply (blurImage, blurRadius);
}

void AudioPluginAudioProcessorEditor::openMessageWindow (const String& text, bool withShadow)
{
    // Any earlier window and its shadow are replaced, not stacked.
    dropShadow.reset();
    if (messageWindow != nullptr)
        removeChildComponent (messageWindow.get());
    messageWindow = std::make_unique<VoMessageWindow> (text, String(), Colour (0xffdddddd));

    auto& window = *messageWindow;
    window.setAlwaysOnTop (true);
    addAndMakeVisible (window);
    createBlurImg();

    const int cx = getWidth() / 2, cy = getHeight() / 2;
    const float s = currentScale; // the settings' copy follows 200 ms after a resize
    // Placed centred at design size and scaled about the centre, so it grows with the window like
    // the content.
    window.setBounds (cx - messageWidth / 2, cy - messageHeight / 2, messageWidth, messageHeight);
    window.setTransform (AffineTransform::scale (s, s, (float) cx, (float) cy));

    if (withShadow)
    {
        // Around the window as it is shown (scaled about the centre), under it and over the
        // blurred content, which comes in below both.
        dropShadow = std::make_unique<VoWindowShadow>();
        dropShadow->setAlwaysOnTop (true);
        dropShadow->setShadow (getLocalBounds(), window.getBoundsInParent(), // transform included
                               jmax (1, (int) (0.7f * (float) getHeight())), Colour (0xff050505));
        addAndMakeVisible (*dropShadow);
        window.toFront (false);
    }

    // The blurred background follows blurMs later, unless the window closes first.
    restartTimer (blurTimer, blurMs);
}

void AudioPluginAudioProcessorEditor::openPresetFolderNotFoundWndw()
{
    openMessageWindow ("Preset folder not found", false);
}

void AudioPluginAudioProcessorEditor::openPresetReadOnlyWndw()
{
    openMessageWindow ("Preset file is read-only", false);
}

void AudioPluginAudioProcessorEditor::openAboutWndw()
{
    openMessageWindow (aboutText(), true);
}

void AudioPluginAudioProcessorEditor::closeMessageWndw()
{
    // Stopped first so that a pending blur cannot appear after the window closes.
    stopTimer (blurTimer);
    if (messageWindow != nullptr)
    {
        dropShadow.reset();
        removeChildComponent (messageWindow.get());
        messageWindow->setVisible (false);
        messageWindow->setEnabled (false);
        messageWindow->toBack();
        messageWindow.reset();
    }
    // The overlay is only detached if it is still attached.
    if (blurOverlay.getParentComponent() == this)
    {
        removeChildComponent (&blurOverlay);
        blurOverlay.setVisible (false);
    }
}

void AudioPluginAudioProcessorEditor::removeChildWindow (const String& componentId)
{
    // A message window with this id goes through the full close, which also removes its blur and
    // shadow.
    if (messageWindow != nullptr && messageWindow->getComponentID() == componentId)
    {
        closeMessageWndw();
        return;
    }
    // Other windows belong to the panels that made them: the editor only takes them off.
    if (auto* child = findChildWithID (componentId))
        removeChildComponent (child);
}

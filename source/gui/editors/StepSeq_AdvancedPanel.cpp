/*
 * Builds the full-size step editor and keeps it in step with the unit tree. The constructor adds
 * the controls and binds loop, joins, shapes and the hidden Gate, Level and bipolar followers
 * through the undo manager. It then pushes that state into the grid and the rows, and only after
 * that starts listening. Follower changes reach the grid through valueChanged. Closing goes
 * through the main panel's routing strip, whether it comes from Close or from the deletion of the
 * watched rack panel.
 */
#include "StepSeq_AdvancedPanel.h"

#include "gui/base/VoGuiTiming.h"
#include "gui/base/VoParamAttacher2.h"
#include "gui/modrack/Mod_MainPanel.h"
#include "gui/rack/RackPanelBase.h"
#include "gui/routing/RoutingMainPanel.h"
#include "gui/shell/MainPanel.h"

using namespace juce;

namespace
{
// A letter plus 10 + index: join 0 gives "j10", shape 15 gives "i25".
juce::Identifier stepKey (const char* letter, int index)
{
    return String (letter) + String (10 + index);
}

// The grid's width: the widest n up to `area` with n - 4 a multiple of 16, less 4.
int gridWidthIn (int area)
{
    // Walks down from `area` to the first n with n - 4 a multiple of 16: 843 gives 836, whose 832
    // is 16 × 52.
    for (int n = area, tries = 0; n >= 10 && tries < 256; --n, ++tries)
        if ((n - 4) % 16 == 0)
            return n;
    // Without a match, as for any area below 20, the area itself is kept; a negative one gives 0.
    return jmax (area, 0);
}
} // namespace

// The bindings get the grid, the loop slider, Dice and the followers that their lambdas read, all
// declared before them and so already built.
StepSeq_AdvancedPanel::StepSeq_AdvancedPanel (const ValueTree& tree, UndoManager& undo, MasterData& hub, int id,
                                              Component& panel)
    : FullSizeEditor (id),
      undoManager (undo),
      grid (id, hub),
      steps (*this, id, grid, loopSlider, diceButton, undo, [this] { return gateFollower.getValue(); },
             [this] { return levelFollower.getValue(); }, [this] { return biFollower.getToggleState(); }),
      unitTree (tree),
      unitPanel (&panel)
{
    const auto& theme = *colours;

    loopSlider.wideGrip = true;
    addAndMakeVisible (loopSlider);

    addAndMakeVisible (grid);
    addAndMakeVisible (joinRow);
    addAndMakeVisible (shapeRow);

    SharedGuiFuncs::initButton (diceButton, "Dice", false, 12.0f, theme.btnCorner, 0, Colour (0xffd0d0d0),
                                theme.panelBgColour.brighter (0.05f), Colour (0xff393838), Colour (0xff949494), {},
                                *this);
    diceButton.setLookAndFeel (&iconLaf.get());
    diceButton.getProperties().set ("cnrflg", "0000");
    diceButton.baseOnColour = Colour (0xffd0d0d0);
    diceButton.baseColour = theme.panelBgColour.brighter (0.05f);
    diceButton.onClick = [this] { steps.diceClicked(); };

    SharedGuiFuncs::initButton (closeButton, "Close", false, 12.0f, 0.0f, 0, Colour (0x00101010), theme.panelBgColour,
                                Colour (0xffdddddd), Colour (0xff606060), "Closes the shape editor", *this);
    closeButton.setLookAndFeel (&iconLaf.get());
    closeButton.onClick = [this] { closeEditor(); };

    // Hidden followers: never laid out, never shown.
    gateFollower.setRange (0.0, 1.0);
    levelFollower.setRange (0.0, 1.0);
    addChildComponent (biFollower);
    addChildComponent (gateFollower);
    addChildComponent (levelFollower);

    // Bindings. The loop ends go through the undo manager like every other edit here, so that
    // an undo after a loop drag takes the drag back and nothing older.
    steps.attach (unitTree);
    // Fifteen joins, "j10".."j24", off by default; sixteen shapes, "i10".."i25", 0 by default, in
    // whole steps 0..6.
    for (int k = 0; k < StepConnectButtonPanel::numJoins; ++k)
        VoParamAttacher2::attachToButton (unitTree, &undoManager, stepKey ("j", k), false, joinRow.getJoin (k));
    for (int s = 0; s < StepShapeMenuPanel::numSteps; ++s)
        VoParamAttacher2::attachToSlider (unitTree, &undoManager, stepKey ("i", s), 0.0, { 0.0, 6.0, 1.0 },
                                          shapeRow.getChooser (s).getShapeSlider());
    VoParamAttacher2::attachToSlider (unitTree, &undoManager, "f0", 1.0, { 0.0, 1.0 }, gateFollower);
    VoParamAttacher2::attachToSlider (unitTree, &undoManager, "g0", 1.0, { 0.0, 1.0 }, levelFollower);
    VoParamAttacher2::attachToButton (unitTree, &undoManager, "c", false, biFollower);

    // The initial push into the grid and the rows. applyJoins reaches this editor as its
    // StepGridHost only because joinRow is already a child.
    steps.followFactorsNow();
    for (int s = 0; s < StepShapeMenuPanel::numSteps; ++s)
        shapeRow.getChooser (s).showSliderValue();
    joinRow.applyJoins();

    gateFollower.getValueObject().addListener (this);
    levelFollower.getValueObject().addListener (this);
    biFollower.getToggleStateValue().addListener (this);
    panel.addComponentListener (this);
}

StepSeq_AdvancedPanel::~StepSeq_AdvancedPanel()
{
    if (unitPanel != nullptr)
        unitPanel->removeComponentListener (this);
    gateFollower.getValueObject().removeListener (this);
    levelFollower.getValueObject().removeListener (this);
    biFollower.getToggleStateValue().removeListener (this);
    diceButton.setLookAndFeel (nullptr);
    closeButton.setLookAndFeel (nullptr);
}

void StepSeq_AdvancedPanel::loadStateFromVt()
{
    steps.undoRedone();
}

void StepSeq_AdvancedPanel::valueChanged (Value& v)
{
    // Bipolar reaches the grid at once; Gate and Level go through the bindings and arrive 10 ms
    // later.
    if (v.refersToSameSourceAs (biFollower.getToggleStateValue()))
        grid.setBiFlag (biFollower.getToggleState());
    else if (v.refersToSameSourceAs (gateFollower.getValueObject()))
        steps.gateChanged();
    else if (v.refersToSameSourceAs (levelFollower.getValueObject()))
        steps.levelChanged();
}

// At 1000 × 300: Wm is 980, Hm 294, rc 137 and g 12, so gridArea is 843 and Dice sits at x 865,
// 125 wide and 36 high, at y 15. A of 35 and c of 12 put Close, 23 × 23, at (968, 268). T of 176
// and n of 836 give gridX 15: the loop is 832 × 14 at y 3, the grid 832 × 156 at y 22, the joins
// 22 high at y 180, the shapes 90 high at y 204.
void StepSeq_AdvancedPanel::resized()
{
    const int W = getWidth(), H = getHeight();
    const int Wm = jmax (0, W - 20), Hm = jmax (0, H - 6);

    // Every size is clamped, so a tiny editor gets zero-sized bounds, never negative ones.
    const int rc = jmin ((int) (0.14 * Wm), Wm);
    const int g = jmin (jlimit (1, 12, (int) (0.1 * rc)), rc);
    const int gridArea = Wm - rc;
    const int columnX = 10 + gridArea + g, rw = rc - g;

    const int A = jmin ((int) (0.28 * rw), Hm);
    const int c = jmin (jlimit (1, 18, (int) (0.04 * H)), A);
    const int S = A - c;
    const int closeW = jmin (S, rw);
    closeButton.setBounds (W - closeW - (int) (0.4 * S), H - S - (int) (0.4 * S), closeW, S);

    int r = Hm - A;
    const int t = jmin ((int) (0.05 * r), r);
    r -= t;
    r -= jmin ((int) (0.18 * S), r);
    diceButton.setBounds (columnX, 3 + t, rw, jmin ((int) (0.15 * r), r));

    const int T = jmin ((int) (0.6 * Hm), Hm);
    // The grid is n - 4 wide, centred in gridArea; the loop, join and shape rows keep the fixed
    // 832 px rowWidth and start at the same x.
    const int n = gridWidthIn (gridArea);
    const int gridX = 10 + gridArea / 2 - n / 2 + 2;
    const int R = jmin (T, 14);
    const int G = jmin (T - R, 4);
    loopSlider.setBounds (gridX, 3, rowWidth, R);
    grid.setBounds (gridX, 3 + R + G + 1, jmax (0, n - 4), jmax (0, T - R - G - 2));

    int y = 3 + T + 1;
    const int rest = jmax (0, (int) (0.98 * H) - y);
    const int joinH = jmin ((int) (0.2 * rest), rest);
    joinRow.setBounds (gridX, y, rowWidth, joinH);
    y += joinH + 2;
    shapeRow.setBounds (gridX, y, rowWidth, jmax (0, (int) (0.98 * H) - y));
}

void StepSeq_AdvancedPanel::closeEditor()
{
    auto* main = findParentComponentOfClass<Plugin_MainPanel>();
    if (main == nullptr)
        return;
    // Read first: the next call deletes this editor, and after it only the locals main and id are
    // used.
    const int id = getUnitId();
    main->getRoutingPanel().closeStepSeqAdvPanel(); // deletes this editor
    for (auto* panel : main->getModRackView().getUnitPanels())
        if (panel != nullptr && panel->unitId == id)
            panel->postCommandMessage (RoutingMainPanel::editorClosedCommand);
}

void StepSeq_AdvancedPanel::componentBeingDeleted (Component& panel)
{
    // Cleared so that the destructor does not touch the panel being deleted.
    panel.removeComponentListener (this);
    unitPanel = nullptr;
    // The rack may be clearing its panel list right now: the close, which walks that list,
    // waits until that is over.
    VoGuiTiming::callAsyncIfAlive (this, [this] { closeEditor(); });
}

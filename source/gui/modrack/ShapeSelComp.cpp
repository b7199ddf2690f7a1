/*
 * Implements the shape chooser and its popup grid. The combo box holds one item per family entry:
 * id k, text type x 100 + k, which the look-and-feel draws as an icon. The overlay in front of it
 * catches clicks and calls openPopup, which puts a PlyFxPanel in a call-out box sized as shares of
 * the editor's popup parent. setAttaches ties the box's selected id to a unit-tree property
 * through the undo manager, so picks, undos and loads all move the box and reach onChange through
 * its own onChange. A grid button closes the call-out, then selects its position through
 * selectEntry.
 */
#include "ShapeSelComp.h"

#include "gui/base/VoEditorLink.h"

using namespace juce;

namespace
{
constexpr uint32 boxOutlineColour = 0xff4a4a4a, boxTextColour = 0xffc0c0c0, boxArrowColour = 0xff909090;
constexpr uint32 popupOutlineColour = 0xff707070;

// The popup's grid area: the popup less 2 px left and right, 3 on top and 2 below.
constexpr int gridX = 2, gridY = 3;
} // namespace

const char* const ShapeSelComp::defaultTooltip = "Tooltip";

//==============================================================================
ShapeSelCompOverlay::ShapeSelCompOverlay()
{
    setTooltip (ShapeSelComp::defaultTooltip);
}

void ShapeSelCompOverlay::mouseDown (const MouseEvent&)
{
    if (auto* chooser = findParentComponentOfClass<ShapeSelComp>())
        chooser->openPopup();
}

//==============================================================================
const ShapeSelComp::Family& ShapeSelComp::familyOf (int t) noexcept
{
    static const Family families[] = {
        { 24, 4, 6, 0.19, 0.24, 0.25, 0.166666 }, // waves
        { 6, 2, 3, 0.095, 0.12, 0.5, 0.333333 },  // figures
        { 10, 2, 5, 0.095, 0.24, 0.5, 0.2 },      // step orders
    };
    // Out-of-range types are clamped to the nearest family: 5 reads as step orders and -1 as
    // waves.
    return families[jlimit (0, 2, t)];
}

Point<int> ShapeSelComp::popupSizeFor (int t, Rectangle<int> editorBounds) noexcept
{
    const auto& f = familyOf (t);
    // Waves on a 1000 x 600 parent: 0.19 x 1000 = 190 and 0.24 x 600 = 144, truncated and never
    // below 0.
    return { jmax (0, (int) (f.widthShare * editorBounds.getWidth())),
             jmax (0, (int) (f.heightShare * editorBounds.getHeight())) };
}

ShapeSelComp::ShapeSelComp (int chooserType) : type (jlimit (0, 2, chooserType))
{
    box.getProperties().set ("fontsize", 0.5);
    box.getProperties().set ("arrowsize", 0.2);
    box.getProperties().set ("typ", type);
    box.setLookAndFeel (&menuLaf.get());
    box.setColour (ComboBox::outlineColourId, Colour (boxOutlineColour));
    box.setColour (ComboBox::textColourId, Colour (boxTextColour));
    box.setColour (ComboBox::arrowColourId, Colour (boxArrowColour));
    box.setInterceptsMouseClicks (false, false); // the overlay takes the clicks
    addAndMakeVisible (box);
    addAndMakeVisible (overlay);

    const auto& f = familyOf (type);
    // Figure 3, for example, gets id 3 and the text "103".
    for (int k = 1; k <= f.count; ++k)
        box.addItem (String (type * 100 + k), k);
    box.onChange = [this]
    {
        if (onChange)
            onChange();
    };
}

ShapeSelComp::~ShapeSelComp()
{
    box.setLookAndFeel (nullptr);
}

void ShapeSelComp::setAttaches (ValueTree tree, UndoManager& undo, const Identifier& property, int defaultId)
{
    // The default goes in with a null undo manager, so creating it is no undo step.
    if (! tree.hasProperty (property))
        tree.setProperty (property, defaultId, nullptr);
    if (tree != boundTree || property != boundProperty)
    {
        // After referTo, the box's selected id and the property share one Value, and writes go
        // through `undo`. A pick therefore writes into the tree, and an undo or load moves the
        // box.
        box.getSelectedIdAsValue().referTo (tree.getPropertyAsValue (property, &undo));
        boundTree = tree;
        boundProperty = property;
    }
    box.setSelectedId ((int) tree.getProperty (property, defaultId), sendNotificationAsync);
}

void ShapeSelComp::selectEntry (int position)
{
    // A position past the family's end selects id 0 (nothing). Figures have 6 items, so position 6
    // gives 0.
    box.setSelectedId (isPositiveAndBelow (position, box.getNumItems()) ? box.getItemId (position) : 0,
                       sendNotificationAsync);
}

bool ShapeSelComp::openPopup()
{
    auto* editor = VoEditorLink::findOf (*this);
    if (editor == nullptr || ! isEnabled())
        return false;

    auto& parent = editor->getPopupParent();
    const auto size = popupSizeFor (type, parent.getLocalBounds());
    // The selected index is -1 when nothing is selected; the panel clamps it and lights its first
    // button.
    auto content = std::make_unique<PlyFxPanel> (type, box.getSelectedItemIndex(), *this);
    content->setBounds (0, 0, size.x, size.y);
    // The reference is taken before `content` is moved into the call-out, which then owns it; the
    // look lives as long as the content does.
    auto& look = content->boxLook.get();

    // The arrow points at the box's bounds, converted into the parent's coordinates.
    auto& callout = CallOutBox::launchAsynchronously (std::move (content), parent.getLocalArea (&box, box.getLocalBounds()),
                                                      &parent);
    // The shared base look draws the box (its fill and a 1 px outline in the bubble colours),
    // whatever look the parent has.
    callout.setLookAndFeel (&look);
    callout.setColour (BubbleComponent::backgroundColourId, colours->overlayColour);
    callout.setColour (BubbleComponent::outlineColourId, Colour (popupOutlineColour));
    // A SafePointer, so it turns null once the call-out is deleted.
    openBox = &callout;
    return true;
}

void ShapeSelComp::resized()
{
    box.setBounds (getLocalBounds());
    // The overlay was added after the box, so with the same bounds it lies in front and gets every
    // click.
    overlay.setBounds (getLocalBounds());
}

void ShapeSelComp::enablementChanged()
{
    // The box is repainted so the look-and-feel draws the disabled state (no icon, dimmed arrow).
    box.repaint();
}

//==============================================================================
PlyFxPanel::PlyFxPanel (int chooserType, int currentIndex, ShapeSelComp& owner)
    : type (jlimit (0, 2, chooserType)), chooser (&owner)
{
    const auto& theme = *colours;
    const auto offColour = theme.overlayColour.brighter (0.14f);
    // All 24 buttons are built for every family; resized gives the ones past the family's count
    // empty bounds.
    for (int i = 0; i < maxButtons; ++i)
    {
        auto& b = buttons[(size_t) i];
        addAndMakeVisible (b);
        b.setLookAndFeel (&buttonLaf.get());
        b.setClickingTogglesState (true);
        // The shared radio group keeps a single button lit at a time.
        b.setRadioGroupId (radioGroup);
        b.getProperties().set ("fontsize", 0.65);
        b.getProperties().set ("fontface", "SemiBold");
        b.getProperties().set ("typ", type);
        b.getProperties().set ("wave", i);
        b.setColour (TextButton::buttonOnColourId, theme.btnOnColour);
        b.setColour (TextButton::buttonColourId, offColour);
        b.setColour (TextButton::textColourOnId, Colour (textOnColour));
        b.setColour (TextButton::textColourOffId, Colour (textOffColour));
        b.baseOnColour = theme.btnOnColour;
        b.baseColour = offColour;
        b.onBrighten = onHoverBrighten;
        b.offBrighten = offHoverBrighten;
        // The button's position i is passed on; selectEntry turns it into id i + 1.
        b.onClick = [this, i] { pick (i); };
    }
    // -1 (nothing selected) clamps to 0 and lights the first button.
    buttons[(size_t) jlimit (0, maxButtons - 1, currentIndex)].setToggleState (true, dontSendNotification);
}

PlyFxPanel::~PlyFxPanel()
{
    for (auto& b : buttons)
        b.setLookAndFeel (nullptr);
}

void PlyFxPanel::resized()
{
    const auto& f = ShapeSelComp::familyOf (type);
    // For a 190 x 144 waves popup, the area is 186 x 139. Cells are 0.25 x 186 = 46 by 0.166666 x
    // 139 = 23, so button 5 (column 1, row 1) lands at (48, 26, 46, 23).
    const int areaW = jmax (0, getWidth() - 2 * gridX), areaH = jmax (0, getHeight() - gridY - 2);
    const int cellW = (int) (f.cellWidthShare * areaW), cellH = (int) (f.cellHeightShare * areaH);
    for (int i = 0; i < maxButtons; ++i)
        buttons[(size_t) i].setBounds (i < f.count ? Rectangle<int> (gridX + cellW * (i % f.columns),
                                                                     gridY + cellH * (i / f.columns), cellW, cellH)
                                                   : Rectangle<int>());
}

void PlyFxPanel::pick (int index)
{
    // Dismissed first. If the chooser has been deleted meanwhile, the SafePointer is null and the
    // click only closes the popup.
    if (auto* box = findParentComponentOfClass<CallOutBox>())
        box->dismiss();
    if (auto* c = chooser.getComponent())
        c->selectEntry (index);
}

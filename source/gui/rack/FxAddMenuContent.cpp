/*
 * The effect chooser's pop-up content. The constructor gives each category a styled label and each
 * type in a category's run a button; the look-and-feels read the style from the component
 * properties. resized draws a tiled background and places each category's buttons in a column
 * under its label. A click goes through typeChosen to the owning slot, if that slot still exists,
 * and then closes the pop-up. A compile-time check keeps the category runs covering every type
 * exactly once, in order.
 */
#include "FxAddMenuContent.h"

#include "AddComp.h"

#include "gui/icons/VoIconPaths.h"

#include <cmath>

using namespace juce;

namespace
{
const Colour backgroundColour { 0xff292929 };

// The columns take every type, each once, in code order.
constexpr bool categoriesTakeEveryType()
{
    // Each run must start where the previous one ended plus one. For example, DELAY 10..14 leaves
    // next at 15, which MOD must start at; the run after the last category must reach lastType +
    // 1.
    int next = FxAddMenuContent::firstType;
    for (const auto& category : FxAddMenuContent::categories)
    {
        if (category.firstType != next || category.lastType < category.firstType)
            return false;
        next = category.lastType + 1;
    }
    return next == FxAddMenuContent::lastType + 1;
}
// The build fails if a run leaves a gap, overlaps another or runs backwards.
static_assert (categoriesTakeEveryType());

// A colour as the chooser's properties hold it: lowercase hexadecimal ARGB without leading zeros.
String hexText (Colour c)
{
    return String::toHexString ((int64) c.getARGB());
}

// The background's tile: a rounded square frame in a unit box of 100 (own artwork).
const Path& backgroundTile()
{
    static const Path tile = []
    {
        Path p;
        p.addRoundedRectangle (8.0f, 8.0f, 84.0f, 84.0f, 14.0f);
        p.addRoundedRectangle (13.0f, 13.0f, 74.0f, 74.0f, 10.0f);
        // Even-odd filling lets the inner rectangle cut a hole, so the tile draws as a frame.
        p.setUsingNonZeroWinding (false);
        return p;
    }();
    return tile;
}
} // namespace

String FxAddMenuContent::buttonText (int typeCode)
{
    const auto* texts = FxNameData::textsOf (typeCode);
    // A code without texts gets a button with no label.
    return texts != nullptr ? String (texts->chooserText) : String();
}

FxAddMenuContent::FxAddMenuContent (int idealWidth, int idealHeight, Colour, AddComp& owningSlot,
                                    const std::array<bool, numTypeCodes>& enabled)
    : PopupMenu::CustomComponent (false), // only its buttons choose; a click between them does nothing
      idealW (idealWidth),
      idealH (idealHeight),
      ownerSlot (&owningSlot)
{
    backgroundPath.setFill (backgroundColour);
    addAndMakeVisible (backgroundPath);

    const auto panelColour = colours->panelBgColour;
    for (size_t k = 0; k < categories.size(); ++k)
    {
        auto& label = categoryLabels[k];
        addAndMakeVisible (label);
        label.setText (categories[k].label, dontSendNotification);
        label.setLookAndFeel (&labelLaf.get());
        label.setJustificationType (Justification::centred);
        label.setEditable (false, false, false);
        label.setColour (Label::backgroundColourId, panelColour);
        label.setColour (Label::textColourId, textColour);
        label.getProperties().set ("bgcolor", hexText (panelColour));
        label.getProperties().set ("fontsize", 0.51);
        label.getProperties().set ("fontface", "Medium");
    }

    // Only codes inside a category's run are added as children, so buttons for lower codes are
    // never shown.
    for (const auto& category : categories)
        for (int type = category.firstType; type <= category.lastType; ++type)
        {
            auto& b = typeButtons[(size_t) type];
            addAndMakeVisible (b);
            b.setButtonText (buttonText (type));
            // The flags are indexed by type code, like the buttons.
            b.setEnabled (enabled[(size_t) type]);
            b.setLookAndFeel (&typeButtonLaf.get());
            b.getProperties().set ("fontface", "Medium");
            b.getProperties().set ("fontsize", 0.44);
            b.getProperties().set ("bgcolor", hexText (panelColour));
            b.getProperties().set ("outlinecolor", hexText (textColour));
            b.setColour (TextButton::buttonOnColourId, textColour.brighter (0.5f));
            b.setColour (TextButton::buttonColourId, textColour.darker (1.3f));
            b.setColour (TextButton::textColourOffId, textColour.brighter (0.8f));
            b.setColour (TextButton::textColourOnId, Colour (0xff101010));
            // The type is captured by value, so each button reports its own code.
            b.onClick = [this, type] { typeChosen (type); };
        }
}

FxAddMenuContent::~FxAddMenuContent()
{
    // The shared look-and-feels are detached from every button and label before these components
    // are destroyed.
    for (auto& b : typeButtons)
        b.setLookAndFeel (nullptr);
    for (auto& l : categoryLabels)
        l.setLookAndFeel (nullptr);
}

void FxAddMenuContent::getIdealSize (int& idealWidth, int& idealHeight)
{
    idealWidth = idealW;
    idealHeight = idealH;
}

void FxAddMenuContent::typeChosen (int typeCode)
{
    // The slot's rack rebuilds its slots while adding: the slot is gone afterwards, the chooser
    // is not (the pop-up owns it).
    if (auto* slot = ownerSlot.getComponent())
        slot->resultFromCallOut (typeCode);
    // The pop-up closes even when the slot is already gone.
    closePopup();
}

void FxAddMenuContent::closePopup()
{
    // Only inside the pop-up's window: dismissing it ends the menu without a result.
    if (getParentComponent() != nullptr)
        triggerMenuItem();
}

void FxAddMenuContent::resized()
{
    const auto bounds = getLocalBounds();
    const int x = bounds.getX(), y = bounds.getY(), W = bounds.getWidth(), H = bounds.getHeight();

    // The background: 3 rows of 4 tiles, as wide as the content and centred on it.
    const float s = (float) jmax (0, W - 1) / 4.0f;
    // Example: with W = 401 and H = 301 a tile is 100 wide, three rows take 300 and top equals y.
    const float top = (float) y - std::abs (3.0f * s - (float) jmax (0, H - 1)) / 2.0f;
    Path tiles;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            tiles.addPath (VoIcons::fitted (backgroundTile(),
                                            { (float) x + 0.5f + (float) column * s, top + (float) row * s, s, s }));
    tiles.setUsingNonZeroWinding (false); // frames, not filled squares
    backgroundPath.setPath (tiles);

    // The margin is 2% of the height, but at least 2 pixels.
    const int m = jmax (2, (int) (0.02 * H));
    const int Wi = jmax (0, W - 2 * m), Hi = jmax (0, H - 2 * m);
    const int y0 = y + m;

    // Example: with H = 500 the margin is 10, Hi is 480 and the labels are 38 high.
    const int lh = jmin (Hi, (int) (0.08 * Hi));
    const int cw = (int) (0.109 * Wi);
    const int R = Hi - lh;
    // A tenth of the label height is taken off the remaining height. Buttons are 9.3% of what is
    // left, with a gap of 2% between them.
    const int R2 = R - jmin (R, (int) (0.1 * lh));
    const int bh = jmax (0, (int) (0.093 * R2));
    const int pitch = bh + (int) (0.02 * R2);
    const int bw = jmax (0, cw - 2 * (int) (0.02 * cw));

    for (size_t k = 0; k < categories.size(); ++k)
    {
        // Columns start 1.8% of the width from the left and are each 10.9% of the inner width
        // wide.
        const int lx = (int) (0.018 * W) + (int) k * cw;
        categoryLabels[k].setBounds (lx, y0, cw, lh);
        const int centre = lx + cw / 2;
        for (int type = categories[k].firstType; type <= categories[k].lastType; ++type)
        {
            const int row = type - categories[k].firstType;
            // The row counts from the category's first type. The first row sits 9% of the height
            // below the top margin.
            typeButtons[(size_t) type].setBounds (centre - bw / 2, y0 + (int) (0.09 * H) + row * pitch, bw, bh);
        }
    }
}

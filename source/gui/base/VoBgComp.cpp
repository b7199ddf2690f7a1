#include "VoBgComp.h"

#include "VoTypefaces.h"

using namespace juce;

namespace
{
// The outline of a word set in Arimo SemiBold, turned to read from bottom to top.
Path verticalWord (const String& word)
{
    GlyphArrangement glyphs;
    glyphs.addLineOfText (VoFont::withHeight ("SemiBold", 40.0f), word, 0.0f, 0.0f);
    Path p;
    glyphs.createPath (p);
    p.applyTransform (AffineTransform::rotation (-MathConstants<float>::halfPi));
    return p;
}

// Collects the opaque components at or below `c`.
void findOpaque (Component& c, std::vector<Component::SafePointer<Component>>& out)
{
    if (c.isOpaque())
    {
        out.emplace_back (&c);
        return;
    }
    for (auto* child : c.getChildren())
        findOpaque (*child, out);
}

// Whether `c` shows as it is painted (no transparency, effect or own window).
bool showsPlainly (const Component& c)
{
    return c.isVisible() && ! c.isOnDesktop() && c.getAlpha() >= 1.0f && c.getComponentEffect() == nullptr;
}
void addHeaderAndBody (Path& sections, Rectangle<float> part, int headerStep, int gap, float corner, bool body)
{
    const float c = (float) jmin ((int) part.getWidth(), headerStep);
    const float headerW = jmax (0.0f, c - (float) gap);
    if (headerW > 0.0f && part.getHeight() > 0.0f)
        sections.addRoundedRectangle (part.getX(), part.getY(), headerW, part.getHeight(), corner, corner, true,
                                      false, true, false);
    if (body && part.getWidth() - c > 0.0f && part.getHeight() > 0.0f)
        sections.addRectangle (part.getX() + c, part.getY(), part.getWidth() - c, part.getHeight());
}
} // namespace

VoBgComp::VoBgComp()
{
    const char* words[] = { "ROUTING", "MASTER", "MODULATION", "EFFECT" };
    for (int i = 0; i < 4; ++i)
        labelGlyphs[i] = verticalWord (words[i]);
    setInterceptsMouseClicks (false, false);
    setOpaque (true); // it fills all of itself: the editor is not painted under it
}

RectangleList<int> VoBgComp::coveredWithin (Rectangle<int> area) const
{
    RectangleList<int> covered;
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return covered;

    // The opaque components in front are looked up anew at most once a second; each is checked
    // as it is now every time.
    const auto now = Time::getMillisecondCounter();
    if (! coversFound || now - coversFoundAt >= 1000)
    {
        covers.clear();
        for (int i = parent->getIndexOfChildComponent (this) + 1; i < parent->getNumChildComponents(); ++i)
            findOpaque (*parent->getChildComponent (i), covers);
        coversFound = true;
        coversFoundAt = now;
    }

    const int ownIndex = parent->getIndexOfChildComponent (this);
    for (const auto& cover : covers)
    {
        // Up from the component to the sibling that holds it, each level shown plainly and
        // untransformed, its area cut to each parent's bounds.
        const Component* c = cover.getComponent();
        if (c == nullptr || ! c->isOpaque())
            continue;
        auto visible = c->getLocalBounds();
        bool shows = true;
        for (; shows && c->getParentComponent() != parent; c = c->getParentComponent())
        {
            auto* up = c->getParentComponent();
            shows = up != nullptr && showsPlainly (*c) && ! c->isTransformed();
            if (shows)
                visible = (visible + c->getPosition()).getIntersection (up->getLocalBounds());
        }
        // The sibling: in front of this background, with the same transform, so that its
        // coordinates are ours moved by the difference of the positions.
        if (! shows || ! showsPlainly (*c) || c->getTransform() != getTransform() || parent->getIndexOfChildComponent (c) <= ownIndex)
            continue;
        visible = (visible + c->getPosition() - getPosition()).getIntersection (getLocalBounds()).getIntersection (area);
        if (! visible.isEmpty())
            covered.add (visible);
    }
    return covered;
}

void VoBgComp::paint (Graphics& g)
{
    // What opaque components paint over entirely (the meters, the spectrum) is not painted
    // in vain below them each time they change. The renderer leaves out only the whole
    // pixels inside each area, which the component covers at any scale.
    for (const auto& r : coveredWithin (g.getClipBounds()))
        g.excludeClipRegion (r);
    if (g.isClipEmpty())
        return;

    const auto& t = *colours;
    g.fillAll (t.editorBgColour);
    g.setColour (Colours::black);
    g.fillPath (edges);
    g.setColour (t.sectionBgColour);
    g.fillPath (sections);
    g.setColour (t.editorBgColour);
    g.fillPath (separators);
    g.setColour (Colour (0xffaaaaaa));
    g.fillPath (labels);
}

void VoBgComp::resized()
{
    const auto& t = *colours;
    const auto b = getLocalBounds().toFloat();
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();

    edges.clear();
    sections.clear();
    separators.clear();
    labels.clear();

    edges.addRectangle (x, y, w, 0.5f);
    edges.addRectangle (x, y + h - 0.5f, w, 0.5f);

    const int H = getHeight(), W = getWidth();
    const int T = jmin (t.topBarHeight, H);
    const int top = (int) y + T;
    const int F = H - T - jmin (t.statusBarHeight, H - T);
    const int left = (int) x + t.outerMargin;
    const int CW = jmax (0, W - 2 * t.outerMargin);

    const int R = jmin (t.routingHeight, F);
    const int K = jmax (0, jmin (t.modRackHeight, F - R));
    const int Q = jmax (0, F - R - K);
    const int routingDrawn = jmax (0, R - t.sectionGap);
    const int modDrawn = jmax (0, K - t.sectionGap);

    const int S = jmin (t.routingSideWidth, CW);
    const int sideStart = left + (CW - S) + jmin (S, t.sectionGap);
    const Rectangle<float> routingMain ((float) left, (float) top, (float) (CW - S), (float) routingDrawn);
    const Rectangle<float> routingSide ((float) sideStart, (float) top, (float) jmax (0, left + CW - sideStart),
                                        (float) routingDrawn);
    const Rectangle<float> modRack ((float) left, (float) (top + R), (float) CW, (float) modDrawn);
    const Rectangle<float> laneArea ((float) left, (float) (top + R + K), (float) CW, (float) Q);

    const int step = t.laneHeaderWidth + t.laneGap;
    for (auto part : { routingMain, routingSide, modRack })
        addHeaderAndBody (sections, part, step, t.laneGap, t.bgCorner, true);
    addHeaderAndBody (sections, laneArea, step, t.laneGap, t.bgCorner, false);

    // Lane area body: the band column, then the three lanes stacked with 2 px between them.
    const int c = jmin ((int) laneArea.getWidth(), step);
    const float bodyX = laneArea.getX() + (float) c;
    const int bodyW = (int) laneArea.getWidth() - c;
    const int bandStep = jmin (bodyW, t.bandColumnWidth + 2);
    const float areaTop = laneArea.getY();
    if (bandStep - jmin (bandStep, 2) > 0 && Q > 0)
    {
        const float bandW = (float) (bandStep - jmin (bandStep, 2));
        sections.addRectangle (bodyX, areaTop, bandW, (float) Q);
        for (int offset : { 106, 213 })
            if (offset < Q)
                separators.addRectangle (bodyX, areaTop + (float) offset, bandW, 1.0f);
    }

    const float lanesX = bodyX + (float) bandStep;
    const float lanesW = (float) (bodyW - bandStep);
    lanesBounds = Rectangle<float> (lanesX, areaTop, jmax (0.0f, lanesW), (float) Q).getSmallestIntegerContainer();
    if (lanesW > 0.0f && focusedLane >= 0 && focusedLane <= 2)
    {
        int left_ = Q;
        float laneY = areaTop;
        for (int lane = 0; lane < 3 && left_ > 0; ++lane)
        {
            int laneH = lane == 2 ? left_ : (lane == focusedLane ? t.laneOpenHeight : t.laneClosedHeight);
            laneH = jmin (laneH, left_);
            sections.addRectangle (lanesX, laneY, lanesW, (float) laneH);
            left_ -= laneH + 2;
            laneY += (float) (laneH + 2);
        }
    }

    // Vertical labels in boxes 12 px inside each header, header width - 24 wide.
    const Rectangle<float> parts[] = { routingMain, routingSide, modRack, laneArea };
    for (int i = 0; i < 4; ++i)
    {
        const float headerW = jmax (0.0f, (float) jmin ((int) parts[i].getWidth(), step) - (float) t.laneGap);
        const Rectangle<float> box (parts[i].getX() + 12.0f, parts[i].getY(), headerW - 24.0f, parts[i].getHeight());
        if (box.getWidth() > 0.0f && box.getHeight() > 0.0f && ! labelGlyphs[i].isEmpty())
        {
            auto glyphs = labelGlyphs[i];
            glyphs.applyTransform (glyphs.getTransformToScaleToFit (box, true));
            labels.addPath (glyphs);
        }
    }
}

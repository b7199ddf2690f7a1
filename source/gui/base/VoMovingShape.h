#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A filled path that moves often (a display's position dot), drawn as a DrawablePath draws
// it, in its parent's coordinates. Unlike a DrawablePath it always covers its whole parent, so
// a new path moves no component: on Linux every move of a showing component asks the X server
// whether its window is minimised, once per frame for a dot that follows a phase. A new path
// repaints only the areas that the old and the new path cover (one area when they are close).
class VoMovingShape : public juce::Component
{
public:
    VoMovingShape() { setInterceptsMouseClicks (false, false); }

    void setPath (const juce::Path& p)
    {
        if (p == path)
            return;
        const auto from = areaOf (path), to = areaOf (p);
        path = p;
        // A step of a few pixels: one area over both places (the screen takes every area on
        // its own); a jump: the two places.
        const auto both = from.getUnion (to);
        if (from.isEmpty() || to.isEmpty() || both.getWidth() * both.getHeight() > 2 * (from.getWidth() * from.getHeight() + to.getWidth() * to.getHeight()))
        {
            repaintIfAny (from);
            repaintIfAny (to);
        }
        else
        {
            repaint (both);
        }
    }

    const juce::Path& getPath() const noexcept { return path; }

    void setFill (const juce::FillType& f)
    {
        fill = f;
        repaint();
    }

    const juce::FillType& getFill() const noexcept { return fill; }

    void paint (juce::Graphics& g) override
    {
        g.setFillType (fill);
        g.fillPath (path);
    }

    void parentHierarchyChanged() override { followParent(); }
    void parentSizeChanged() override { followParent(); }

private:
    void followParent()
    {
        if (auto* parent = getParentComponent())
            setBounds (parent->getLocalBounds());
    }

    // The area a path's pixels can reach, edge pixels of its antialiasing included.
    static juce::Rectangle<int> areaOf (const juce::Path& p)
    {
        return p.isEmpty() ? juce::Rectangle<int>() : p.getBounds().getSmallestIntegerContainer().expanded (1);
    }

    void repaintIfAny (juce::Rectangle<int> area)
    {
        if (! area.isEmpty())
            repaint (area);
    }

    juce::Path path;
    juce::FillType fill { juce::Colours::black };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoMovingShape)
};

#pragma once

// Unit panels through the bundle: a host state with units in lane 0 (the expanded lane, whose
// first unit's title strip stands at design (145, 494), 180 high), what a driver session saved
// of a unit, and the PNGs it took.
#include "GuiDriver.h"
#include "HostStateLoad.h"

#include <initializer_list>
#include <utility>

namespace vo::test
{
// The racks fill 1.5 s after the window opens, as the stored expanded lane is applied ("Z_f"
// appears).
inline const juce::String racksFilled = "await-tree 8000 Z_f 0";

// The first unit of lane 0: its panel's origin and its strip's power toggle, in design units.
inline constexpr int firstPanelX = 145, firstPanelY = 494;
inline const juce::String clickFirstPower = "click 157 506";

// A driver action at a point of the first unit's panel, given in panel coordinates.
inline juce::String atFirstPanel (const juce::String& verb, int x, int y)
{
    return verb + " " + juce::String (firstPanelX + x) + " " + juce::String (firstPanelY + y);
}

// Host parameters of one band with the lanes in series (lane 0 first): what lane 0 does is
// all that is heard.
inline const juce::String oneBandInSeries = R"(<PARAM id="Z_a" value="0"/><PARAM id="Z_h" value="1"/>)";

// Writes a host state whose master tree has the order text "FX:" + `order` for lane 0 and the
// unit trees with their attributes (XML attribute text), with `params` ("PARAM" elements) for
// the host parameters; returns its path.
inline juce::String writeLaneState (const GuiSession& session, const juce::String& name, const juce::String& order,
                                    std::initializer_list<std::pair<int, juce::String>> units,
                                    const juce::String& params = {})
{
    juce::String trees;
    for (const auto& [id, attributes] : units)
        trees << "<F" << id << " " << attributes << "/>";
    const auto xml = "<ZIZEDEV3 pluginVersion=\"1.022\" pname=\"units\"><mainparams>" + params + "</mainparams><mastertree Z_c0=\"FX:" + order
                     + "\">" + trees + "</mastertree></ZIZEDEV3>";
    const auto blob = vohost::wrapPluginState (pluginStateBlob (xml));
    EXPECT_TRUE (session.file (name).replaceWithData (blob.getData(), blob.getSize()));
    return session.path (name);
}

// With VO_GUI_PNG_DIR set, a copy of a PNG the driver saved lands there too, to be looked at.
inline juce::Image keptImage (const GuiSession& session, const juce::String& name, const juce::String& copyName)
{
    const auto dir = juce::SystemStats::getEnvironmentVariable ("VO_GUI_PNG_DIR", {});
    if (dir.isNotEmpty())
        session.file (name).copyFileTo (juce::File (dir).getChildFile (copyName));
    return session.image (name);
}

// A unit tree's attributes in a state the driver saved.
inline juce::StringPairArray savedUnit (const GuiSession& session, const juce::String& stateName, int id)
{
    juce::StringPairArray out;
    if (const auto xml = session.savedState (stateName))
        if (const auto* master = xml->getChildByName ("mastertree"))
            if (const auto* unit = master->getChildByName ("F" + juce::String (id)))
                for (int i = 0; i < unit->getNumAttributes(); ++i)
                    out.set (unit->getAttributeName (i), unit->getAttributeValue (i));
    return out;
}

// Each property is in the unit's saved tree with its value (within 1e-6).
inline void expectSaved (const GuiSession& session, const juce::String& state, int id,
                         std::initializer_list<std::pair<const char*, double>> properties)
{
    const auto saved = savedUnit (session, state, id);
    for (const auto& [name, value] : properties)
    {
        ASSERT_TRUE (saved.containsKey (name)) << id << " " << name;
        EXPECT_NEAR (saved[name].getDoubleValue(), value, 1.0e-6) << id << " " << name;
    }
}

// The driver's "until colour": at least n pixels of the design rectangle within `tolerance` of
// the colour (thin lines drawn at scale 1 are blended into their neighbours: a larger tolerance
// takes them).
inline juce::String untilColour (juce::Rectangle<int> r, juce::uint32 colour, int n, int tolerance = 2)
{
    return "until colour " + juce::String (r.getX()) + " " + juce::String (r.getY()) + " " + juce::String (r.getWidth()) + " "
           + juce::String (r.getHeight()) + " " + juce::String::toHexString ((juce::int64) (colour & 0xffffff)).paddedLeft ('0', 6)
           + " " + juce::String (n) + (tolerance != 2 ? " " + juce::String (tolerance) : juce::String());
}
} // namespace vo::test

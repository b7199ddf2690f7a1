#pragma once

// Host tests of the editor as a user sees it: the command-line host's GUI driver
// (`vohost gui`, see tools/vohost/GuiMode.cpp) opens the built bundle's editor on a private
// Xvfb and runs a script of clicks, keys, waits and captures. Each session has a home folder
// of its own, so the plug-in's settings file starts empty and can be read afterwards.
#include "HostCore.h"
#include "HostStateLoad.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>

namespace vo::test
{
// Driver actions that many sessions share (design coordinates). Sessions wait for what they
// need with the driver's "until" conditions, never for a fixed time. The content is built one
// second after the window opens; the top bar sits at (320, 2).
namespace gui
{
inline const juce::String waitForContent = "until content";
// The routing strip is added a second after the content.
inline const juce::String waitForStrip = "until shown RoutingMainPanel";
// The strip's last delayed step: two seconds after it is built it shows the crossover
// dividers ("Z_d" and "Z_e" in three-band mode, the default).
inline const juce::String waitForDividers = "until shown Z_d";
// The macros' first check, which dims every macro that nothing uses, runs on a clock of its own,
// on a busy machine after the dividers show. In a fresh editor (no macro in use) it has run once
// the eight headers show dimmed; the picture of a fresh editor changes no more after both.
inline const juce::String waitForMacrosDimmed = "until colour 321 202 650 13 51290c 2500";
// Before a capture: every repaint of the editor has reached the screen.
inline const juce::String settled = "until still";
inline const juce::String clickMenu = "click 412 16", clickPreset = "click 556 16", clickSave = "click 751 16",
                          clickSaveAs = "click 811 16";
// The save dialog, centred in the design and scaled with it: its file-name box.
inline const juce::String clickFileNameBox = "click 647 604";
} // namespace gui

// The pixels of a driver's PNG at `scale` that a design rectangle covers fully.
inline juce::Rectangle<int> designPixels (const juce::Image& image, juce::Rectangle<float> design, float scale)
{
    return juce::Rectangle<int>::leftTopRightBottom ((int) std::ceil (design.getX() * scale), (int) std::ceil (design.getY() * scale),
                                                     (int) (design.getRight() * scale), (int) (design.getBottom() * scale))
        .getIntersection (image.getBounds());
}

// Pixels of `design` (shrunk to the pixels it fully covers) whose red, green and blue lie
// within `tolerance` of the colour's.
inline int countNear (const juce::Image& image, juce::Rectangle<float> design, float scale, juce::uint32 argb,
                      int tolerance = 3)
{
    const auto area = designPixels (image, design, scale);
    const juce::Colour want (argb);
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            n += std::abs (c.getRed() - want.getRed()) <= tolerance && std::abs (c.getGreen() - want.getGreen()) <= tolerance
                         && std::abs (c.getBlue() - want.getBlue()) <= tolerance
                     ? 1
                     : 0;
        }
    return n;
}

struct GuiRun
{
    int exitCode = -1;
    juce::String output; // stdout and stderr of the host

    // The output lines starting with `prefix` + " ", without it.
    juce::StringArray linesOf (const juce::String& prefix) const
    {
        juce::StringArray found;
        for (const auto& line : juce::StringArray::fromLines (output))
            if (line.startsWith (prefix + " "))
                found.add (line.fromFirstOccurrenceOf (prefix + " ", false, false));
        return found;
    }

    // Every "size W H" line, in order.
    std::vector<juce::Point<int>> sizes() const
    {
        std::vector<juce::Point<int>> out;
        for (const auto& s : linesOf ("size"))
        {
            const auto t = juce::StringArray::fromTokens (s, " ", "");
            out.emplace_back (t[0].getIntValue(), t[1].getIntValue());
        }
        return out;
    }

    struct MenuItem
    {
        juce::Rectangle<int> bounds; // design units from the editor's origin
        bool ticked = false, enabled = false, hasSubMenu = false;
        juce::String text;
    };

    // The items of the "menu" action's output, in order (of every menu it listed).
    std::vector<MenuItem> menuItems() const
    {
        std::vector<MenuItem> items;
        for (const auto& line : linesOf ("item"))
        {
            const auto t = juce::StringArray::fromTokens (line, " ", "");
            const auto flag = [&] (int i, const char* name) { return t[i] == juce::String (name) + "=1"; };
            items.push_back ({ { t[0].getIntValue(), t[1].getIntValue(), t[2].getIntValue(), t[3].getIntValue() },
                               flag (4, "ticked"), flag (5, "enabled"), flag (6, "submenu"),
                               t.joinIntoString (" ", 7) });
        }
        return items;
    }

    // What a "tree PATH" action printed: "= TEXT" or "missing"; "<not printed>" without one.
    juce::String tree (const juce::String& path) const
    {
        for (const auto& line : linesOf ("tree"))
            if (line.startsWith (path + " "))
                return line.fromFirstOccurrenceOf (path + " ", false, false);
        return "<not printed>";
    }

    // The value of a "param NAME = VALUE" line, if there is one.
    std::optional<float> param (const juce::String& name) const
    {
        for (const auto& s : linesOf ("param"))
            if (s.startsWith (name + " = "))
                return s.fromLastOccurrenceOf (" = ", false, false).getFloatValue();
        return std::nullopt;
    }
};

class GuiSession
{
public:
    // `screen`: the Xvfb screen as WIDTHxHEIGHTxDEPTH, when the default (1600x1200x24, or
    // VO_XVFB_SCREEN of this process) is too small.
    explicit GuiSession (const juce::String& screen = {})
        : home (juce::File::createTempFile ("vo-gui-home")), screenSpec (screen)
    {
        home.createDirectory();
    }

    ~GuiSession() { home.deleteRecursively(); }

    GuiSession (const GuiSession&) = delete;
    GuiSession& operator= (const GuiSession&) = delete;

    // A file in this session's folder (the home folder of the host it runs).
    juce::File file (const juce::String& name) const { return home.getChildFile (name); }
    juce::String path (const juce::String& name) const { return file (name).getFullPathName(); }

    juce::File settingsFile() const { return home.getChildFile (".config/ZA-Vedivav/VO-ZORVE3/VO-ZORVE3.ini"); }

    // An environment variable for the hosts this session runs (and the plug-in in them).
    void setEnvironment (const juce::String& name, const juce::String& value) { environment.add (name + "=" + value); }

    // A copy of the settings file (an XML properties file), read as the plug-in reads it.
    static std::unique_ptr<juce::PropertiesFile> readSettings (const juce::File& file)
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        return std::make_unique<juce::PropertiesFile> (file, options);
    }

    // Runs `vohost gui <bundle> options... actions...` under a private Xvfb with this
    // session's folder as home and working folder (where the editor's file dialogs may start),
    // and waits for it; after `timeoutSeconds` the host is stopped (exit code 124).
    GuiRun run (const juce::StringArray& options, const juce::StringArray& actions, int timeoutSeconds = 90) const
    {
        auto args = options;
        args.addArray (actions);
        return runHost ("gui", args, timeoutSeconds);
    }

    // The same for any command of the host: `vohost <command> <bundle> args...`.
    GuiRun runHost (const juce::String& hostCommand, const juce::StringArray& args, int timeoutSeconds) const
    {
        juce::StringArray command { "/usr/bin/env", "-C", home.getFullPathName(), "HOME=" + home.getFullPathName() };
        if (screenSpec.isNotEmpty())
            command.add ("VO_XVFB_SCREEN=" + screenSpec);
        command.addArray (environment);
        command.addArray ({ "bash", VO_WITH_XVFB, "timeout", "-k", "5", juce::String (timeoutSeconds), VO_VOHOST_PATH, hostCommand,
                            VO_BUNDLE_PATH });
        command.addArray (args);

        GuiRun result;
        juce::ChildProcess process;
        if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        {
            result.output = "cannot start " + command.joinIntoString (" ");
            return result;
        }
        result.output = process.readAllProcessOutput(); // until the host and its Xvfb are gone
        result.exitCode = process.waitForProcessToFinish (10000) ? (int) process.getExitCode() : -1;
        return result;
    }

    // The same, failing the test when the host does not finish cleanly.
    GuiRun runOk (const juce::StringArray& options, const juce::StringArray& actions) const
    {
        auto r = run (options, actions);
        EXPECT_EQ (r.exitCode, 0) << r.output;
        return r;
    }

    // Writes a host state (as a host keeps it in a project) to a file of this session's folder
    // and returns its path: the master tree with these attributes and children (XML text),
    // the parameters' elements (XML text) in "mainparams".
    juce::String writeState (const juce::String& name, const juce::String& masterAttributes, const juce::String& children = {},
                             const juce::String& mainParams = {}) const
    {
        const auto xml = "<ZIZEDEV3 pluginVersion=\"1.022\" pname=\"test\"><mainparams>" + mainParams + "</mainparams><mastertree "
                         + masterAttributes + ">" + children + "</mastertree></ZIZEDEV3>";
        const auto wrapped = vohost::wrapPluginState (pluginStateBlob (xml));
        EXPECT_TRUE (file (name).replaceWithData (wrapped.getData(), wrapped.getSize()));
        return path (name);
    }

    // A PNG the driver saved in this session's folder.
    juce::Image image (const juce::String& name) const { return juce::ImageFileFormat::loadFrom (file (name)); }

    // A WAV file the driver captured in this session's folder ("capture MS FILE"); empty when
    // it cannot be read. `rate` receives its sample rate.
    juce::AudioBuffer<float> audio (const juce::String& name, double* rate = nullptr) const
    {
        juce::AudioBuffer<float> b;
        double r = 0.0;
        if (! vohost::readWav (file (name), b, r))
            b.setSize (0, 0);
        if (rate != nullptr)
            *rate = r;
        return b;
    }

    // The plug-in's own state XML inside a host state the driver saved ("state FILE",
    // --state-out); null when there is none.
    std::unique_ptr<juce::XmlElement> savedState (const juce::String& name) const
    {
        juce::MemoryBlock hostState;
        if (! file (name).loadFileAsData (hostState))
            return nullptr;
        const auto blob = vohost::unwrapPluginState (hostState); // a magic number, the length, the text
        if (blob.getSize() <= 9)
            return nullptr;
        const auto* text = static_cast<const char*> (blob.getData()) + 8;
        return juce::parseXML (juce::String::fromUTF8 (text, (int) strnlen (text, blob.getSize() - 8)));
    }

    // A host parameter's value (in its own units) in such a saved state, by its ID ("Z_p").
    std::optional<double> savedParameter (const juce::String& stateName, const juce::String& id) const
    {
        if (const auto xml = savedState (stateName))
            if (const auto* params = xml->getChildByName ("mainparams"))
                if (const auto* param = params->getChildByAttribute ("id", id))
                    return param->getDoubleAttribute ("value");
        return std::nullopt;
    }

private:
    juce::File home;
    juce::String screenSpec;
    juce::StringArray environment;
};
} // namespace vo::test

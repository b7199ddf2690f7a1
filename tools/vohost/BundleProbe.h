#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vohost
{
// Reads what the X server cannot tell: the items of the plug-in's open popup menus and its
// showing components (their ids, names, classes, texts, enablement and the keyboard focus). The
// bundle carries its own private copy of the framework, so its desktop and components are
// reached through the bundle's symbol table (a build that is not stripped) and read with the
// framework's own code from that copy; the few item fields come from the shared headers'
// layout, which both copies are built from. Message thread only; without the symbols it
// reports itself unavailable and the driver falls back to window rectangles.
class BundleProbe
{
public:
    struct MenuItem
    {
        juce::String text;
        bool ticked = false, enabled = true, hasSubMenu = false;
        juce::Rectangle<int> screenBounds;
    };

    struct Menu
    {
        const void* window = nullptr; // identifies the menu window while it is open
        juce::Rectangle<int> screenBounds;
        std::vector<MenuItem> items; // separators left out
    };

    // `bundle`: the .vst3 folder, already loaded into this process.
    explicit BundleProbe (const juce::String& bundle);

    bool isAvailable() const noexcept { return available; }
    const juce::String& whyNot() const noexcept { return error; }

    // Every open popup menu (desktop windows and menus inside other windows), in desktop order.
    std::vector<Menu> openMenus() const;

    // A showing component of the plug-in's windows as the driver's conditions see it.
    struct Shown
    {
        juce::String id, name;
        std::string type;  // the mangled class name
        // A label's or a button's text; a slider's value text while its value pop-up shows;
        // any other component's accessible title (empty if it has none).
        juce::String text;
        bool focused = false, enabled = true;
        juce::Rectangle<int> screenBounds;
    };

    // Every showing component of every window (menus included), depth first in desktop order.
    std::vector<Shown> showingComponents() const;

    // Every component of the plug-in's windows, shown or not: its class and size.
    struct Placed
    {
        std::string type; // the mangled class name
        int width = 0, height = 0;
        bool showing = false;
    };
    std::vector<Placed> allComponents() const;

    // A build of the plug-in made with VO_GUI_CALL_COUNTS counts every call of its editor's
    // functions; this reads the counts so far, by the functions' (demangled) names. Empty for
    // any other build.
    struct Calls
    {
        std::string function;
        unsigned long long count = 0;
    };
    std::vector<Calls> editorCallCounts() const;

    // The monkey test's bundle (VoZorve3Checked) counts its failed framework assertions by
    // file and line; this reads them. Nothing for any other build.
    struct Assertions
    {
        unsigned long long total = 0;
        std::vector<std::pair<std::string, unsigned long long>> sites; // "file:line", failures
    };
    std::optional<Assertions> failedAssertions() const;

private:
    // Calls `visit (component, shown)` for every component of every window, depth first in
    // desktop order; `visit` returns whether to go on into the component's children. Every walk
    // of the driver's goes through here, so the window system is asked once per window.
    void walk (const std::function<bool (juce::Component&, bool shown)>& visit) const;
    // Whether one component shows, by the same rule as the walk's.
    bool shows (const juce::Component& c) const;
    void collectMenu (juce::Component& menuWindow, std::vector<Menu>& out) const;
    void collectShown (juce::Component& c, const juce::Component* focused, std::vector<Shown>& out) const;

    bool available = false;
    juce::String error;
    juce::File library;
    unsigned long long loadAddress = 0;
    juce::Desktop& (*desktopInstance)() = nullptr;
    int (*numComponents) (const juce::Desktop*) = nullptr;
    juce::Component* (*componentAt) (const juce::Desktop*, int) = nullptr;
    juce::Rectangle<int> (*screenBoundsOf) (const juce::Component*) = nullptr;
    bool (*isShowing) (const juce::Component*) = nullptr;
    // Label::getText, called as the ABI passes it: the returned string (one pointer) first.
    void (*labelText) (const char** result, const juce::Label*, bool) = nullptr;
    juce::Component* (*focusedComponent)() = nullptr;
    bool (*isEnabled) (const juce::Component*) = nullptr;
    // Slider::getCurrentPopupDisplay, getValue and getTextFromValue (the returned string
    // first, as for the label), and the string's destructor, which lets that copy's string go.
    juce::Component* (*popupOf) (const juce::Slider*) = nullptr;
    double (*sliderValue) (const juce::Slider*) = nullptr;
    void (*sliderText) (const char** result, juce::Slider*, double) = nullptr;
    void (*releaseString) (const char** string) = nullptr;
};
} // namespace vohost

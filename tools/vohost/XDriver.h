#pragma once

// The X side of the GUI driver: input as a user gives it, window geometry, screen captures and
// file drops, all through the X server. The plug-in keeps its own private copy of the framework
// inside its bundle, so the host cannot reach its components or windows other than through X.
// Plain types only: this header is included by JUCE translation units, whose X11 types clash
// with Xlib's.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct _XDisplay; // Xlib's Display

namespace vohost::x
{
struct Rect
{
    int x = 0, y = 0, w = 0, h = 0;
};

// A connection of the driver's own to the display of $DISPLAY. Input goes through the XTest
// extension when the server has it, otherwise as events sent to the window under the pointer.
class Driver
{
public:
    Driver();
    ~Driver();
    Driver (const Driver&) = delete;
    Driver& operator= (const Driver&) = delete;

    bool isOpen() const noexcept { return display != nullptr; }
    bool usesXTest() const noexcept { return xtest; }

    // The plug-in's own window inside the host's top-level window `hostWindow`: the first
    // window below it that accepts file drops (the framework marks each of its windows so).
    unsigned long findPluginWindow (unsigned long hostWindow) const;
    bool screenRect (unsigned long window, Rect& r) const;

    // Mapped top-level windows titled `title` (the framework titles popup menus "menu").
    std::vector<Rect> topLevelWindows (const std::string& title) const;

    void moveTo (int x, int y);
    void button (int number, bool down); // 1 left, 2 middle, 3 right
    // A key by X keysym name ("Return", "a", "Control_L"); false when the name is unknown.
    bool key (const std::string& keysymName, bool down);
    // Types one character of printable ASCII, with Shift where the keyboard needs it.
    bool typeChar (char c);

    // The screen area as ARGB pixels, row by row.
    bool capture (const Rect& area, std::vector<std::uint32_t>& argb) const;

    // Drops files (text/uri-list) at a screen point as a file manager does with the XDND
    // protocol. `runLoop` runs the host's message loop a little while waiting for answers.
    bool dropFiles (int x, int y, const std::vector<std::string>& uris, const std::function<void()>& runLoop,
                    std::string& error);

    // What the plug-in draws on the screen, through the X server's Damage extension: after
    // watchDamage (window), takeDamage returns the drawing requests (rectangles) that reached
    // the window and their pixels since the last call. False | zeros without the extension.
    struct Damage
    {
        std::uint64_t rectangles = 0, pixels = 0;
    };
    bool watchDamage (unsigned long window);
    Damage takeDamage();

private:
    void flush();
    unsigned long deepestWindowAt (int x, int y) const;
    void sendPointerEvent (int type, int buttonOrZero, int x, int y);

    ::_XDisplay* display = nullptr;
    bool xtest = false;
    int damageEventBase = -1;
    unsigned long damage = 0;
    Damage damageSoFar;
    int pointerX = 0, pointerY = 0;
    unsigned int buttonState = 0;
};
} // namespace vohost::x

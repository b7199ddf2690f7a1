// Xlib side of the GUI driver (see XDriver.h). No JUCE headers here.
#include "XDriver.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#if VO_HAVE_XTEST
 #include <X11/extensions/XTest.h>
#endif
#if VO_HAVE_XDAMAGE
 #include <X11/extensions/Xdamage.h>
#endif

#include <chrono>
#include <cstring>
#include <deque>
#include <utility>

namespace vohost::x
{
namespace
{
// Holds a pointer that Xlib allocated and releases it with XFree when the holder leaves scope, so
// hasProperty frees its property list on the early `return true` as well as at the end.
struct XFreeLater
{
    void* p = nullptr;
    ~XFreeLater()
    {
        if (p != nullptr)
            XFree (p);
    }
};

// Lists the window's property atoms and searches them one by one; the loop runs over the n atoms
// the call reports, and a window with none gives false.
bool hasProperty (Display* d, Window w, Atom property)
{
    int n = 0;
    XFreeLater list { XListProperties (d, w, &n) };
    for (int i = 0; i < n; ++i)
        if (static_cast<Atom*> (list.p)[i] == property)
            return true;
    return false;
}

// Copies XQueryTree's child array into a vector and frees the Xlib array; a failed query or a
// window without children gives an empty vector, so the walks that call this simply stop at that
// window.
std::vector<Window> childrenOf (Display* d, Window w)
{
    Window root = 0, parent = 0, *kids = nullptr;
    unsigned int n = 0;
    std::vector<Window> out;
    if (XQueryTree (d, w, &root, &parent, &kids, &n) != 0 && kids != nullptr)
    {
        out.assign (kids, kids + n);
        XFree (kids);
    }
    return out;
}

// IsViewable holds only when the window and every ancestor are mapped; a failed attribute query
// counts as not viewable.
bool isViewable (Display* d, Window w)
{
    XWindowAttributes a {};
    return XGetWindowAttributes (d, w, &a) != 0 && a.map_state == IsViewable;
}

// Fills the fields that pointer and key events share.
template <typename Event>
void fillInputEvent (Event& e, int type, Display* d, Window target, int x, int y, int rootX, int rootY, unsigned int state)
{
    // x and y are relative to `target`, rootX and rootY to the root window; `state` is the
    // driver's own button mask, so a motion event sent while a button is held reports it, as a
    // drag needs.
    e.type = type;
    e.send_event = True;
    e.display = d;
    e.window = target;
    e.root = DefaultRootWindow (d);
    e.time = CurrentTime;
    e.x = x;
    e.y = y;
    e.x_root = rootX;
    e.y_root = rootY;
    e.state = state;
    e.same_screen = True;
}

// Only buttons 1 to 3 have a state mask; any other number (the wheel's 4 and 5, for one) maps to
// 0, so it never enters buttonState and no later event reports it as held.
unsigned int buttonMask (int number)
{
    switch (number)
    {
        case 1: return Button1Mask;
        case 2: return Button2Mask;
        case 3: return Button3Mask;
        default: return 0;
    }
}
} // namespace

Driver::Driver()
{
    // A null name opens the display that $DISPLAY names; on failure `display` stays null and
    // isOpen() reports false.
    display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;
#if VO_HAVE_XTEST
    int event = 0, error = 0, major = 0, minor = 0;
    // Decides for the connection's life whether moveTo, button and key fake real input through the
    // server or send events to windows directly.
    xtest = XTestQueryExtension (display, &event, &error, &major, &minor) != 0;
#endif
}

Driver::~Driver()
{
    if (display != nullptr)
        XCloseDisplay (display);
}

void Driver::flush()
{
    // False keeps queued events: XSync only waits until the server has processed every request
    // sent so far, so each input has reached it before the caller goes on.
    XSync (display, False);
}

bool Driver::watchDamage (unsigned long window)
{
#if VO_HAVE_XDAMAGE
    int errorBase = 0;
    // The query also fills damageEventBase, which takeDamage needs to recognise the notify events
    // among the others.
    if (display == nullptr || window == 0 || ! XDamageQueryExtension (display, &damageEventBase, &errorBase))
        return false;
    // A new watch replaces the old one, so only one window is watched at a time.
    if (damage != 0)
        XDamageDestroy (display, damage);
    // Raw rectangles mean one notify per drawn rectangle, which is what takeDamage counts.
    damage = XDamageCreate (display, window, XDamageReportRawRectangles);
    XSync (display, False);
    // The counts start at zero for the new window.
    damageSoFar = {};
    return damage != 0;
#else
    (void) window;
    return false;
#endif
}

Driver::Damage Driver::takeDamage()
{
#if VO_HAVE_XDAMAGE
    if (display != nullptr && damage != 0)
    {
        // The sync makes the server send the notifies for drawing done so far before the queue is
        // drained.
        XSync (display, False);
        // Every pending event is read here; events other than damage notifies are dropped.
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
            if (event.type == damageEventBase + XDamageNotify)
            {
                const auto& notify = reinterpret_cast<const XDamageNotifyEvent&> (event);
                ++damageSoFar.rectangles;
                // Overlapping rectangles are counted in full each time. For example, a 400×300
                // notify adds one rectangle and 120000 pixels; the product is taken in 64 bits.
                damageSoFar.pixels += (std::uint64_t) notify.area.width * notify.area.height;
            }
        }
    }
#endif
    // Returns the totals and resets them, so each call reports only what came since the previous
    // one; without the extension it returns zeros.
    return std::exchange (damageSoFar, {});
}

unsigned long Driver::findPluginWindow (unsigned long hostWindow) const
{
    if (display == nullptr || hostWindow == 0)
        return 0;
    // Windows carrying XdndAware accept file drops; here the property marks the framework's
    // windows.
    const Atom aware = XInternAtom (display, "XdndAware", False);
    // The search is breadth-first from the host window, so the shallowest marked, viewable window
    // wins; the host window itself is skipped even when it is marked.
    std::deque<Window> queue (1, hostWindow);
    while (! queue.empty())
    {
        const auto w = queue.front();
        queue.pop_front();
        if (w != hostWindow && hasProperty (display, w, aware) && isViewable (display, w))
            return w;
        for (auto child : childrenOf (display, w))
            queue.push_back (child);
    }
    return 0;
}

bool Driver::screenRect (unsigned long window, Rect& r) const
{
    if (display == nullptr || window == 0)
        return false;
    // The size comes from the window's attributes and the position from translating its origin to
    // root coordinates, so the rectangle is in screen pixels however deeply the window is nested.
    XWindowAttributes a {};
    if (XGetWindowAttributes (display, window, &a) == 0)
        return false;
    Window child = 0;
    int x = 0, y = 0;
    if (XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child) == 0)
        return false;
    r = { x, y, a.width, a.height };
    return true;
}

std::vector<Rect> Driver::topLevelWindows (const std::string& title) const
{
    std::vector<Rect> out;
    if (display == nullptr)
        return out;
    // Only direct children of the root, that is, top-level windows, are examined, in XQueryTree's
    // stacking order from the bottom up.
    for (auto w : childrenOf (display, DefaultRootWindow (display)))
    {
        if (! isViewable (display, w))
            continue;
        // The framework stores titles as UTF8_STRING, which XFetchName does not read.
        XTextProperty name {};
        if (XGetWMName (display, w, &name) != 0 && name.value != nullptr)
        {
            // The title must match byte for byte over the nitems bytes the property holds.
            const bool match = title == std::string (reinterpret_cast<const char*> (name.value), name.nitems);
            XFree (name.value);
            Rect r;
            if (match && screenRect (w, r))
                out.push_back (r);
        }
    }
    return out;
}

// Descends from the root one level per call: each translation names the child of `w` that contains
// the point. Descent stops when there is none, or when the translation fails, and the window
// reached is returned. For example, root, then the host's top-level window, then the plug-in's
// window.
unsigned long Driver::deepestWindowAt (int x, int y) const
{
    Window w = DefaultRootWindow (display), child = 0;
    int wx = 0, wy = 0;
    for (;;)
    {
        if (XTranslateCoordinates (display, DefaultRootWindow (display), w, x, y, &wx, &wy, &child) == 0 || child == 0)
            return w;
        w = child;
    }
}

void Driver::sendPointerEvent (int type, int buttonOrZero, int x, int y)
{
    const auto target = deepestWindowAt (x, y);
    int wx = 0, wy = 0;
    Window child = 0;
    // The event's x and y must be local to the target, while the root coordinates stay as given.
    XTranslateCoordinates (display, DefaultRootWindow (display), target, x, y, &wx, &wy, &child);
    XEvent e {};
    if (type == MotionNotify)
        fillInputEvent (e.xmotion, type, display, target, wx, wy, x, y, buttonState);
    else
    {
        fillInputEvent (e.xbutton, type, display, target, wx, wy, x, y, buttonState);
        e.xbutton.button = (unsigned int) buttonOrZero;
    }
    // With propagate set, the event goes to the target, or up to the nearest ancestor that selects
    // this mask when the target does not.
    const long mask = type == MotionNotify ? PointerMotionMask : type == ButtonPress ? ButtonPressMask : ButtonReleaseMask;
    XSendEvent (display, target, True, mask, &e);
}

void Driver::moveTo (int x, int y)
{
    // Remembered so that button and key, without XTest, know where the pointer is.
    pointerX = x;
    pointerY = y;
#if VO_HAVE_XTEST
    if (xtest)
    {
        // Moves the real pointer: the server then generates the crossing and motion events itself.
        XTestFakeMotionEvent (display, DefaultScreen (display), x, y, CurrentTime);
        flush();
        return;
    }
#endif
    // Without XTest the pointer cannot move: events go straight to the window at the point.
    sendPointerEvent (MotionNotify, 0, x, y);
    flush();
}

void Driver::button (int number, bool down)
{
#if VO_HAVE_XTEST
    if (xtest)
    {
        XTestFakeButtonEvent (display, (unsigned int) number, down ? True : False, CurrentTime);
        flush();
        return;
    }
#endif
    // The release is sent after its mask is cleared and the press before its mask is set, so
    // neither event's state names its own button; motion between them carries it.
    if (! down)
        buttonState &= ~buttonMask (number);
    sendPointerEvent (down ? ButtonPress : ButtonRelease, number, pointerX, pointerY);
    if (down)
        buttonState |= buttonMask (number);
    flush();
}

bool Driver::key (const std::string& keysymName, bool down)
{
    // A single character names itself (printable ASCII keysyms are the characters' codes).
    const auto sym = keysymName.size() == 1 && keysymName[0] > 0x20 && keysymName[0] < 0x7f
                         ? (KeySym) (unsigned char) keysymName[0]
                         : XStringToKeysym (keysymName.c_str());
    if (sym == NoSymbol)
        return false;
    // Keycode 0 means the keyboard map has no key that produces this keysym.
    const auto code = XKeysymToKeycode (display, sym);
    if (code == 0)
        return false;
#if VO_HAVE_XTEST
    if (xtest)
    {
        XTestFakeKeyEvent (display, code, down ? True : False, CurrentTime);
        flush();
        return true;
    }
#endif
    // Without XTest the key events go to the deepest window under the remembered pointer, not to
    // the focus window, with local coordinates 0,0.
    const auto target = deepestWindowAt (pointerX, pointerY);
    XEvent e {};
    fillInputEvent (e.xkey, down ? KeyPress : KeyRelease, display, target, 0, 0, pointerX, pointerY, buttonState);
    e.xkey.keycode = code;
    XSendEvent (display, target, True, down ? KeyPressMask : KeyReleaseMask, &e);
    flush();
    return true;
}

bool Driver::typeChar (char c)
{
    // Accepts printable ASCII from space (0x20) to '~' (0x7e).
    if (c < 0x20 || c > 0x7e)
        return false;
    // Printable ASCII keysyms are the characters' own codes.
    const auto sym = (KeySym) (unsigned char) c;
    const auto code = XKeysymToKeycode (display, sym);
    if (code == 0)
        return false;
    // Compares the keycode's unshifted keysym with the wanted one. For 'A' the keycode is that of
    // 'a', and level 0 gives 'a', not 'A', so Shift is held. For '1' both are equal.
    const bool shifted = XkbKeycodeToKeysym (display, code, 0, 0) != sym;
    // The keysym's name ("A", "space", "exclam") is what key() resolves back to the same keysym.
    const char* name = XKeysymToString (sym);
    if (name == nullptr)
        return false;
    if (shifted)
        key ("Shift_L", true);
    // The release is sent only if the press succeeded; Shift is released in either case.
    const bool ok = key (name, true) && key (name, false);
    if (shifted)
        key ("Shift_L", false);
    return ok;
}

bool Driver::capture (const Rect& area, std::vector<std::uint32_t>& argb) const
{
    if (display == nullptr || area.w <= 0 || area.h <= 0)
        return false;
    // Reading from the root window takes what the screen shows in the area, including any window
    // lying over the plug-in.
    XImage* image = XGetImage (display, DefaultRootWindow (display), area.x, area.y, (unsigned int) area.w,
                               (unsigned int) area.h, AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    argb.resize ((size_t) area.w * (size_t) area.h);
    // Each shift is the position of the mask's lowest set bit. For example, red_mask 0xff0000
    // gives 16, so (p & 0xff0000) >> 16 is the red byte.
    const auto rShift = __builtin_ctzl (image->red_mask), gShift = __builtin_ctzl (image->green_mask),
               bShift = __builtin_ctzl (image->blue_mask);
    for (int y = 0; y < area.h; ++y)
        for (int x = 0; x < area.w; ++x)
        {
            const auto p = XGetPixel (image, x, y);
            const auto r = (std::uint32_t) ((p & image->red_mask) >> rShift) & 0xff;
            const auto g = (std::uint32_t) ((p & image->green_mask) >> gShift) & 0xff;
            const auto b = (std::uint32_t) ((p & image->blue_mask) >> bShift) & 0xff;
            // Row-major: pixel (x, y) sits at y·w + x, with alpha always opaque.
            argb[(size_t) y * (size_t) area.w + (size_t) x] = 0xff000000u | (r << 16) | (g << 8) | b;
        }
    XDestroyImage (image);
    return true;
}

bool Driver::dropFiles (int x, int y, const std::vector<std::string>& uris, const std::function<void()>& runLoop,
                        std::string& error)
{
    if (display == nullptr)
    {
        error = "no display";
        return false;
    }
    const Atom aware = XInternAtom (display, "XdndAware", False), enter = XInternAtom (display, "XdndEnter", False),
               position = XInternAtom (display, "XdndPosition", False), status = XInternAtom (display, "XdndStatus", False),
               drop = XInternAtom (display, "XdndDrop", False), finished = XInternAtom (display, "XdndFinished", False),
               selection = XInternAtom (display, "XdndSelection", False), copy = XInternAtom (display, "XdndActionCopy", False),
               uriList = XInternAtom (display, "text/uri-list", False);

    // The target is the innermost window at the point that accepts drops: the plug-in's own window
    // (the host's top-level window is marked too, but forwards nothing to the window it embeds).
    Window target = 0, w = DefaultRootWindow (display), child = 0;
    int wx = 0, wy = 0;
    // Descends from the root through the windows at the point, keeping the last one that carries
    // XdndAware, so the innermost marked window becomes the target; the root is never chosen.
    while (w != 0)
    {
        if (w != DefaultRootWindow (display) && hasProperty (display, w, aware))
            target = w;
        if (XTranslateCoordinates (display, DefaultRootWindow (display), w, x, y, &wx, &wy, &child) == 0)
            break;
        w = child;
    }
    if (target == 0)
    {
        error = "no window accepting drops at the point";
        return false;
    }

    std::string payload;
    // text/uri-list separates entries with CRLF, and each entry here ends with one.
    for (const auto& uri : uris)
        payload += uri + "\r\n";

    // A 1×1 window off-screen, not mapped here, acts as the drag source: it owns the selection and
    // receives the target's replies, then is destroyed on every path out.
    const auto source = XCreateSimpleWindow (display, DefaultRootWindow (display), -10, -10, 1, 1, 0, 0, 0);
    XSelectInput (display, source, PropertyChangeMask);
    XChangeProperty (display, source, XInternAtom (display, "XdndTypeList", False), XA_ATOM, 32, PropModeReplace,
                     reinterpret_cast<const unsigned char*> (&uriList), 1);
    // Owning XdndSelection routes the target's data requests (SelectionRequest) to the source
    // window, where serve answers them.
    XSetSelectionOwner (display, selection, source, CurrentTime);

    // Every XDND message names the source window in its first data word; it is sent to the
    // target's client with no event mask.
    const auto send = [&] (Atom type, long l1, long l2, long l3, long l4)
    {
        XEvent e {};
        e.xclient.type = ClientMessage;
        e.xclient.display = display;
        e.xclient.window = target;
        e.xclient.message_type = type;
        e.xclient.format = 32;
        e.xclient.data.l[0] = (long) source;
        e.xclient.data.l[1] = l1;
        e.xclient.data.l[2] = l2;
        e.xclient.data.l[3] = l3;
        e.xclient.data.l[4] = l4;
        XSendEvent (display, target, False, NoEventMask, &e);
        flush();
    };

    bool accepted = false, done = false, dataSent = false;
    // Answers the target's requests for the data and notes its status and finish messages,
    // running the host's loop (where the plug-in's windows live) until `until` holds.
    const auto serve = [&] (const std::function<bool()>& until, int timeoutMs)
    {
        // Runs the host's loop and drains the driver's queue until the condition holds or the
        // timeout passes, whichever comes first.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
        while (! until() && std::chrono::steady_clock::now() < end)
        {
            runLoop();
            while (XPending (display) > 0)
            {
                XEvent e {};
                XNextEvent (display, &e);
                // Only a request for text/uri-list gets the payload; any other target is answered
                // with property None, which refuses it.
                if (e.type == SelectionRequest && e.xselectionrequest.selection == selection)
                {
                    const auto& req = e.xselectionrequest;
                    XEvent reply {};
                    auto& sel = reply.xselection;
                    sel.type = SelectionNotify;
                    sel.send_event = True;
                    sel.display = display;
                    sel.requestor = req.requestor;
                    sel.selection = req.selection;
                    sel.target = req.target;
                    sel.property = None;
                    sel.time = req.time;
                    if (req.target == uriList)
                    {
                        XChangeProperty (display, req.requestor, req.property, uriList, 8, PropModeReplace,
                                         reinterpret_cast<const unsigned char*> (payload.data()), (int) payload.size());
                        sel.property = req.property;
                        dataSent = true;
                    }
                    XSendEvent (display, req.requestor, True, NoEventMask, &reply);
                    flush();
                }
                else if (e.type == ClientMessage && e.xclient.message_type == status)
                    accepted = (e.xclient.data.l[1] & 1) != 0;
                else if (e.type == ClientMessage && e.xclient.message_type == finished)
                    done = true;
            }
        }
    };

    // XDND packs the root position as x in the high 16 bits and y in the low 16.
    const auto at = [] (int px, int py) { return (long) ((px << 16) | (py & 0xffff)); };
    // 3 in the top byte announces protocol version 3; bit 0 clear tells the target that the types
    // are the ones in the message (here text/uri-list only).
    send (enter, 3L << 24, (long) uriList, None, None);
    // The first position is one pixel left of the point; the second, at the point itself, gives
    // the target a move after it has asked for the data and accepted.
    send (position, 0, at (x - 1, y), CurrentTime, (long) copy);
    serve ([&] { return dataSent && accepted; }, 5000);
    send (position, 0, at (x, y), CurrentTime, (long) copy);
    serve ([] { return false; }, 100); // lets the target take the move in
    // On failure, XdndLeave ends the drag on the target's side; the error says which of the two
    // answers was missing.
    if (! accepted || ! dataSent)
    {
        send (XInternAtom (display, "XdndLeave", False), 0, 0, 0, 0);
        XDestroyWindow (display, source);
        flush();
        error = accepted ? "the target never asked for the files" : "the target did not accept the drop";
        return false;
    }
    // After the drop, the target has up to 5 seconds to send XdndFinished.
    send (drop, 0, CurrentTime, 0, 0);
    serve ([&] { return done; }, 5000);
    XDestroyWindow (display, source);
    flush();
    if (! done)
    {
        error = "the target did not finish the drop";
        return false;
    }
    return true;
}
} // namespace vohost::x

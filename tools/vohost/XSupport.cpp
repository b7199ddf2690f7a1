// Xlib set-up for a console host. Kept apart from JUCE's headers, whose X11 types clash
// with Xlib's when both are included in one file.
#include <cstdlib>

#if VO_HAVE_X11
 #include <X11/Xlib.h>

namespace
{
int tolerantErrorHandler (Display*, XErrorEvent*) { return 0; }
int tolerantIOErrorHandler (Display*) { return 0; }
} // namespace
#endif

namespace vohost
{
void prepareDisplayConnection()
{
#if VO_HAVE_X11
    const char* display = std::getenv ("DISPLAY");
    if (display == nullptr || *display == 0)
    {
        // The framework would fall back to ":0.0", which is not ours to use: run headless.
        setenv ("DISPLAY", ":65534", 1);
        return;
    }
    XInitThreads();
    XSetErrorHandler (tolerantErrorHandler);
    XSetIOErrorHandler (tolerantIOErrorHandler);
#endif
}
} // namespace vohost

/* Asks a top-level window to close the way a window manager does: a WM_PROTOCOLS
 * client message carrying WM_DELETE_WINDOW, sent to the window itself.
 *   wm_delete <window id>    (decimal or 0x hex, as xdotool and xwininfo print it)
 * Fails when the window does not exist or does not take part in that protocol, so a
 * program that would ignore the request is reported rather than left waiting. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>

static int g_failed = 0;

static int OnError(Display* display, XErrorEvent* error)
{
    char text[256];
    XGetErrorText(display, error->error_code, text, sizeof text);
    fprintf(stderr, "wm_delete: X error: %s\n", text);
    g_failed = 1;
    return 0;
}

static int ParseWindow(const char* text, Window* out)
{
    char* end = NULL;
    errno = 0;
    const unsigned long long value = strtoull(text, &end, 0);
    if (errno != 0 || end == text || *end != '\0' || value == 0 || value > 0x1fffffffULL) return 0;
    *out = (Window)value;
    return 1;
}

static int TakesDelete(Display* display, Window window, Atom deleteAtom)
{
    Atom* protocols = NULL;
    int count = 0;
    int found = 0;
    if (!XGetWMProtocols(display, window, &protocols, &count)) return 0;
    for (int i = 0; i < count; ++i) found |= protocols[i] == deleteAtom;
    XFree(protocols);
    return found;
}

int main(int argc, char** argv)
{
    Window window = 0;
    if (argc != 2 || !ParseWindow(argv[1], &window)) {
        fprintf(stderr, "usage: wm_delete <window id>\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "wm_delete: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(OnError);
    const Atom protocolsAtom = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    if (!TakesDelete(display, window, deleteAtom)) {
        XSync(display, False);
        fprintf(stderr, "wm_delete: window 0x%lx does not take WM_DELETE_WINDOW\n", (unsigned long)window);
        XCloseDisplay(display);
        return 1;
    }
    XEvent event = {0};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocolsAtom;
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)deleteAtom;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return g_failed;
}

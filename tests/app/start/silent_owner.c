/* A clipboard owner that never answers, as a program that hangs does.
 *   silent_owner hold           takes the CLIPBOARD selection, prints "owner" once it
 *                               holds it and then one line "request" for every request
 *                               it receives and leaves unanswered, until it is ended
 *   silent_owner ping <window>  sends the window a _NET_WM_PING and waits for the
 *                               answer, which its event loop gives once it runs again
 * Window ids are decimal or 0x hex, as xdotool and xwininfo print them. */
#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int Hold(Display* display)
{
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    if (XGetSelectionOwner(display, clipboard) != window) {
        fprintf(stderr, "silent_owner: the clipboard could not be taken\n");
        return 1;
    }
    printf("owner\n");
    fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == SelectionRequest) {
            printf("request\n");
            fflush(stdout);
        }
        if (event.type == SelectionClear) return 0;
    }
}

static int Ping(Display* display, const char* id)
{
    char* end = NULL;
    const Window window = (Window)strtoul(id, &end, 0);
    if (!end || *end || !window) {
        fprintf(stderr, "silent_owner: %s is no window id\n", id);
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    /* The answer goes to the root window, to the one that redirects it, as a window
     * manager does; the test displays have none. */
    XSelectInput(display, root, SubstructureNotifyMask | SubstructureRedirectMask);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)ping;
    event.xclient.data.l[1] = CurrentTime;
    event.xclient.data.l[2] = (long)window;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    for (;;) {
        XEvent answer;
        XNextEvent(display, &answer);
        if (answer.type == ClientMessage && (Atom)answer.xclient.data.l[0] == ping &&
            (Window)answer.xclient.data.l[2] == window)
            return 0;
    }
}

int main(int argc, char** argv)
{
    const int hold = argc == 2 && strcmp(argv[1], "hold") == 0;
    const int ping = argc == 3 && strcmp(argv[1], "ping") == 0;
    if (!hold && !ping) {
        fprintf(stderr, "usage: silent_owner hold | silent_owner ping <window>\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "silent_owner: no display\n");
        return 1;
    }
    const int result = hold ? Hold(display) : Ping(display, argv[2]);
    XCloseDisplay(display);
    return result;
}

/* One round of the start-up benchmark (bench/startup.sh): starts a program and times
 * it from the exec to the mapping of its first top-level window whose title holds
 * the given text, on the monotonic clock; the window is watched through the root
 * window's structure events, so the figure is not rounded to a polling interval.
 * After a settling time it reads the program's resident memory, then closes the window
 * as a user would (the window manager's delete request), so that the program ends its
 * run normally and the next round is an ordinary later start, not one after a crash;
 * a program that does not end in time is killed.
 *   startup_round <title> <settle ms> <timeout ms> <program> [argument...]
 * Prints "map_ms=<ms> rss_kb=<kB>" and exits 0, or says what failed and exits 1. */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double NowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int IgnoreErrors(Display* display, XErrorEvent* error)
{
    (void)display;
    (void)error;
    return 0;
}

/* The window's title, UTF-8 first; the caller frees it with XFree. */
static char* TitleOf(Display* display, Window window)
{
    const Atom names[2] = {XInternAtom(display, "_NET_WM_NAME", False), XA_WM_NAME};
    for (int i = 0; i < 2; ++i) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = NULL;
        if (XGetWindowProperty(display, window, names[i], 0, 1024, False, AnyPropertyType, &type, &format,
                               &count, &left, &data) == Success &&
            data && format == 8)
            return (char*)data;
        if (data) XFree(data);
    }
    return NULL;
}

static long ResidentKb(pid_t pid)
{
    char path[64], line[256];
    long kb = -1;
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f) return -1;
    while (fgets(line, sizeof line, f))
        if (sscanf(line, "VmRSS: %ld kB", &kb) == 1) break;
    fclose(f);
    return kb;
}

/* The close a window manager sends when the user closes the window. */
static void AskToClose(Display* display, Window window)
{
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

static int EndsWithin(pid_t pid, int tenths)
{
    for (int i = 0; i < tenths; ++i) {
        if (waitpid(pid, NULL, WNOHANG) == pid) return 1;
        usleep(100000);
    }
    return 0;
}

static void Finish(pid_t pid)
{
    kill(pid, SIGTERM);
    if (EndsWithin(pid, 50)) return;
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
}

static int ParseMs(const char* text, long* out)
{
    char* end = NULL;
    errno = 0;
    const long v = strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < 0 || v > 600000) return 0;
    *out = v;
    return 1;
}

/* Waits for the mapping; its time in ms, or a negative value when the program ended
 * or the time ran out first. */
static double WaitMapped(Display* display, pid_t pid, const char* title, double start, long timeoutMs,
                         Window* mappedWindow)
{
    struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify || event.xmap.override_redirect) continue;
            char* name = TitleOf(display, event.xmap.window);
            const int match = name && strstr(name, title) != NULL;
            if (name) XFree(name);
            if (match) {
                *mappedWindow = event.xmap.window;
                return NowMs() - start;
            }
        }
        if (waitpid(pid, NULL, WNOHANG) == pid) return -1;
        if (NowMs() - start > (double)timeoutMs) return -2;
        poll(&fd, 1, 10);
    }
}

int main(int argc, char** argv)
{
    long settleMs = 0, timeoutMs = 0;
    if (argc < 5 || !ParseMs(argv[2], &settleMs) || !ParseMs(argv[3], &timeoutMs)) {
        fprintf(stderr, "usage: startup_round <title> <settle ms> <timeout ms> <program> [argument...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "startup_round: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreErrors);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const double start = NowMs();
    const pid_t pid = fork();
    if (pid < 0) return 1;
    if (pid == 0) {
        close(ConnectionNumber(display));
        execv(argv[4], argv + 4);
        _exit(127);
    }
    Window window = None;
    const double mapped = WaitMapped(display, pid, argv[1], start, timeoutMs, &window);
    if (mapped < 0) {
        fprintf(stderr, "startup_round: %s\n",
                mapped == -1 ? "the program ended before its window mapped" : "no window mapped in time");
        if (mapped == -2) Finish(pid);
        return 1;
    }
    const struct timespec settle = {settleMs / 1000, (settleMs % 1000) * 1000000L};
    nanosleep(&settle, NULL);
    const long rss = ResidentKb(pid);
    // The program finishes starting (its timers after the first frame) before it is
    // closed, as any start a user ends does.
    const double closeAfterMs = 1500.0;
    const double since = NowMs() - start - mapped;
    if (since < closeAfterMs) {
        const long rest = (long)(closeAfterMs - since);
        const struct timespec wait = {rest / 1000, (rest % 1000) * 1000000L};
        nanosleep(&wait, NULL);
    }
    AskToClose(display, window);
    if (!EndsWithin(pid, 100)) Finish(pid);
    XCloseDisplay(display);
    printf("map_ms=%.1f rss_kb=%ld\n", mapped, rss);
    return 0;
}

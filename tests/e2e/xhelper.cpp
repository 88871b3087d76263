// Small X11 client for the end-to-end tests: does what xdotool cannot.
//   xhelper close WINDOW   ask the window to close, as a window manager does
//                          (WM_DELETE_WINDOW)
//   xhelper grab           hold a grab of Ctrl+Shift+D on the root window, as
//                          another program using that hotkey would, until
//                          killed
//   xhelper wait-map       say "ready", then print the wall-clock time in
//                          nanoseconds when the next top-level window maps
//   xhelper silent-primary own the PRIMARY selection and never answer a
//                          request for it, until killed
//   xhelper marked-clipboard TEXT
//                          own the CLIPBOARD with TEXT as a password manager
//                          does (x-kde-passwordManagerHint among its
//                          targets), until killed

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

int closeWindow(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    return 0;
}

int holdGrab(Display* display) {
    const int keyD = 32 + 8; // evdev code of the D position, as an X key code
    XGrabKey(display, keyD, ControlMask | ShiftMask, DefaultRootWindow(display), False,
             GrabModeAsync, GrabModeAsync);
    XSync(display, False);
    std::printf("grabbed\n");
    std::fflush(stdout);
    for (XEvent event;;)
        XNextEvent(display, &event);
}

int waitForMap(Display* display) {
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type != MapNotify)
            continue;
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::printf("%lld%09ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
        return 0;
    }
}

int ownPrimarySilently(Display* display) {
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, XA_PRIMARY, window, CurrentTime);
    XSync(display, False);
    if (XGetSelectionOwner(display, XA_PRIMARY) != window)
        return 1;
    std::printf("owned\n");
    std::fflush(stdout);
    for (XEvent event;;)
        XNextEvent(display, &event); // SelectionRequest events go unanswered
}

// Answers TARGETS with UTF8_STRING and the password manager's mark, and
// UTF8_STRING with the text; refuses the rest.
int ownMarkedClipboard(Display* display, const char* text) {
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom targets = XInternAtom(display, "TARGETS", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom mark = XInternAtom(display, "x-kde-passwordManagerHint", False);
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    XSync(display, False);
    if (XGetSelectionOwner(display, clipboard) != window)
        return 1;
    std::printf("owned\n");
    std::fflush(stdout);
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type != SelectionRequest)
            continue;
        const XSelectionRequestEvent& request = event.xselectionrequest;
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        reply.property = request.property;
        if (request.target == targets) {
            const Atom offered[] = {targets, utf8, mark};
            XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(offered), 3);
        } else if (request.target == utf8 || request.target == mark) {
            const char* value = request.target == utf8 ? text : "secret";
            XChangeProperty(display, request.requestor, request.property, request.target, 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(value),
                            int(std::strlen(value)));
        } else {
            reply.property = None;
        }
        XSendEvent(display, request.requestor, False, NoEventMask,
                   reinterpret_cast<XEvent*>(&reply));
        XFlush(display);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: xhelper close WINDOW | grab | wait-map | silent-primary | "
                             "marked-clipboard TEXT\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "xhelper: cannot open display\n");
        return 1;
    }
    int status = 2;
    if (std::strcmp(argv[1], "close") == 0 && argc == 3)
        status = closeWindow(display, Window(std::strtoul(argv[2], nullptr, 0)));
    else if (std::strcmp(argv[1], "grab") == 0)
        status = holdGrab(display);
    else if (std::strcmp(argv[1], "wait-map") == 0)
        status = waitForMap(display);
    else if (std::strcmp(argv[1], "silent-primary") == 0)
        status = ownPrimarySilently(display);
    else if (std::strcmp(argv[1], "marked-clipboard") == 0 && argc == 3)
        status = ownMarkedClipboard(display, argv[2]);
    XCloseDisplay(display);
    return status;
}

// Small X11 client for the end-to-end tests: does what xdotool cannot.
//   xhelper close WINDOW   ask the window to close, as a window manager does
//                          (WM_DELETE_WINDOW)

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: xhelper close WINDOW\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "xhelper: cannot open display\n");
        return 1;
    }
    int status = 2;
    if (std::strcmp(argv[1], "close") == 0)
        status = closeWindow(display, Window(std::strtoul(argv[2], nullptr, 0)));
    XCloseDisplay(display);
    return status;
}

// A Wayland program that owns the primary selection through data-control
// and then misbehaves when asked for it: `hang` takes the pipe and never
// writes, `flood` writes without end, `dies` exits at the request.
// Prints "owned" once the compositor has the selection.

#include "wayland-wlr-data-control-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Filled by the registry listener during the first roundtrip in main. A member still null after
// that means the compositor did not offer what is needed.
struct Globals {
    wl_seat* seat = nullptr;
    zwlr_data_control_manager_v1* manager = nullptr;
};

const wl_registry_listener kRegistry{
    [](void* data, wl_registry* registry, std::uint32_t name, const char* interface,
       std::uint32_t version) {
        auto* globals = static_cast<Globals*>(data);
        // The first seat announced is kept. The manager is taken only from version 2, the first
        // that can set the primary selection.
        if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals->seat)
            globals->seat =
                static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        else if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0 &&
                 version >= 2)
            globals->manager = static_cast<zwlr_data_control_manager_v1*>(
                wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 2));
    },
    [](void*, wl_registry*, std::uint32_t) {}};

// Set in main before the source exists, since the source's callbacks are given no data of their
// own.
std::string g_manner;

// The first callback runs when a client asks for the text, with the pipe's write end. The second
// runs when the selection is lost to another owner, and ends the program with success.
const zwlr_data_control_source_v1_listener kSource{
    [](void*, zwlr_data_control_source_v1*, const char*, int fd) {
        // Ends the process at once, so the pipe closes with nothing written.
        if (g_manner == "dies")
            _exit(1);
        if (g_manner == "flood") {
            const std::string chunk(65536, 'a');
            // Ends only when a write fails, as when the reader closes its end. Until then no other
            // Wayland event is handled.
            while (write(fd, chunk.data(), chunk.size()) > 0) {
            }
            close(fd);
        }
        // "hang": the pipe stays open and silent for good.
    },
    [](void*, zwlr_data_control_source_v1*) { _exit(0); }};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: stand_in_selection_owner hang|flood|dies\n");
        return 2;
    }
    g_manner = argv[1];
    // Without this, a reader closing the pipe during a flood would kill the process instead of
    // making write fail.
    std::signal(SIGPIPE, SIG_IGN);
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return 1;
    Globals globals;
    wl_registry_add_listener(wl_display_get_registry(display), &kRegistry, &globals);
    // The globals are announced as events, so they are known only after this roundtrip.
    wl_display_roundtrip(display);
    if (!globals.seat || !globals.manager)
        return 1;
    zwlr_data_control_device_v1* device =
        zwlr_data_control_manager_v1_get_data_device(globals.manager, globals.seat);
    zwlr_data_control_source_v1* source =
        zwlr_data_control_manager_v1_create_data_source(globals.manager);
    zwlr_data_control_source_v1_add_listener(source, &kSource, nullptr);
    // The type is offered before the source becomes the selection, because a source can't gain
    // types once it is in use.
    zwlr_data_control_source_v1_offer(source, "text/plain;charset=utf-8");
    zwlr_data_control_device_v1_set_primary_selection(device, source);
    // Waits until the compositor has handled the request, so "owned" is not printed too early. The
    // flush matters when output goes to a pipe, where it would otherwise sit in the buffer.
    wl_display_roundtrip(display);
    std::printf("owned\n");
    std::fflush(stdout);
    // The source's callbacks run inside this dispatch. The loop ends when the connection to the
    // compositor fails.
    while (wl_display_dispatch(display) >= 0) {
    }
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a program under X11 and reports, in milliseconds from just before it was started,
// when its first top-level window was mapped by the window manager and when the program
// first drew into it (the first damage of the window, through the DAMAGE extension): the
// moment its pixels are on the screen. Then ends the program.
//   velbora_attesa_finestra PROGRAM [ARGUMENTS...]
// Prints "mappata disegnata" on one line; exit status 1 when no window came within 60 s.
// Needs a window manager that reparents (openbox): the reparenting tells which window is new.
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using Orologio = std::chrono::steady_clock;

// The two DAMAGE requests used, written by hand: libxcb-damage is not needed for them.
xcb_extension_t estensioneDamage = {"DAMAGE", 0};
constexpr uint8_t kDamageQueryVersion = 0;
constexpr uint8_t kDamageCreate = 1;
constexpr uint8_t kReportNonEmpty = 3; // one event, when the window is first drawn into

struct RichiestaVersione
{
    uint8_t major, minor;
    uint16_t lunghezza;
    uint32_t versioneMaggiore, versioneMinore;
};

struct RichiestaCrea
{
    uint8_t major, minor;
    uint16_t lunghezza;
    uint32_t damage, drawable;
    uint8_t livello, pad[3];
};

template <typename Richiesta>
unsigned invia(xcb_connection_t *c, uint8_t codice, Richiesta &r, bool risposta)
{
    // xcb_send_request writes the request's header into the two slots before `parti + 2`.
    iovec parti[3];
    parti[2].iov_base = &r;
    parti[2].iov_len = sizeof r;
    xcb_protocol_request_t req = {1, &estensioneDamage, codice, uint8_t(risposta ? 0 : 1)};
    return xcb_send_request(c, risposta ? XCB_REQUEST_CHECKED : 0, parti + 2, &req);
}

uint32_t pidFinestra(xcb_connection_t *c, xcb_window_t w, xcb_atom_t atomo)
{
    xcb_get_property_reply_t *p =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, atomo, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    uint32_t pid = 0;
    if (p && xcb_get_property_value_length(p) == 4)
        std::memcpy(&pid, xcb_get_property_value(p), 4);
    std::free(p);
    return pid;
}

double ms(Orologio::time_point da, Orologio::time_point a)
{
    return std::chrono::duration<double, std::milli>(a - da).count();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    int schermo = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &schermo);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(c, &estensioneDamage);
    if (!damage || !damage->present) {
        std::fprintf(stderr, "the X server has no DAMAGE extension\n");
        return 2;
    }
    RichiestaVersione versione{0, 0, 0, 1, 1};
    std::free(xcb_wait_for_reply(c, invia(c, kDamageQueryVersion, versione, true), nullptr));

    xcb_screen_t *radice = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t maschera = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, radice->root, XCB_CW_EVENT_MASK, &maschera);
    xcb_intern_atom_reply_t *a = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 11, "_NET_WM_PID"), nullptr);
    const xcb_atom_t atomoPid = a ? a->atom : XCB_NONE;
    std::free(a);
    // A round trip: the selection is in force before the program starts.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    const Orologio::time_point inizio = Orologio::now();
    pid_t figlio = 0;
    if (posix_spawnp(&figlio, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[1]);
        return 2;
    }

    xcb_window_t cliente = XCB_NONE, cornice = XCB_NONE;
    double mappata = -1, disegnata = -1;
    const Orologio::time_point limite = inizio + std::chrono::seconds(60);
    while (disegnata < 0 && Orologio::now() < limite) {
        xcb_generic_event_t *e = xcb_poll_for_event(c);
        if (!e) {
            if (xcb_connection_has_error(c))
                break;
            pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
            poll(&p, 1, 100);
            continue;
        }
        const Orologio::time_point adesso = Orologio::now();
        const uint8_t tipo = e->response_type & 0x7f;
        if (tipo == XCB_REPARENT_NOTIFY && cliente == XCB_NONE) {
            auto *r = reinterpret_cast<xcb_reparent_notify_event_t *>(e);
            if (pidFinestra(c, r->window, atomoPid) == uint32_t(figlio)) {
                cliente = r->window;
                cornice = r->parent;
                RichiestaCrea crea{0, 0, 0, xcb_generate_id(c), cliente, kReportNonEmpty, {}};
                invia(c, kDamageCreate, crea, false);
                xcb_flush(c);
            }
        } else if (tipo == XCB_MAP_NOTIFY && cornice != XCB_NONE && mappata < 0) {
            if (reinterpret_cast<xcb_map_notify_event_t *>(e)->window == cornice)
                mappata = ms(inizio, adesso);
        } else if (tipo == damage->first_event && cliente != XCB_NONE) {
            disegnata = ms(inizio, adesso);
        }
        std::free(e);
    }

    kill(figlio, SIGTERM);
    int stato = 0;
    while (waitpid(figlio, &stato, 0) < 0 && errno == EINTR) {
    }
    xcb_disconnect(c);
    if (disegnata < 0) {
        std::fprintf(stderr, "no window of %s was drawn\n", argv[1]);
        return 1;
    }
    std::printf("%.1f %.1f\n", mappata, disegnata);
    return 0;
}

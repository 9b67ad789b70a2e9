// Two panels, as a desktop has them: dock windows across the top and the bottom of the screen that
// reserve their height (_NET_WM_STRUT_PARTIAL), so that the window manager leaves the area between
// them to the other windows. They stay until the process is ended.
//   zel_panneaux <top height> <bottom height>
#include <xcb/xcb.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

xcb_atom_t atome(xcb_connection_t* c, const char* nom)
{
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(nom)), nom), nullptr);
    const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

void panneau(xcb_connection_t* c, const xcb_screen_t* ecran, bool enHaut, uint32_t hauteur)
{
    const uint32_t largeur = ecran->width_in_pixels;
    const int16_t y = enHaut ? 0 : static_cast<int16_t>(ecran->height_in_pixels - hauteur);
    const xcb_window_t w = xcb_generate_id(c);
    const uint32_t valeurs[] = {0x00406080};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, ecran->root, 0, y, static_cast<uint16_t>(largeur),
                      static_cast<uint16_t>(hauteur), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, ecran->root_visual,
                      XCB_CW_BACK_PIXEL, valeurs);
    // Placed where it says (USPosition, USSize), not where the window manager would put a new window.
    uint32_t indications[18] = {1 | 2, 0, static_cast<uint32_t>(y), largeur, hauteur};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, indications);
    const xcb_atom_t dock = atome(c, "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atome(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &dock);
    // left, right, top, bottom, then the start and end of each band.
    uint32_t strut[12] = {};
    if (enHaut) {
        strut[2] = hauteur;
        strut[9] = largeur - 1;
    } else {
        strut[3] = hauteur;
        strut[11] = largeur - 1;
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atome(c, "_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32, 12, strut);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atome(c, "_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32, 4, strut);
    xcb_map_window(c, w);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <top height> <bottom height>\n", argv[0]);
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "zel_panneaux: cannot open the display\n");
        return 1;
    }
    const xcb_screen_t* ecran = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    for (const bool enHaut : {true, false}) {
        const int hauteur = std::atoi(argv[enHaut ? 1 : 2]);
        if (hauteur > 0)
            panneau(c, ecran, enHaut, static_cast<uint32_t>(hauteur));
    }
    xcb_flush(c);
    // The panels live as long as this connection: wait for the end, without spinning.
    std::signal(SIGTERM, [](int) { std::_Exit(0); });
    while (xcb_generic_event_t* e = xcb_wait_for_event(c))
        std::free(e);
    return 0;
}

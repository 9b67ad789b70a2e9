#include "toolkit/bureauqt.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include "toolkit/twips.h"

#ifdef _WIN32
#include <windows.h>
#endif

#ifdef ZEL_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <poll.h>
#include <vector>
#endif

namespace tk {

#ifdef ZEL_XCB
namespace {

// A window manager answers within milliseconds; one that does not within this is not waited for.
constexpr std::chrono::milliseconds kAttenteReponse{500};

template <class T>
using Reponse = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t atome(xcb_connection_t* c, const char* nom)
{
    const Reponse<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(nom)), nom), nullptr), &std::free);
    return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

std::vector<uint32_t> propriete32(xcb_connection_t* c, xcb_window_t fenetre, xcb_atom_t nom, xcb_atom_t type)
{
    const Reponse<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, fenetre, nom, type, 0, 1024), nullptr), &std::free);
    if (!r || r->format != 32 || r->type != type)
        return {};
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
    return std::vector<uint32_t>(v, v + xcb_get_property_value_length(r.get()) / 4);
}

// Waits, without spinning, for the window manager to set the frame's extents on the window.
bool attendreExtents(xcb_connection_t* c, xcb_window_t fenetre, xcb_atom_t extents)
{
    using namespace std::chrono;
    const auto fin = steady_clock::now() + kAttenteReponse;
    for (;;) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
            const bool reponse = (e->response_type & 0x7F) == XCB_PROPERTY_NOTIFY && p->window == fenetre && p->atom == extents;
            std::free(e);
            if (reponse)
                return true;
        }
        const auto reste = duration_cast<milliseconds>(fin - steady_clock::now()).count();
        if (xcb_connection_has_error(c) || reste <= 0)
            return false;
        pollfd attente{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&attente, 1, static_cast<int>(reste));
    }
}

// The frame that the window manager will give the window, asked on a connection of our own so
// that none of the program's events are taken; nothing when the question cannot be put.
std::optional<QMargins> cadreX11(xcb_window_t fenetre)
{
    // A round trip on Qt's connection: the server has made the window before another client asks.
    if (const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        std::free(xcb_get_input_focus_reply(x11->connection(), xcb_get_input_focus(x11->connection()), nullptr));

    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connexion(xcb_connect(nullptr, nullptr), &xcb_disconnect);
    xcb_connection_t* c = connexion.get();
    if (xcb_connection_has_error(c))
        return std::nullopt;
    // The window must be on this display (Qt may have been sent to another one).
    const Reponse<xcb_get_geometry_reply_t> geo(xcb_get_geometry_reply(c, xcb_get_geometry(c, fenetre), nullptr), &std::free);
    if (!geo)
        return std::nullopt;
    const xcb_window_t racine = geo->root;

    // A window manager runs when the window named on the root names itself too; it must take the request.
    const xcb_atom_t verification = atome(c, "_NET_SUPPORTING_WM_CHECK");
    const std::vector<uint32_t> gestionnaire = propriete32(c, racine, verification, XCB_ATOM_WINDOW);
    if (gestionnaire.size() != 1 || propriete32(c, gestionnaire[0], verification, XCB_ATOM_WINDOW) != gestionnaire)
        return QMargins(); // no window manager: nothing frames the window
    const xcb_atom_t demande = atome(c, "_NET_REQUEST_FRAME_EXTENTS");
    const std::vector<uint32_t> pris = propriete32(c, racine, atome(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    if (std::find(pris.begin(), pris.end(), demande) == pris.end())
        return std::nullopt;

    const xcb_atom_t extents = atome(c, "_NET_FRAME_EXTENTS");
    const uint32_t masque = XCB_EVENT_MASK_PROPERTY_CHANGE; // this connection's own interest only
    xcb_change_window_attributes(c, fenetre, XCB_CW_EVENT_MASK, &masque);
    std::vector<uint32_t> cotes = propriete32(c, fenetre, extents, XCB_ATOM_CARDINAL);
    if (cotes.size() != 4) {
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = fenetre;
        m.type = demande;
        xcb_send_event(c, 0, racine, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&m));
        xcb_flush(c);
        if (attendreExtents(c, fenetre, extents))
            cotes = propriete32(c, fenetre, extents, XCB_ATOM_CARDINAL);
    }
    if (cotes.size() != 4)
        return std::nullopt;
    // _NET_FRAME_EXTENTS: left, right, top, bottom.
    return QMargins(static_cast<int>(cotes[0]), static_cast<int>(cotes[2]), static_cast<int>(cotes[1]), static_cast<int>(cotes[3]));
}

} // namespace
#endif

float BureauQt::largeurEcranTwips() const
{
    const QScreen* e = QGuiApplication::primaryScreen();
    return e ? static_cast<float>(e->geometry().width() * tk::twipsParPixelX()) : 0.0f;
}

float BureauQt::hauteurEcranTwips() const
{
    const QScreen* e = QGuiApplication::primaryScreen();
    return e ? static_cast<float>(e->geometry().height() * tk::twipsParPixelY()) : 0.0f;
}

float BureauQt::twipsParPixelX() const { return static_cast<float>(tk::twipsParPixelX()); }
float BureauQt::twipsParPixelY() const { return static_cast<float>(tk::twipsParPixelY()); }

void BureauQt::rectangleBarreTâches(zel::RectanglePixels& r) const
{
#ifdef _WIN32
    HWND barre = FindWindowA("Shell_traywnd", "");
    RECT rect;
    if (barre && GetWindowRect(barre, &rect)) {
        r.left = rect.left;
        r.top = rect.top;
        r.right = rect.right;
        r.bottom = rect.bottom;
    }
#else
    const QScreen* e = QGuiApplication::primaryScreen();
    if (!e)
        return;
    const QRect ecran = e->geometry();
    const QRect libre = e->availableGeometry();
    const int bas = ecran.y() + ecran.height();
    const int basLibre = libre.y() + libre.height();
    if (basLibre < bas) {
        r.left = ecran.x();
        r.top = basLibre;
        r.right = ecran.x() + ecran.width();
        r.bottom = bas;
    }
#endif
}

zel::RectanglePixels BureauQt::zoneLibre() const
{
    const QScreen* e = QGuiApplication::primaryScreen();
    if (!e)
        return {};
    const QRect z = e->availableGeometry();
    return {z.x(), z.y(), z.x() + z.width(), z.y() + z.height()};
}

zel::MargesPixels BureauQt::margesCadre(QWindow* fenetre) const
{
    if (!fenetre)
        return {};
    QMargins m = fenetre->frameMargins();
#ifdef ZEL_XCB
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        if (const std::optional<QMargins> x11 = cadreX11(static_cast<xcb_window_t>(fenetre->winId())))
            m = *x11;
#endif
    return {m.left(), m.top(), m.right(), m.bottom()};
}

} // namespace tk

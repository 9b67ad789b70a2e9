/*
 * Drives the game end to end. It starts Xvfb, and optionally a private session bus that brings up
 * the accessibility bus. It launches programs there with a controlled environment, finds windows
 * by title through XCB, reads the screen and sends input through xdotool. Processus owns one child
 * and stops it when destroyed, and Serveur owns the X server, the bus daemon and their connections
 * and closes them in order. Geometrie maps the game's twips to screen pixels, Jeu copies the
 * program with its data files and starts it, and Accessible walks the AT-SPI tree over D-Bus.
 * Every wait polls until a deadline and then throws Echec with a description of what was awaited.
 */
#include "pilote.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <xcb/xcb.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The process environment, copied by lancer as the base for each child's environment.
extern char** environ;

namespace pilote {

namespace {

using Horloge = std::chrono::steady_clock;

// XCB replies are allocated with malloc and must be released with free; this frees them on every
// return path.
template <class T>
using Reponse = std::unique_ptr<T, decltype(&std::free)>;

std::string s(const QString& t) { return t.toStdString(); }

// Reads one line that a child writes on our end of a pipe, for at most the delay.
QString lireLigne(int fd, Duree delai, const QString& quoi)
{
    // The deadline is fixed once, so the whole line must arrive within the delay, not each byte.
    const auto fin = Horloge::now() + delai;
    QByteArray ligne;
    for (;;) {
        const auto reste = std::chrono::duration_cast<Duree>(fin - Horloge::now()).count();
        if (reste <= 0)
            throw Echec(s(QStringLiteral("gave up waiting for %1").arg(quoi)));
        pollfd p{fd, POLLIN, 0};
        // Each poll waits only for the time left; a timeout or an interrupted poll loops back to
        // the deadline check.
        if (poll(&p, 1, static_cast<int>(reste)) <= 0)
            continue;
        char c = 0;
        // One byte at a time stops exactly at the newline, leaving anything after it unread. A
        // read of 0 means every write end is closed, that is, the child exited before writing the
        // line.
        const ssize_t n = read(fd, &c, 1);
        if (n <= 0)
            throw Echec(s(QStringLiteral("%1: the program ended first").arg(quoi)));
        if (c == '\n')
            return QString::fromUtf8(ligne);
        ligne.append(c);
    }
}

xcb_atom_t atome(xcb_connection_t* c, const char* nom)
{
    const Reponse<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(nom)), nom), nullptr), &std::free);
    // XCB_ATOM_NONE when the server gives no reply.
    return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

QString titre(xcb_connection_t* c, xcb_window_t w)
{
    // Static: these are looked up on the first call only, with that call's connection.
    static const xcb_atom_t nomNet = atome(c, "_NET_WM_NAME");
    static const xcb_atom_t utf8 = atome(c, "UTF8_STRING");
    // The UTF-8 title is tried first, then the older Latin-1 WM_NAME; at most 1024 32-bit units of
    // either are read.
    for (const auto& [nom, type] : {std::pair{nomNet, utf8}, std::pair{xcb_atom_t(XCB_ATOM_WM_NAME), xcb_atom_t(XCB_ATOM_STRING)}}) {
        const Reponse<xcb_get_property_reply_t> r(
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, nom, type, 0, 1024), nullptr), &std::free);
        if (r && r->type == type && xcb_get_property_value_length(r.get()) > 0) {
            const auto* v = static_cast<const char*>(xcb_get_property_value(r.get()));
            const int n = xcb_get_property_value_length(r.get());
            return type == utf8 ? QString::fromUtf8(v, n) : QString::fromLatin1(v, n);
        }
    }
    return {};
}

} // namespace

void attendre(const std::function<bool()>& condition, Duree delai, const QString& quoi,
              const std::function<QString()>& etat)
{
    const auto fin = Horloge::now() + delai;
    // The condition is checked before any sleep, so one already met returns at once. etat is
    // called only on a timeout, to add context to the message.
    while (!condition()) {
        if (Horloge::now() > fin)
            throw Echec(s(QStringLiteral("gave up waiting for %1%2").arg(quoi, etat ? QStringLiteral(" (%1)").arg(etat()) : QString())));
        std::this_thread::sleep_for(5ms);
    }
}

// ---------------------------------------------------------------------------------------------
// Processes

Processus Processus::lancer(const QStringList& arguments, const QStringList& environnement,
                            const QString& fichierSortie, const QString& fichierErreurs, int fdSortie)
{
    // The current environment, with the given variables set on top.
    QStringList env;
    // Each inherited variable is dropped when a given entry starts with its "NAME=". For example,
    // a given "HOME=/x" drops the inherited HOME but not an inherited HOMEPATH.
    for (char** e = environ; *e; ++e) {
        const QString v = QString::fromLocal8Bit(*e);
        const QString cle = v.section(QLatin1Char('='), 0, 0) + QLatin1Char('=');
        if (std::none_of(environnement.begin(), environnement.end(), [&](const QString& n) { return n.startsWith(cle); }))
            env << v;
    }
    env << environnement;
    // The byte arrays stay alive in these vectors until after the spawn, because argv and envp
    // point into them. Neither vector grows once those pointers are taken.
    std::vector<QByteArray> octets;
    for (const QString& a : arguments)
        octets.push_back(a.toLocal8Bit());
    std::vector<QByteArray> octetsEnv;
    for (const QString& a : env)
        octetsEnv.push_back(a.toLocal8Bit());
    std::vector<char*> argv, envp;
    for (QByteArray& a : octets)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (QByteArray& a : octetsEnv)
        envp.push_back(a.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray sortie = fichierSortie.toLocal8Bit(), erreurs = fichierErreurs.toLocal8Bit();
    // Standard input is always /dev/null. An empty file name leaves that output stream shared with
    // this process.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!sortie.isEmpty())
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, sortie.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!erreurs.isEmpty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, erreurs.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fdSortie >= 0)
        posix_spawn_file_actions_adddup2(&actions, fdSortie, 3);
    Processus p;
    pid_t pid = -1;
    // posix_spawnp searches PATH for argv[0] and returns an error number rather than setting
    // errno.
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw Echec(s(QStringLiteral("cannot start %1: %2").arg(arguments.value(0), QString::fromLocal8Bit(std::strerror(rc)))));
    p.pid_ = pid;
    return p;
}

// The moved-from object gets pid -1, so its destructor does nothing.
Processus::Processus(Processus&& p) noexcept : pid_(std::exchange(p.pid_, -1)), statut_(p.statut_) {}

Processus& Processus::operator=(Processus&& p) noexcept
{
    if (this != &p) {
        // The child this object already holds is stopped before it takes the other's.
        terminer();
        pid_ = std::exchange(p.pid_, -1);
        statut_ = p.statut_;
    }
    return *this;
}

Processus::~Processus() { terminer(); }

bool Processus::enCours()
{
    // Once statut_ is set, the child has been reaped and its pid must not be waited on again.
    if (pid_ < 0 || statut_)
        return false;
    int etat = 0;
    if (waitpid(pid_, &etat, WNOHANG) == pid_) {
        // A death by signal is stored negated: SIGKILL gives -9, apart from exit codes 0 to 255.
        statut_ = WIFEXITED(etat) ? WEXITSTATUS(etat) : -WTERMSIG(etat);
        return false;
    }
    return true;
}

std::optional<int> Processus::attendreFin(Duree delai)
{
    const auto fin = Horloge::now() + delai;
    while (enCours() && Horloge::now() < fin)
        std::this_thread::sleep_for(5ms);
    // nullopt if the child still runs at the deadline, and also when there never was a child.
    return statut_;
}

void Processus::terminer()
{
    if (pid_ < 0 || !enCours())
        return;
    // SIGTERM first; SIGKILL only if the child is still running 3 s later.
    kill(pid_, SIGTERM);
    if (!attendreFin(3s)) {
        kill(pid_, SIGKILL);
        attendreFin(3s);
    }
}

// ---------------------------------------------------------------------------------------------
// The X server

struct Serveur::Prive {
    // Declared first, so it is destroyed after the processes that write their logs into it.
    QTemporaryDir dossier;
    Processus xvfb;
    Processus dbus;
    std::unique_ptr<QDBusConnection> session, a11y;
    QString adresseSession;
};

// ratio_ is the screen's pixels per program pixel: 144 dpi gives 1.5.
Serveur::Serveur(QSize ecran, bool accessibilite, int dpi) : d(std::make_unique<Prive>()), ecran_(ecran), ratio_(dpi / 96.0)
{
    if (!d->dossier.isValid())
        throw Echec("cannot make a temporary folder");
    // Xvfb picks a free display number and writes it once it takes connections.
    int tube[2];
    if (pipe(tube) != 0)
        throw Echec("pipe");
    // -nolisten tcp keeps the server on local sockets only. The pipe's write end is what Xvfb sees
    // as descriptor 3.
    d->xvfb = Processus::lancer({QStringLiteral("Xvfb"), QStringLiteral("-displayfd"), QStringLiteral("3"),
                                 QStringLiteral("-screen"), QStringLiteral("0"),
                                 QStringLiteral("%1x%2x24").arg(ecran.width()).arg(ecran.height()),
                                 QStringLiteral("-nolisten"), QStringLiteral("tcp")},
                                {}, {}, dossier() + QStringLiteral("/xvfb.log"), tube[1]);
    // The parent's copy of the write end is closed so that lireLigne sees end of file if Xvfb dies
    // before writing.
    close(tube[1]);
    try {
        // The number that Xvfb prints, such as "1", becomes the display name ":1".
        affichage_ = QLatin1Char(':') + lireLigne(tube[0], 20s, QStringLiteral("Xvfb to start"));
    } catch (...) {
        close(tube[0]);
        throw;
    }
    close(tube[0]);
    x_ = xcb_connect(affichage_.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(x_))
        throw Echec(s(QStringLiteral("cannot connect to %1").arg(affichage_)));
    if (dpi != 96) {
        // Where a desktop keeps it, on the root window; this connection keeps the server from resetting.
        const QByteArray ressources = "Xft.dpi:\t" + QByteArray::number(dpi) + "\n";
        const xcb_window_t racine = xcb_setup_roots_iterator(xcb_get_setup(x_)).data->root;
        xcb_change_property(x_, XCB_PROP_MODE_REPLACE, racine, atome(x_, "RESOURCE_MANAGER"), XCB_ATOM_STRING, 8,
                            static_cast<uint32_t>(ressources.size()), ressources.constData());
        // A reply can only come after the server has handled the earlier requests, so waiting for
        // this one makes sure the property is set.
        std::free(xcb_get_input_focus_reply(x_, xcb_get_input_focus(x_), nullptr)); // in force before any program
    }

    if (!accessibilite)
        return;
    if (pipe(tube) != 0)
        throw Echec("pipe");
    QStringList env = environnement();
    // No accessibility bus exists yet here, so environnement() gives the disabled address; it is
    // removed so that the daemon does not get it.
    env.removeIf([](const QString& v) { return v.startsWith(QLatin1String("DBUS_SESSION_BUS_ADDRESS=")); });
    d->dbus = Processus::lancer({QStringLiteral("dbus-daemon"), QStringLiteral("--session"), QStringLiteral("--nofork"),
                                 QStringLiteral("--print-address=3")},
                                env, {}, dossier() + QStringLiteral("/dbus.log"), tube[1]);
    close(tube[1]);
    try {
        d->adresseSession = lireLigne(tube[0], 20s, QStringLiteral("the session bus to start"));
    } catch (...) {
        close(tube[0]);
        throw;
    }
    close(tube[0]);
    // Connection names include the display, so that two servers in one test process get separate
    // Qt connections.
    const QString nom = QStringLiteral("session-%1").arg(affichage_);
    d->session = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(d->adresseSession, nom));
    // Asking for the accessibility bus starts it; programs started afterwards join it.
    const QDBusMessage r = d->session->call(QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")), QDBus::Block, 20000);
    // The first argument of the reply is the accessibility bus address; an error reply or an empty
    // reply stops the setup.
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty())
        throw Echec(s(QStringLiteral("no accessibility bus (at-spi2-core): %1").arg(r.errorMessage())));
    d->a11y = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(r.arguments().at(0).toString(), QStringLiteral("a11y-%1").arg(affichage_)));
    if (!d->a11y->isConnected())
        throw Echec("cannot join the accessibility bus");
}

Serveur::~Serveur()
{
    // Teardown goes from the connections down: the D-Bus connections are closed before their
    // daemon stops, and the X connection before Xvfb.
    if (d->a11y)
        QDBusConnection::disconnectFromBus(d->a11y->name());
    if (d->session)
        QDBusConnection::disconnectFromBus(d->session->name());
    d->a11y.reset();
    d->session.reset();
    d->dbus.terminer();
    if (x_)
        xcb_disconnect(x_);
    d->xvfb.terminer();
}

QString Serveur::dossier() const { return d->dossier.path(); }

QStringList Serveur::environnement() const
{
    // Each program gets its home, config, cache and runtime folders inside the server's temporary
    // folder.
    QStringList env{QStringLiteral("DISPLAY=") + affichage_, QStringLiteral("QT_QPA_PLATFORM=xcb"),
                    QStringLiteral("HOME=") + dossier(), QStringLiteral("XDG_RUNTIME_DIR=") + dossier(),
                    QStringLiteral("XDG_CONFIG_HOME=") + dossier() + QStringLiteral("/config"),
                    QStringLiteral("XDG_CACHE_HOME=") + dossier() + QStringLiteral("/cache")};
    // With an accessibility bus, programs join the private session and turn accessibility on.
    if (d->a11y)
        env << QStringLiteral("DBUS_SESSION_BUS_ADDRESS=") + d->adresseSession
            << QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1");
    else
        env << QStringLiteral("DBUS_SESSION_BUS_ADDRESS=disabled:"); // nothing to talk to: the same for every program
    return env;
}

QDBusConnection& Serveur::a11y() const
{
    if (!d->a11y)
        throw Echec("this server has no accessibility bus");
    return *d->a11y;
}

std::vector<Serveur::Fenetre> Serveur::fenetres() const
{
    std::vector<Fenetre> liste;
    // Only direct children of the root window are listed, and only those that are viewable
    // InputOutput windows, with positions translated to root coordinates. A window that goes away
    // meanwhile gives no reply and is skipped.
    const xcb_window_t racine = xcb_setup_roots_iterator(xcb_get_setup(x_)).data->root;
    const Reponse<xcb_query_tree_reply_t> arbre(xcb_query_tree_reply(x_, xcb_query_tree(x_, racine), nullptr), &std::free);
    if (!arbre)
        return liste;
    const xcb_window_t* enfants = xcb_query_tree_children(arbre.get());
    for (int i = 0; i < xcb_query_tree_children_length(arbre.get()); ++i) {
        const xcb_window_t w = enfants[i];
        const Reponse<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(x_, xcb_get_window_attributes(x_, w), nullptr), &std::free);
        if (!a || a->map_state != XCB_MAP_STATE_VIEWABLE || a->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT)
            continue;
        const Reponse<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(x_, xcb_get_geometry(x_, w), nullptr), &std::free);
        const Reponse<xcb_translate_coordinates_reply_t> t(
            xcb_translate_coordinates_reply(x_, xcb_translate_coordinates(x_, w, racine, 0, 0), nullptr), &std::free);
        if (!g || !t)
            continue;
        liste.push_back({w, titre(x_, w), QRect(t->dst_x, t->dst_y, g->width, g->height)});
    }
    return liste;
}

std::optional<Serveur::Fenetre> Serveur::fenetre(const std::function<bool(const QString&)>& titre) const
{
    // The first match in the X server's stacking order, from bottom to top.
    for (const Fenetre& f : fenetres())
        if (titre(f.titre))
            return f;
    return std::nullopt;
}

Serveur::Fenetre Serveur::attendreFenetre(const std::function<bool(const QString&)>& titre, Duree delai,
                                          const QString& quoi) const
{
    std::optional<Fenetre> f;
    // f is set inside the condition, so it holds the window from the check that succeeded. On a
    // timeout, the message lists the titles then shown.
    attendre([&] { return (f = fenetre(titre)).has_value(); }, delai, quoi, [&] {
        QStringList t;
        for (const Fenetre& w : fenetres())
            t << QLatin1Char('"') + w.titre + QLatin1Char('"');
        return QStringLiteral("windows shown: ") + t.join(QStringLiteral(", "));
    });
    return *f;
}

void Serveur::attendreDisparition(uint32_t id, Duree delai, const QString& quoi) const
{
    attendre([&] {
        const auto liste = fenetres();
        return std::none_of(liste.begin(), liste.end(), [&](const Fenetre& f) { return f.id == id; });
    }, delai, quoi);
}

QImage Serveur::capture(const QRect& r) const
{
    const xcb_window_t racine = xcb_setup_roots_iterator(xcb_get_setup(x_)).data->root;
    const Reponse<xcb_get_image_reply_t> img(
        xcb_get_image_reply(x_, xcb_get_image(x_, XCB_IMAGE_FORMAT_Z_PIXMAP, racine, static_cast<int16_t>(r.x()),
                                              static_cast<int16_t>(r.y()), static_cast<uint16_t>(r.width()),
                                              static_cast<uint16_t>(r.height()), ~0u), nullptr), &std::free);
    // The reply is read as 4 bytes per pixel with no row padding, so a 10 x 2 area needs 80 bytes;
    // a shorter reply throws. r is in root-window coordinates.
    if (!img || xcb_get_image_data_length(img.get()) < r.width() * r.height() * 4)
        throw Echec("cannot read the screen");
    QImage resultat(r.size(), QImage::Format_RGB32);
    const uint8_t* donnees = xcb_get_image_data(img.get());
    for (int y = 0; y < r.height(); ++y)
        std::memcpy(resultat.scanLine(y), donnees + static_cast<size_t>(y) * r.width() * 4, static_cast<size_t>(r.width()) * 4);
    return resultat;
}

QImage Serveur::captureStable(const QRect& r, const QImage& autre, Duree delai) const
{
    QImage avant = capture(r), image;
    // A capture is taken every 30 ms. The result must match the capture before it and differ from
    // autre, so the returned image stayed unchanged for one interval. The first check compares
    // with the capture taken before the wait.
    attendre([&] {
        std::this_thread::sleep_for(30ms);
        image = capture(r);
        const bool stable = image == avant;
        avant = image;
        return stable && image != autre;
    }, delai, QStringLiteral("the screen to show a change"));
    return image;
}

// Asks the window to close with a WM_DELETE_WINDOW protocol message. The program decides what to
// do with it.
void Serveur::demanderFermeture(uint32_t id) const
{
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = id;
    m.type = atome(x_, "WM_PROTOCOLS");
    m.data.data32[0] = atome(x_, "WM_DELETE_WINDOW");
    m.data.data32[1] = XCB_CURRENT_TIME;
    // With no propagation and an empty event mask, the event goes to the client that created the
    // window.
    xcb_send_event(x_, 0, id, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&m));
    xcb_flush(x_);
}

void Serveur::xdotool(const QStringList& commandes) const
{
    Processus p = Processus::lancer(QStringList{QStringLiteral("xdotool")} + commandes, environnement(), {},
                                    dossier() + QStringLiteral("/xdotool.log"));
    // The limit is 60 s plus 50 ms per argument. nullopt, meaning still running, also differs from
    // 0 and counts as a failure; p is then stopped on leaving.
    const std::optional<int> fin = p.attendreFin(Duree(60000 + 50 * commandes.size()));
    if (fin != 0) {
        QFile log(dossier() + QStringLiteral("/xdotool.log"));
        log.open(QIODevice::ReadOnly);
        throw Echec(s(QStringLiteral("xdotool failed: %1").arg(QString::fromUtf8(log.readAll()))));
    }
}

void Serveur::cliquer(QPoint p) const
{
    // Press and release are separate xdotool commands; button 1 is the left button.
    xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()), QStringLiteral("mousedown"),
             QStringLiteral("1"), QStringLiteral("mouseup"), QStringLiteral("1")});
}

void Serveur::taper(const QString& texte) const
{
    // "--" keeps text that starts with a dash from being read as an option; keys are typed 20 ms
    // apart.
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("--"), texte});
}

void Serveur::touche(const QString& nom) const { xdotool({QStringLiteral("key"), nom}); }

// ---------------------------------------------------------------------------------------------
// Geometry

namespace {
constexpr double Tpp = 15; // twips per pixel at 96 dots per inch
// lround rounds halves away from zero: 337.5 twips, that is 22.5 pixels, gives 23.
int enPixels(double twips) { return static_cast<int>(std::lround(twips / Tpp)); }
} // namespace

// For example, with ratio 1 and a 600-pixel-high client: hauteur = lround(8970 / 15) = 598 and
// largeur = lround(8970 / 1.054978552 / 15) = 567. The width must then be lround((8505 + 4725) /
// 15) = 882, or this throws. The map is at (lround(4605 / 15), 2) = (307, 2), and zone is the
// client's corner plus (309, 4).
Geometrie Geometrie::depuisClient(const QRect& client, double ratio)
{
    Geometrie g;
    g.client = client;
    g.ratio = ratio;
    // The start-up sizes the window in the program's pixels.
    const QSize logique(qRound(client.width() / ratio), qRound(client.height() / ratio));
    // The map's inner height as designed: its 12105 twips in whole pixels, less its 2-pixel border.
    const double hauteurDessin = (enPixels(12105) - 4) * Tpp;
    // The factor from design twips to the program's twips: the logical height in twips over 12045
    // + 60. A height of 600 gives 9000 / 12105.
    g.echelle = logique.height() * Tpp / (hauteurDessin + 60);
    const int hauteur = enPixels(logique.height() * Tpp - 30);
    const int largeur = enPixels(hauteur * Tpp / 1.054978552);
    if (enPixels(largeur * Tpp + 4725) != logique.width())
        throw Echec(s(QStringLiteral("a client area of %1 x %2 is not the width that a map of %3 x %4 gives")
                          .arg(logique.width()).arg(logique.height()).arg(largeur).arg(hauteur)));
    g.carte = QRect(enPixels(logique.width() * Tpp - largeur * Tpp - 120), enPixels(30), largeur, hauteur);
    // The 2-pixel map border is skipped, and the offset is scaled to screen pixels by ratio.
    g.zone = client.topLeft() + (g.carte.topLeft() + QPoint(2, 2)) * ratio;
    return g;
}

int Geometrie::mettreALEchelle(int twipsDessin) const
{
    // nearbyint uses the default rounding to nearest even, so 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(twipsDessin * echelle)); // halves to even, as the loader does
}

QPoint Geometrie::ecran(int xTwips, int yTwips) const
{
    // At ratio 1.5, each screen pixel is 10 twips, so 25 twips falls in pixel 2 after floor.
    const double tpp = Tpp / ratio; // twips per pixel of the screen
    return zone + QPoint(static_cast<int>(std::floor(xTwips / tpp)), static_cast<int>(std::floor(yTwips / tpp)));
}

QPoint Geometrie::controle(double left, double top, double width, double height) const
{
    // The centre of a control given in twips relative to the client area, rounded to program
    // pixels and then scaled to screen pixels.
    return client.topLeft() + QPoint(enPixels(left + width / 2), enPixels(top + height / 2)) * ratio;
}

// ---------------------------------------------------------------------------------------------
// The game

bool estFenetrePrincipale(const QString& titre) { return titre.startsWith(QLatin1String("Zelmoria  ")); }

Jeu::Jeu(const Serveur& serveur, const QString& programme, const QString& sousDossier) : serveur_(serveur)
{
    // Each game gets its own subfolder, so several games can run under one server.
    dossier_ = serveur.dossier() + QLatin1Char('/') + sousDossier;
    QDir().mkpath(dossier_);
    const QFileInfo info(programme);
    QStringList fichiers{info.fileName()};
    fichiers << QDir(info.absolutePath()).entryList({QStringLiteral("*.ZMDX")}, QDir::Files);
    // Exactly 7 files are required: the program plus every *.ZMDX file next to it.
    if (fichiers.size() != 7)
        throw Echec(s(QStringLiteral("%1 does not hold the program and its six place data files").arg(info.absolutePath())));
    for (const QString& f : fichiers)
        if (!QFile::copy(info.absolutePath() + QLatin1Char('/') + f, dossier_ + QLatin1Char('/') + f))
            throw Echec(s(QStringLiteral("cannot copy %1").arg(f)));
}

void Jeu::demarrer(const QStringList& environnementEnPlus)
{
    // Standard output and errors go to files in the server folder that are emptied at each start;
    // erreurs() reads back the second one.
    processus_ = Processus::lancer({dossier_ + QStringLiteral("/zelmoria")}, serveur_.environnement() + environnementEnPlus,
                                   serveur_.dossier() + QStringLiteral("/jeu.out"), serveur_.dossier() + QStringLiteral("/jeu.err"));
}

QString Jeu::erreurs() const
{
    QFile f(serveur_.dossier() + QStringLiteral("/jeu.err"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

Serveur::Fenetre Jeu::attendreFenetrePrincipale(Duree delai)
{
    return serveur_.attendreFenetre(estFenetrePrincipale, delai, QStringLiteral("the game's main window"));
}

// ---------------------------------------------------------------------------------------------
// Accessibility (AT-SPI over D-Bus)

namespace {

const QString Registre = QStringLiteral("org.a11y.atspi.Registry");
const QString IAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString IComposant = QStringLiteral("org.a11y.atspi.Component");

QDBusMessage appeler(QDBusConnection& bus, const QString& nomBus, const QString& chemin, const QString& interface,
                     const QString& methode, const QVariantList& arguments = {})
{
    QDBusMessage m = QDBusMessage::createMethodCall(nomBus, chemin, interface, methode);
    m.setArguments(arguments);
    // Waits up to 30 s. Any reply that is not a normal reply becomes an Echec naming the
    // interface, the method and the path.
    const QDBusMessage r = bus.call(m, QDBus::Block, 30000);
    if (r.type() != QDBusMessage::ReplyMessage)
        throw Echec(s(QStringLiteral("%1.%2 on %3: %4").arg(interface, methode, chemin, r.errorMessage())));
    return r;
}

std::vector<std::pair<QString, QString>> enfantsDe(QDBusConnection& bus, const QString& nomBus, const QString& chemin)
{
    // The reply is an array of (bus name, object path) structures, decoded one at a time.
    const QDBusMessage r = appeler(bus, nomBus, chemin, IAccessible, QStringLiteral("GetChildren"));
    std::vector<std::pair<QString, QString>> liste;
    const QDBusArgument a = r.arguments().at(0).value<QDBusArgument>();
    a.beginArray();
    while (!a.atEnd()) {
        QString n;
        QDBusObjectPath p;
        a.beginStructure();
        a >> n >> p;
        a.endStructure();
        liste.emplace_back(n, p.path());
    }
    a.endArray();
    return liste;
}

QVariant propriete(QDBusConnection& bus, const QString& nomBus, const QString& chemin, const QString& nom)
{
    const QDBusMessage r = appeler(bus, nomBus, chemin, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("Get"), {IAccessible, nom});
    // Properties.Get wraps the value in a variant, which is unwrapped here.
    return r.arguments().at(0).value<QDBusVariant>().variant();
}

} // namespace

Accessible::Accessible(QDBusConnection& bus, QString nomBus, QString chemin) : bus_(&bus)
{
    racine_.bus = std::move(nomBus);
    racine_.chemin = std::move(chemin);
}

Accessible Accessible::attendreApplication(const Serveur& serveur, const QString& nom, Duree delai)
{
    QDBusConnection& bus = serveur.a11y();
    std::optional<Accessible> trouve;
    // Each application under the registry root is checked by its Name. One that leaves between the
    // listing and the query throws; that Echec is caught so the search goes on. ratio_ is copied
    // so that zone can scale extents.
    attendre([&] {
        for (const auto& [n, p] : enfantsDe(bus, Registre, QStringLiteral("/org/a11y/atspi/accessible/root"))) {
            try {
                if (propriete(bus, n, p, QStringLiteral("Name")).toString() == nom) {
                    trouve = Accessible(bus, n, p);
                    trouve->ratio_ = serveur.ratio();
                    return true;
                }
            } catch (const Echec&) {
                // an application leaving meanwhile
            }
        }
        return false;
    }, delai, QStringLiteral("the application %1 on the accessibility bus").arg(nom));
    return *trouve;
}

std::vector<Accessible::Noeud> Accessible::enfants(const Noeud& n) const
{
    std::vector<Noeud> liste;
    for (const auto& [b, p] : enfantsDe(*bus_, n.bus, n.chemin)) {
        Noeud e;
        e.bus = b;
        e.chemin = p;
        // Each child costs several calls: its role, its name and, when it has them, its extents.
        e.role = appeler(*bus_, b, p, IAccessible, QStringLiteral("GetRoleName")).arguments().at(0).toString();
        e.nom = nom(e);
        try {
            e.zone = zone(e);
        } catch (const Echec&) {
            // not every object has a place on the screen
        }
        liste.push_back(e);
    }
    return liste;
}

std::vector<Accessible::Noeud> Accessible::arbre() const
{
    std::vector<Noeud> tous;
    // Depth first with an explicit stack. The result holds every descendant, but not the root
    // itself.
    std::vector<Noeud> pile{racine_};
    while (!pile.empty()) {
        const Noeud n = pile.back();
        pile.pop_back();
        if (n.role == QLatin1String("list item"))
            continue; // the lines of a list hold nothing below them
        for (const Noeud& e : enfants(n)) {
            tous.push_back(e);
            pile.push_back(e);
        }
    }
    return tous;
}

Accessible::Noeud Accessible::trouver(const QString& role, const QString& nom) const
{
    // The first match in arbre()'s order; with no match, the Echec names the role and the name
    // sought.
    for (const Noeud& n : arbre())
        if (n.role == role && n.nom == nom)
            return n;
    throw Echec(s(QStringLiteral("no %1 named \"%2\" in the window").arg(role, nom)));
}

QString Accessible::nom(const Noeud& n) const { return propriete(*bus_, n.bus, n.chemin, QStringLiteral("Name")).toString(); }

int Accessible::nombreEnfants(const Noeud& n) const
{
    return propriete(*bus_, n.bus, n.chemin, QStringLiteral("ChildCount")).toInt();
}

namespace {
bool etat(QDBusConnection& bus, const Accessible::Noeud& n, int bit)
{
    // GetState gives a bit set as a list of 32-bit words: bit 25 is bit 25 of word 0, and a bit
    // beyond the list counts as unset. The value may arrive still marshalled or already as a list,
    // so both forms are read.
    const QDBusMessage r = appeler(bus, n.bus, n.chemin, IAccessible, QStringLiteral("GetState"));
    QList<uint> mots;
    const QVariant v = r.arguments().at(0);
    if (v.canConvert<QDBusArgument>())
        v.value<QDBusArgument>() >> mots;
    else
        mots = v.value<QList<uint>>();
    return mots.size() > bit / 32 && (mots[bit / 32] >> (bit % 32)) & 1u;
}
} // namespace

bool Accessible::actif(const Noeud& n) const { return etat(*bus_, n, 8); }    // ATSPI_STATE_ENABLED
bool Accessible::visible(const Noeud& n) const { return etat(*bus_, n, 25); } // ATSPI_STATE_SHOWING

QRect Accessible::zone(const Noeud& n) const
{
    // Coordinate type 0 asks AT-SPI for screen coordinates.
    const QDBusMessage r = appeler(*bus_, n.bus, n.chemin, IComposant, QStringLiteral("GetExtents"), {QVariant::fromValue(0u)});
    const QDBusArgument a = r.arguments().at(0).value<QDBusArgument>();
    int x = 0, y = 0, w = 0, h = 0;
    a.beginStructure();
    a >> x >> y >> w >> h;
    a.endStructure();
    // Told in the program's pixels: on a scaled desktop, as many more of the screen's.
    return QRectF(x * ratio_, y * ratio_, w * ratio_, h * ratio_).toRect();
}

} // namespace pilote

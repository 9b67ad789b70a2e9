// One run of one program in a fresh X server (Xvfb, 1920x1080), watched from outside, its figures
// printed as key=value lines for bench/mesurer.sh:
//   zel_mesure plancher <zel_plancher> <width> <height>
//   zel_mesure jeu <zelmoria>
// - peinture_ms: from the launch to the main window mapped and painted. Another client of the server
//   asks to be told when a top-level window is created (it then watches it with the DAMAGE
//   extension), mapped, and first drawn into after it was mapped: the first pixels that the program
//   itself puts in its shown window. The same for both programs, nothing asked of them.
// - hwm_kb: peak resident memory (VmHWM) once the start-up has settled (no processor time used for
//   200 ms).
// The game only:
// - hwm_partie_kb: VmHWM after a whole game of sub-prefectures, its record prompt dismissed. The
//   questions come in a random order that is not read from outside here: each place is pressed in
//   file order, each wait ended with "Suivant >>>", so that most answers are wrong and wait.
// - cpu_attente_pct: processor time (utime + stime) over 5 s while the game waits for the player
//   after a wrong answer, in per cent of one core.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <fstream>
#include <poll.h>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>
#include "pilote.h"
#include "shared/donnees.h"
#include "shared/jugement.h"
#include "shared/zelglobal.h"

using namespace pilote;
using Horloge = std::chrono::steady_clock;

namespace {

long champStatus(int pid, const std::string& nom)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    for (std::string l; std::getline(f, l);)
        if (l.rfind(nom + ":", 0) == 0)
            return std::stol(l.substr(nom.size() + 1));
    throw Echec("no " + nom + " for process " + std::to_string(pid));
}

// utime + stime of the whole process, in clock ticks.
long tempsProcesseur(int pid)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string l;
    std::getline(f, l);
    std::istringstream champs(l.substr(l.rfind(')') + 2));
    std::string c;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && champs >> c; ++i) {
        if (i == 14)
            utime = std::stol(c);
        if (i == 15)
            stime = std::stol(c);
    }
    return utime + stime;
}

// Waits until the process has used no processor time for 200 ms.
void attendreRepos(int pid)
{
    long avant = -1;
    attendre([&] {
        const long t = tempsProcesseur(pid);
        const bool repos = t == avant;
        avant = t;
        if (!repos)
            std::this_thread::sleep_for(200ms);
        return repos;
    }, 30s, QStringLiteral("the program to settle"));
}

// Launches the program and returns the milliseconds until its top-level window was mapped and then
// drawn into.
double demarrerEtAttendrePeinture(const Serveur& serveur, const std::function<void()>& lancer)
{
    xcb_connection_t* c = xcb_connect(serveur.affichage().toLatin1().constData(), nullptr);
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c, &xcb_damage_id);
    if (!damage || !damage->present)
        throw Echec("the X server has no DAMAGE extension");
    std::free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    const xcb_window_t racine = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t masque = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, racine, XCB_CW_EVENT_MASK, &masque);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // in force before the launch

    const auto debut = Horloge::now();
    lancer();
    xcb_window_t montree = 0;
    const auto fin = debut + 60s;
    for (;;) {
        xcb_generic_event_t* e = xcb_poll_for_event(c);
        if (!e) {
            if (xcb_connection_has_error(c) || Horloge::now() > fin)
                throw Echec("no window was mapped and painted within a minute");
            pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
            poll(&p, 1, 100);
            continue;
        }
        const int type = e->response_type & 0x7F;
        if (type == XCB_CREATE_NOTIFY) {
            // Watched from its creation, long before it shows.
            const auto* ce = reinterpret_cast<xcb_create_notify_event_t*>(e);
            xcb_damage_create(c, xcb_generate_id(c), ce->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            xcb_flush(c);
        } else if (type == XCB_MAP_NOTIFY) {
            const auto* me = reinterpret_cast<xcb_map_notify_event_t*>(e);
            if (!montree && !me->override_redirect)
                montree = me->window;
        } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY) {
            const auto* de = reinterpret_cast<xcb_damage_notify_event_t*>(e);
            if (montree && de->drawable == montree) {
                std::free(e);
                break;
            }
        }
        std::free(e);
    }
    const double ms = std::chrono::duration<double, std::milli>(Horloge::now() - debut).count();
    xcb_disconnect(c);
    return ms;
}

uint32_t bgr(QRgb c) { return qRed(c) | qGreen(c) << 8 | qBlue(c) << 16; }

// The game's remaining figures: a whole sub-prefectures game, then a wait for the player.
void jouer(const Serveur& serveur, Jeu& jeu, const QString& programme)
{
    const int pid = jeu.processus().pid();
    const Geometrie geo = Geometrie::depuisClient(jeu.attendreFenetrePrincipale().zone);
    const QRect zoneCarte = geo.dessin();
    const QImage simple = serveur.capture(zoneCarte);

    QFile f(QFileInfo(programme).absolutePath() + QStringLiteral("/SPref-N.ZMDX"));
    if (!f.open(QIODevice::ReadOnly))
        throw Echec("cannot read " + f.fileName().toStdString());
    const auto fiches = zel::lireFiches(ZelGlobal::JeuSousPréfectures, f.readAll(), geo.echelle, f.fileName());

    // The left column as designed, in twips: the option "Sous-Préfectures" (in its panel) and the
    // button "Commencer", on which "Suivant >>>" lies.
    const QPoint option = geo.controle(60 + 90, 4080 + 1335, 600, 345);
    const QPoint commencer = geo.controle(2430, 6030, 1695, 375);
    serveur.cliquer(option);
    serveur.cliquer(commencer);
    const QImage carte = serveur.captureStable(zoneCarte, simple, 30s);

    // Each place's point, or the nearest pixel there that a press does not ignore.
    std::vector<QPoint> points;
    for (const zel::Fiche& fiche : fiches) {
        const QPoint p = geo.ecran(std::get<int16_t>(fiche[3]), std::get<int16_t>(fiche[4])) - geo.zone;
        QPoint choisi = p;
        for (int r = 0; r <= 5; ++r) {
            bool trouve = false;
            for (int dy = -r; dy <= r && !trouve; ++dy)
                for (int dx = -r; dx <= r && !trouve; ++dx) {
                    const QPoint q = p + QPoint(dx, dy);
                    const uint32_t c = carte.rect().contains(q) ? bgr(carte.pixel(q)) : 0;
                    if (carte.rect().contains(q) && !zel::estNeutre(int32_t(c)) && int32_t(c) != zel::CouleurEncadré) {
                        choisi = q;
                        trouve = true;
                    }
                }
            if (trouve)
                break;
        }
        points.push_back(geo.zone + choisi);
    }
    const auto invite = [&] {
        return serveur.fenetre([](const QString& t) { return t == QStringLiteral("Mise à jour du Score"); });
    };
    const auto estFini = [&] {
        // "Commencer" (green) shows again in place of "Suivant >>>" (blue) once the game is over.
        const QRgb c = serveur.capture(QRect(commencer - QPoint(40, 0), QSize(1, 1))).pixel(0, 0);
        return qGreen(c) > qBlue(c) + 40 || invite();
    };
    // The count of questions remaining changes with every answer.
    const QPoint restantes = geo.controle(2160 + 1770, 4080 + 390, 525, 315);
    const QRect zoneRestantes(restantes - QPoint(15, 8), QSize(30, 16));
    const auto legende = [&](const QPoint& p) {
        const QImage autour = serveur.capture(QRect(p - QPoint(30, 3), QSize(61, 7)));
        int rouges = 0;
        for (int y = 0; y < autour.height(); ++y)
            for (int x = 0; x < autour.width(); ++x)
                rouges += autour.pixel(x, y) == qRgb(255, 0, 0);
        return rouges > 40;
    };
    // One press after the other, each answered before the next: a wrong answer shows the callout and
    // waits, and "Suivant >>>" ends the wait. A press on a mark's outline answers nothing: the next
    // place is pressed, and the places are pressed again until the game is over.
    for (size_t i = 0; !estFini(); ++i) {
        if (i >= 3 * points.size())
            throw Echec("the game did not end");
        const QPoint p = points[i % points.size()];
        const QImage avant = serveur.capture(zoneRestantes);
        serveur.cliquer(p);
        const auto repondu = [&] { return serveur.capture(zoneRestantes) != avant || estFini(); };
        try {
            attendre([&] { return repondu() || legende(p); }, 5s, QStringLiteral("an answer"));
        } catch (const Echec&) {
            continue;
        }
        if (!repondu()) {
            serveur.cliquer(commencer);
            attendre(repondu, 10s, QStringLiteral("the end of the wait"));
        }
    }
    attendreRepos(pid); // the record prompt, if any, shows once the game's end has run
    if (const auto boite = invite()) {
        serveur.touche(QStringLiteral("Escape"));
        serveur.attendreDisparition(boite->id, 10s, QStringLiteral("the record prompt to close"));
    }
    attendreRepos(pid);
    std::printf("hwm_partie_kb=%ld\n", champStatus(pid, "VmHWM"));

    // A new game, and a wrong answer: the game waits for the player, the callout on the map.
    const QImage finie = serveur.capture(zoneCarte);
    serveur.cliquer(commencer);
    serveur.captureStable(zoneCarte, finie, 30s);
    bool attend = false;
    for (size_t i = 0; i < points.size() && !attend; i += 37) {
        serveur.cliquer(points[i]);
        try {
            attendre([&] { return legende(points[i]); }, 5s, QStringLiteral("the callout"));
            attend = true;
        } catch (const Echec&) {
            // a right answer by chance: the next question
        }
    }
    if (!attend)
        throw Echec("the game never waited for the player");
    attendreRepos(pid);
    const long avant = tempsProcesseur(pid);
    const auto debut = Horloge::now();
    std::this_thread::sleep_for(5s);
    const long apres = tempsProcesseur(pid);
    const double secondes = std::chrono::duration<double>(Horloge::now() - debut).count();
    std::printf("cpu_attente_pct=%.2f\n", 100.0 * (apres - avant) / sysconf(_SC_CLK_TCK) / secondes);
}

} // namespace

int main(int argc, char* argv[])
{
    const QStringList args = [&] {
        QStringList l;
        for (int i = 1; i < argc; ++i)
            l << QString::fromLocal8Bit(argv[i]);
        return l;
    }();
    const bool jeu = args.value(0) == QLatin1String("jeu") && args.size() == 2;
    if (!jeu && !(args.value(0) == QLatin1String("plancher") && args.size() == 4)) {
        std::fprintf(stderr, "usage: zel_mesure jeu <zelmoria> | zel_mesure plancher <zel_plancher> <width> <height>\n");
        return 2;
    }
    try {
        Serveur serveur(QSize(1920, 1080));
        if (jeu) {
            Jeu partie(serveur, args[1]);
            const double ms = demarrerEtAttendrePeinture(serveur, [&] { partie.demarrer(); });
            const int pid = partie.processus().pid();
            attendreRepos(pid);
            const auto fenetre = partie.attendreFenetrePrincipale();
            std::printf("peinture_ms=%.1f\nhwm_kb=%ld\nlargeur=%d\nhauteur=%d\n", ms, champStatus(pid, "VmHWM"),
                        fenetre.zone.width(), fenetre.zone.height());
            std::fflush(stdout);
            jouer(serveur, partie, args[1]);
        } else {
            Processus plancher;
            const double ms = demarrerEtAttendrePeinture(serveur, [&] {
                plancher = Processus::lancer({args[1], args[2], args[3]}, serveur.environnement());
            });
            attendreRepos(plancher.pid());
            std::printf("peinture_ms=%.1f\nhwm_kb=%ld\n", ms, champStatus(plancher.pid(), "VmHWM"));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zel_mesure: %s\n", e.what());
        return 1;
    }
    return 0;
}

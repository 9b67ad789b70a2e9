// One run of one program in a fresh X server (Xvfb) of the given size, watched from outside, its
// figures printed as key=value lines for bench/mesurer.sh:
//   zel_mesure [--dpi N] plancher <zel_plancher> <screen width> <screen height> <width> <height>
//   zel_mesure [--dpi N] jeu <zelmoria> <screen width> <screen height> [partie]
// --dpi: the desktop set to that many dots per inch (Xft.dpi; 192 scales it by 2), 96 by default.
// - peinture_ms: from the launch to the main window mapped and painted. Another client of the server
//   asks to be told when a top-level window is created (it then watches it with the DAMAGE
//   extension), mapped, and first drawn into after it was mapped: the first pixels that the program
//   itself puts in its shown window. The same for both programs, nothing asked of them.
// - hwm_kb: peak resident memory (VmHWM) once the start-up has settled (no processor time used for
//   200 ms).
// The game with "partie" only:
// - hwm_partie_kb: VmHWM after a whole game of sub-prefectures, its record prompt dismissed. The
//   questions come in a random order that is not read from outside here: each place is pressed in
//   file order, each wait ended with "Suivant >>>", so that most answers are wrong and wait.
// - cpu_attente_pct: processor time (utime + stime) over 5 s while the game waits for the player
//   after a wrong answer, in per cent of one core.
// - action_<what>=<ms>, once per press: from a press of the mouse (XTEST, the pointer already there
//   and the window at rest) to the last drawing that it caused, the window then left 400 ms without
//   drawing (DAMAGE): what a person sees answer the press. Each mode's option, "Commencer" in each
//   mode, "Modifier le choix", "Apprendre (Carte complète) >>>", presses on the map in a regions
//   game (right and wrong apart) and "Suivant >>>" after a wrong one.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdio>
#include <fstream>
#include <poll.h>
#include <map>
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

// The X server's own input (XTEST), with no helper process between the press and the clock, and
// the drawing into one window (DAMAGE, every rectangle reported).
class Observateur {
public:
    Observateur(const Serveur& serveur, uint32_t fenetre)
    {
        c_ = xcb_connect(serveur.affichage().toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(c_))
            throw Echec("cannot connect to the X server");
        const xcb_query_extension_reply_t* test = xcb_get_extension_data(c_, &xtest_);
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c_, &xcb_damage_id);
        if (!test || !test->present || !damage || !damage->present)
            throw Echec("the X server lacks XTEST or DAMAGE");
        evenementDamage_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        std::free(xcb_damage_query_version_reply(c_, xcb_damage_query_version(c_, 1, 1), nullptr));
        racine_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        xcb_damage_create(c_, xcb_generate_id(c_), fenetre, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }
    ~Observateur() { xcb_disconnect(c_); }
    Observateur(const Observateur&) = delete;
    Observateur& operator=(const Observateur&) = delete;

    // The pointer moved there, then the window left to settle (a button under the pointer lights up).
    void amener(QPoint p)
    {
        entree(6, 0, p);
        xcb_flush(c_);
        repos(Horloge::now());
    }

    // A press and release of the left button where the pointer is brought: the milliseconds from the
    // press to the last drawing that followed, the window then at rest; 0 when nothing was drawn.
    double cliquer(QPoint p)
    {
        amener(p);
        entree(4, 1, p);
        entree(5, 1, p);
        const auto debut = Horloge::now();
        xcb_flush(c_);
        return repos(debut);
    }

private:
    // An XTEST FakeInput request (the library's header is not needed for this one request).
    void entree(uint8_t type, uint8_t detail, QPoint p)
    {
        struct {
            uint8_t majeur, mineur;
            uint16_t longueur;
            uint8_t type, detail;
            uint8_t pad0[2];
            uint32_t temps, racine;
            uint8_t pad1[8];
            int16_t x, y;
            uint8_t pad2[7];
            uint8_t appareil;
        } requete{};
        static_assert(sizeof(requete) == 36);
        requete.type = type;
        requete.detail = detail;
        requete.racine = racine_;
        requete.x = static_cast<int16_t>(p.x());
        requete.y = static_cast<int16_t>(p.y());
        iovec parties[4];
        parties[2].iov_base = &requete;
        parties[2].iov_len = sizeof(requete);
        parties[3].iov_base = nullptr;
        parties[3].iov_len = 0;
        static const xcb_protocol_request_t protocole{2, &xtest_, 2 /* FakeInput */, 1};
        xcb_send_request(c_, 0, parties + 2, &protocole);
    }

    // Reads the window's drawing until none has come for 400 ms; the time of the last one after debut.
    double repos(Horloge::time_point debut)
    {
        constexpr auto silence = 400ms;
        auto derniere = debut;
        bool dessin = false;
        const auto limite = debut + 30s;
        for (;;) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
                if ((e->response_type & 0x7F) == evenementDamage_) {
                    derniere = Horloge::now();
                    dessin = true;
                }
                std::free(e);
            }
            const auto maintenant = Horloge::now();
            if (xcb_connection_has_error(c_))
                throw Echec("the X connection broke");
            if (maintenant - derniere >= silence)
                break;
            if (maintenant > limite)
                throw Echec("the window never came to rest");
            pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
            poll(&p, 1, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(derniere + silence - maintenant).count()) + 1);
        }
        return dessin ? std::chrono::duration<double, std::milli>(derniere - debut).count() : 0;
    }

    xcb_connection_t* c_ = nullptr;
    xcb_window_t racine_ = 0;
    uint8_t evenementDamage_ = 0;
    inline static xcb_extension_t xtest_{"XTEST", 0};
};

// Each place of a mode's data file, at the nearest pixel of `carte` (the map as the screen shows it)
// that a press does not ignore.
std::vector<QPoint> pointsDesLieux(const QString& programme, int mode, const char* fichier, const Geometrie& geo,
                                   const QImage& carte)
{
    QFile f(QFileInfo(programme).absolutePath() + QLatin1Char('/') + QLatin1String(fichier));
    if (!f.open(QIODevice::ReadOnly))
        throw Echec("cannot read " + f.fileName().toStdString());
    const auto fiches = zel::lireFiches(mode, f.readAll(), geo.echelle, f.fileName());
    const auto champs = zel::champsFiche(mode);
    size_t colonneX = 0;
    while (std::string_view(champs[colonneX].nom) != "X")
        ++colonneX;
    std::vector<QPoint> points;
    for (const zel::Fiche& fiche : fiches) {
        const QPoint p = geo.ecran(std::get<int16_t>(fiche[colonneX]), std::get<int16_t>(fiche[colonneX + 1])) - geo.zone;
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
    return points;
}

// The controls of the left column as designed, in twips.
struct Controles {
    explicit Controles(const Geometrie& geo)
        : commencer(geo.controle(2430, 6030, 1695, 375)), modifier(geo.controle(1140, 8100, 2085, 375)),
          apprendre(geo.controle(30, 8520, 4485, 375)), restantes(geo.controle(2160 + 1770, 4080 + 390, 525, 315))
    {
        const double hauts[] = {360, 690, 1005, 1335, 1650, 1980};
        for (int m = 0; m < 6; ++m)
            option[m] = geo.controle(60 + 90, 4080 + hauts[m], 600, 345); // on the caption, in the mode panel
    }
    QPoint option[6];
    QPoint commencer; // "Suivant >>>" lies on it
    QPoint modifier, apprendre, restantes;
};

// Whether the red callout " Erreur ! " stands centred on p.
bool appelRouge(const Serveur& serveur, QPoint p)
{
    const int r = qRound(serveur.ratio());
    const QImage autour = serveur.capture(QRect(p - QPoint(30, 3) * r, QSize(61, 7) * r));
    int rouges = 0;
    for (int y = 0; y < autour.height(); ++y)
        for (int x = 0; x < autour.width(); ++x)
            rouges += autour.pixel(x, y) == qRgb(255, 0, 0);
    return rouges > 40 * r * r;
}

// Where the count of questions remaining shows.
QRect zoneRestantes(const Serveur& serveur, QPoint restantes)
{
    const int r = qRound(serveur.ratio());
    return QRect(restantes - QPoint(15, 8) * r, QSize(30, 16) * r);
}

void action(const char* quoi, double ms)
{
    std::printf("action_%s=%.1f\n", quoi, ms);
    std::fflush(stdout);
}

// Every press of the window that a game is made of, each timed to the window at rest.
void actions(const Serveur& serveur, Jeu& jeu, const QString& programme, const Geometrie& geo)
{
    const Controles ctl(geo);
    Observateur obs(serveur, jeu.attendreFenetrePrincipale().id);
    obs.cliquer(ctl.commencer); // the wait left by the figures before ends ("Suivant >>>")
    obs.cliquer(ctl.modifier);
    for (int tour = 0; tour < 2; ++tour) {
        for (int m = 1; m <= 6; ++m) {
            action("option", obs.cliquer(ctl.option[m - 1]));
            action(("commencer" + std::to_string(m)).c_str(), obs.cliquer(ctl.commencer));
            action("modifier", obs.cliquer(ctl.modifier));
        }
        action("apprendre", obs.cliquer(ctl.apprendre));
    }

    // A regions game: each region pressed in file order, until four wrong answers have been timed,
    // each followed by "Suivant >>>".
    obs.cliquer(ctl.option[0]);
    obs.cliquer(ctl.commencer);
    const QImage carte = serveur.capture(geo.dessin());
    const std::vector<QPoint> regions = pointsDesLieux(programme, ZelGlobal::JeuRégions, "Regn.ZMDX", geo, carte);
    int fausses = 0;
    for (size_t i = 0; fausses < 4 && i < regions.size(); ++i) {
        const QImage avant = serveur.capture(zoneRestantes(serveur, ctl.restantes));
        const double ms = obs.cliquer(regions[i]);
        // A press on a place label left by an earlier answer reaches the label, not the map: nothing
        // is drawn, and an earlier callout may still stand there.
        if (ms > 0 && appelRouge(serveur, regions[i])) {
            action("faux_regions", ms);
            action("suivant", obs.cliquer(ctl.commencer));
            ++fausses;
        } else if (ms > 0 && serveur.capture(zoneRestantes(serveur, ctl.restantes)) != avant) {
            action("juste_regions", ms);
        }
    }
    if (fausses < 4)
        throw Echec("the regions game gave fewer than four wrong answers");
}

// The game's remaining figures: a whole sub-prefectures game, then a wait for the player.
void jouer(const Serveur& serveur, Jeu& jeu, const QString& programme)
{
    const int pid = jeu.processus().pid();
    const Geometrie geo = Geometrie::depuisClient(jeu.attendreFenetrePrincipale().zone, serveur.ratio());
    const Controles ctl(geo);
    const QRect zoneCarte = geo.dessin();
    const QImage simple = serveur.capture(zoneCarte);

    serveur.cliquer(ctl.option[ZelGlobal::JeuSousPréfectures - 1]);
    serveur.cliquer(ctl.commencer);
    const QImage carte = serveur.captureStable(zoneCarte, simple, 30s);
    const std::vector<QPoint> points = pointsDesLieux(programme, ZelGlobal::JeuSousPréfectures, "SPref-N.ZMDX", geo, carte);

    const auto invite = [&] {
        return serveur.fenetre([](const QString& t) { return t == QStringLiteral("Mise à jour du Score"); });
    };
    const auto estFini = [&] {
        // "Commencer" (green) shows again in place of "Suivant >>>" (blue) once the game is over.
        const QRgb c = serveur.capture(QRect(ctl.commencer - QPoint(qRound(40 * serveur.ratio()), 0), QSize(1, 1))).pixel(0, 0);
        return qGreen(c) > qBlue(c) + 40 || invite();
    };
    // The count of questions remaining changes with every answer.
    const QRect restantes = zoneRestantes(serveur, ctl.restantes);
    // One press after the other, each answered before the next: a wrong answer shows the callout and
    // waits, and "Suivant >>>" ends the wait. A press on a mark's outline answers nothing: the next
    // place is pressed, and the places are pressed again until the game is over.
    for (size_t i = 0; !estFini(); ++i) {
        if (i >= 3 * points.size())
            throw Echec("the game did not end");
        const QPoint p = points[i % points.size()];
        const QImage avant = serveur.capture(restantes);
        serveur.cliquer(p);
        const auto repondu = [&] { return serveur.capture(restantes) != avant || estFini(); };
        try {
            attendre([&] { return repondu() || appelRouge(serveur, p); }, 5s, QStringLiteral("an answer"));
        } catch (const Echec&) {
            continue;
        }
        if (!repondu()) {
            serveur.cliquer(ctl.commencer);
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
    serveur.cliquer(ctl.commencer);
    serveur.captureStable(zoneCarte, finie, 30s);
    bool attend = false;
    for (size_t i = 0; i < points.size() && !attend; i += 37) {
        serveur.cliquer(points[i]);
        try {
            attendre([&] { return appelRouge(serveur, points[i]); }, 5s, QStringLiteral("the callout"));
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
    std::fflush(stdout);

    actions(serveur, jeu, programme, geo);
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList args = [&] {
        QStringList l;
        for (int i = 1; i < argc; ++i)
            l << QString::fromLocal8Bit(argv[i]);
        return l;
    }();
    int dpi = 96;
    if (args.value(0) == QLatin1String("--dpi")) {
        dpi = args.value(1).toInt();
        args.remove(0, 2);
    }
    const bool jeu = args.value(0) == QLatin1String("jeu") && (args.size() == 4 || (args.size() == 5 && args[4] == QLatin1String("partie")));
    if (!jeu && !(args.value(0) == QLatin1String("plancher") && args.size() == 6)) {
        std::fprintf(stderr, "usage: zel_mesure [--dpi N] jeu <zelmoria> <screen width> <screen height> [partie]\n"
                             "       zel_mesure [--dpi N] plancher <zel_plancher> <screen width> <screen height> <width> <height>\n");
        return 2;
    }
    try {
        if (dpi < 96)
            throw Echec("--dpi: at least 96");
        Serveur serveur(QSize(args[2].toInt(), args[3].toInt()), false, dpi);
        if (jeu) {
            Jeu partie(serveur, args[1]);
            const double ms = demarrerEtAttendrePeinture(serveur, [&] { partie.demarrer(); });
            const int pid = partie.processus().pid();
            attendreRepos(pid);
            const auto fenetre = partie.attendreFenetrePrincipale();
            std::printf("peinture_ms=%.1f\nhwm_kb=%ld\nlargeur=%d\nhauteur=%d\n", ms, champStatus(pid, "VmHWM"),
                        fenetre.zone.width(), fenetre.zone.height());
            std::fflush(stdout);
            if (args.size() == 5)
                jouer(serveur, partie, args[1]);
        } else {
            Processus plancher;
            const double ms = demarrerEtAttendrePeinture(serveur, [&] {
                plancher = Processus::lancer({args[1], args[4], args[5]}, serveur.environnement());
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

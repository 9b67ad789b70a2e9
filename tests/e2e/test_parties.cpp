// Whole games of the built program under a real X server, played from outside: the question read as
// a screen reader reads it, the map's place computed from the data files and the window's size,
// the press made with xdotool where a player could make it, as the screen shows the map.
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <thread>
#include "pilote.h"
#include "shared/donnees.h"
#include "shared/jugement.h"
#include "shared/profil.h"
#include "shared/runtime.h"
#include "shared/zelglobal.h"

using namespace pilote;

namespace {

const QString Programme = QStringLiteral(ZEL_GAME_EXE);

uint32_t bgr(QRgb c) { return qRed(c) | qGreen(c) << 8 | qBlue(c) << 16; }

// One place of a mode, as its question shows it and as the map draws it (map twips, scaled).
struct Lieu {
    QString trouver; // what "Trouver" shows
    QString numero;  // what the department number shows (modes 2 to 4)
    int x = 0, y = 0;
    double couleur = -1; // on the mode's map (modes 1, 2 and 6)
};

std::vector<Lieu> lieux(int mode, const Geometrie& g)
{
    QFile f(QFileInfo(Programme).absolutePath() + QLatin1Char('/') + QString::fromUtf8(ZelGlobal::Mode(mode).fichier));
    if (!f.open(QIODevice::ReadOnly))
        throw Echec("cannot read " + f.fileName().toStdString());
    std::vector<Lieu> liste;
    for (const zel::Fiche& fiche : zel::lireFiches(mode, f.readAll(), g.echelle, f.fileName())) {
        const auto t = [&](int i) { return std::get<QString>(fiche[i]); };
        const auto e = [&](int i) { return int(std::get<int16_t>(fiche[i])); };
        Lieu l;
        switch (mode) {
        case 1: l = {t(0), {}, e(9), e(10), double(std::get<int32_t>(fiche[11]))}; break;
        case 2: l = {t(1), t(0), e(2), e(3), double(std::get<int32_t>(fiche[4]))}; break;
        case 3: l = {t(1), t(0), e(3), e(4)}; break;
        case 4: l = {t(1) + QStringLiteral(" (") + t(2) + QStringLiteral(")"), t(0), e(3), e(4)}; break;
        case 5: l = {t(0), {}, e(1), e(2)}; break;
        default: l = {t(1), t(0), e(2), e(3), std::get<double>(fiche[4])}; break;
        }
        liste.push_back(l);
    }
    return liste;
}

// The game started on its own server, its controls found on the accessibility bus.
// On a screen of 1920 x 1080 at 96 dots per inch, unless told otherwise.
struct Session {
    Serveur serveur;
    Jeu jeu{serveur, Programme};
    Serveur::Fenetre fenetre;
    Geometrie geo;
    std::optional<Accessible> acc;
    Accessible::Noeud trouver, numDept, bonnes, fausses, liste, suivant;

    explicit Session(const QByteArray& ini = {}, QSize ecran = QSize(1920, 1080), int dpi = 96)
        : serveur(ecran, true, dpi)
    {
        if (!ini.isNull()) {
            QFile f(jeu.fichierIni());
            f.open(QIODevice::WriteOnly);
            f.write(ini);
        }
        jeu.demarrer();
        fenetre = jeu.attendreFenetrePrincipale();
        geo = Geometrie::depuisClient(fenetre.zone, serveur.ratio());
        acc = Accessible::attendreApplication(serveur, QStringLiteral("Zelmoria"), 20s);
        const auto arbre = acc->arbre();
        const auto label = [&](const QString& nom, const std::function<bool(const QRect&)>& ou = {}) {
            for (const auto& n : arbre)
                if (n.role == QLatin1String("label") && n.nom == nom && (!ou || ou(n.zone)))
                    return n;
            throw Echec("no label " + nom.toStdString());
        };
        trouver = label(QStringLiteral("Trouver"));
        numDept = label(QStringLiteral("01"));
        // Right answers at the left of the answers panel, wrong ones at its right.
        const int milieu = fenetre.zone.x() + int(200 * geo.ratio);
        bonnes = label(QStringLiteral("100"), [&](const QRect& r) { return r.x() < milieu; });
        fausses = label(QStringLiteral("100"), [&](const QRect& r) { return r.x() > milieu; });
        for (const auto& n : arbre)
            if (n.role == QLatin1String("list"))
                liste = n;
        suivant = acc->trouver(QStringLiteral("push button"), QStringLiteral("Suivant >>>"));
        carteDeDepart = carte();
    }

    void cliquerSur(const QString& role, const QString& nom) { serveur.cliquer(acc->trouver(role, nom).zone.center()); }

    // Where the map shows the label of an answered place, bearing its name or number.
    QRect etiquetteSurLaCarte(const QString& texte) const
    {
        for (const auto& n : acc->arbre())
            if (n.role == QLatin1String("label") && n.nom == texte && geo.dessin().contains(n.zone))
                return n.zone;
        throw Echec("no label " + texte.toStdString() + " on the map");
    }

    // The map as the screen shows it once the game has painted it: a mode's map, not the plain one
    // of the start.
    QImage carte() const { return serveur.captureStable(geo.dessin(), carteDeDepart, 20s); }
    QImage carteDeDepart; // the plain map, before any game
};

// The pixel of the map nearest to (x, y) pixels that the test accepts, within `portee` pixels.
std::optional<QPoint> pixelLePlusProche(const QImage& carte, QPoint centre, int portee,
                                        const std::function<bool(QPoint)>& accepte)
{
    std::optional<QPoint> meilleur;
    int distance = std::numeric_limits<int>::max();
    const QRect zone = QRect(centre - QPoint(portee, portee), QSize(2 * portee + 1, 2 * portee + 1)).intersected(carte.rect());
    for (int y = zone.top(); y <= zone.bottom(); ++y)
        for (int x = zone.left(); x <= zone.right(); ++x) {
            const int d = (x - centre.x()) * (x - centre.x()) + (y - centre.y()) * (y - centre.y());
            if (d < distance && accepte(QPoint(x, y))) {
                distance = d;
                meilleur = QPoint(x, y);
            }
        }
    return meilleur;
}

// A press inside a place of that colour, off the labels given (in the map's pixels), on a pixel whose
// neighbours share its colour.
std::optional<QPoint> dansLaCouleur(const QImage& carte, QPoint pres, uint32_t couleur, const std::vector<QRect>& etiquettes = {})
{
    return pixelLePlusProche(carte, pres, std::max(carte.width(), carte.height()), [&](QPoint p) {
        for (const QRect& e : etiquettes)
            if (e.adjusted(-3, -3, 3, 3).contains(p))
                return false;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QPoint q = p + QPoint(dx, dy);
                if (!carte.rect().contains(q) || bgr(carte.pixel(q)) != couleur)
                    return false;
            }
        return true;
    });
}

bool jugeable(uint32_t c) { return !zel::estNeutre(int32_t(c)) && int32_t(c) != zel::CouleurEncadré; }

// Right, then wrong, then both in turn: the first third right, the second wrong, the rest mixed.
bool juste(int q, int n) { return q < n / 3 || (q >= 2 * n / 3 && q % 2 == 0); }

QString attendu(double bonnes, int nbQuestions, int repondues)
{
    const QString pourcent = zel::tauxRéussite(bonnes, repondues - int(bonnes));
    return pourcent == QLatin1String("100%") ? QStringLiteral("200") : zel::formatEntier(bonnes * 200 / nbQuestions);
}

// Ends the game's record prompt with that name, then checks the settings file beside the program.
void inscrire(Session& s, int mode, const QString& nom, const QString& score)
{
    const auto boite = s.serveur.attendreFenetre([](const QString& t) { return t == QStringLiteral("Mise à jour du Score"); },
                                                 30s, QStringLiteral("the record prompt"));
    // ASCII only: xdotool types other letters by remapping a key for the moment, which a program may
    // read before it has learnt the new mapping.
    s.serveur.touche(QStringLiteral("ctrl+a"));
    s.serveur.taper(nom);
    s.serveur.touche(QStringLiteral("Return"));
    s.serveur.attendreDisparition(boite.id, 10s, QStringLiteral("the record prompt to close"));
    const QString section = QString::fromUtf8(ZelGlobal::Mode(mode).section);
    zel::FichierProfil ini;
    attendre([&] {
        ini = zel::lireFichierProfil(s.jeu.fichierIni());
        return !ini.valeur(section, QStringLiteral("Date")).isEmpty();
    }, 10s, QStringLiteral("the record in Zelmoria.ini"));
    EXPECT_EQ(ini.valeur(section, QStringLiteral("Score")), score);
    EXPECT_EQ(ini.valeur(section, QStringLiteral("Nom")), nom);
    EXPECT_EQ(ini.valeur(section, QStringLiteral("Date")), QDate::currentDate().toString(QStringLiteral("dd/MM/yy")));
}

// Modes 1 to 5: each question answered as planned, each wait ended by "Suivant >>>" or the callout.
void jouerJusquAuRecord(Session& s, int mode)
{
    s.cliquerSur(QStringLiteral("radio button"), QString::fromUtf8(ZelGlobal::Mode(mode).option));
    s.cliquerSur(QStringLiteral("push button"), QStringLiteral("Commencer"));
    const std::vector<Lieu> tous = lieux(mode, s.geo);
    const int n = int(tous.size());
    QString question;
    attendre([&] { return (question = s.acc->nom(s.trouver)) != QLatin1String("Trouver"); }, 10s, QStringLiteral("the first question"));

    int bonnes = 0, fausses = 0, finsParLegende = 0;
    std::vector<QRect> etiquettes; // the place labels shown so far: they take presses
    for (int q = 0; q < n; ++q) {
        const QString numero = mode >= 2 && mode <= 4 ? s.acc->nom(s.numDept) : QString();
        const auto lieu = std::find_if(tous.begin(), tous.end(), [&](const Lieu& l) {
            return l.trouver == question && (numero.isEmpty() || l.numero == numero);
        });
        ASSERT_NE(lieu, tous.end()) << "question " << q + 1 << ": no place " << question.toStdString();
        const bool viseJuste = juste(q, n);
        // Another place, far from this one, for a wrong answer.
        const Lieu& autre = *std::max_element(tous.begin(), tous.end(), [&](const Lieu& a, const Lieu& b) {
            return std::hypot(a.x - lieu->x, a.y - lieu->y) < std::hypot(b.x - lieu->x, b.y - lieu->y);
        });
        const Lieu& cible = viseJuste ? *lieu : autre;
        const QImage carte = s.carte();
        const QPoint point = s.geo.ecran(cible.x, cible.y) - s.geo.zone;
        std::optional<QPoint> p;
        if (mode <= 2) {
            p = dansLaCouleur(carte, point, uint32_t(cible.couleur), etiquettes);
        } else if (mode <= 4) {
            // Judged by distance: a pixel near the point that the press does not ignore.
            const int tolerance = mode == 3 ? 16 : 8;
            p = pixelLePlusProche(carte, point, int((tolerance - 2) * s.geo.ratio), [&](QPoint c) { return jugeable(bgr(carte.pixel(c))); });
        } else {
            // On the river's mark, joined to its point along the press's row and column.
            const auto riviere = [&](QPoint d) { return bgr(carte.pixel(d)) == uint32_t(zel::CouleurRivière); };
            // Another river's mark, already answered, bears its disc: its yellow ring is still a mark.
            p = pixelLePlusProche(carte, point, int((viseJuste ? 3 : 15) * s.geo.ratio), [&](QPoint c) {
                if (!viseJuste)
                    return riviere(c);
                for (QPoint d = c; d.x() != point.x(); d.rx() += point.x() > d.x() ? 1 : -1)
                    if (!riviere(d))
                        return false;
                for (QPoint d = c; d.y() != point.y(); d.ry() += point.y() > d.y() ? 1 : -1)
                    if (!riviere(d))
                        return false;
                return riviere(c);
            });
        }
        ASSERT_TRUE(p) << "question " << q + 1 << " (" << question.toStdString() << "): no place to press";
        const QPoint ecran = s.geo.zone + *p;
        s.serveur.cliquer(ecran);
        if (viseJuste) {
            ++bonnes;
        } else {
            ++fausses;
            attendre([&] { return s.acc->actif(s.suivant); }, 10s,
                     QStringLiteral("the wait after the wrong answer to %1").arg(question));
            // The callout lies centred on the press.
            if (q % 2) {
                s.serveur.cliquer(ecran);
                ++finsParLegende;
            } else {
                s.serveur.cliquer(s.acc->zone(s.suivant).center()); // hidden at the start: placed now
            }
        }
        const QString avant = question;
        attendre([&] { return (question = s.acc->nom(s.trouver)) != avant; }, 20s,
                 QStringLiteral("the question after %1").arg(avant));
        ASSERT_EQ(s.acc->nom(s.bonnes), QString::number(bonnes)) << "after " << avant.toStdString();
        ASSERT_EQ(s.acc->nom(s.fausses), QString::number(fausses)) << "after " << avant.toStdString();
        if (mode <= 2)
            etiquettes.push_back(s.etiquetteSurLaCarte(mode == 1 ? lieu->trouver : lieu->numero).translated(-s.geo.zone));
    }
    EXPECT_EQ(question, QStringLiteral("Terminé !"));
    EXPECT_GT(finsParLegende, 0);
    EXPECT_EQ(s.acc->nombreEnfants(s.liste), n);
    inscrire(s, mode, QStringLiteral("Joueur %1").arg(mode), attendu(bonnes, n, n));
}

class PartieEntiere : public testing::TestWithParam<int> {};

TEST_P(PartieEntiere, JoueeAuClavierEtALaSourisJusquAuRecord)
{
    Session s;
    jouerJusquAuRecord(s, GetParam());
}

// A desktop scaled by 2 (as at 200 %): the map drawn at the screen's own pixels, every press judged by
// the screen's pixel under the pointer, the river walks reaching ten of the program's pixels.
TEST(EcranA200Pourcent, RivieresJoueesJusquAuRecord)
{
    Session s({}, QSize(3840, 2160), 192);
    ASSERT_EQ(s.geo.ratio, 2);
    jouerJusquAuRecord(s, ZelGlobal::JeuRivières);
}

std::string nomDuMode(const testing::TestParamInfo<int>& info)
{
    return ZelGlobal::Mode(info.param).section; // the settings file's section: no accent
}

INSTANTIATE_TEST_SUITE_P(Modes, PartieEntiere, testing::Values(1, 2, 3, 4, 5), nomDuMode);

// The fill colour of each department piece, from its picture: how the test knows the piece shown.
std::map<uint32_t, int> couleursDesPieces()
{
    std::map<uint32_t, int> pieces;
    static const QRegularExpression remplissage(QStringLiteral("fill=\"#([0-9a-f]{6})\""));
    for (int i = 1; i <= 97; ++i) {
        QFile f(QStringLiteral(ZEL_RESOURCES "/depts/dept%1.svg").arg(i, 2, 10, QLatin1Char('0')));
        if (!f.open(QIODevice::ReadOnly))
            throw Echec("cannot read " + f.fileName().toStdString());
        const QString svg = QString::fromUtf8(f.readAll());
        for (auto it = remplissage.globalMatch(svg); it.hasNext();) {
            const uint rgb = it.next().captured(1).toUInt(nullptr, 16);
            if (rgb != 0x141515) {
                pieces[bgr(rgb)] = i;
                break;
            }
        }
    }
    return pieces;
}

// The piece waiting in the map's corner: the colour that covers most of the corner.
int pieceAuCoin(const Session& s, const std::map<uint32_t, int>& pieces)
{
    const int cote = int(1815 * s.geo.echelle / 15 * s.geo.ratio) + 2;
    const QImage coin = s.serveur.capture(QRect(s.geo.zone, QSize(cote, cote)));
    QHash<uint32_t, int> nombres;
    for (int y = 0; y < coin.height(); ++y)
        for (int x = 0; x < coin.width(); ++x)
            ++nombres[bgr(coin.pixel(x, y))];
    int piece = 0, plus = 0;
    for (auto it = nombres.begin(); it != nombres.end(); ++it)
        if (it.value() > plus && pieces.count(it.key())) {
            plus = it.value();
            piece = pieces.at(it.key());
        }
    return piece; // the smallest departments show only a few pixels at the map's scale
}

TEST(PartieEntiere, PuzzleJoueJusquAuRecord)
{
    Session s;
    s.cliquerSur(QStringLiteral("radio button"), QStringLiteral("Nouvelles Régions"));
    s.cliquerSur(QStringLiteral("push button"), QStringLiteral("Commencer"));
    const std::vector<Lieu> tous = lieux(6, s.geo);
    const auto pieces = couleursDesPieces();
    for (const Lieu& l : tous)
        ASSERT_EQ(pieces.count(uint32_t(l.couleur)), 0u) << "a piece has the colour of a region";
    const int reponsesPrevues = int(tous.size()) - 1; // one piece, Corsica as a whole, is passed over
    int bonnes = 0, fausses = 0, piece = 0, q = 0;
    // The map as the game starts: the pieces placed later cover it on the screen, but take no presses,
    // which reach the map under them.
    const QImage carte = s.carte();
    for (;; ++q) {
        const int avant = piece;
        attendre([&] {
            piece = pieceAuCoin(s, pieces);
            return (piece && piece != avant) || s.acc->nom(s.trouver) == QStringLiteral("Terminé !");
        }, 20s, QStringLiteral("the piece after piece %1").arg(avant));
        if (s.acc->nom(s.trouver) == QStringLiteral("Terminé !"))
            break;
        ASSERT_LT(q, int(tous.size())) << "more pieces than the puzzle has";
        const bool viseJuste = juste(q, reponsesPrevues);
        const double region = tous[size_t(piece - 1)].couleur;
        const auto autre = std::find_if(tous.begin(), tous.end(), [&](const Lieu& l) { return l.couleur != region; });
        const std::optional<QPoint> p = dansLaCouleur(carte, s.geo.ecran(tous[size_t(piece - 1)].x, tous[size_t(piece - 1)].y) - s.geo.zone,
                                                      uint32_t(viseJuste ? region : autre->couleur));
        ASSERT_TRUE(p) << "piece " << piece << ": no place to press";
        s.serveur.cliquer(s.geo.zone + *p);
        (viseJuste ? bonnes : fausses) += 1;
        // The piece flies to its place, holding the window; the counts show once it has landed.
        attendre([&] {
            return s.acc->nom(s.bonnes) == QString::number(bonnes) && s.acc->nom(s.fausses) == QString::number(fausses);
        }, 20s, QStringLiteral("the answer for piece %1").arg(piece));
    }
    EXPECT_EQ(q, reponsesPrevues);
    EXPECT_EQ(s.acc->nombreEnfants(s.liste), q);
    inscrire(s, 6, QStringLiteral("Joueur 6"), attendu(bonnes, int(tous.size()), q));
}

const QByteArray IniDeDepart = QByteArray("[Regions]\r\nScore=150\r\nNom=Zo\xE9\r\nDate=01/02/24\r\n"
                                          "; kept as it stands\r\n[Rivieres]\r\nScore=20\r\nNom=Max\r\nDate=03/04/25\r\n");

TEST(FenetreScores, OuverteMontreLesScoresDuFichierEtSeFerme)
{
    Session s(IniDeDepart);
    // "Scores" as it looks idle, the pointer elsewhere.
    const QRect bouton = s.acc->zone(s.acc->trouver(QStringLiteral("push button"), QStringLiteral("Scores")));
    const QPoint ailleurs = s.fenetre.zone.center();
    s.serveur.xdotool({QStringLiteral("mousemove"), QString::number(ailleurs.x()), QString::number(ailleurs.y())});
    const QImage auRepos = s.serveur.captureStable(bouton, QImage(), 10s);
    s.cliquerSur(QStringLiteral("push button"), QStringLiteral("Scores"));
    const auto scores = s.serveur.attendreFenetre([](const QString& t) { return t == QLatin1String("A propos de Zelmoria"); },
                                                  20s, QStringLiteral("the score window"));
    // The window is modal and placed a quarter of the free height below the top, centred across.
    EXPECT_NEAR(scores.zone.center().x(), 960, 8);
    QStringList textes;
    for (const auto& n : s.acc->arbre())
        textes << n.nom;
    for (const char* t : {"150", "Zoé", "01/02/24", "20", "Max", "03/04/25", "Personne", "Version 2.0"})
        EXPECT_TRUE(textes.contains(QString::fromUtf8(t))) << t;
    s.serveur.cliquer(s.fenetre.zone.center()); // the main window takes no input meanwhile
    ASSERT_TRUE(s.serveur.fenetre([](const QString& t) { return t == QLatin1String("A propos de Zelmoria"); }));
    s.cliquerSur(QStringLiteral("push button"), QStringLiteral("Fermer"));
    s.serveur.attendreDisparition(scores.id, 10s, QStringLiteral("the score window to close"));
    EXPECT_TRUE(s.jeu.processus().enCours());
    // The pointer gone from "Scores", the button is drawn idle again, as before its first opening.
    s.serveur.xdotool({QStringLiteral("mousemove"), QString::number(ailleurs.x()), QString::number(ailleurs.y())});
    QImage image;
    for (int i = 0; i < 250 && image != auRepos; ++i) {
        std::this_thread::sleep_for(20ms);
        image = s.serveur.capture(bouton);
    }
    EXPECT_TRUE(image == auRepos) << "\"Scores\" does not look idle after \"Fermer\" with the pointer elsewhere";
    s.cliquerSur(QStringLiteral("push button"), QStringLiteral("Quitter"));
    EXPECT_EQ(s.jeu.processus().attendreFin(10s), 0);
}

TEST(FermetureFenetre, PendantUneAttenteFinitLeProgrammeSansToucherAuxScores)
{
    Session s(IniDeDepart);
    s.cliquerSur(QStringLiteral("radio button"), QStringLiteral("Départements"));
    s.cliquerSur(QStringLiteral("push button"), QStringLiteral("Commencer"));
    QString question;
    attendre([&] { return (question = s.acc->nom(s.trouver)) != QLatin1String("Trouver"); }, 10s, QStringLiteral("the first question"));
    const std::vector<Lieu> tous = lieux(2, s.geo);
    const auto autre = std::find_if(tous.begin(), tous.end(), [&](const Lieu& l) { return l.trouver != question; });
    const auto p = dansLaCouleur(s.carte(), s.geo.ecran(autre->x, autre->y) - s.geo.zone, uint32_t(autre->couleur));
    ASSERT_TRUE(p);
    s.serveur.cliquer(s.geo.zone + *p);
    attendre([&] { return s.acc->actif(s.suivant); }, 10s, QStringLiteral("the wait for the player"));
    s.serveur.demanderFermeture(s.fenetre.id);
    const std::optional<int> fin = s.jeu.processus().attendreFin(10s);
    ASSERT_TRUE(fin) << "the program still runs after its window was closed during a wait";
    EXPECT_EQ(*fin, 0) << s.jeu.erreurs().toStdString();
    QFile f(s.jeu.fichierIni());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), IniDeDepart);
}

TEST(DonneesCassees, LeProgrammeLeDitEtFinitEnEchec)
{
    Serveur serveur(QSize(1920, 1080), true);
    Jeu jeu(serveur, Programme);
    QFile f(jeu.donnees(QStringLiteral("Pref-N.ZMDX")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QList<QByteArray> lignes = f.readAll().split('\n');
    f.close();
    QList<QByteArray> champs = lignes[11].split(',');
    champs[4] = "4x2"; // record 12, field 5: its Y
    lignes[11] = champs.join(',');
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(lignes.join('\n'));
    f.close();

    jeu.demarrer();
    serveur.attendreFenetre([](const QString& t) { return t == QLatin1String("Zelmoria"); }, 20s,
                            QStringLiteral("the error message box"));
    EXPECT_FALSE(serveur.fenetre(estFenetrePrincipale)) << "the main window showed despite the broken file";
    const Accessible acc = Accessible::attendreApplication(serveur, QStringLiteral("Zelmoria"), 20s);
    serveur.cliquer(acc.trouver(QStringLiteral("push button"), QStringLiteral("OK")).zone.center());
    const std::optional<int> fin = jeu.processus().attendreFin(10s);
    ASSERT_TRUE(fin) << "the program did not end after its error";
    EXPECT_NE(*fin, 0);
    EXPECT_TRUE(jeu.erreurs().contains(QStringLiteral("Pref-N.ZMDX, ligne 12, enregistrement 12, champ 5 (Y)")))
        << jeu.erreurs().toStdString();
    EXPECT_FALSE(QFile::exists(jeu.fichierIni()));
}

} // namespace

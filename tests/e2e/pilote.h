#pragma once
// Driving the built game from outside its process, as a person meets it: a private X server (Xvfb),
// real X input through xdotool, the screen read back through the X server, and, for the end-to-end
// tests, the window's texts read through the desktop's accessibility bus (AT-SPI), as a screen
// reader reads them. Nothing of this reaches inside the program.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct xcb_connection_t;
class QDBusConnection;

namespace pilote {

using namespace std::chrono_literals;
using Duree = std::chrono::milliseconds;

struct Echec : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Waits until the condition holds, checking it every few milliseconds, for at most the given time;
// fails naming what it waited for (and, when given, what stood instead).
void attendre(const std::function<bool()>& condition, Duree delai, const QString& quoi,
              const std::function<QString()>& etat = {});

// A child process, ended (by its own id) when it goes out of scope.
class Processus {
public:
    Processus() = default;
    // fdSortie: a descriptor of ours given to the child as its descriptor 3 (Xvfb's -displayfd,
    // dbus-daemon's --print-address).
    static Processus lancer(const QStringList& arguments, const QStringList& environnement,
                            const QString& fichierSortie = {}, const QString& fichierErreurs = {}, int fdSortie = -1);
    Processus(Processus&& p) noexcept;
    Processus& operator=(Processus&& p) noexcept;
    ~Processus();

    int pid() const { return pid_; }
    bool enCours();
    // The exit status, once the process has ended within the delay (-signal for a signal).
    std::optional<int> attendreFin(Duree delai);
    void terminer();

private:
    int pid_ = -1;
    std::optional<int> statut_;
};

// A private X server of the given size, in a temporary folder that serves as home and run-time
// folder too, so that nothing of the user's desktop is read or written. With accessibility, it also
// has a session bus of its own whose accessibility bus the programs started there join. Its desktop
// scales by dpi / 96 as a desktop set to that many dots per inch does (Xft.dpi: 192 at 200 %), so that
// Qt draws the programs started there at that device pixel ratio.
class Serveur {
public:
    explicit Serveur(QSize ecran = QSize(1920, 1080), bool accessibilite = false, int dpi = 96);
    ~Serveur();
    Serveur(const Serveur&) = delete;
    Serveur& operator=(const Serveur&) = delete;

    QString dossier() const;
    QString affichage() const { return affichage_; }
    QSize ecran() const { return ecran_; }
    // The device pixel ratio of the programs started here: the screen's pixels per pixel of theirs.
    double ratio() const { return ratio_; }
    // The environment for a program on this server: the platform xcb, this display, the folder.
    QStringList environnement() const;
    xcb_connection_t* x() const { return x_; }
    // The accessibility bus (only with accessibilite).
    QDBusConnection& a11y() const;

    // Top-level windows that are shown, with their titles.
    struct Fenetre {
        uint32_t id = 0;
        QString titre;
        QRect zone; // the client area on the screen
    };
    std::vector<Fenetre> fenetres() const;
    std::optional<Fenetre> fenetre(const std::function<bool(const QString&)>& titre) const;
    Fenetre attendreFenetre(const std::function<bool(const QString&)>& titre, Duree delai, const QString& quoi) const;
    void attendreDisparition(uint32_t id, Duree delai, const QString& quoi) const;
    // What the screen shows in that rectangle, as RGB32.
    QImage capture(const QRect& r) const;
    // The same once it has settled (two looks a moment apart agree) and differs from `autre`: what a
    // program shows after it has painted a change.
    QImage captureStable(const QRect& r, const QImage& autre, Duree delai) const;
    // Asks the window to close, as a window manager does when its close button is pressed.
    void demanderFermeture(uint32_t id) const;

    // Real input, through xdotool.
    void xdotool(const QStringList& commandes) const;
    void cliquer(QPoint p) const;
    void taper(const QString& texte) const;
    void touche(const QString& nom) const;

private:
    struct Prive;
    std::unique_ptr<Prive> d;
    QString affichage_;
    QSize ecran_;
    double ratio_ = 1;
    xcb_connection_t* x_ = nullptr;
};

// The game's window on the screen, and its map placed as the start-up places it for that window
// (twips of 1/15 of the program's pixel at 96 dots per inch, no frame: no window manager runs). On a
// scaled desktop the program's pixel is `ratio` pixels of the screen: everything here but `carte` is
// in the screen's pixels.
struct Geometrie {
    QRect client;       // the client area on the screen
    QRect carte;        // the map's outer box, in the client area, in the program's pixels
    QPoint zone;        // the map's drawing area, top-left, on the screen
    double ratio = 1;   // the screen's pixels per pixel of the program
    QRect dessin() const { return QRect(zone, (carte.size() - QSize(4, 4)) * ratio); } // the whole drawing area
    double echelle = 0; // Échelle
    static Geometrie depuisClient(const QRect& client, double ratio = 1);
    // The place's point (design twips of a data file) as the loader scales it, in twips of the map.
    int mettreALEchelle(int twipsDessin) const;
    // The screen pixel under a map position in twips.
    QPoint ecran(int xTwips, int yTwips) const;
    // The screen point of a control of the left column, from its design place in twips.
    QPoint controle(double left, double top, double width, double height) const;
};

// A copy of the built program's folder (the program and its six place data files) in the server's
// folder, started there; its standard error is kept.
class Jeu {
public:
    Jeu(const Serveur& serveur, const QString& programme, const QString& sousDossier = QStringLiteral("jeu"));
    QString dossier() const { return dossier_; }
    QString fichierIni() const { return dossier_ + QStringLiteral("/Zelmoria.ini"); }
    QString donnees(const QString& nom) const { return dossier_ + QLatin1Char('/') + nom; }
    void demarrer(const QStringList& environnementEnPlus = {});
    Processus& processus() { return processus_; }
    QString erreurs() const;
    // Waits for the main window shown and returns it; the geometry of the map follows from it.
    Serveur::Fenetre attendreFenetrePrincipale(Duree delai = 20s);

private:
    const Serveur& serveur_;
    QString dossier_;
    Processus processus_;
};

bool estFenetrePrincipale(const QString& titre);

// A program's accessible objects (AT-SPI) on the server's accessibility bus.
class Accessible {
public:
    struct Noeud {
        QString bus, chemin, role, nom;
        QRect zone; // on the screen, in its pixels
    };
    // The application of that name, once it has joined the bus.
    static Accessible attendreApplication(const Serveur& serveur, const QString& nom, Duree delai);
    // Every object below the application, depth first.
    std::vector<Noeud> arbre() const;
    // The first object of that role and name; fails naming it when there is none.
    Noeud trouver(const QString& role, const QString& nom) const;
    QString nom(const Noeud& n) const;
    bool actif(const Noeud& n) const;   // enabled
    bool visible(const Noeud& n) const; // showing
    QRect zone(const Noeud& n) const;
    int nombreEnfants(const Noeud& n) const;
    std::vector<Noeud> enfants(const Noeud& n) const;

private:
    Accessible(QDBusConnection& bus, QString nomBus, QString chemin);
    QDBusConnection* bus_ = nullptr;
    Noeud racine_;
    double ratio_ = 1; // the screen's pixels per pixel of the program
};

} // namespace pilote

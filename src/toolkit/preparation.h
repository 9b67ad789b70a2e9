#pragma once
// Maps drawn once and kept small, and drawn ahead on another thread while the player chooses: a map
// takes a tenth of a second or more to draw, and a game's start or the complete map must show at once.
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>
#include "toolkit/picturebox.h"

namespace tk {

// The colours of an image of one byte a pixel, each given its place as it first comes. A map and
// what the game draws on it use a few dozen colours: a quarter of the memory of four bytes a pixel,
// and every colour kept exactly.
class Couleurs {
public:
    Couleurs() = default;
    explicit Couleurs(const QList<QRgb>& table);
    // The colour's place (its alpha ignored), given it if it is new; -1 past 256 colours.
    int indice(QRgb c);
    const QList<QRgb>& table() const { return table_; }

private:
    QList<QRgb> table_;
    QHash<QRgb, uchar> indices_;
};

// An image of at most 256 colours kept as runs of one colour along each row: a map of a few dozen
// flat colours takes some twenty times less than its pixels at one byte each. Its rows come back
// exactly, whole or in part.
class ImageCompacte {
public:
    explicit ImageCompacte(int largeur = 0) : largeur_(largeur) {}

    // Appends the first `lignes` rows of an image of four bytes a pixel as the next rows. False when
    // that would take more than 256 colours (the image is then unusable).
    bool ajouter(const QImage& rgb32, int lignes);
    // Once every row is added: keeps only what is needed to read it back.
    void finir();
    // An image of one byte a pixel, whole.
    static ImageCompacte depuis(const QImage& indexee);
    // This one with rows y0 .. y1 - 1 taken again from `indexee` (of its size, whose colour table
    // holds this one's colours at the same places): only those rows are encoded again.
    ImageCompacte avecLignes(const QImage& indexee, int y0, int y1) const;

    int largeur() const { return largeur_; }
    int hauteur() const { return static_cast<int>(debuts_.size()); }
    const QList<QRgb>& table() const { return table_; }
    // The whole image at one byte a pixel, written into `vers` when it is of that size, one byte a
    // pixel and not shared (its memory, already in use, costs nothing more to fill), else made anew.
    QImage image() const;
    void ecrireDans(QImage& vers) const;
    // Rows y0 .. y0 + n - 1 at one byte a pixel, into `vers`, whose rows are `pas` bytes apart.
    void decoder(int y0, int n, uchar* vers, qsizetype pas) const;
    // Columns x0 .. x0 + l - 1 of those rows in their colours, into `vers`, whose rows are `pas`
    // pixels apart.
    void decoder(int y0, int n, int x0, int l, QRgb* vers, qsizetype pas) const;
    // The bytes it holds.
    qsizetype octets() const { return runs_.size() + static_cast<qsizetype>(debuts_.size() * sizeof(qint32)); }

private:
    void ajouterRun(uchar indice, int longueur);
    // Appends one row as runs of equal pixels, each run's place in the table given by indice(pixel);
    // false when that is -1 (more than 256 colours).
    template <typename Pixel, typename Indice>
    bool ajouterLigne(const Pixel* ligne, Indice indice);

    int largeur_;
    QByteArray runs_;           // each run: its colour's index, then its length in groups of 7 bits, low first
    std::vector<qint32> debuts_; // where each row's runs begin
    QList<QRgb> table_;
    Couleurs couleurs_; // while rows are added
};

// One thread that draws pictures ahead of their showing, in the order asked, the latest asked to
// the front first. What it has drawn is kept with the picture (Picture::dessin), and the window's
// thread takes it from there, waits for a drawing under way, or draws itself what was not begun.
// Nothing it does is seen: a picture drawn here is the picture drawn on the window's thread, pixel
// for pixel. Stopped and joined when it goes, a drawing under way given up between two bands.
class Preparateur {
public:
    Preparateur();
    ~Preparateur();
    Preparateur(const Preparateur&) = delete;
    Preparateur& operator=(const Preparateur&) = delete;

    // Reads the picture's shapes (a picture read from a file).
    void lire(const Picture& p);
    // Draws the picture for a box of that look, after what waits (unless it waits already) and in
    // little memory; or, asked `devant`, before everything that waits and quickly (it will soon be
    // awaited).
    void dessiner(const Picture& p, const Picture::Cle& cle, bool devant = false);
    // Waits until everything asked is done (tests).
    void attendre();

private:
    struct Travail {
        Picture picture;
        Picture::Cle cle;
        bool lireSeulement = false;
        bool devant = false;
    };
    void boucle();

    std::mutex verrou_;
    std::condition_variable signal_;
    std::deque<Travail> travaux_;
    bool occupe_ = false;
    std::atomic_bool arret_ = false;
    std::thread fil_;
};

} // namespace tk

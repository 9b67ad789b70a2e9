#pragma once
// A drawing surface with a persistent image: what is drawn on it stays until it is cleared or a new
// picture is set, and the colour of any pixel can be read back exactly. Coordinates are twips of the
// drawing area inside the border.
#include <QImage>
#include <QPointF>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include "toolkit/vectorpicture.h"

namespace tk {

class ImageCompacte;

// What a box can show: a vector picture, drawn to fill the box, or a raster image, stretched without
// smoothing. Either way every colour reaches the screen unchanged.
class Picture {
public:
    Picture() = default;
    Picture(const VectorPicture& v);
    Picture(const QImage& i) : image_(i) {}
    // A vector picture read from a file (or resource) the first time it is drawn, so that holders
    // that are never shown cost nothing at start-up. A file that cannot be read is a run-time error.
    static Picture fichier(const QString& chemin);

    // An image of one byte a pixel kept as runs of one colour (a map's backup): a twentieth of its
    // bytes. An image of four bytes a pixel is kept as it is.
    static Picture compacte(const QImage& image);
    // The same from a kept picture of it taken earlier, of which only rows y0 .. y1 - 1 differ.
    static Picture compacte(const QImage& image, const Picture& avant, int y0, int y1);

    bool isNull() const { return !source_ && !compacte_ && image_.isNull(); }
    bool estVectoriel() const { return static_cast<bool>(source_); }
    // Whether two pictures are copies of one.
    bool meme(const Picture& p) const
    {
        return source_ == p.source_ && compacte_ == p.compacte_ && image_.cacheKey() == p.image_.cacheKey();
    }
    VectorPicture vecteur() const;
    // For a picture read from a file: lets go of its shapes, to be read again if drawn again.
    void liberer() const;
    // A raster picture's image (a kept one's too), and its size.
    QImage raster() const;
    QSize tailleRaster() const;
    // Writes a raster picture's image into `vers`, reusing its pixels when it is of that size, one
    // byte a pixel and not shared; otherwise `vers` becomes the image.
    void ecrireDans(QImage& vers) const;
    // The picture at the given size in logical pixels, with that device pixel ratio.
    QImage rendu(const QSize& pixelsLogiques, qreal ratio) const;

    // What decides the pixels of a vector picture in a box: its drawing area, the device pixel
    // ratio, the scale of the picture (0: stretched), the screen's twips per pixel and the box's
    // background.
    struct Cle {
        QSize taille;
        qreal ratio = 1;
        double echelle = 0;
        double twipsX = 15, twipsY = 15;
        QRgb fondBoite = 0;
        bool operator==(const Cle&) const = default;
    };
    // A vector picture drawn once for a box of that look and kept, at about a twentieth of its bytes.
    struct Dessin;
    // For a vector picture, the drawing for that look: kept, or under way on another thread (waited
    // for), or drawn here (quickly: it is awaited).
    std::shared_ptr<const Dessin> dessin(const Cle& cle) const;
    // The same if kept or under way; null otherwise.
    std::shared_ptr<const Dessin> dessinPret(const Cle& cle) const;
    // On another thread: reads the shapes, or draws and keeps the drawing unless it is kept or
    // under way already, given up when `arret` is set; presse: soon awaited, drawn quickly rather
    // than in little memory. Never fails: a fault is told on the window's thread.
    void lireIci() const;
    void preparer(const Cle& cle, const std::atomic_bool& arret, bool presse = false) const;
    // How many drawings of it were begun, on any thread, finished or given up (tests: a map asked for
    // while it is drawn is waited for, not drawn again).
    int tracésCommencés() const;

private:
    struct Source;
    std::shared_ptr<Source> source_;
    std::shared_ptr<const ImageCompacte> compacte_;
    QImage image_;
};

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    // A fixed single border with a sunken 3-D look, 2 pixels wide; without it the area is the whole box.
    void setBordure(bool avec);
    bool bordure() const { return bordure_ > 0; }

    // Where the drawing area begins, inside the border: what lies on the box is placed from there.
    QPoint origine() const { return QPoint(bordure_, bordure_); }

    // The drawing area in twips.
    double largeurInterieure() const;
    double hauteurInterieure() const;

    // Vector pictures are drawn at this many twips of the box per unit of their frame, from the
    // top-left corner; 0 (the default) stretches them to fill the drawing area.
    void setEchelleImage(double echelle);
    void setPicture(const Picture& p);
    const Picture& picture() const { return picture_; }
    // The look that a vector picture is drawn for in this box, as it stands.
    Picture::Cle cle() const;
    // The persistent image, everything drawn included, as a picture for another box.
    Picture image();
    // The same kept as runs of one colour (Picture::compacte): made from the last one taken, or from
    // the kept picture that the surface was made from, only the rows drawn on since encoded again.
    Picture instantane();

    // Colour (0x00BBGGRR) of the persistent image at (x, y): of its pixel under the middle of the twip
    // that begins there; -1 outside the drawing area.
    int32_t Point(double x, double y);

    void Line(double x1, double y1, double x2, double y2, uint32_t couleur);
    // A box filled with its colour, from (x1, y1), or from the current point, to (x2, y2).
    void Box(double x1, double y1, double x2, double y2, uint32_t couleur);
    void BoxDepuisPointCourant(double x2, double y2, uint32_t couleur);
    // Outline in the colour at the line width; inside filled with FillColor when FillStyle is solid.
    void Circle(double x, double y, double rayon, uint32_t couleur);
    void Cls();
    void Refresh();

    // Whether presses are reported. Unlike a disabled widget, the box and what lies on it keep their look.
    void setActif(bool actif) { actif_ = actif; }
    bool actif() const { return actif_; }

    int DrawWidth = 1;        // pixels
    uint32_t FillColor = 0;
    bool FillStyleSolid = false;
    QPointF pointCourant() const { return courant_; }

signals:
    // Bouton: 1 left, 2 right, 4 middle; shift: 1 Shift, 2 Ctrl, 4 Alt; x, y in twips.
    void pression(int bouton, int shift, double x, double y);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    QRect zone() const;
    QImage& surface();
    // touche: what the drawing can reach, in the box's pixels.
    void dessiner(const QRectF& touche, const std::function<void(QPainter&)>& f);
    QPointF versPixels(double x, double y) const;
    // Paints the region (of the drawing area z, in the box's pixels) from an image of `pixels` device
    // pixels at that ratio, whose rows `lire` gives at four bytes a pixel: lire(first row, rows, first
    // column, columns, where, pixels from row to row), in the image's pixels.
    using FonctionLignes = std::function<void(int, int, int, int, QRgb*, qsizetype)>;
    static void peindreLignes(QPainter& p, const QRegion& region, const QRect& z, const QSize& pixels, qreal ratio,
                              const FonctionLignes& lire);

    int bordure_ = 0;
    bool actif_ = true;
    Picture picture_;
    double echelleImage_ = 0;
    QImage image_;
    bool imageAJour_ = false;
    // A kept picture equal to the surface but for rows debutSale_ .. finSale_ - 1 (device pixels),
    // drawn on since; null when none is known.
    Picture instantane_;
    int debutSale_ = 0, finSale_ = 0;
    double twipsParPixelImageX_ = 15; // of the surface's device pixels
    double twipsParPixelImageY_ = 15;
    QPointF courant_;
};

} // namespace tk

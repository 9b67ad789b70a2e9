#pragma once
// A drawing surface with a persistent image: what is drawn on it stays until it is cleared or a new
// picture is set, and the colour of any pixel can be read back exactly. Coordinates are twips of the
// drawing area inside the border.
#include <QImage>
#include <QPointF>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include "toolkit/vectorpicture.h"

namespace tk {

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

    bool isNull() const { return !source_ && image_.isNull(); }
    bool estVectoriel() const { return static_cast<bool>(source_); }
    const VectorPicture& vecteur() const;
    // For a picture read from a file: starts reading it on another thread, so that its first drawing
    // finds it read (or waits for the rest).
    void lireEnAvance() const;
    // For a picture read from a file: lets go of what was read, to be read again if drawn again.
    void liberer() const;
    const QImage& raster() const { return image_; }
    // The picture at the given size in logical pixels, with that device pixel ratio.
    QImage rendu(const QSize& pixelsLogiques, qreal ratio) const;

private:
    struct Source;
    std::shared_ptr<Source> source_;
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
    // The persistent image, everything drawn included, as a picture for another box.
    Picture image();

    // Colour (0x00BBGGRR) of the persistent image at (x, y); -1 outside the drawing area.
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
    QRectF cadreVecteur(const QSize& taille) const;
    QImage rendreIndexee(const QSize& taille, qreal ratio) const;
    // The colour behind what a vector picture leaves bare: its own bottom-right corner for a scaled
    // picture (the box's leftover edge too), the box's background for a stretched one.
    QColor fondVecteur(const QSize& taille, qreal ratio) const;
    // expose: the part to draw, in the box's coordinates; null for the whole drawing area.
    void dessinerVecteur(QPainter& p, const QRect& zone, const QColor& fond, const QRect& expose = {}) const;

    int bordure_ = 0;
    bool actif_ = true;
    Picture picture_;
    double echelleImage_ = 0;
    QImage image_;
    bool imageAJour_ = false;
    double twipsParPixelImageX_ = 15; // of the surface's device pixels
    double twipsParPixelImageY_ = 15;
    QPointF courant_;
};

} // namespace tk

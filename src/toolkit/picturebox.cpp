#include "toolkit/picturebox.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include "shared/erreurs.h"
#include "toolkit/twips.h"

namespace tk {

struct Picture::Source {
    QString chemin;
    VectorPicture vecteur;
    bool lu = false;
};

Picture::Picture(const VectorPicture& v) : source_(std::make_shared<Source>())
{
    source_->vecteur = v;
    source_->lu = true;
}

Picture Picture::fichier(const QString& chemin)
{
    Picture p;
    p.source_ = std::make_shared<Source>();
    p.source_->chemin = chemin;
    return p;
}

const VectorPicture& Picture::vecteur() const
{
    static const VectorPicture vide;
    if (!source_)
        return vide;
    if (!source_->lu) {
        QString erreur;
        source_->vecteur = VectorPicture::load(source_->chemin, &erreur);
        source_->lu = true;
        if (source_->vecteur.isNull())
            zel::erreur(("Image illisible : " + (erreur.isEmpty() ? source_->chemin : erreur)).toStdString());
    }
    return source_->vecteur;
}

QImage Picture::rendu(const QSize& pixels, qreal ratio) const
{
    const QSize device(qMax(1, qRound(pixels.width() * ratio)), qMax(1, qRound(pixels.height() * ratio)));
    QImage resultat;
    if (source_) {
        resultat = vecteur().rasterize(pixels, ratio);
    } else if (!image_.isNull()) {
        resultat = image_.size() == device ? image_
                                           : image_.scaled(device, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    } else {
        resultat = QImage(device, QImage::Format_ARGB32_Premultiplied);
        resultat.fill(Qt::transparent);
    }
    resultat.setDevicePixelRatio(ratio);
    return resultat;
}

PictureBox::PictureBox(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::setBordure(bool avec)
{
    bordure_ = avec ? 2 : 0;
    imageAJour_ = false;
    update();
}

QRect PictureBox::zone() const
{
    return rect().adjusted(bordure_, bordure_, -bordure_, -bordure_);
}

double PictureBox::largeurInterieure() const { return enTwipsX(qMax(0, zone().width())); }
double PictureBox::hauteurInterieure() const { return enTwipsY(qMax(0, zone().height())); }

void PictureBox::setEchelleImage(double echelle)
{
    echelleImage_ = echelle;
    imageAJour_ = false;
    update();
}

void PictureBox::setPicture(const Picture& p)
{
    picture_ = p;
    imageAJour_ = false; // drawn again lazily at the box's size: a hidden holder never pays for it
    image_ = QImage();
    update();
}

QImage& PictureBox::surface()
{
    if (!imageAJour_) {
        image_ = QImage(); // the old surface goes before the new one is made: never two at once
        const QSize taille(qMax(1, zone().width()), qMax(1, zone().height()));
        const qreal ratio = devicePixelRatioF();
        const QSize pixels = taille * ratio;
        if (picture_.estVectoriel()) {
            image_ = QImage(pixels, QImage::Format_RGB32);
            image_.setDevicePixelRatio(ratio);
            QPainter p(&image_);
            dessinerVecteur(p, QRect(QPoint(0, 0), taille), ratio);
        } else if (!picture_.isNull() && picture_.raster().size() == pixels
                   && picture_.raster().format() == QImage::Format_RGB32) {
            image_ = picture_.raster(); // shared until drawn on: a backup costs nothing until then
            image_.setDevicePixelRatio(ratio);
        } else {
            image_ = QImage(pixels, QImage::Format_RGB32);
            image_.setDevicePixelRatio(ratio);
            image_.fill(palette().color(QPalette::Window));
            if (!picture_.isNull()) {
                QPainter p(&image_);
                p.setRenderHint(QPainter::SmoothPixmapTransform, false);
                p.drawImage(QPoint(0, 0), picture_.rendu(taille, ratio));
            }
        }
        imageAJour_ = true;
        // Twips to device pixels, kept with the image so that a pixel read asks the screen nothing.
        twipsParPixelImageX_ = twipsParPixelX() / ratio;
        twipsParPixelImageY_ = twipsParPixelY() / ratio;
    }
    return image_;
}

QRectF PictureBox::cadreVecteur(const QSize& taille) const
{
    if (echelleImage_ <= 0)
        return QRectF(QPointF(0, 0), QSizeF(taille));
    // The frame at the given scale from the top-left corner, so that a point of the frame lands
    // exactly where the scaled coordinates put it.
    const QSizeF cadre = picture_.vecteur().frameSize() * echelleImage_;
    return QRectF(0, 0, qMax(1, enPixelsX(cadre.width())), qMax(1, enPixelsY(cadre.height())));
}

QColor PictureBox::fondVecteur(const QRectF& cadre, qreal ratio) const
{
    if (echelleImage_ <= 0)
        return palette().color(QPalette::Window);
    // The colour of the frame's bottom-right pixel, drawn alone as the whole picture would draw it.
    QImage coin(1, 1, QImage::Format_ARGB32_Premultiplied);
    coin.fill(Qt::transparent);
    {
        QPainter p(&coin);
        p.translate(1 - qRound(cadre.width() * ratio), 1 - qRound(cadre.height() * ratio));
        p.scale(ratio, ratio);
        p.setClipRect(cadre);
        picture_.vecteur().render(p, cadre);
    }
    const QColor c = QColor::fromRgba(coin.pixel(0, 0));
    return c.alpha() == 255 ? c : QColor(Qt::black);
}

void PictureBox::dessinerVecteur(QPainter& p, const QRect& z, qreal ratio) const
{
    // What the picture leaves bare takes the colour behind it: the picture's own bottom-right corner
    // for a scaled picture (the box's leftover edge too), the box's background for a stretched one.
    // The screen and the surface are drawn by this one sequence, so that they agree pixel for pixel.
    const QRectF cadre = cadreVecteur(z.size());
    p.save();
    p.fillRect(z, fondVecteur(cadre, ratio));
    p.setClipRect(z);
    p.translate(z.topLeft());
    p.setClipRect(cadre, Qt::IntersectClip); // nothing past the frame
    picture_.vecteur().render(p, cadre);
    p.restore();
}

Picture PictureBox::image()
{
    return Picture(surface());
}

QPointF PictureBox::versPixels(double x, double y) const
{
    return QPointF(x / twipsParPixelX(), y / twipsParPixelY());
}

int32_t PictureBox::Point(double x, double y)
{
    const QImage& img = surface();
    const double px = std::floor(x / twipsParPixelImageX_);
    const double py = std::floor(y / twipsParPixelImageY_);
    if (!(px >= 0 && py >= 0 && px < img.width() && py < img.height()))
        return -1;
    // The surface is always RGB32: one read in place, no copy, no conversion.
    const QRgb p = reinterpret_cast<const QRgb*>(img.constScanLine(static_cast<int>(py)))[static_cast<int>(px)];
    return static_cast<int32_t>(qRed(p) | qGreen(p) << 8 | qBlue(p) << 16);
}

void PictureBox::dessiner(const std::function<void(QPainter&)>& f)
{
    QImage& img = surface();
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, false);
        f(p);
    }
    update();
}

void PictureBox::Line(double x1, double y1, double x2, double y2, uint32_t c)
{
    dessiner([&](QPainter& p) {
        QPen stylo(couleur(c), DrawWidth);
        stylo.setCapStyle(Qt::RoundCap);
        p.setPen(stylo);
        p.drawLine(versPixels(x1, y1), versPixels(x2, y2));
    });
    courant_ = QPointF(x2, y2);
}

void PictureBox::Box(double x1, double y1, double x2, double y2, uint32_t c)
{
    dessiner([&](QPainter& p) {
        const QPointF a = versPixels(x1, y1), b = versPixels(x2, y2);
        // The pixels from the nearer edge up to the farther one, whichever way the box is drawn: a box
        // of no width draws nothing, and boxes laid end to end neither overlap nor leave a gap.
        const int x1 = qRound(a.x()), x2 = qRound(b.x()), y1 = qRound(a.y()), y2 = qRound(b.y());
        const QRect r(qMin(x1, x2), qMin(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
        p.fillRect(r, couleur(c));
    });
    courant_ = QPointF(x2, y2);
}

void PictureBox::BoxDepuisPointCourant(double x2, double y2, uint32_t c)
{
    Box(courant_.x(), courant_.y(), x2, y2, c);
}

void PictureBox::Circle(double x, double y, double rayon, uint32_t c)
{
    dessiner([&](QPainter& p) {
        p.setPen(QPen(couleur(c), DrawWidth));
        p.setBrush(FillStyleSolid ? QBrush(couleur(FillColor)) : Qt::NoBrush);
        const QPointF centre = versPixels(x, y);
        p.drawEllipse(centre, rayon / twipsParPixelX(), rayon / twipsParPixelY());
    });
    courant_ = QPointF(x, y);
}

void PictureBox::Cls()
{
    imageAJour_ = false; // back to the bare picture
    courant_ = QPointF(0, 0);
    update();
}

void PictureBox::Refresh()
{
    repaint();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (bordure_ > 0) {
        const QRect r = rect();
        p.fillRect(r, palette().color(QPalette::Window));
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(palette().color(QPalette::Shadow));
        p.drawLine(r.topLeft() + QPoint(1, 1), r.topRight() + QPoint(-1, 1));
        p.drawLine(r.topLeft() + QPoint(1, 1), r.bottomLeft() + QPoint(1, -1));
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        p.setPen(palette().color(QPalette::Midlight));
        p.drawLine(r.bottomLeft() + QPoint(1, -1), r.bottomRight() + QPoint(-1, -1));
        p.drawLine(r.topRight() + QPoint(-1, 1), r.bottomRight() + QPoint(-1, -1));
    }
    if (!imageAJour_ && picture_.estVectoriel()) {
        // Nothing drawn on it yet and no pixel read: the picture goes straight to the screen, and the
        // surface is made only when the game needs it.
        dessinerVecteur(p, zone(), devicePixelRatioF());
        return;
    }
    p.drawImage(zone().topLeft(), surface());
}

void PictureBox::resizeEvent(QResizeEvent*)
{
    // A new size starts again from the picture drawn at that size.
    imageAJour_ = false;
}

void PictureBox::mousePressEvent(QMouseEvent* e)
{
    if (!actif_ || !zone().contains(e->position().toPoint()))
        return;
    int bouton = 0;
    switch (e->button()) {
    case Qt::LeftButton: bouton = 1; break;
    case Qt::RightButton: bouton = 2; break;
    case Qt::MiddleButton: bouton = 4; break;
    default: break;
    }
    int shift = 0;
    if (e->modifiers() & Qt::ShiftModifier) shift |= 1;
    if (e->modifiers() & Qt::ControlModifier) shift |= 2;
    if (e->modifiers() & Qt::AltModifier) shift |= 4;
    const QPointF local = e->position() - QPointF(zone().topLeft());
    emit pression(bouton, shift, local.x() * twipsParPixelX(), local.y() * twipsParPixelY());
}

} // namespace tk

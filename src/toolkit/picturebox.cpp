#include "toolkit/picturebox.h"

#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <cstring>
#include <future>
#include <tuple>
#include "shared/erreurs.h"
#include "toolkit/twips.h"

namespace tk {

struct Picture::Source {
    QString chemin;
    VectorPicture vecteur;
    bool lu = false;
    // Read on another thread, when asked ahead: the picture and what went wrong.
    std::future<std::pair<VectorPicture, QString>> enCours;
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
        if (source_->enCours.valid())
            std::tie(source_->vecteur, erreur) = source_->enCours.get();
        else
            source_->vecteur = VectorPicture::load(source_->chemin, &erreur);
        source_->lu = true;
        if (source_->vecteur.isNull())
            zel::erreur(("Image illisible : " + (erreur.isEmpty() ? source_->chemin : erreur)).toStdString());
    }
    return source_->vecteur;
}

void Picture::lireEnAvance() const
{
    if (!source_ || source_->lu || source_->enCours.valid())
        return;
    source_->enCours = std::async(std::launch::async, [chemin = source_->chemin] {
        QString erreur;
        VectorPicture v = VectorPicture::load(chemin, &erreur);
        return std::make_pair(std::move(v), erreur);
    });
}

void Picture::liberer() const
{
    if (source_ && !source_->chemin.isEmpty() && !source_->enCours.valid()) {
        source_->vecteur = VectorPicture();
        source_->lu = false;
    }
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

namespace {

// The colours of an image of one byte a pixel. A map and what the game draws on it use a few dozen
// colours: a quarter of the memory of four bytes a pixel, and every colour kept exactly.
class Couleurs {
public:
    Couleurs() = default;
    explicit Couleurs(const QImage& indexee) : table_(indexee.colorTable())
    {
        for (int i = 0; i < table_.size(); ++i)
            indices_.insert(table_[i], static_cast<uchar>(i));
    }

    // Writes the pixels of `source` (RGB32) into `cible` (one byte a pixel) from `at`. False when
    // that would take more than 256 colours; what was written up to there is in the table.
    bool ecrire(const QImage& source, QImage& cible, QPoint at)
    {
        QRgb derniere = 0;
        uchar indice = 0;
        bool premier = true;
        for (int y = 0; y < source.height(); ++y) {
            const auto* ligne = reinterpret_cast<const QRgb*>(source.constScanLine(y));
            uchar* vers = cible.scanLine(at.y() + y) + at.x();
            for (int x = 0; x < source.width(); ++x) {
                const QRgb c = ligne[x] | 0xFF000000u;
                if (premier || c != derniere) {
                    auto it = indices_.constFind(c);
                    if (it == indices_.constEnd()) {
                        if (table_.size() == 256)
                            return false;
                        it = indices_.insert(c, static_cast<uchar>(table_.size()));
                        table_.append(c);
                    }
                    derniere = c;
                    indice = *it;
                    premier = false;
                }
                vers[x] = indice;
            }
        }
        return true;
    }

    const QList<QRgb>& table() const { return table_; }

private:
    QList<QRgb> table_;
    QHash<QRgb, uchar> indices_;
};

} // namespace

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
            image_ = rendreIndexee(taille, ratio);
            if (image_.isNull()) { // too many colours: four bytes a pixel
                image_ = QImage(pixels, QImage::Format_RGB32);
                QPainter p(&image_);
                p.scale(ratio, ratio);
                dessinerVecteur(p, QRect(QPoint(0, 0), taille), fondVecteur(taille, ratio));
            }
            image_.setDevicePixelRatio(ratio);
            // Drawn: a map read from a file is not kept twice, as shapes and as pixels.
            picture_.liberer();
        } else if (!picture_.isNull() && picture_.raster().size() == pixels) {
            // Shared until drawn on (a backup costs nothing until then), or converted in one step.
            const QImage& r = picture_.raster();
            image_ = r.format() == QImage::Format_RGB32 || r.format() == QImage::Format_Indexed8
                         ? r
                         : r.convertToFormat(QImage::Format_RGB32);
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

QColor PictureBox::fondVecteur(const QSize& taille, qreal ratio) const
{
    if (echelleImage_ <= 0)
        return palette().color(QPalette::Window);
    const QRectF cadre = cadreVecteur(taille);
    // The colour of the frame's bottom-right pixel, drawn alone as the whole picture would draw it.
    QImage coin(1, 1, QImage::Format_ARGB32_Premultiplied);
    coin.fill(Qt::transparent);
    {
        QPainter p(&coin);
        p.setClipRect(QRect(0, 0, 1, 1)); // so that nothing else of the picture is drawn
        p.translate(1 - qRound(cadre.width() * ratio), 1 - qRound(cadre.height() * ratio));
        p.scale(ratio, ratio);
        p.setClipRect(cadre, Qt::IntersectClip);
        picture_.vecteur().render(p, cadre);
    }
    const QColor c = QColor::fromRgba(coin.pixel(0, 0));
    return c.alpha() == 255 ? c : QColor(Qt::black);
}

void PictureBox::dessinerVecteur(QPainter& p, const QRect& z, const QColor& fond, const QRect& expose) const
{
    // What the picture leaves bare takes the colour behind it (fondVecteur). The screen and the
    // surface are drawn by this one sequence, so that they agree pixel for pixel.
    const QRectF cadre = cadreVecteur(z.size());
    p.save();
    p.fillRect(z, fond);
    p.setClipRect(expose.isNull() ? z : z & expose);
    p.translate(z.topLeft());
    p.setClipRect(cadre, Qt::IntersectClip); // nothing past the frame
    picture_.vecteur().render(p, cadre);
    p.restore();
}

QImage PictureBox::rendreIndexee(const QSize& taille, qreal ratio) const
{
    // Drawn in bands of four bytes a pixel, each kept at one byte a pixel: the whole picture at four
    // bytes a pixel never stands in memory. Each band is the same picture shifted by whole device
    // pixels, so its pixels are those of the whole.
    const QSize pixels = taille * ratio;
    constexpr int hauteurBande = 64;
    QImage cible(pixels, QImage::Format_Indexed8);
    Couleurs couleurs;
    QImage bande(pixels.width(), qMin(hauteurBande, pixels.height()), QImage::Format_RGB32);
    const QColor fond = fondVecteur(taille, ratio); // the same for every band
    for (int y0 = 0; y0 < pixels.height(); y0 += hauteurBande) {
        const int h = qMin(hauteurBande, pixels.height() - y0);
        {
            QPainter p(&bande);
            p.translate(0, -y0);
            p.scale(ratio, ratio);
            const int haut = static_cast<int>(std::floor(y0 / ratio));
            const QRect expose(0, haut, taille.width(), static_cast<int>(std::ceil((y0 + h) / ratio)) - haut + 1);
            dessinerVecteur(p, QRect(QPoint(0, 0), taille), fond, expose);
        }
        if (!couleurs.ecrire(h == bande.height() ? bande : bande.copy(0, 0, bande.width(), h), cible, QPoint(0, y0)))
            return {};
    }
    cible.setColorTable(couleurs.table());
    return cible;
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
    // One read in place, no copy, no conversion.
    const uchar* ligne = img.constScanLine(static_cast<int>(py));
    const int i = static_cast<int>(px);
    const QRgb p = img.format() == QImage::Format_Indexed8 ? img.color(ligne[i]) : reinterpret_cast<const QRgb*>(ligne)[i];
    return static_cast<int32_t>(qRed(p) | qGreen(p) << 8 | qBlue(p) << 16);
}

void PictureBox::dessiner(const QRectF& touche, const std::function<void(QPainter&)>& f)
{
    QImage& img = surface();
    if (img.format() != QImage::Format_Indexed8) {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, false);
        f(p);
        update();
        return;
    }
    // Drawn on a patch of four bytes a pixel around what it touches, as it would be on the whole
    // image (shifted by whole device pixels), then written back.
    const qreal ratio = img.devicePixelRatio();
    const QRect r = QRectF(touche.topLeft() * ratio, touche.size() * ratio).toAlignedRect().adjusted(-2, -2, 2, 2)
                    & img.rect();
    if (r.isEmpty())
        return;
    QImage patch = img.copy(r).convertToFormat(QImage::Format_RGB32);
    patch.setDevicePixelRatio(1);
    {
        QPainter p(&patch);
        p.translate(-r.x(), -r.y());
        p.scale(ratio, ratio);
        p.setRenderHint(QPainter::Antialiasing, false);
        f(p);
    }
    Couleurs couleurs(img);
    if (couleurs.ecrire(patch, img, r.topLeft())) {
        img.setColorTable(couleurs.table());
    } else { // more than 256 colours: four bytes a pixel from now on
        img.setColorTable(couleurs.table());
        img = img.convertToFormat(QImage::Format_RGB32);
        img.setDevicePixelRatio(ratio);
        for (int y = 0; y < r.height(); ++y)
            std::memcpy(img.scanLine(r.y() + y) + r.x() * 4, patch.constScanLine(y), static_cast<size_t>(r.width()) * 4);
    }
    update();
}

void PictureBox::Line(double x1, double y1, double x2, double y2, uint32_t c)
{
    const qreal demi = DrawWidth / 2.0 + 1;
    const QRectF touche = QRectF(versPixels(x1, y1), versPixels(x2, y2)).normalized().adjusted(-demi, -demi, demi, demi);
    dessiner(touche, [&](QPainter& p) {
        QPen stylo(couleur(c), DrawWidth);
        stylo.setCapStyle(Qt::RoundCap);
        p.setPen(stylo);
        p.drawLine(versPixels(x1, y1), versPixels(x2, y2));
    });
    courant_ = QPointF(x2, y2);
}

void PictureBox::Box(double x1, double y1, double x2, double y2, uint32_t c)
{
    const QRectF touche = QRectF(versPixels(x1, y1), versPixels(x2, y2)).normalized().adjusted(-1, -1, 1, 1);
    dessiner(touche, [&](QPainter& p) {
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
    const QPointF centre0 = versPixels(x, y);
    const qreal rx = rayon / twipsParPixelX() + DrawWidth / 2.0 + 1, ry = rayon / twipsParPixelY() + DrawWidth / 2.0 + 1;
    dessiner(QRectF(centre0.x() - rx, centre0.y() - ry, 2 * rx, 2 * ry), [&](QPainter& p) {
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

void PictureBox::paintEvent(QPaintEvent* e)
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
        dessinerVecteur(p, zone(), fondVecteur(zone().size(), devicePixelRatioF()), e->rect());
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

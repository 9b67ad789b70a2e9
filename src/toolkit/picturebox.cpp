#include "toolkit/picturebox.h"

#include <QApplication>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWindow>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include "shared/erreurs.h"
#include "toolkit/preparation.h"
#include "toolkit/twips.h"

namespace tk {

struct Picture::Dessin {
    QColor fond;          // behind what the picture leaves bare
    bool indexee = false; // false: more than 256 colours, drawn again at four bytes a pixel when needed
    ImageCompacte image;
};

// Shared by every copy of a picture, and by the thread that draws ahead (Preparateur): what is read
// and drawn is kept here under the lock.
struct Picture::Source {
    QString chemin;
    std::mutex verrou;
    std::condition_variable change;
    VectorPicture vecteur;
    bool lu = false;
    bool enLecture = false;
    QString erreur;
    Cle cle;
    std::shared_ptr<const Dessin> dessin;
    bool enTrace = false;
    Cle cleEnTrace;
    int tracés = 0; // drawings begun

    // The shapes, read here unless they are or are being read (then waited for); null when the
    // file could not be read, `erreur` saying why.
    VectorPicture lire(std::unique_lock<std::mutex>& l)
    {
        change.wait(l, [&] { return !enLecture; });
        if (!lu) {
            enLecture = true;
            l.unlock();
            QString e;
            VectorPicture v = VectorPicture::load(chemin, &e);
            l.lock();
            vecteur = std::move(v);
            erreur = e.isEmpty() ? chemin : e;
            lu = true;
            enLecture = false;
            change.notify_all();
        }
        return vecteur;
    }

    // Draws the picture for that look and keeps it, unless `arret` stops it: the drawing is marked
    // under way while the lock is let go. Null when stopped, or when the file could not be read.
    std::shared_ptr<const Dessin> tracerEtGarder(std::unique_lock<std::mutex>& l, const Cle& c,
                                                 const std::atomic_bool* arret, bool presse);
};

namespace {

QRectF cadreDe(const QSizeF& frame, const Picture::Cle& c)
{
    if (c.echelle <= 0)
        return QRectF(QPointF(0, 0), QSizeF(c.taille));
    // The frame at the given scale from the top-left corner, so that a point of the frame lands
    // exactly where the scaled coordinates put it.
    return QRectF(0, 0, qMax(1, static_cast<int>(std::lround(frame.width() * c.echelle / c.twipsX))),
                  qMax(1, static_cast<int>(std::lround(frame.height() * c.echelle / c.twipsY))));
}

// The colour behind what a vector picture leaves bare: its own bottom-right corner for a scaled
// picture (the box's leftover edge too), the box's background for a stretched one.
QColor fondDe(const VectorPicture& v, const Picture::Cle& c, const QRectF& cadre)
{
    if (c.echelle <= 0)
        return QColor(c.fondBoite);
    // The colour of the frame's bottom-right pixel, drawn alone as the whole picture would draw it.
    QImage coin(1, 1, QImage::Format_ARGB32_Premultiplied);
    coin.fill(Qt::transparent);
    {
        QPainter p(&coin);
        p.setClipRect(QRect(0, 0, 1, 1)); // so that nothing else of the picture is drawn
        p.translate(1 - qRound(cadre.width() * c.ratio), 1 - qRound(cadre.height() * c.ratio));
        p.scale(c.ratio, c.ratio);
        p.setClipRect(cadre, Qt::IntersectClip);
        v.render(p, cadre);
    }
    const QColor couleur = QColor::fromRgba(coin.pixel(0, 0));
    return couleur.alpha() == 255 ? couleur : QColor(Qt::black);
}

// expose: the part to draw, in the box's coordinates; null for the whole drawing area. The screen and
// the kept drawing are drawn by this one sequence, so that they agree pixel for pixel.
void dessinerVecteur(QPainter& p, const VectorPicture& v, const QRectF& cadre, const QRect& z, const QColor& fond,
                     const QRect& expose = {})
{
    p.save();
    p.fillRect(z, fond);
    p.setClipRect(expose.isNull() ? z : z & expose);
    p.translate(z.topLeft());
    p.setClipRect(cadre, Qt::IntersectClip); // nothing past the frame
    v.render(p, cadre);
    p.restore();
}

// The picture drawn for that look, in bands of four bytes a pixel, each kept as runs: the whole
// picture at four bytes a pixel, or even at one, never stands in memory. Each band is the same
// picture shifted by whole device pixels, so its pixels are those of the whole. Each band strokes
// again the borders that reach it: larger bands are quicker, smaller ones take less memory. Null
// when `arret` stops it.
std::shared_ptr<Picture::Dessin> tracer(const VectorPicture& v, const Picture::Cle& c, const std::atomic_bool* arret,
                                        bool presse)
{
    auto d = std::make_shared<Picture::Dessin>();
    const QRectF cadre = cadreDe(v.frameSize(), c);
    d->fond = fondDe(v, c, cadre);
    const QSize pixels = c.taille * c.ratio;
    const int octets = presse ? 1024 * 1024 : 128 * 1024;
    const int hauteurBande = qBound(16, octets / (4 * qMax(1, pixels.width())), qMax(16, pixels.height()));
    d->image = ImageCompacte(pixels.width());
    QImage bande(pixels.width(), qMin(hauteurBande, pixels.height()), QImage::Format_RGB32);
    // One painter for every band: its working memory is made once.
    QPainter p(&bande);
    for (int y0 = 0; y0 < pixels.height(); y0 += hauteurBande) {
        if (arret && *arret)
            return nullptr;
        const int h = qMin(hauteurBande, pixels.height() - y0);
        p.resetTransform();
        p.translate(0, -y0);
        p.scale(c.ratio, c.ratio);
        const int haut = static_cast<int>(std::floor(y0 / c.ratio));
        const QRect expose(0, haut, c.taille.width(), static_cast<int>(std::ceil((y0 + h) / c.ratio)) - haut + 1);
        dessinerVecteur(p, v, cadre, QRect(QPoint(0, 0), c.taille), d->fond, expose);
        if (!d->image.ajouter(bande, h)) {
            d->image = ImageCompacte();
            return d;
        }
    }
    d->image.finir();
    d->indexee = true;
    return d;
}

} // namespace

std::shared_ptr<const Picture::Dessin> Picture::Source::tracerEtGarder(std::unique_lock<std::mutex>& l, const Cle& c,
                                                                       const std::atomic_bool* arret, bool presse)
{
    enTrace = true;
    cleEnTrace = c;
    ++tracés;
    const VectorPicture v = lire(l);
    std::shared_ptr<const Dessin> d;
    if (!v.isNull()) {
        l.unlock();
        d = tracer(v, c, arret, presse);
        l.lock();
    }
    if (d) {
        dessin = d;
        cle = c;
    }
    enTrace = false;
    change.notify_all();
    return d;
}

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

VectorPicture Picture::vecteur() const
{
    if (!source_)
        return {};
    std::unique_lock l(source_->verrou);
    VectorPicture v = source_->lire(l);
    if (v.isNull()) {
        const QString erreur = source_->erreur;
        l.unlock();
        zel::erreur(("Image illisible : " + erreur).toStdString());
    }
    return v;
}

void Picture::lireIci() const
{
    if (!source_)
        return;
    std::unique_lock l(source_->verrou);
    source_->lire(l);
}

void Picture::liberer() const
{
    if (!source_)
        return;
    const std::lock_guard garde(source_->verrou);
    if (!source_->chemin.isEmpty() && !source_->enLecture) {
        source_->vecteur = VectorPicture();
        source_->lu = false;
    }
}

std::shared_ptr<const Picture::Dessin> Picture::dessin(const Cle& cle) const
{
    Source& s = *source_;
    std::unique_lock l(s.verrou);
    s.change.wait(l, [&] { return (s.dessin && s.cle == cle) || !s.enTrace; });
    if (s.dessin && s.cle == cle)
        return s.dessin;
    std::shared_ptr<const Dessin> d = s.tracerEtGarder(l, cle, nullptr, true);
    if (!d) {
        const QString erreur = s.erreur;
        l.unlock();
        zel::erreur(("Image illisible : " + erreur).toStdString());
    }
    return d;
}

std::shared_ptr<const Picture::Dessin> Picture::dessinPret(const Cle& cle) const
{
    if (!source_)
        return nullptr;
    Source& s = *source_;
    std::unique_lock l(s.verrou);
    s.change.wait(l, [&] { return (s.dessin && s.cle == cle) || !s.enTrace || !(s.cleEnTrace == cle); });
    return s.dessin && s.cle == cle ? s.dessin : nullptr;
}

void Picture::preparer(const Cle& cle, const std::atomic_bool& arret, bool presse) const
{
    if (!source_)
        return; // a raster picture is drawn as it is
    Source& s = *source_;
    std::unique_lock l(s.verrou);
    if ((s.dessin && s.cle == cle) || s.enTrace)
        return;
    // Drawn and kept: a picture read from a file lets go of its shapes, read again if needed.
    if (s.tracerEtGarder(l, cle, &arret, presse) && !s.chemin.isEmpty()) {
        s.vecteur = VectorPicture();
        s.lu = false;
    }
}

int Picture::tracésCommencés() const
{
    if (!source_)
        return 0;
    const std::lock_guard garde(source_->verrou);
    return source_->tracés;
}

Picture Picture::compacte(const QImage& image)
{
    if (image.format() != QImage::Format_Indexed8)
        return Picture(image);
    Picture p;
    p.compacte_ = std::make_shared<const ImageCompacte>(ImageCompacte::depuis(image));
    return p;
}

Picture Picture::compacte(const QImage& image, const Picture& avant, int y0, int y1)
{
    if (image.format() != QImage::Format_Indexed8 || !avant.compacte_ || avant.tailleRaster() != image.size())
        return compacte(image);
    if (y0 >= y1)
        return avant;
    Picture p;
    p.compacte_ = std::make_shared<const ImageCompacte>(avant.compacte_->avecLignes(image, y0, y1));
    return p;
}

QImage Picture::raster() const
{
    return compacte_ ? compacte_->image() : image_;
}

QSize Picture::tailleRaster() const
{
    return compacte_ ? QSize(compacte_->largeur(), compacte_->hauteur()) : image_.size();
}

void Picture::ecrireDans(QImage& vers) const
{
    if (compacte_)
        compacte_->ecrireDans(vers);
    else
        vers = image_;
}

QImage Picture::rendu(const QSize& pixels, qreal ratio) const
{
    const QSize device(qMax(1, qRound(pixels.width() * ratio)), qMax(1, qRound(pixels.height() * ratio)));
    QImage resultat;
    if (source_) {
        resultat = vecteur().rasterize(pixels, ratio);
    } else if (!isNull()) {
        const QImage image = raster();
        resultat = image.size() == device ? image : image.scaled(device, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    } else {
        resultat = QImage(device, QImage::Format_ARGB32_Premultiplied);
        resultat.fill(Qt::transparent);
    }
    resultat.setDevicePixelRatio(ratio);
    return resultat;
}

namespace {

// Writes the pixels of `source` (RGB32) into `cible` (one byte a pixel) from `at`, with the colours of
// `couleurs`. False when that would take more than 256 colours; what was written up to there is in
// the table.
bool ecrireIndexee(Couleurs& couleurs, const QImage& source, QImage& cible, QPoint at)
{
    QRgb derniere = 0;
    int indice = 0;
    bool premier = true;
    for (int y = 0; y < source.height(); ++y) {
        const auto* ligne = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        uchar* vers = cible.scanLine(at.y() + y) + at.x();
        for (int x = 0; x < source.width(); ++x) {
            const QRgb c = ligne[x];
            if (premier || c != derniere) {
                indice = couleurs.indice(c);
                if (indice < 0)
                    return false;
                derniere = c;
                premier = false;
            }
            vers[x] = static_cast<uchar>(indice);
        }
    }
    return true;
}

// Qt hands a widget its press in whole pixels of the widget: on a scaled screen, where the pointer
// stands on a pixel of the screen's own, half a pixel of the widget is lost (a press on the second
// of two such pixels is told on the next pixel of the widget). The window is told the press first,
// as the screen placed it: the last one is kept here.
class PressesDesFenetres : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* objet, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress && objet->isWindowType()) {
            const auto* m = static_cast<const QMouseEvent*>(e);
            fenetre = static_cast<QWindow*>(objet);
            position = m->position();
            temps = m->timestamp();
        }
        return false;
    }
    QPointer<QWindow> fenetre;
    QPointF position; // in the window
    quint64 temps = 0;
};

PressesDesFenetres* pressesDesFenetres()
{
    static QPointer<PressesDesFenetres> p;
    if (!p && qApp) {
        p = new PressesDesFenetres(qApp);
        qApp->installEventFilter(p);
    }
    return p;
}
} // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    pressesDesFenetres();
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
    // Drawn again lazily at the box's size: a hidden holder never pays for it. The old surface is
    // kept until then, for the new one to be written into.
    imageAJour_ = false;
    update();
}

Picture::Cle PictureBox::cle() const
{
    return {QSize(qMax(1, zone().width()), qMax(1, zone().height())), devicePixelRatioF(), echelleImage_,
            twipsParPixelX(), twipsParPixelY(), palette().color(QPalette::Window).rgb()};
}

QImage& PictureBox::surface()
{
    if (!imageAJour_) {
        // The new surface is written into the old one where it can be: a map's pixels are many, and
        // memory first touched is slow to come. Otherwise the old one goes before the new one is
        // made: never two at once.
        const Picture::Cle c = cle();
        const QSize pixels = c.taille * c.ratio;
        const bool reutilisable = image_.size() == pixels && image_.format() == QImage::Format_Indexed8;
        if (!reutilisable)
            image_ = QImage();
        if (picture_.estVectoriel()) {
            const auto d = picture_.dessin(c);
            if (d->indexee) {
                d->image.ecrireDans(image_);
            } else { // too many colours: four bytes a pixel
                image_ = QImage(pixels, QImage::Format_RGB32);
                QPainter p(&image_);
                p.scale(c.ratio, c.ratio);
                const VectorPicture v = picture_.vecteur();
                dessinerVecteur(p, v, cadreDe(v.frameSize(), c), QRect(QPoint(0, 0), c.taille), d->fond);
            }
            image_.setDevicePixelRatio(c.ratio);
            // Drawn: a map read from a file is not kept twice, as shapes and as pixels.
            picture_.liberer();
        } else if (!picture_.isNull() && picture_.tailleRaster() == pixels) {
            // A kept image written into the surface, a plain one shared until drawn on, or converted
            // in one step.
            picture_.ecrireDans(image_);
            if (image_.format() != QImage::Format_RGB32 && image_.format() != QImage::Format_Indexed8)
                image_ = image_.convertToFormat(QImage::Format_RGB32);
            image_.setDevicePixelRatio(c.ratio);
        } else {
            image_ = QImage(pixels, QImage::Format_RGB32);
            image_.setDevicePixelRatio(c.ratio);
            image_.fill(palette().color(QPalette::Window));
            if (!picture_.isNull()) {
                QPainter p(&image_);
                p.setRenderHint(QPainter::SmoothPixmapTransform, false);
                p.drawImage(QPoint(0, 0), picture_.rendu(c.taille, c.ratio));
            }
        }
        imageAJour_ = true;
        // A surface written from a kept picture is that picture, row for row.
        instantane_ = picture_.isNull() || picture_.estVectoriel() || picture_.tailleRaster() != pixels
                          || image_.format() != QImage::Format_Indexed8
                          ? Picture()
                          : picture_;
        debutSale_ = finSale_ = 0;
        // Twips to device pixels, kept with the image so that a pixel read asks the screen nothing.
        twipsParPixelImageX_ = twipsParPixelX() / c.ratio;
        twipsParPixelImageY_ = twipsParPixelY() / c.ratio;
    }
    return image_;
}

Picture PictureBox::image()
{
    return Picture(surface());
}

Picture PictureBox::instantane()
{
    const QImage& img = surface();
    instantane_ = Picture::compacte(img, instantane_, debutSale_, finSale_);
    debutSale_ = finSale_ = 0;
    return instantane_;
}

QPointF PictureBox::versPixels(double x, double y) const
{
    return QPointF(x / twipsParPixelX(), y / twipsParPixelY());
}

int32_t PictureBox::Point(double x, double y)
{
    const QImage& img = surface();
    // The pixel under the middle of the twip that begins at (x, y). At 15 twips a pixel that is the
    // pixel that holds (x, y) for every whole number of twips; on a scaled screen, whose pixels are
    // not whole numbers of twips (7.5 at a ratio of 2), a press recorded rounded to whole twips still
    // reads the pixel under the pointer, whose top-left corner the pointer's position is.
    const double px = std::floor((x + 0.5) / twipsParPixelImageX_);
    const double py = std::floor((y + 0.5) / twipsParPixelImageY_);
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
    // Only what the drawing touches is painted again.
    const QRect aPeindre = touche.toAlignedRect().adjusted(-1, -1, 1, 1).translated(zone().topLeft());
    if (img.format() != QImage::Format_Indexed8) {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, false);
        f(p);
        update(aPeindre);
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
    Couleurs couleurs(img.colorTable());
    if (ecrireIndexee(couleurs, patch, img, r.topLeft())) {
        img.setColorTable(couleurs.table());
        debutSale_ = debutSale_ < finSale_ ? qMin(debutSale_, r.top()) : r.top();
        finSale_ = qMax(finSale_, r.bottom() + 1);
    } else { // more than 256 colours: four bytes a pixel from now on
        img.setColorTable(couleurs.table());
        img = img.convertToFormat(QImage::Format_RGB32);
        img.setDevicePixelRatio(ratio);
        for (int y = 0; y < r.height(); ++y)
            std::memcpy(img.scanLine(r.y() + y) + r.x() * 4, patch.constScanLine(y), static_cast<size_t>(r.width()) * 4);
    }
    update(aPeindre);
}

void PictureBox::Line(double x1, double y1, double x2, double y2, uint32_t c)
{
    const QPointF a = versPixels(x1, y1), b = versPixels(x2, y2);
    const auto trait = [&](QPainter& p) {
        QPen stylo(couleur(c), DrawWidth);
        stylo.setCapStyle(Qt::RoundCap);
        p.setPen(stylo);
        p.drawLine(a, b);
    };
    // Drawn a band of rows at a time, each on a patch around the part of the line that reaches it: a
    // line across the map would otherwise take a patch of four bytes a pixel of most of the map. A
    // wide line is filled as its outline, which gives the same pixels in any band; a line of one
    // pixel is stepped from where it enters what is drawn, so it is drawn on one patch.
    const qreal demi = DrawWidth / 2.0 + 1;
    const qreal haut = qMin(a.y(), b.y()), bas = qMax(a.y(), b.y());
    const qreal rangs = DrawWidth > 1 ? 64 : bas - haut + 2 * demi + 1;
    for (qreal y = haut - demi; y < bas + demi; y += rangs) {
        // The points of the line within reach of these rows, and their columns.
        const qreal ya = qBound(haut, y - demi, bas), yb = qBound(haut, y + rangs + demi, bas);
        const auto colonne = [&](qreal yy) { return bas > haut ? a.x() + (yy - a.y()) * (b.x() - a.x()) / (b.y() - a.y()) : a.x(); };
        qreal gauche = qMin(colonne(ya), colonne(yb)), droite = qMax(colonne(ya), colonne(yb));
        if (bas == haut) {
            gauche = qMin(a.x(), b.x());
            droite = qMax(a.x(), b.x());
        }
        dessiner(QRectF(QPointF(gauche - demi, y), QPointF(droite + demi, qMin(y + rangs, bas + demi))), trait);
    }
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
        p.fillRect(QRect(r.left(), r.top(), r.width(), bordure_), palette().color(QPalette::Window));
        p.fillRect(QRect(r.left(), r.bottom() + 1 - bordure_, r.width(), bordure_), palette().color(QPalette::Window));
        p.fillRect(QRect(r.left(), r.top(), bordure_, r.height()), palette().color(QPalette::Window));
        p.fillRect(QRect(r.right() + 1 - bordure_, r.top(), bordure_, r.height()), palette().color(QPalette::Window));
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
    const QRect z = zone();
    if (!imageAJour_ && picture_.estVectoriel()) {
        // Nothing drawn on it yet and no pixel read: the surface is made only when the game needs it.
        // The picture goes to the screen from its kept drawing, or else straight.
        const Picture::Cle c = cle();
        const auto d = picture_.dessinPret(c);
        if (d && d->indexee) {
            const ImageCompacte& img = d->image;
            peindreLignes(p, e->region(), z, QSize(img.largeur(), img.hauteur()), c.ratio,
                          [&](int y, int n, int x0, int l, QRgb* vers, qsizetype pas) { img.decoder(y, n, x0, l, vers, pas); });
            picture_.liberer();
            return;
        }
        const VectorPicture v = picture_.vecteur();
        const QRectF cadre = cadreDe(v.frameSize(), c);
        dessinerVecteur(p, v, cadre, z, d ? d->fond : fondDe(v, c, cadre), e->rect());
        return;
    }
    const QImage& img = surface();
    if (img.format() != QImage::Format_Indexed8) {
        p.drawImage(z.topLeft(), img);
        return;
    }
    QRgb table[256] = {};
    const QList<QRgb> couleurs = img.colorTable();
    std::copy(couleurs.begin(), couleurs.end(), table);
    peindreLignes(p, e->region(), z, img.size(), img.devicePixelRatio(),
                  [&](int y, int n, int x0, int l, QRgb* vers, qsizetype pas) {
                      for (int i = 0; i < n; ++i, vers += pas) {
                          const uchar* de = img.constScanLine(y + i) + x0;
                          for (int x = 0; x < l; ++x)
                              vers[x] = table[de[x]];
                      }
                  });
}

void PictureBox::peindreLignes(QPainter& p, const QRegion& region, const QRect& z, const QSize& pixels, qreal ratio,
                               const FonctionLignes& lire)
{
    // Through a band of four bytes a pixel, small enough to be reused from the heap: a painter
    // would convert an image of one byte a pixel pixel by pixel on its slowest path, where a look-up
    // in the colour table and a plain copy suffice. The colours are opaque, so they reach the
    // screen as they are. Counted in the device's pixels, so that on a scaled screen each of the
    // map's own pixels reaches one pixel of the screen.
    const QRect zd(QPointF(QPointF(z.topLeft()) * ratio).toPoint(), pixels);
    p.save();
    if (ratio != 1)
        p.scale(1 / ratio, 1 / ratio);
    for (const QRect& morceau : region) {
        const QRect r = QRectF(QPointF(morceau.topLeft()) * ratio, QSizeF(morceau.size()) * ratio).toAlignedRect() & zd;
        if (r.isEmpty())
            continue;
        const int lignes = qBound(1, 128 * 1024 / (r.width() * 4), r.height());
        QImage bande(r.width(), lignes, QImage::Format_RGB32);
        for (int y = r.top(); y <= r.bottom(); y += lignes) {
            const int n = qMin(lignes, r.bottom() + 1 - y);
            lire(y - zd.top(), n, r.left() - zd.left(), r.width(), reinterpret_cast<QRgb*>(bande.bits()),
                 bande.bytesPerLine() / 4);
            p.drawImage(QPoint(r.left(), y), bande, QRect(0, 0, r.width(), n));
        }
    }
    p.restore();
}

void PictureBox::resizeEvent(QResizeEvent*)
{
    // A new size starts again from the picture drawn at that size.
    imageAJour_ = false;
}

void PictureBox::mousePressEvent(QMouseEvent* e)
{
    // On a scaled screen the position has a fraction: the last pixels of the screen's own lie less than
    // one of the box's pixels from the far edges, and are in the area all the same.
    const QRect z = zone();
    QPointF pos = e->position();
    if (const PressesDesFenetres* f = pressesDesFenetres(); f && f->fenetre && f->fenetre == window()->windowHandle()
        && f->temps == e->timestamp()) {
        // The same press as the window was told it, where the pointer stands on the screen.
        const QPointF exacte = f->position - QPointF(mapTo(window(), QPoint(0, 0)));
        if (std::abs(exacte.x() - pos.x()) <= 1 && std::abs(exacte.y() - pos.y()) <= 1)
            pos = exacte;
    }
    if (!actif_ || pos.x() < z.left() || pos.y() < z.top() || pos.x() >= z.left() + z.width()
        || pos.y() >= z.top() + z.height())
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
    const QPointF local = pos - QPointF(z.topLeft());
    emit pression(bouton, shift, local.x() * twipsParPixelX(), local.y() * twipsParPixelY());
}

} // namespace tk

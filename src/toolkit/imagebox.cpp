/*
 * Shows a Picture stretched to the widget. Its last rendering is kept in cache_ until the picture
 * or the device-pixel size changes.
 */
#include "toolkit/imagebox.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include "toolkit/twips.h"

namespace tk {

ImageBox::ImageBox(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void ImageBox::setPicture(const Picture& p)
{
    picture_ = p;
    // Emptying the cache makes the next paint render again from the new picture.
    cache_ = QImage();
    update();
}

void ImageBox::deplacer(double left, double top, double width, double height)
{
    placer(this, left, top, width, height);
}

void ImageBox::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange)
        setAttribute(Qt::WA_TransparentForMouseEvents, !isEnabled());
    QWidget::changeEvent(e);
}

void ImageBox::paintEvent(QPaintEvent*)
{
    if (picture_.isNull() || width() <= 0 || height() <= 0)
        return;
    const qreal ratio = devicePixelRatioF();
    // Sizes are compared in device pixels, so a move to a screen with another scale also renders
    // again.
    if (cache_.isNull() || cache_.size() != size() * ratio)
        cache_ = picture_.rendu(size(), ratio);
    QPainter p(this);
    // The cache is already at device size and drawn one to one, so smoothing would add nothing.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QPoint(0, 0), cache_);
}

void ImageBox::mousePressEvent(QMouseEvent* e)
{
    e->accept(); // an enabled picture keeps the press from the map under it
}

} // namespace tk

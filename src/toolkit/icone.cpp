/*
 * Rasterizes the SVG resource once, inside a function-local static that C++ initializes only once
 * even across threads. An unreadable resource gives a null image, and icone then returns an empty
 * QIcon.
 */
#include "toolkit/icone.h"

#include <QPixmap>
#include "toolkit/vectorpicture.h"

namespace tk {

const QImage& imageIcone()
{
    static const QImage image = [] {
        const VectorPicture v = VectorPicture::load(QStringLiteral(":/icons/zelmoria.svg"));
        return v.isNull() ? QImage() : v.rasterize(QSize(32, 32));
    }();
    return image;
}

QIcon icone()
{
    const QImage& i = imageIcone();
    return i.isNull() ? QIcon() : QIcon(QPixmap::fromImage(i));
}

} // namespace tk

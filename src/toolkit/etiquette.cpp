#include "toolkit/etiquette.h"

#include <QMouseEvent>
#include "toolkit/twips.h"

namespace tk {

Etiquette::Etiquette(QWidget* parent) : QLabel(parent)
{
    setMargin(0);
    setIndent(0);
    setTextFormat(Qt::PlainText); // names from the data and settings files show as written, never as markup
}

void Etiquette::setCaption(const QString& texte)
{
    setText(texte);
    ajuster(); // the new size holds as soon as the caption is set
}

void Etiquette::setAutoSize(bool autoSize)
{
    autoSize_ = autoSize;
    ajuster();
}

void Etiquette::ajuster()
{
    if (!autoSize_)
        return;
    const QFontMetrics fm(font());
    const int cadre = 2 * frameWidth();
    resize(fm.horizontalAdvance(text()) + cadre, fm.height() + cadre);
}

void Etiquette::setBordure(bool simple)
{
    setFrameStyle(simple ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
    setLineWidth(1);
    ajuster();
}

void Etiquette::setCentre(bool centre)
{
    setAlignment(centre ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignTop));
}

void Etiquette::setFondCouleur(uint32_t bgr)
{
    fond_ = bgr;
    QPalette p = palette();
    p.setColor(QPalette::Window, couleur(bgr));
    setPalette(p);
    setAutoFillBackground(true);
}

void Etiquette::setTexteCouleur(uint32_t bgr)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, couleur(bgr));
    setPalette(p);
}

void Etiquette::mousePressEvent(QMouseEvent* e)
{
    appuye_ = e->button() == Qt::LeftButton;
    e->accept(); // an enabled label takes a press on it for itself
}

void Etiquette::mouseReleaseEvent(QMouseEvent* e)
{
    if (appuye_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clic();
    appuye_ = false;
    e->accept();
}

} // namespace tk

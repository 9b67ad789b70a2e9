/*
 * Paints four hand-drawn widgets. Each paintEvent reads the public caption and colour fields,
 * turns the 0x00BBGGRR values into colours with couleur, and draws gradients, outlines and text
 * with QPainter. The panel and the button share griser to fade their colours while disabled. The
 * button keeps its hover state in survol_, set by its enter and leave events. The fields are read
 * only when painting, so after changing one the widget needs an update() to show it.
 */
#include "toolkit/controlpack.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include "toolkit/twips.h"

namespace tk {

namespace {
QColor griser(const QColor& c)
{
    // Mixes one part colour to two parts of its grey level. For pure red, qGray gives (11*255)/32
    // = 87, so red becomes (255+174)/3 = 143 and green and blue 174/3 = 58.
    const int g = qGray(c.rgb());
    return QColor((c.red() + 2 * g) / 3, (c.green() + 2 * g) / 3, (c.blue() + 2 * g) / 3);
}
} // namespace

GradientFrame::GradientFrame(QWidget* parent) : QWidget(parent) {}

void GradientFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    // A half-pixel inset puts a one-pixel pen on whole pixels instead of smearing it across two.
    const QRectF cadre = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Title height is converted from twips and capped at the widget's height, so the bar never
    // runs past a short panel.
    const int hTitre = qMin(height(), enPixelsY(titleheight));
    const bool actif = isEnabled();

    QPainterPath contour;
    contour.addRoundedRect(cadre, 4, 4);
    p.save();
    // Clipping to the rounded outline keeps the square fills out of the corners. The restore comes
    // before the border, so the border is not clipped.
    p.setClipPath(contour);

    // The body gradient starts under the title bar, so its full range shows in the part that is
    // visible.
    QLinearGradient corps(0, hTitre, 0, height());
    corps.setColorAt(0, couleur(backcolor1));
    corps.setColorAt(1, couleur(backcolor2));
    p.fillRect(rect(), corps);

    QLinearGradient titre(0, 0, width(), 0);
    const QColor t1 = couleur(titlecolor1), t2 = couleur(titlecolor2);
    titre.setColorAt(0, actif ? t1 : griser(t1));
    titre.setColorAt(1, actif ? t2 : griser(t2));
    p.fillRect(QRect(0, 0, width(), hTitre), titre);
    p.restore();

    // The outline is a darker shade of the first title colour.
    p.setPen(QPen(couleur(titlecolor1).darker(130), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(contour);

    p.setFont(font());
    p.setPen(actif ? couleur(forecolor) : QColor(0xD0, 0xD0, 0xD0));
    p.drawText(QRect(6, 0, width() - 12, hTitre), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, caption);
}

GradientButton::GradientButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

QSize GradientButton::sizeHint() const
{
    const QFontMetrics fm(font());
    return QSize(fm.horizontalAdvance(text()) + 16, fm.height() + 10);
}

void GradientButton::enterEvent(QEnterEvent* e)
{
    survol_ = true;
    update();
    QAbstractButton::enterEvent(e);
}

void GradientButton::leaveEvent(QEvent* e)
{
    survol_ = false;
    update();
    QAbstractButton::leaveEvent(e);
}

void GradientButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF cadre = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool actif = isEnabled();
    QColor c1 = couleur(backcolor1), c2 = couleur(backcolor2);
    // The cases are tested in order: disabled wins over pressed, which wins over hover.
    if (!actif) {
        c1 = griser(c1);
        c2 = griser(c2);
    } else if (isDown()) {
        // Swapping the two colours reverses the gradient, so the face looks sunken while held.
        std::swap(c1, c2);
    } else if (survol_) {
        c1 = c1.lighter(108);
        c2 = c2.lighter(108);
    }
    QLinearGradient face(0, 0, 0, height());
    face.setColorAt(0, c1);
    face.setColorAt(1, c2);
    p.setBrush(face);
    p.setPen(QPen(actif ? QColor(0x40, 0x40, 0x40) : QColor(0x90, 0x90, 0x90), 1));
    p.drawRoundedRect(cadre, 4, 4);

    p.setFont(font());
    p.setPen(actif ? couleur(forecolor) : QColor(0x80, 0x80, 0x80));
    // The text moves one pixel down and right while pressed, along with the sunken look.
    const QPoint decalage = isDown() ? QPoint(1, 1) : QPoint(0, 0);
    p.drawText(rect().translated(decalage), Qt::AlignCenter | Qt::TextSingleLine, text());

    if (hasFocus()) {
        // Antialiasing is turned off so the dotted focus rectangle stays crisp. The larger right
        // and bottom inset makes up for drawRect covering one pixel beyond the rectangle there.
        p.setRenderHint(QPainter::Antialiasing, false);
        QPen pointille(QColor(0, 0, 0), 1, Qt::DotLine);
        p.setPen(pointille);
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

GradientLabel::GradientLabel(QWidget* parent) : QWidget(parent) {}

void GradientLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), couleur(backcolor));
    if (borderstyle == 1) {
        p.setPen(QColor(0, 0, 0));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    p.setFont(font());
    p.setPen(couleur(forecolor));
    // Any alignment value other than 1 or 2 falls back to left.
    const Qt::Alignment a = alignment == 2 ? Qt::AlignHCenter : alignment == 1 ? Qt::AlignRight : Qt::AlignLeft;
    p.drawText(rect().adjusted(2, 0, -2, 0), a | Qt::AlignVCenter | Qt::TextWordWrap, caption);
}

} // namespace tk

namespace tk {

Cadre::Cadre(QWidget* parent) : QWidget(parent) {}

void Cadre::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    const QFontMetrics fm(font());
    // The box's top edge sits at half the text height, so the caption straddles the line.
    const int milieu = fm.height() / 2;
    const QRect r = rect().adjusted(0, milieu, -1, -1);
    const int largeurTitre = fm.horizontalAdvance(caption) + 6;
    const QRect titre(6, 0, largeurTitre, fm.height());
    p.save();
    // The caption's rectangle is cut out of the clip, so the border breaks behind the title.
    p.setClipRegion(QRegion(rect()) - QRegion(titre));
    p.setPen(palette().color(QPalette::Dark));
    // A dark rectangle, then a light one a pixel lower and to the right, gives the etched line.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(palette().color(QPalette::Light));
    p.drawRect(r.adjusted(1, 1, 0, 0));
    p.restore();
    p.setPen(couleur(captionColor));
    p.drawText(titre, Qt::AlignCenter | Qt::TextSingleLine, caption);
}

} // namespace tk

#pragma once
// Panels with a gradient title bar, gradient push buttons and plain labels with the stored
// properties that the window definitions give them. Colours are 0x00BBGGRR.
#include <QAbstractButton>
#include <QWidget>
#include <cstdint>

namespace tk {

// A panel: a title bar (titlecolor1 -> titlecolor2, left to right) over a body
// (backcolor1 -> backcolor2, top to bottom). Its controls are placed from its top-left corner.
class GradientFrame : public QWidget {
    Q_OBJECT
public:
    explicit GradientFrame(QWidget* parent = nullptr);

    QString caption;
    uint32_t titlecolor1 = 0x00800000;
    uint32_t titlecolor2 = 0x00FF0000;
    double titleheight = 255;          // twips; short enough for a control 270 twips down to clear it
    uint32_t backcolor1 = 0x00F0F0F0;
    uint32_t backcolor2 = 0x00F0F0F0;
    uint32_t forecolor = 0x00FFFFFF;   // title text

protected:
    void paintEvent(QPaintEvent*) override;
};

// A push button with a gradient face (backcolor1 at the top -> backcolor2 at the bottom).
class GradientButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit GradientButton(QWidget* parent = nullptr);

    void setCaption(const QString& texte) { setText(texte); }
    uint32_t backcolor1 = 0x00FFFFFF;
    uint32_t backcolor2 = 0x00C0C0C0;
    uint32_t forecolor = 0x00000000;
    int customstyle = 0;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    bool survol_ = false;
};

// A text label with a background colour, an optional single border and an alignment.
class GradientLabel : public QWidget {
    Q_OBJECT
public:
    explicit GradientLabel(QWidget* parent = nullptr);

    QString caption;
    uint32_t backcolor = 0x00FFFFFF;
    uint32_t forecolor = 0x00000000;
    int borderstyle = 0; // 1: a single border
    int alignment = 0;   // 0 left, 1 right, 2 centred

protected:
    void paintEvent(QPaintEvent*) override;
};

} // namespace tk

namespace tk {

// A plain frame: an etched rectangle with its caption at the top left, in a colour of its own.
class Cadre : public QWidget {
    Q_OBJECT
public:
    explicit Cadre(QWidget* parent = nullptr);
    QString caption;
    uint32_t captionColor = 0x00000000;

protected:
    void paintEvent(QPaintEvent*) override;
};

} // namespace tk

#pragma once
// A picture stretched to its box. A disabled one lets a press through to what lies under it.
#include <QImage>
#include <QWidget>
#include "toolkit/picturebox.h"

namespace tk {

class ImageBox : public QWidget {
    Q_OBJECT
public:
    explicit ImageBox(QWidget* parent = nullptr);
    void setPicture(const Picture& p);
    const Picture& picture() const { return picture_; }
    // All four at once, in twips.
    void deplacer(double left, double top, double width, double height);

protected:
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    Picture picture_;
    QImage cache_;
};

} // namespace tk

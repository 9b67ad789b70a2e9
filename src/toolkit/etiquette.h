#pragma once
// A label with the look the windows define: background colour, a single border, alignment,
// and optionally a size that follows its caption.
#include <QLabel>
#include <cstdint>

namespace tk {

class Etiquette : public QLabel {
    Q_OBJECT
public:
    explicit Etiquette(QWidget* parent = nullptr);

    void setCaption(const QString& texte);
    QString caption() const { return text(); }
    void setAutoSize(bool autoSize);
    void setBordure(bool simple);
    void setCentre(bool centre);
    void setFondCouleur(uint32_t bgr);
    void setTexteCouleur(uint32_t bgr);
    uint32_t fondCouleur() const { return fond_; }

signals:
    void clic();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void ajuster();
    bool autoSize_ = false;
    bool appuye_ = false;
    uint32_t fond_ = 0;
};

} // namespace tk

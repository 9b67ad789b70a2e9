/*
 * Builds labels and panels in one call. Each is made as a child of parent, so Qt's parent owns and
 * deletes it. It is then placed in twips by placer and given its font, its texts and its look. The
 * pointer is returned so the caller can keep configuring the control.
 */
#include "toolkit/fabrique.h"

#include "toolkit/twips.h"

namespace tk {

Etiquette* creerEtiquette(QWidget* parent, double left, double top, double width, double height,
                          const QString& texte, const QFont& police, bool bordure, bool centre)
{
    auto* e = new Etiquette(parent);
    placer(e, left, top, width, height);
    e->setFont(police);
    e->setBordure(bordure);
    e->setCentre(centre);
    e->setCaption(texte);
    return e;
}

GradientFrame* creerPanneau(QWidget* parent, double left, double top, double width, double height,
                            const QString& titre, uint32_t titlecolor1, uint32_t titlecolor2, const QFont& police)
{
    auto* p = new GradientFrame(parent);
    placer(p, left, top, width, height);
    p->caption = titre;
    p->titlecolor1 = titlecolor1;
    p->titlecolor2 = titlecolor2;
    p->setFont(police);
    return p;
}

} // namespace tk

#pragma once
// The controls that the windows' definitions make again and again, placed in twips.
#include <QFont>
#include <QString>
#include <cstdint>
#include "toolkit/controlpack.h"
#include "toolkit/etiquette.h"

namespace tk {

// A label with its font, a single border or none, its text centred or at the top left.
Etiquette* creerEtiquette(QWidget* parent, double left, double top, double width, double height,
                          const QString& texte, const QFont& police, bool bordure = true, bool centre = true);

// A panel with its title, its title bar's gradient (titlecolor1 to titlecolor2) and its font.
GradientFrame* creerPanneau(QWidget* parent, double left, double top, double width, double height,
                            const QString& titre, uint32_t titlecolor1, uint32_t titlecolor2, const QFont& police);

} // namespace tk

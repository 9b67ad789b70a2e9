/*
 * Judges an answer from plain values and a pixel-reading callback. A river axis counts as found
 * when either walk along it reaches the reference. Towns are judged one axis at a time. Points and
 * texts come from the counts.
 */
#include "shared/jugement.h"

#include <QRegularExpression>
#include <cmath>
#include "shared/erreurs.h"
#include "shared/runtime.h"

namespace zel {

bool estNeutre(int32_t couleur)
{
    for (int32_t n : CouleursNeutres)
        if (couleur == n)
            return true;
    return false;
}

namespace {

// One walk from `depuis` to `borne` (both included) by `pas`; found when it reaches `cible` over
// river-coloured positions only.
bool marche(const LecteurPixel& lire, bool horizontale, int depuis, int fixe, int borne, int pas, int cible)
{
    // The test flips with the sign of pas: from 100 with pas 1 and borne 110 it reads 100..110. A
    // cible outside the walked span is never met, so the walk gives false.
    for (int p = depuis; pas > 0 ? p <= borne : p >= borne; p += pas) {
        const int32_t c = horizontale ? lire(p, fixe) : lire(fixe, p);
        // The colour is tested before the cible, so a cible that is not river-coloured fails.
        if (c != CouleurRivière)
            return false;
        if (p == cible)
            return true;
    }
    return false;
}

} // namespace

Trouvé marchesRivière(const LecteurPixel& lire, int clicX, int clicY, int refX, int refY, int twipsX, int twipsY)
{
    Trouvé t;
    // Ten screen pixels in twips: with 15 twips per pixel, each walk spans 150 twips each way.
    const int portéeX = multiplier16(10, twipsX);
    const int portéeY = multiplier16(10, twipsY);
    // All four run, whatever the earlier ones found.
    t.x = marche(lire, true, clicX, clicY, ajouter16(clicX, portéeX), 1, refX);
    t.x = marche(lire, true, clicX, clicY, soustraire16(clicX, portéeX), -1, refX) || t.x;
    t.y = marche(lire, false, clicY, clicX, ajouter16(clicY, portéeY), 1, refY);
    t.y = marche(lire, false, clicY, clicX, soustraire16(clicY, portéeY), -1, refY) || t.y;
    return t;
}

bool dansLaTolérance(int clic, int ref, int pixels, int twips)
{
    // For clic 1000 and 3 pixels of 15 twips, écart is 45, so any ref from 955 to 1045 passes.
    const int écart = multiplier16(pixels, twips);
    const int bas = soustraire16(clic, écart);
    const int haut = ajouter16(clic, écart); // both bounds, whatever the first test gives
    return ref >= bas && ref <= haut;
}

double calculerPoints(double nbBonnes, int nbQuestions)
{
    if (nbQuestions == 0)
        erreur("division par zéro : le mode n'a aucune question");
    // 7 good answers out of 10 give 140, and a negative nbBonnes is clamped to 0.
    const double points = nbBonnes * 200 / static_cast<double>(nbQuestions);
    return points < 0 ? 0 : points;
}

QString tauxRéussite(double nbBonnes, int nbFausses)
{
    // The counts are whole: their exact ratio, not its nearest binary fraction.
    const long long bonnes = std::llround(nbBonnes);
    return formatPourcent(bonnes, bonnes + nbFausses);
}

float finBarre(int n, double pas)
{
    return static_cast<float>(n * pas);
}

QString invitationRecord(const QString& ancienNom, const QString& ancienneDate, const QString& ancienScore,
                         double points, const QString& retourLigne)
{
    const QString lignes[] = {
        QStringLiteral("Bravo !"),
        QStringLiteral("Vous avez battu le score de ") + ancienNom,
        QStringLiteral(" réalisé le  ") + ancienneDate,
        QStringLiteral(" et qui était de ") + ancienScore,
        QString(),
        QStringLiteral("Vous obtenez ") + formatEntier(points) + QStringLiteral(" points !"),
        QStringLiteral("Pour le remplacer, inscrivez votre nom ci-dessous..."),
    };
    QString texte;
    // The last line gets retourLigne as well, and the empty entry yields a blank line.
    for (const QString& l : lignes)
        texte += l + retourLigne;
    return texte;
}

QString nomPourRecord(const QString& saisi)
{
    // CR LF comes first in the alternation, so a Windows break becomes one blank, not two.
    static const QRegularExpression retour(QStringLiteral("\r\n|\r|\n"));
    QString nom = saisi;
    nom.replace(retour, QStringLiteral(" "));
    return nom.left(LongueurMaxNom);
}

} // namespace zel

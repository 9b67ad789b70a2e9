#include "shared/barretaches.h"

#include "shared/erreurs.h"
#include "shared/zelglobal.h"

namespace zel {

namespace {
std::shared_ptr<BureauPlateforme>& bureauInstalle()
{
    static std::shared_ptr<BureauPlateforme> b;
    return b;
}

// Half a screen's size in twips, in pixels: the operands in 32 bits, the quotient in 16.
Entier16 moitieEnPixels(double twips, double twipsParPixel)
{
    const int32_t diviseur = CLng(2.0 * twipsParPixel);
    if (diviseur == 0)
        erreur("Division par zéro : la moitié de l'écran en pixels, à " + std::to_string(twipsParPixel)
               + " twips par pixel");
    return CLng(twips) / diviseur;
}

} // namespace

void installerBureau(std::shared_ptr<BureauPlateforme> b) { bureauInstalle() = std::move(b); }

BureauPlateforme& bureau()
{
    if (!bureauInstalle())
        erreur("Aucun bureau n'est installé pour mesurer la barre des tâches");
    return *bureauInstalle();
}

BarreTâches MesurerBarreTâches(const BureauPlateforme& b)
{
    RectanglePixels r; // stays 0, 0, 0, 0 when there is no taskbar

    // Half the screen in pixels: each operand rounded (halves to even), the quotient cut toward zero.
    // A screen wider or taller than 2184 pixels at 15 twips per pixel passes 32767 twips.
    const Entier16 W = moitieEnPixels(b.largeurEcranTwips(), b.twipsParPixelX());
    const Entier16 H = moitieEnPixels(b.hauteurEcranTwips(), b.twipsParPixelY());

    b.rectangleBarreTâches(r);

    BarreTâches barre;
    barre.Gauche = r.left;
    barre.Haut = r.top;
    barre.Largeur = r.right - r.left;
    barre.Hauteur = r.bottom - r.top;
    if (r.top > H)
        barre.Position = 3;
    else if (r.left > W)
        barre.Position = 2;
    else if (r.top < H)
        barre.Position = 1;
    else
        barre.Position = 4;

    ZelGlobal::HautBarreTâches = QString::number(r.top);
    return barre;
}

} // namespace zel

zel::BarreTâches MesurerBarreTâches() { return zel::MesurerBarreTâches(zel::bureau()); }

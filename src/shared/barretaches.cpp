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
    const int W = static_cast<int16_t>(CInt(b.largeurEcranTwips()) / CInt(2.0 * b.twipsParPixelX()));
    const int H = static_cast<int16_t>(CInt(b.hauteurEcranTwips()) / CInt(2.0 * b.twipsParPixelY()));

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
